/*
 * Turns the text of an AI answer into purchase rows. readAiReply strips the code fence, parses the
 * JSON and gives each object its own AiLineReader, which converts the fields and adds what it
 * cannot read to the reading's shared problem list. A bad field only marks its line, so the fields
 * after it are still checked and one pass reports them together. Once the checked fields are read,
 * readAiReply asks refused() and either drops the row or completes it.
 */
#include "features/purchases/import/ai_reply_rows.h"

#include "backend/schema/text_lengths.h"
#include "shared/xlsx/import_cells.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

namespace sorvik::purchases {

namespace {

// A reply value as text: numbers in their shortest decimal form, so 0.18
// reads as written; null and a missing key are none.
std::optional<QString> aiValueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return std::nullopt;
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Arrays and objects become compact JSON text instead of none, so a value of the wrong shape
    // is not mistaken for a missing one.
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return std::nullopt;
}

// Limits for a quantity: at most 1,000,000, three decimals, and 1 for empty text, which is also
// what a null or missing key turns into.
NumberField aiQuantityField()
{
    NumberField field;
    field.name = QStringLiteral("Quantity");
    field.maximum = Decimal::fromInt(1000000);
    field.maxDecimals = 3;
    field.whenEmpty = Decimal::fromInt(1);
    return field;
}

int aiYear(int written)
{
    // 27 becomes 2027; 2027 stays as it is.
    return written < 100 ? 2000 + written : written;
}

constexpr qsizetype kShownText = 20;

// Reads the fields of one reply line. It keeps references to the line and the problem list, so it
// must not outlive either, and once a field is refused the line stays refused.
class AiLineReader
{
public:
    AiLineReader(const QJsonObject &line, int place, QList<ImportProblem> &problems)
        : m_line(line)
        , m_place(place)
        , m_problems(problems)
    {
    }

    Decimal number(const QString &key, const NumberField &field)
    {
        const QString text = aiValueText(m_line.value(key)).value_or(QString());
        return take(key, text, xlsx::readImportNumber(text, field));
    }

    Decimal gst(const QString &key)
    {
        const QString text = aiValueText(m_line.value(key)).value_or(QString());
        return take(key, text, xlsx::readImportGstRate(text));
    }

    // A count the reply may give with its unit ("10 strips", "2 box"): the
    // leading number is the quantity; the unit is left out.
    Decimal quantity(const QString &key, const NumberField &field)
    {
        static const QRegularExpression counted(
            QStringLiteral("^\\s*([0-9][0-9,]*(?:\\.[0-9]+)?)\\s*([^0-9\\s].*)$"));
        const QString text = aiValueText(m_line.value(key)).value_or(QString());
        const QRegularExpressionMatch match = counted.match(text);
        if (!match.hasMatch())
            return take(key, text, xlsx::readImportNumber(text, field));
        // Only the leading number is read, but a problem still quotes the whole text with its
        // unit, as the reply gave it.
        return take(key, text, xlsx::readImportNumber(match.captured(1), field));
    }

    // A text field as the reply gave it; one longer than its column takes
    // refuses the line here rather than at the save.
    std::optional<QString> text(const QString &key, qsizetype maxLength)
    {
        std::optional<QString> value = aiValueText(m_line.value(key));
        // A text of exactly maxLength passes. A refused one is listed with its first 20
        // characters, and none is returned, so the caller's fallback fills a row that is dropped
        // anyway.
        if (value && value->size() > maxLength) {
            m_refused = true;
            m_problems.append({ m_place, key, value->left(kShownText) + QStringLiteral("…"),
                QStringLiteral("Longer than %1 characters.").arg(maxLength) });
            return std::nullopt;
        }
        return value;
    }

    bool refused() const { return m_refused; }

private:
    // The common end of the number readers. On failure the returned Decimal is only a placeholder,
    // so a row must not be used while refused() is true.
    Decimal take(const QString &key, const QString &text, const NumberReading &reading)
    {
        if (reading.ok())
            return *reading.value;
        m_refused = true;
        m_problems.append({ m_place, key, text, reading.error });
        return Decimal();
    }

    const QJsonObject &m_line;
    int m_place;
    QList<ImportProblem> &m_problems;
    bool m_refused = false;
};

} // namespace

QString withoutCodeFence(const QString &reply)
{
    QString text = reply.trimmed();
    // The longer opening is tested first: dropping only the three backticks would leave "json" in
    // front of the array and the parse would fail.
    if (text.startsWith(QLatin1String("```json")))
        text.remove(0, 7);
    if (text.startsWith(QLatin1String("```")))
        text.remove(0, 3);
    if (text.endsWith(QLatin1String("```")))
        text.chop(3);
    return text.trimmed();
}

// Unlike the number fields, an expiry that does not read lists no problem and does not refuse the
// line; the row simply has no expiry.
std::optional<QString> aiExpiryMonth(const QJsonValue &value)
{
    const QString text = aiValueText(value).value_or(QString()).trimmed();
    if (text.isEmpty() || text == QLatin1String("-")
        || text.compare(QLatin1String("na"), Qt::CaseInsensitive) == 0)
        return std::nullopt;

    static const QRegularExpression twoParts(QStringLiteral("^([0-9]{1,4})[/-]([0-9]{1,4})$"));
    if (const QRegularExpressionMatch m = twoParts.match(text); m.hasMatch()) {
        const QString first = m.captured(1);
        const QString second = m.captured(2);
        const int a = first.toInt();
        const int b = second.toInt();
        // The part above 12 is the year, written with two or four digits.
        const auto isYear
            = [](const QString &part, int n) { return n > 12 && (part.size() == 2 || part.size() == 4); };
        if (isYear(first, a) && b >= 1 && b <= 12)
            return expiryMonthText(aiYear(a), b);
        if (isYear(second, b) && a >= 1 && a <= 12)
            return expiryMonthText(aiYear(b), a);
        // Reached when no part is a year beside a valid month: "05/12" has no part above 12, and
        // "27/28" has no month.
        return std::nullopt;
    }

    static const QRegularExpression isoDate(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}([T ].*)?$"));
    if (isoDate.match(text).hasMatch()) {
        // Only the ten characters of the date count, so a time after them is ignored. "2027-02-30"
        // fits the pattern but is no real day, and so ends as no expiry.
        const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
        if (day.isValid())
            return expiryMonthText(day.year(), day.month());
    }
    return std::nullopt;
}

PurchaseImportReading readAiReply(const QString &answerText, qint64 nowMs)
{
    PurchaseImportReading reading;
    QJsonParseError parseError;
    const QJsonDocument document
        = QJsonDocument::fromJson(withoutCodeFence(answerText).toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
        reading.error = kAiAnswerUnreadable;
        return reading;
    }

    const QJsonArray lines = document.array();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A skipped element still takes up a place, so problems name the position in the reply's
        // array, counted from 1.
        if (!lines.at(i).isObject())
            continue;
        const QJsonObject line = lines.at(i).toObject();
        AiLineReader read(line, int(i + 1), reading.problems);
        PurchaseItemRow row;
        row.itemName = read.text(QStringLiteral("item_name"), backend::schema::kNameLength)
                           .value_or(QStringLiteral("Unknown Item"));
        row.gstRate = read.gst(QStringLiteral("gst_rate"));
        row.expiryDate = aiExpiryMonth(line.value(QLatin1String("expiry_date")));
        // The prompt asks for "hsn"; the other spellings are tried only when the ones before are
        // missing or null. An empty string ends the search too.
        for (const char *key : { "hsn", "hsn_sac", "hsn_code" }) {
            if (const std::optional<QString> hsn = aiValueText(line.value(QLatin1String(key)))) {
                row.hsn = hsn->trimmed();
                break;
            }
        }
        row.mrp = read.number(QStringLiteral("mrp"), xlsx::importPriceField(QStringLiteral("MRP")));
        row.purchasePrice
            = read.number(QStringLiteral("rate"), xlsx::importPriceField(QStringLiteral("Rate")));
        // With an MRP of 65 and a rate of 50 the sale price is 65; with an MRP of 0 it is 50.
        row.salePrice = row.mrp > Decimal() ? row.mrp : row.purchasePrice;
        // "10 bottles" is 10 of the product the line names: the unit never
        // goes into the name, which finds the product in the catalogue.
        row.quantity = read.quantity(QStringLiteral("quantity"), aiQuantityField());
        const QString batch = read.text(QStringLiteral("batch_no"), backend::schema::kNumberLength)
                                  .value_or(QString())
                                  .trimmed();
        // Asked only after the batch number, the last field that can refuse the line.
        if (read.refused()) {
            ++reading.refusedRows;
            continue;
        }
        // nowMs is the same for the whole reply, so the counter tells the lines apart. With two
        // rows kept and nowMs 1000, the next is "AI-1000-3"; a refused line uses up no number.
        row.batchNo
            = batch.isEmpty() ? QStringLiteral("AI-%1-%2").arg(nowMs).arg(reading.rows.size() + 1) : batch;
        row.totalPrice = documents::lineTotal(row.quantity, row.purchasePrice);
        reading.rows.append(row);
    }
    return reading;
}

} // namespace sorvik::purchases
