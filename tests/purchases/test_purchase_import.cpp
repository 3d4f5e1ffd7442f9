// Purchase bill import: the sheet's lines with their defaults and refused
// cells, the AI service's reply, the AI client against a local HTTP server on
// 127.0.0.1 that checks every request, and the import screen handing its
// lines to the bill editor (or opening nothing).
#include "features/purchases/add_purchase_screen.h"
#include "features/purchases/import/ai_bill_prompt.h"
#include "features/purchases/import/ai_reply_rows.h"
#include "features/purchases/import/import_purchase_screen.h"
#include "features/purchases/import/purchase_sheet_rows.h"
#include "features/purchases/list/purchase_list_screen.h"
#include "features/purchases/purchases_routes.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/snack_bar.h"
#include "shared/platform/ai_service_client_desktop.h"
#include "shared/platform/file_open_dialog_recording.h"
#include "support/await.h"
#include "support/company_fixture.h"
#include "support/deadlines.h"
#include "support/flood_server.h"
#include "support/trickle_server.h"
#include "support/xlsx_workbooks.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace sorvik;
using namespace sorvik::purchases;
using namespace sorvik::test;

namespace {

// One HTTP request as the server read it.
struct SeenRequest
{
    // The request line's first word, exactly as the client sent it; empty if the line was empty.
    QByteArray method;
    // The request line's second word, so it holds the path with any query. A key put into the
    // address would show up here.
    QByteArray target;
    QHash<QByteArray, QByteArray> headers; // names lower-cased
    QByteArray body;
};

// An HTTP server on 127.0.0.1 that keeps every request and answers each with
// the status and body it was given.
class AiTestServer : public QObject
{
public:
    // The signal can stand for several waiting connections, so the slot takes them until none is
    // left. Each socket is also the context object of its own readyRead connection, so that
    // connection ends with the socket.
    AiTestServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { readFrom(socket); });
        });
        // With no port given the system picks a free one, and address() reads it back. Two servers
        // in one test therefore cannot collide.
        m_server.listen(QHostAddress::LocalHost);
    }

    QUrl address() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }
    // This answer stays in force for every later request until the next call, while a queued
    // redirect is used up by one request and goes ahead of it.
    void answer(int status, QByteArray body)
    {
        m_status = status;
        m_body = std::move(body);
    }
    // The next request alone is answered with this redirect.
    void redirectOnce(int status, QByteArray location) { m_redirects.append({ status, location }); }
    // A reference to the live list: it grows as requests arrive, so a test that wants a count from
    // before some step has to copy the size first.
    const QList<SeenRequest> &requests() const { return m_requests; }

private:
    // Runs each time bytes arrive on a socket and gathers them in that socket's buffer. It returns
    // early until the head and the announced body are both there, then records the request and
    // answers it once.
    void readFrom(QTcpSocket *socket)
    {
        // Creates an empty buffer on the socket's first bytes. The reference stays good because
        // nothing is added to the hash before the entry is removed further down.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        // The blank line that ends the head can be cut in two by separate reads, so it is looked
        // for in the joined buffer and not in the newest bytes.
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        SeenRequest request;
        // Splitting at the line feed leaves the carriage return on each line; the trimmed() calls
        // below take it off.
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        // value() gives an empty array for a missing word, so a malformed request line fails a
        // test's comparison and does not stop the run on an index out of range.
        request.method = first.value(0);
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(
                    lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A request without this header gives an empty value, which reads as 0, so it counts as
        // whole as soon as its head has ended.
        const qsizetype length = request.headers.value("content-length").toLongLong();
        // The 4 is the blank line's "\r\n\r\n". With a head of 200 bytes and a length of 50, the
        // buffer must reach 254 bytes before the body can be cut out.
        if (buffer.size() - headEnd - 4 < length)
            return;
        request.body = buffer.mid(headEnd + 4, length);
        // The body was copied out just before, and this ends the life of what `buffer` refers to,
        // so nothing below may use it.
        m_buffers.remove(socket);
        // Recorded before anything is written back, so a test that holds the client's reply can
        // count on finding the request here.
        m_requests.append(request);
        // Queued redirects are used first, in the order they were added and one per request. When
        // the queue is empty the standing answer takes over.
        if (!m_redirects.isEmpty()) {
            const auto [status, location] = m_redirects.takeFirst();
            socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nLocation: " + location
                + "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
            // Qt sends the bytes still waiting to be written before it closes, so the answer is
            // not cut short. One connection carries one request, as the "Connection: close" header
            // says.
            socket->disconnectFromHost();
            return;
        }
        // The reason phrase is a plain X, so a message the client builds for a status cannot have
        // taken its wording from here.
        socket->write("HTTP/1.1 " + QByteArray::number(m_status)
            + " X\r\nContent-Type: application/json\r\n"
              "Connection: close\r\nContent-Length: "
            + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    // Bytes of requests that are not yet whole, by socket. An entry goes away once its request has
    // been parsed.
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<SeenRequest> m_requests;
    // Until answer() is called the server replies 200 with an empty body.
    int m_status = 200;
    QByteArray m_body;
    // Status and Location of each redirect still to be sent, the next one first.
    QList<std::pair<int, QByteArray>> m_redirects;
};

// The service's answer carrying `text` as its first candidate's text.
QByteArray serviceAnswer(const QString &text)
{
    const QJsonObject part { { "text", text } };
    const QJsonObject candidate { { "content",
                                      QJsonObject { { "parts", QJsonArray { part } }, { "role", "model" } } },
        { "finishReason", "STOP" } };
    // Building the answer through QJsonDocument escapes the quotes and line feeds in `text`, so a
    // fenced or quoted reply arrives exactly as the test wrote it.
    return QJsonDocument(QJsonObject { { "candidates", QJsonArray { candidate } } }).toJson();
}

// The tests search request targets, request bodies, failure messages and the log for this exact
// text. It has to stay distinctive enough not to turn up there by chance.
const QString kTestKey = QStringLiteral("test-key-5f1c9a7e");

// Makes a client for one address. Passing an empty key gives a client that is not set up, and a
// test about waiting passes its own deadline in place of the five seconds.
std::shared_ptr<platform::DesktopAiServiceClient> clientFor(const QUrl &address,
    const QString &key = kTestKey, std::chrono::milliseconds deadline = std::chrono::seconds(5))
{
    // The client gets its settings from a callback. The callback holds copies of the address and
    // key, so it does not depend on the caller's variables staying alive.
    return std::make_shared<platform::DesktopAiServiceClient>(
        [address, key] {
            return platform::AiServiceSettings { address, key };
        },
        deadline);
}

// The sheet's header and then `rows`, as a table the reader gives (row
// numbers 1, 2, ...).
PurchaseImportReading mapRows(const QList<QStringList> &rows)
{
    // Ten headings for columns A to J. Their order fixes the 0-based column numbers used in
    // sheetCells_data, for example 4 for Rate and 8 for Expiry.
    xlsx::RawTable table { QStringList {
        "Name", "Batch", "Qty", "Free", "Rate", "Sale", "MRP", "GST", "Expiry", "HSN" } };
    // The header takes number 1 and each line the next: with one number in the list, the first
    // line gets 1 + 1 = 2. Table and numbers must grow together, one entry for each row.
    QList<int> numbers { 1 };
    for (const QStringList &row : rows) {
        table.append(row);
        numbers.append(int(numbers.size() + 1));
    }
    return mapPurchaseSheet(table, numbers);
}

// A line with `cell` in `column` (0-based), the rest a plain line.
QStringList lineWith(int column, const QString &cell)
{
    // Only the name is filled in, so the other columns take their defaults and a refusal can come
    // from nothing but the tested cell.
    QStringList row { "Soap", "", "", "", "", "", "", "", "", "" };
    row[column] = cell;
    return row;
}

// Turns one field of a line into text so that a data table can name the field and its expected
// value as strings. An absent optional value reads "none", which keeps it apart from an empty
// text.
QString fieldText(const PurchaseItemRow &row, const QString &field)
{
    if (field == "quantity")
        return row.quantity.toText();
    if (field == "free")
        return row.freeQuantity.toText();
    if (field == "purchase")
        return row.purchasePrice.toText();
    if (field == "sale")
        return row.salePrice.toText();
    if (field == "mrp")
        return row.mrp.toText();
    if (field == "gst")
        return row.gstRate.toText();
    if (field == "expiry")
        return row.expiryDate.value_or("none");
    if (field == "hsn")
        return row.hsn;
    if (field == "name")
        return row.itemName;
    if (field == "batch")
        return row.batchNo.value_or("none");
    // No expected value in the tables is "?", so a misspelled field name fails the comparison and
    // does not pass unnoticed.
    return "?";
}

// Gives the full path of the written file, or an empty string if it could not be opened. The file
// is closed on return, which flushes the bytes before an import reads them.
QString writeFile(QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return file.fileName();
}

// A workbook of two sheets: the first empty, the second holding lines.
QByteArray twoSheetWorkbook()
{
    // The directory is deleted when the function returns, so the workbook is handed back as bytes
    // and not as a path.
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("two.xlsx").toUtf8();
    lxw_workbook *book = workbook_new(path.constData());
    workbook_add_worksheet(book, "Empty");
    lxw_worksheet *second = workbook_add_worksheet(book, "Lines");
    worksheet_write_string(second, 0, 0, "Name", nullptr);
    worksheet_write_string(second, 1, 0, "Soap", nullptr);
    // The library writes the file when the workbook is closed, so it can be read back only after
    // this call.
    workbook_close(book);
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes the file part of a generateContent request, the second part after the prompt text. A
// missing level yields an empty object, so a wrong request shows as a failed comparison in the
// caller.
QJsonObject inlineDataOf(const QByteArray &body)
{
    const QJsonArray contents = QJsonDocument::fromJson(body).object().value("contents").toArray();
    const QJsonArray parts = contents.first().toObject().value("parts").toArray();
    return parts.at(1).toObject().value("inline_data").toObject();
}

// Gives the first open overlay that is a dialog, or null while there is none, so a test can poll
// it until the dialog appears.
QDialog *openDialog(Navigator &nav)
{
    for (QWidget *overlay : nav.openOverlays())
        if (auto *dialog = qobject_cast<QDialog *>(overlay))
            return dialog;
    return nullptr;
}

// Reads the texts from the list's model, in order, so the result does not depend on which rows are
// scrolled into view or painted.
QStringList listedProblems(QDialog *dialog)
{
    QStringList lines;
    auto *list = dialog->findChild<QListView *>("leftOutRowsList");
    for (int i = 0; i < list->model()->rowCount(); ++i)
        lines << list->model()->index(i, 0).data().toString();
    return lines;
}

// Everything Qt's message handler sees while it lives.
struct LogCapture
{
    // Static because Qt takes the handler as a plain function pointer, so the lambda cannot
    // capture an object. Every capture shares this list, and a new one clears it.
    static inline QStringList lines;
    // The handler that was in place before, put back by the destructor. Captures that overlap must
    // therefore end in the reverse order of their start.
    QtMessageHandler previous;
    LogCapture()
    {
        lines.clear();
        previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { lines << text; });
    }
    ~LogCapture() { qInstallMessageHandler(previous); }
};

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table, and the
// slot of the same name without the ending then runs once for each row, with init() before and
// cleanup() after every run. The sheet, reply and client tests work without a window; the screen
// tests build a ScreenSetup, and the file dialog's answer and the AI client reach the screen
// through process-wide instances.
class TestPurchaseImport : public QObject
{
    Q_OBJECT

    std::shared_ptr<platform::RecordingFileOpenDialog> m_files;

    // A main window with the import screen on top of a root screen.
    struct ScreenSetup
    {
        // Declared first and so destroyed last: the window and navigator, with the screens that
        // work on the company's records, are gone before it is.
        CompanyFixture company;
        QMainWindow window;
        Navigator nav { &window };
        // Becomes null when the screen is deleted, which is how a test sees that the import screen
        // has closed.
        QPointer<ImportPurchaseScreen> screen;

        // Leaves two screens on the stack, the plain root and the import screen. The count stays 2
        // when the editor takes the import screen's place and drops to 1 when the screen is merely
        // closed.
        ScreenSetup()
        {
            nav.pushAndRemoveAll(new QWidget);
            screen = new ImportPurchaseScreen;
            nav.push(screen);
        }
        // Null when the top screen is anything but the bill editor, so the same call serves to
        // check that no bill was opened.
        AddPurchaseScreen *editor() const { return qobject_cast<AddPurchaseScreen *>(nav.topScreen()); }
    };

private slots:
    // Each test and each data row gets a fresh recorder, so offered() holds only the dialogs that
    // run asked for and no answer is left over from an earlier one.
    void init()
    {
        m_files = std::make_shared<platform::RecordingFileOpenDialog>();
        platform::FileOpenDialog::setInstance(m_files);
    }
    // Runs after a failed test as well, so the next one cannot reach a client that points at a
    // server which no longer exists.
    void cleanup()
    {
        platform::FileOpenDialog::setInstance(nullptr);
        platform::AiServiceClient::setInstance(nullptr);
    }

    void sheetCells_data();
    void sheetCells();
    void sheetLinesAndRowNumbers();
    void sheetWorkbooks();
    void aiReplyShapes();
    void aiValues_data();
    void aiValues();
    void aiExpiry_data();
    void aiExpiry();
    void aiPrompt();
    void aiClientRequest();
    void aiClientFailures();
    void aiClientRedirectsKeepTheKey_data();
    void aiClientRedirectsKeepTheKey();
    void aiClientRedirectsItCannotFollow_data();
    void aiClientRedirectsItCannotFollow();
    void aiClientFloodIsCutOffAtTheCap_data();
    void aiClientFloodIsCutOffAtTheCap();
    void aiSettings();
    void screenSheetToEditor();
    void screenListsRefusedRows();
    void screenOpensNoBillWithoutARow();
    void screenSheetFailures();
    void screenAiToEditor();
    void screenAiCountWithItsUnitSavesOntoTheKnownProduct();
    void screenAiFailuresOpenNothing();
    void screenAiWaitCancels();
    void screenWithoutAiKey();
    void purchaseListOpensImport();
};

void TestPurchaseImport::sheetCells_data()
{
    // 0-based place in the row, counted as in mapRows' header: 2 is Qty, column C in the sheet.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected"); // the field's value, or "refused: <reason>"

    // An empty cell is not an error. It takes the column's default: 1 for the quantity, 0 for free
    // goods, prices and GST.
    QTest::newRow("quantity empty") << 2 << ""
                                    << "quantity"
                                    << "1";
    QTest::newRow("quantity 2.5") << 2 << "2.5"
                                  << "quantity"
                                  << "2.5";
    QTest::newRow("quantity word") << 2 << "two"
                                   << "quantity"
                                   << "refused: Quantity must be a number";
    QTest::newRow("free empty") << 3 << ""
                                << "free"
                                << "0";
    QTest::newRow("price empty") << 4 << ""
                                 << "purchase"
                                 << "0";
    // The rupee sign is dropped before the number is read, with or without a space after it.
    QTest::newRow("price rupee") << 4 << "\u20B950"
                                 << "purchase"
                                 << "50";
    QTest::newRow("price rupee space") << 4 << "\u20B9 50"
                                       << "purchase"
                                       << "50";
    QTest::newRow("price grouped") << 4 << "1,200"
                                   << "purchase"
                                   << "1200";
    // The number must fill the whole cell: "12abc" is refused and not read as 12.
    QTest::newRow("price 12abc") << 4 << "12abc"
                                 << "purchase"
                                 << "refused: Purchase Price must be a number";
    QTest::newRow("price negative") << 4 << "-5"
                                    << "purchase"
                                    << "refused: Purchase Price cannot be negative";
    QTest::newRow("sale") << 5 << "12"
                          << "sale"
                          << "12";
    QTest::newRow("mrp") << 6 << "15.5"
                         << "mrp"
                         << "15.5";
    QTest::newRow("gst empty") << 7 << ""
                               << "gst"
                               << "0";
    QTest::newRow("gst 18%") << 7 << "18%"
                             << "gst"
                             << "18";
    QTest::newRow("gst 12") << 7 << "12"
                            << "gst"
                            << "12";
    // 100 is the upper limit for a rate; 150 is a proper number and still refused, with a reason
    // of its own.
    QTest::newRow("gst 150") << 7 << "150"
                             << "gst"
                             << "refused: GST % cannot be above 100";
    QTest::newRow("expiry empty") << 8 << ""
                                  << "expiry"
                                  << "none";
    // An expiry is kept as midnight on the first day of its month. Slash or hyphen, one or two
    // month digits and a two-digit year all give the same text, so 3/26 becomes March 2026.
    QTest::newRow("expiry 3/2026") << 8 << "3/2026"
                                   << "expiry"
                                   << "2026-03-01T00:00:00.000";
    QTest::newRow("expiry 03-2026") << 8 << "03-2026"
                                    << "expiry"
                                    << "2026-03-01T00:00:00.000";
    QTest::newRow("expiry 3/26") << 8 << "3/26"
                                 << "expiry"
                                 << "2026-03-01T00:00:00.000";
    // A cell formatted as a date arrives as a day count. 46023 is 1 January 2026, and 59 days
    // later, after 31 in January and 28 in February, 46082 is 1 March.
    QTest::newRow("expiry date cell") << 8 << "46082"
                                      << "expiry"
                                      << "2026-03-01T00:00:00.000";
    // 13 and 0 lie just outside the months 1 to 12 on either side. The reason quotes the cell, so
    // the user can find the text in the sheet.
    QTest::newRow("expiry 13/2026") << 8 << "13/2026"
                                    << "expiry"
                                    << "refused: Expiry \"13/2026\" is no month; write it as MM/YY";
    QTest::newRow("expiry 0/2026") << 8 << "0/2026"
                                   << "expiry"
                                   << "refused: Expiry \"0/2026\" is no month; write it as MM/YY";
    QTest::newRow("expiry April 2027") << 8 << "April 2027"
                                       << "expiry"
                                       << "refused: Expiry \"April 2027\" is no month; write it as MM/YY";
    // Spaces around a text cell are trimmed before it is kept; the batch row below shows the same.
    QTest::newRow("hsn") << 9 << " 3004 "
                         << "hsn"
                         << "3004";
    QTest::newRow("batch") << 1 << " B-7 "
                           << "batch"
                           << "B-7";
    // A line without a batch gets "EXCEL-" and its row number in the sheet. The header is row 1,
    // so the only line here is EXCEL-2.
    QTest::newRow("batch empty") << 1 << ""
                                 << "batch"
                                 << "EXCEL-2";
}

// Puts the cell into one otherwise plain line and maps it. An expected value that starts with
// "refused: " must leave no line and one problem; any other must leave one line and no problem.
void TestPurchaseImport::sheetCells()
{
    QFETCH(int, column);
    QFETCH(QString, cell);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    const PurchaseImportReading reading = mapRows({ lineWith(column, cell) });
    // A refused line does not make the reading fail; ok() turns false only when the sheet as a
    // whole cannot be read, as sheetWorkbooks shows.
    QVERIFY(reading.ok());
    if (expected.startsWith("refused: ")) {
        // The line is left out and listed with its place, its text and why.
        QVERIFY(reading.rows.isEmpty());
        QCOMPARE(reading.refusedRows, 1);
        QCOMPARE(reading.problems.size(), 1);
        const ImportProblem &problem = reading.problems.first();
        // The refused line follows the header, so its place in the sheet is row 2.
        QCOMPARE(problem.row, 2);
        // Problems name the column by its sheet letter: column 4 gives 'A' + 4, which is E.
        QCOMPARE(problem.column, QString(QChar('A' + column)));
        QCOMPARE(problem.cellText, cell.trimmed());
        // The prefix "refused: " is nine characters long, so mid(9) leaves the bare reason.
        QCOMPARE(problem.reason, expected.mid(9));
        return;
    }
    // The list is empty in the passing case, and value(0) then gives a default problem where
    // first() would not be allowed.
    QVERIFY2(reading.problems.isEmpty(), qPrintable(reading.problems.value(0).reason));
    QCOMPARE(reading.rows.size(), 1);
    QCOMPARE(fieldText(reading.rows.first(), field), expected);
}

void TestPurchaseImport::sheetLinesAndRowNumbers()
{
    // The Part's example line, whole.
    PurchaseImportReading reading
        = mapRows({ { "Paracetamol", "", "", "", "10", "12", "15", "12", "4/2027", "3004" } });
    QCOMPARE(reading.rows.size(), 1);
    // The whole row is compared below, so a field that the import fills and this expectation
    // leaves alone makes the test fail. Fields not set here must keep their defaults.
    PurchaseItemRow expected;
    expected.itemName = "Paracetamol";
    expected.batchNo = "EXCEL-2";
    expected.quantity = Decimal::fromInt(1);
    expected.purchasePrice = Decimal::fromInt(10);
    expected.salePrice = Decimal::fromInt(12);
    expected.mrp = Decimal::fromInt(15);
    expected.gstRate = Decimal::fromInt(12);
    expected.expiryDate = "2027-04-01T00:00:00.000";
    expected.hsn = "3004";
    // The line's total is quantity times purchase price, 1 x 10. The 12% GST is not part of it.
    expected.totalPrice = Money::fromRupees(10);
    QCOMPARE(reading.rows.first(), expected);

    // A real workbook: a blank row is skipped, not an end; rows keep their
    // sheet numbers (the header is row 1), names may not be blank; columns
    // beyond J are ignored.
    const QByteArray book = xlsxWorkbook({
        { QString("Name"), QString("Batch"), QString("Qty") },
        { QString("Rice"), QVariant(), 2.0, QVariant(), 40.0, QVariant(), QVariant(), QVariant(), QVariant(),
            QVariant(), QString("ignored") },
        {},
        { QString("Dal"), QVariant(), 2.5, 1.0, 90.5 },
        { QString("  "), QVariant(), 3.0 },
        { QString("Salt"), QString("S-1") },
    });
    reading = readPurchaseSheet(book);
    QVERIFY(reading.ok());
    QStringList got;
    for (const PurchaseItemRow &row : reading.rows)
        got << QStringLiteral("%1 %2 %3+%4 %5")
                   .arg(row.itemName, *row.batchNo, row.quantity.toText(), row.freeQuantity.toText(),
                       QString::number(row.totalPrice.paise()));
    // Rice is 2 x 40 = 80 rupees or 8000 paise; Dal is 2.5 x 90.50 = 226.25 rupees or 22625 paise,
    // its one free unit not charged. Dal stands in sheet row 4 because the blank row 3 still
    // counts, and its generated batch says so. Salt has no quantity or price, so it takes 1 and 0.
    QCOMPARE(got, QStringList({ "Rice EXCEL-2 2+0 8000", "Dal EXCEL-4 2.5+1 22625", "Salt S-1 1+0 0" }));
}

void TestPurchaseImport::sheetWorkbooks()
{
    // The first sheet alone is read: empty there means no lines.
    PurchaseImportReading reading = readPurchaseSheet(twoSheetWorkbook());
    // An empty first sheet is a successful reading with nothing in it. The import screen relies on
    // this difference from a failure: it opens an empty bill and shows no error.
    QVERIFY(reading.ok());
    QVERIFY(reading.rows.isEmpty());
    QVERIFY(reading.problems.isEmpty());

    // A header alone gives no lines; bytes that are no workbook fail with
    // the reader's message.
    reading = readPurchaseSheet(xlsxWorkbook({ { QString("Name") } }));
    QVERIFY(reading.ok());
    QVERIFY(reading.rows.isEmpty());
    reading = readPurchaseSheet("not a workbook");
    // A failed reading carries its message in `error`, separate from the per-row problems.
    QVERIFY(!reading.ok());
    QVERIFY(!reading.error.isEmpty());
}

void TestPurchaseImport::aiReplyShapes()
{
    const QString bare
        = R"([{"item_name": "YUFI ORTHO", "quantity": 2, "rate": 50.0, "mrp": 65.0, "gst_rate": 5,
        "batch_no": "B12345", "expiry_date": "10/2027", "hsn": "30049099"}])";
    // The second argument becomes the middle of generated batch numbers, as the "AI-777-1" case
    // below shows. This item brings its own batch, so the value does not appear in its row.
    const PurchaseImportReading fromBare = readAiReply(bare, 1000);
    const PurchaseImportReading fromFence = readAiReply("```json\n" + bare + "\n```\n", 1000);
    QVERIFY(fromBare.ok());
    QCOMPARE(fromBare.rows.size(), 1);
    QCOMPARE(fromFence.rows, fromBare.rows);
    // The fence may also come without a language word and close right after the array, with no
    // line feed before it.
    QCOMPARE(readAiReply("```\n" + bare + "```", 1000).rows, fromBare.rows);
    const PurchaseItemRow &row = fromBare.rows.first();
    QCOMPARE(row.itemName, QStringLiteral("YUFI ORTHO"));
    QCOMPARE(row.batchNo.value_or("none"), QStringLiteral("B12345"));
    // The reply has no sale price of its own, so the MRP of 65 is taken for it.
    QCOMPARE(row.salePrice, Decimal::fromInt(65));
    QCOMPARE(row.purchasePrice, Decimal::fromInt(50));
    // 2 x 50 = 100 rupees; as in the sheet import, the GST of 5 is not added to the total.
    QCOMPARE(row.totalPrice, Money::fromRupees(100));
    QCOMPARE(row.hsn, QStringLiteral("30049099"));
    QCOMPARE(row.expiryDate.value_or("none"), QStringLiteral("2027-10-01T00:00:00.000"));

    // Prose, an empty answer and a lone object fail in the owner's words,
    // without what the service wrote.
    for (const QString &unreadable : { QStringLiteral("  Sorry, I cannot read this bill.\n"), QString(),
             QStringLiteral(R"({"item_name": "x"})") })
        QCOMPARE(readAiReply(unreadable, 1000).error,
            QStringLiteral(
                "The AI's answer could not be read as a list of items. Try again, or enter the bill "
                "by hand."));

    // No object in the array: no line and no failure.
    for (const QString &empty : { QStringLiteral("[]"), QStringLiteral("[1, \"a\"]") }) {
        const PurchaseImportReading none = readAiReply(empty, 1000);
        // Elements that are not objects are passed over without a refusal, so "[1, \"a\"]" gives
        // the same result as an empty array.
        QVERIFY(none.ok());
        QVERIFY(none.rows.isEmpty());
        QVERIFY(none.problems.isEmpty());
    }

    // Generated batch numbers count accepted lines, not elements.
    const PurchaseImportReading counted = readAiReply(
        R"([1, {"item_name": "A"}, {"item_name": "B", "rate": "12abc"}, {"item_name": "C", "batch_no": " "}])",
        777);
    // The leading 1 is passed over, A is accepted, B is refused for its rate and C is accepted,
    // its blank batch counting as missing. A and C thus become AI-777-1 and AI-777-2, with no gap
    // for B.
    QCOMPARE(counted.rows.size(), 2);
    QCOMPARE(counted.rows[0].batchNo.value_or("none"), QStringLiteral("AI-777-1"));
    QCOMPARE(counted.rows[1].batchNo.value_or("none"), QStringLiteral("AI-777-2"));
    QCOMPARE(counted.refusedRows, 1);
    // A problem's row is the element's place in the reply counted from 1, with the skipped number
    // included, so B is 3. This differs from the batch numbers, which count accepted lines.
    QCOMPARE(counted.problems.first().row, 3);
    // Where a sheet problem names a column letter, a reply problem names the reply's own field.
    QCOMPARE(counted.problems.first().column, QStringLiteral("rate"));
}

void TestPurchaseImport::aiValues_data()
{
    // Each object holds only the fields under test. Everything else is missing on purpose and
    // takes its default, so a case without item_name still makes a line.
    QTest::addColumn<QString>("line"); // one reply object
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected"); // or "refused: <reason>"

    QTest::newRow("gst 18") << R"({"gst_rate": 18})"
                            << "gst"
                            << "18";
    QTest::newRow("gst text 18%") << R"({"gst_rate": "18%"})"
                                  << "gst"
                                  << "18";
    // A rate below 1 is taken as a fraction and scaled to a percentage, so 0.18 becomes 18. The
    // next case fixes the border: 1 stays 1% and does not become 100%.
    QTest::newRow("gst 0.18") << R"({"gst_rate": 0.18})"
                              << "gst"
                              << "18";
    QTest::newRow("gst 1") << R"({"gst_rate": 1})"
                           << "gst"
                           << "1";
    QTest::newRow("gst text 1%") << R"({"gst_rate": "1%"})"
                                 << "gst"
                                 << "1";
    QTest::newRow("gst 0") << R"({"gst_rate": 0})"
                           << "gst"
                           << "0";
    QTest::newRow("gst missing") << R"({})"
                                 << "gst"
                                 << "0";
    QTest::newRow("quantity text 2") << R"({"quantity": "2"})"
                                     << "quantity"
                                     << "2";
    QTest::newRow("quantity missing") << R"({})"
                                      << "quantity"
                                      << "1";
    // An explicit null counts as a missing field and takes the default, here a quantity of 1.
    QTest::newRow("quantity null") << R"({"quantity": null})"
                                   << "quantity"
                                   << "1";
    // A quantity may carry its unit after the number, and the unit is dropped. The number has to
    // come first: "strips 10" further down is refused.
    QTest::newRow("quantity 10 strips") << R"({"quantity": "10 strips"})"
                                        << "quantity"
                                        << "10";
    // The dropped unit must not end up in the item name, because the name is what ties the line to
    // a product in the catalogue.
    QTest::newRow("10 strips leaves the name as read")
        << R"({"item_name": "Dolo 650", "quantity": "10 strips"})"
        << "name"
        << "Dolo 650";
    QTest::newRow("quantity 1,200 tabs") << R"({"quantity": "1,200 tabs"})"
                                         << "quantity"
                                         << "1200";
    QTest::newRow("quantity strips 10") << R"({"quantity": "strips 10"})"
                                        << "quantity"
                                        << "refused: Quantity must be a number";
    QTest::newRow("rate grouped") << R"({"rate": "1,250.50"})"
                                  << "purchase"
                                  << "1250.5";
    QTest::newRow("rate rupee") << R"({"rate": "₹ 50"})"
                                << "purchase"
                                << "50";
    // The text allowed after a quantity is not allowed after a price: the rupee sign and space are
    // accepted, while the trailing "/-" makes the rate unreadable.
    QTest::newRow("rate ₹ 50/-") << R"({"rate": "₹ 50/-"})"
                                 << "purchase"
                                 << "refused: Rate must be a number";
    // JSON true is refused and not converted to 1.
    QTest::newRow("rate true") << R"({"rate": true})"
                               << "purchase"
                               << "refused: Rate must be a number";
    // An MRP of 0 counts as no MRP, so the sale price falls back to the rate. With a real MRP, as
    // in the next case, the sale price follows the MRP.
    QTest::newRow("mrp 0: sale is rate") << R"({"rate": 50, "mrp": 0})"
                                         << "sale"
                                         << "50";
    QTest::newRow("mrp 65: sale is mrp") << R"({"rate": 50, "mrp": 65})"
                                         << "sale"
                                         << "65";
    // The HSN code is accepted under other field names as well, and a numeric code is turned into
    // text.
    QTest::newRow("hsn_sac") << R"({"hsn_sac": 3004})"
                             << "hsn"
                             << "3004";
    // A null under "hsn" does not end the search: the value under "hsn_code" is taken and trimmed.
    QTest::newRow("hsn null, hsn_code") << R"({"hsn": null, "hsn_code": " 9901 "})"
                                        << "hsn"
                                        << "9901";
    // A missing name gets a placeholder, while a name sent as an empty string is kept empty, as
    // the next case shows.
    QTest::newRow("name missing") << R"({})"
                                  << "name"
                                  << "Unknown Item";
    QTest::newRow("name empty") << R"({"item_name": ""})"
                                << "name"
                                << "";
    QTest::newRow("batch trimmed") << R"({"batch_no": " B1 "})"
                                   << "batch"
                                   << "B1";
    // Texts longer than their columns take are refused as the reply is read.
    QTest::newRow("name of 150") << QStringLiteral(R"({"item_name": "%1"})").arg(QString(150, 'n')) << "name"
                                 << QString(150, 'n');
    // One character over the limit refuses the whole line; the name is not cut down to fit. The
    // case before it shows that exactly 150 still passes.
    QTest::newRow("name of 151") << QStringLiteral(R"({"item_name": "%1"})").arg(QString(151, 'n')) << "name"
                                 << "refused: Longer than 150 characters.";
    QTest::newRow("batch of 51") << QStringLiteral(R"({"batch_no": "%1"})").arg(QString(51, 'b')) << "batch"
                                 << "refused: Longer than 50 characters.";
}

// Wraps the object in an array of one element. A refusal must leave no row and give the stated
// reason; otherwise the one field named by the case is compared.
void TestPurchaseImport::aiValues()
{
    QFETCH(QString, line);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    const PurchaseImportReading reading = readAiReply("[" + line + "]", 5);
    QVERIFY(reading.ok());
    if (expected.startsWith("refused: ")) {
        QVERIFY(reading.rows.isEmpty());
        QCOMPARE(reading.refusedRows, 1);
        QCOMPARE(reading.problems.first().reason, expected.mid(9));
        return;
    }
    QCOMPARE(reading.rows.size(), 1);
    QCOMPARE(fieldText(reading.rows.first(), field), expected);
}

void TestPurchaseImport::aiExpiry_data()
{
    // Raw JSON, so a text value carries its own quotes while null and the bare number stand
    // without them.
    QTest::addColumn<QString>("value"); // JSON
    QTest::addColumn<QString>("expected");

    QTest::newRow("2026-03") << R"("2026-03")"
                             << "2026-03-01T00:00:00.000";
    QTest::newRow("03/2026") << R"("03/2026")"
                             << "2026-03-01T00:00:00.000";
    QTest::newRow("3/26") << R"("3/26")"
                          << "2026-03-01T00:00:00.000";
    QTest::newRow("10/2027") << R"("10/2027")"
                             << "2027-10-01T00:00:00.000";
    // A full date loses its day: the 15th becomes the first of the same month, because an expiry
    // is kept by month.
    QTest::newRow("2027-10-15") << R"("2027-10-15")"
                                << "2027-10-01T00:00:00.000";
    QTest::newRow("10/27") << R"("10/27")"
                           << "2027-10-01T00:00:00.000";
    // Either half of 05/06 could be a month, and no expiry is taken from it, while 10/27 and 3/26
    // are read as month and year.
    QTest::newRow("05/06") << R"("05/06")"
                           << "none";
    QTest::newRow("NA") << R"("NA")"
                        << "none";
    QTest::newRow("dash") << R"("-")"
                          << "none";
    QTest::newRow("Oct 2027") << R"("Oct 2027")"
                              << "none";
    // An impossible month in a reply costs the line only its expiry. In a sheet the same text
    // refuses the line.
    QTest::newRow("13/2026") << R"("13/2026")"
                             << "none";
    QTest::newRow("2027-13-01") << R"("2027-13-01")"
                                << "none";
    QTest::newRow("null") << "null"
                          << "none";
    // A number is not taken as a year, even where it looks like one; the expiry has to be a text.
    QTest::newRow("number") << "2027"
                            << "none";
}

// Every case must still give one row, whatever the expiry holds, since an unreadable expiry does
// not refuse a line here.
void TestPurchaseImport::aiExpiry()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const PurchaseImportReading reading = readAiReply(R"([{"expiry_date": )" + value + "}]", 5);
    QCOMPARE(reading.rows.size(), 1);
    QCOMPARE(reading.rows.first().expiryDate.value_or("none"), expected);
}

void TestPurchaseImport::aiPrompt()
{
    const QString prompt = aiBillPrompt();
    // Size, line count and the positions below pin the prompt's exact text. Any edit to the prompt
    // has to be matched here.
    QCOMPARE(prompt.size(), 1018);
    const QStringList lines = prompt.split('\n');
    // split() also returns the empty piece after the last line feed, which makes 26 pieces out of
    // 25 lines.
    QCOMPARE(lines.size(), 26); // 25 lines, each ended by a line feed
    QVERIFY(lines.last().isEmpty());
    QCOMPARE(lines[11], QString());
    // The sample object's indentation is part of what is sent, so its leading spaces are checked
    // and must survive reformatting of the source.
    QVERIFY(lines[14].startsWith("  {"));
    QVERIFY(lines[15].startsWith("    \"item_name\""));
    for (const QString &line : lines)
        QVERIFY(!line.endsWith(' '));
}

void TestPurchaseImport::aiClientRequest()
{
    AiTestServer server;
    server.answer(200, serviceAnswer("[]"));
    // The length is given because the bytes contain a zero, at which a plain C string would end:
    // 13 characters, the zero and 0xFF make 15.
    const QByteArray file = QByteArray("%PDF-1.4 bill\x00\xff", 15);
    auto client = clientFor(server.address());
    const platform::AiContentReply reply
        = await(client->generateContent({ kAiBillModel, aiBillPrompt(), file, "application/pdf" }));
    QVERIFY2(reply.ok(), qPrintable(reply.failure));
    QCOMPARE(reply.text, QStringLiteral("[]"));

    QCOMPARE(server.requests().size(), 1);
    const SeenRequest &seen = server.requests().first();
    QCOMPARE(seen.method, QByteArray("POST"));
    // The model's name is part of the path, so changing kAiBillModel changes this target too.
    QCOMPARE(seen.target, QByteArray("/v1beta/models/gemini-2.5-flash:generateContent"));
    QCOMPARE(seen.headers.value("x-goog-api-key"), kTestKey.toUtf8());
    // The key belongs in its header alone; in the address or the body it could end up wherever
    // those are stored or logged.
    QVERIFY(!seen.target.contains(kTestKey.toUtf8()));
    QVERIFY(!seen.body.contains(kTestKey.toUtf8()));
    const QJsonObject body = QJsonDocument::fromJson(seen.body).object();
    QCOMPARE(body.keys(), QStringList({ "contents" })); // nothing else
    const QJsonArray contents = body.value("contents").toArray();
    QCOMPARE(contents.size(), 1);
    QCOMPARE(contents.first().toObject().value("role").toString(), QStringLiteral("user"));
    const QJsonArray parts = contents.first().toObject().value("parts").toArray();
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts[0].toObject().value("text").toString(), aiBillPrompt());
    const QJsonObject inlineData = parts[1].toObject().value("inline_data").toObject();
    QCOMPARE(inlineData.value("mime_type").toString(), QStringLiteral("application/pdf"));
    // Decoding the base64 text and comparing it with the input shows that the zero byte and 0xFF
    // arrive unchanged.
    QCOMPARE(QByteArray::fromBase64(inlineData.value("data").toString().toLatin1()), file);

    // Text parts of the first candidate are joined.
    server.answer(
        200, R"({"candidates": [{"content": {"parts": [{"text": "[{\"item_"}, {"text": "name\": 1}]"}]}},
        {"content": {"parts": [{"text": "other"}]}}]})");
    QCOMPARE(await(client->generateContent({ kAiBillModel, "p", "x", "image/png" })).text,
        QStringLiteral("[{\"item_name\": 1}]"));
}

void TestPurchaseImport::aiClientFailures()
{
    AiTestServer server;
    auto client = clientFor(server.address());
    const platform::AiContentRequest request { kAiBillModel, aiBillPrompt(), "bytes", "image/png" };
    const QList<std::pair<int, QString>> statuses {
        { 400, "The AI service refused the request (HTTP 400)." },
        { 403, "The AI service refused the key (HTTP 403)." },
        { 500, "The AI service failed (HTTP 500)." },
    };
    // Each message is made from the status alone. The "nope" in the error body must not appear,
    // which the exact comparison ensures.
    for (const auto &[status, message] : statuses) {
        server.answer(status, R"({"error": {"message": "nope"}})");
        QCOMPARE(await(client->generateContent(request)).failure, message);
    }
    // A blocked answer is a failure.
    server.answer(200, R"({"promptFeedback": {"blockReason": "SAFETY"}})");
    // Here the prompt itself was blocked and there is no candidate at all. The next case has a
    // candidate that was stopped without content, and its message says "answer" where this one
    // says "request".
    QCOMPARE(await(client->generateContent(request)).failure,
        QStringLiteral("The AI service blocked the request (SAFETY)."));
    server.answer(200, R"({"candidates": [{"finishReason": "SAFETY"}]})");
    QCOMPARE(await(client->generateContent(request)).failure,
        QStringLiteral("The AI service blocked the answer (SAFETY)."));
    // Taken as a number because requests() is a live list; the comparison below shows that the
    // refused calls added nothing to it.
    const qsizetype sent = server.requests().size();

    // A file beyond the cap and a client without a key send nothing.
    const QByteArray big(platform::kAiMaxFileBytes + 1024 * 1024, 'x');
    // The size is checked before the connection is made, so the user learns of it at once and not
    // after a long upload.
    QCOMPARE(await(client->generateContent({ kAiBillModel, "p", big, "image/png" })).failure,
        platform::aiFileTooLargeMessage());
    QCOMPARE(await(clientFor(server.address(), QString())->generateContent(request)).failure,
        QStringLiteral("AI reading is not set up."));
    QVERIFY(!clientFor(server.address(), QString())->isSetUp());
    QCOMPARE(server.requests().size(), sent);

    // A server that never finishes is given up at the deadline.
    TrickleServer trickle(std::chrono::milliseconds(50));
    QElapsedTimer clock;
    clock.start();
    const platform::AiContentReply late = await(
        clientFor(trickle.address(), kTestKey, std::chrono::milliseconds(1500))->generateContent(request));
    // The message gives whole seconds, so the deadline of 1500 ms is shown as 1.
    QCOMPARE(late.failure, QStringLiteral("The AI service did not answer within 1 seconds."));
    // The limit is far above the 1.5 second deadline, so a slow machine does not fail the test,
    // but a request that is not cut off does.
    QVERIFY(clock.elapsed() < 10000);
}

void TestPurchaseImport::aiClientRedirectsKeepTheKey_data()
{
    // 302 and 307/308 differ in HTTP on whether a POST may turn into a GET. The rule about where
    // the key may go has to hold for both kinds.
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("samePlace"); // the target on the first server itself
    QTest::addColumn<QString>("target"); // "%other%" is the second server
    QTest::newRow("302 to another port") << 302 << false << "%other%/v1beta/x";
    QTest::newRow("307 to another port") << 307 << false << "%other%/v1beta/x";
    // This host needs no server behind it, because the client must stop before it contacts the
    // address.
    QTest::newRow("308 to another host") << 308 << false << "https://ai.example.net/v1beta/x";
    QTest::newRow("307 on the same server") << 307 << true << "/v1beta/moved";
}

// The key rides only to the configured scheme, host and port: a redirect
// elsewhere is a failure naming where it pointed, and nothing is sent there.
void TestPurchaseImport::aiClientRedirectsKeepTheKey()
{
    QFETCH(int, status);
    QFETCH(bool, samePlace);
    QFETCH(QString, target);
    AiTestServer first;
    AiTestServer other;
    other.answer(200, serviceAnswer("[]"));
    // The second server's port is known only while the test runs, so the table holds a placeholder
    // that is filled in here.
    const QString location = QString(target).replace("%other%", other.address().toString());
    // After its one redirect the first server gives a proper answer, so a redirect to the same
    // place ends in success.
    first.answer(200, serviceAnswer("[]"));
    first.redirectOnce(status, location.toUtf8());
    const platform::AiContentRequest request { kAiBillModel, "p", "bytes", "image/png" };
    const platform::AiContentReply reply = await(clientFor(first.address())->generateContent(request));
    // Checked before the cases part, so it holds for the followed redirect as well as for the
    // refused ones.
    QCOMPARE(other.requests().size(), 0);
    if (samePlace) {
        // Followed to the same server, which answers.
        QVERIFY2(reply.ok(), qPrintable(reply.failure));
        // The original request and the followed one. The second must carry the key again, since
        // the address still has the configured scheme, host and port.
        QCOMPARE(first.requests().size(), 2);
        QCOMPARE(first.requests().last().target, QByteArray("/v1beta/moved"));
        QCOMPARE(first.requests().last().headers.value("x-goog-api-key"), kTestKey.toUtf8());
        return;
    }
    QCOMPARE(first.requests().size(), 1);
    QCOMPARE(reply.failure,
        QStringLiteral("The AI service redirected to %1, which is not followed.").arg(location));
    QVERIFY(!reply.failure.contains(kTestKey));
}

void TestPurchaseImport::aiClientRedirectsItCannotFollow_data()
{
    QTest::addColumn<int>("redirects"); // in a row, each to the same server
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("failure");
    QTest::newRow("to a file address")
        << 1 << "file:///etc/passwd"
        << "The AI service redirected to file:///etc/passwd, which is not followed.";
    // The hundred redirects outnumber those the client is willing to follow. If it followed them
    // all, the server would finally answer 200 and the expected failure would be missing.
    QTest::newRow("in a loop") << 100 << "/v1beta/again"
                               << "The AI service kept redirecting and gave no answer; check its address.";
}

// Redirects the client cannot follow are said as such, never as the status
// the last answer happened to carry.
void TestPurchaseImport::aiClientRedirectsItCannotFollow()
{
    QFETCH(int, redirects);
    QFETCH(QString, target);
    QFETCH(QString, failure);
    AiTestServer server;
    server.answer(200, serviceAnswer("[]"));
    // Each follow-up request uses up one entry of the queue, so the same target is queued as often
    // as the case asks.
    for (int i = 0; i < redirects; ++i)
        server.redirectOnce(302, target.toUtf8());
    const platform::AiContentReply reply
        = await(clientFor(server.address())->generateContent({ kAiBillModel, "p", "bytes", "image/png" }));
    QCOMPARE(reply.failure, failure);
}

void TestPurchaseImport::aiClientFloodIsCutOffAtTheCap_data()
{
    // The enum travels as an int because the table's columns need types known to Qt's meta-object
    // system; the test turns it back.
    QTest::addColumn<int>("framing");
    // The three ways an HTTP answer can mark the end of its body. The cap must hold in each, also
    // when no length is announced that could be checked beforehand.
    QTest::newRow("chunked") << int(test::FloodServer::Framing::Chunked);
    QTest::newRow("with a length") << int(test::FloodServer::Framing::Length);
    QTest::newRow("without a length") << int(test::FloodServer::Framing::Close);
}

// A huge answer is refused as its bytes arrive: the server cannot push much
// beyond the cap before the client gives up.
void TestPurchaseImport::aiClientFloodIsCutOffAtTheCap()
{
    QFETCH(int, framing);
    test::FloodServer flood { test::FloodServer::Framing(framing) };
    // Two minutes leave room for the flood to reach the cap, so that the size and not the deadline
    // ends the request.
    const platform::AiContentReply reply
        = await(clientFor(flood.address(), kTestKey, std::chrono::seconds(120))
                    ->generateContent({ kAiBillModel, "p", "bytes", "image/png" }));
    QCOMPARE(reply.failure, QStringLiteral("The AI service's answer is too large."));
    // The server counts what it has handed over, and some of that still waits in socket buffers
    // when the client stops. The 16 MiB allow for it and stay far from an unlimited flood.
    QVERIFY2(flood.sent() < platform::kAiAnswerMaxBytes + 16 * 1024 * 1024,
        qPrintable(QString::number(flood.sent())));
}

void TestPurchaseImport::aiSettings()
{
    // Environment first; only https, or http to 127.0.0.1; never an address
    // with a query (the key must not ride in one).
    const QList<std::pair<QString, bool>> addresses {
        { "https://ai.example.com/", true },
        { "http://127.0.0.1:8123", true },
        { "http://ai.example.com", false },
        { "http://localhost:8123", false },
        { "https://ai.example.com/?key=x", false },
        { "ftp://ai.example.com", false },
    };
    // The same padded key is set with every address, so acceptance depends on the address alone.
    for (const auto &[address, accepted] : addresses) {
        qputenv("SORVIK_AI_BASE_URL", address.toUtf8());
        qputenv("SORVIK_AI_KEY", " k1 ");
        const platform::AiServiceSettings settings = platform::aiServiceSettingsFromEnvironment();
        // A refused address leaves the settings not set up, the same state as having no settings
        // at all.
        QCOMPARE(settings.isSetUp(), accepted);
        // Spaces around the key are trimmed, and the key is read even when the address is refused.
        QCOMPARE(settings.key, QStringLiteral("k1"));
    }
    // The environment belongs to the whole process, so both variables are taken out again before
    // later tests run; the check below then covers the state with neither set.
    qunsetenv("SORVIK_AI_BASE_URL");
    qunsetenv("SORVIK_AI_KEY");
    QVERIFY(!platform::aiServiceSettingsFromEnvironment().isSetUp());
}

void TestPurchaseImport::screenSheetToEditor()
{
    QTemporaryDir dir;
    {
        // The block ends this window and company before the second import starts with its own.
        ScreenSetup s;
        QCOMPARE(
            s.screen->findChild<QLabel *>("screenTitle")->text(), QStringLiteral("Import Purchase Bill"));

        // Cancelling the dialog leaves the screen idle.
        m_files->answerWith(std::nullopt);
        // Goes through the card itself, so the button's connection is tested too; the later
        // imports call the method directly and can await it.
        QTest::mouseClick(s.screen->findChild<QPushButton *>("importExcelCard"), Qt::LeftButton);
        QCOMPARE(m_files->offered().last(), QStringList({ "xlsx", "xls" }));
        // Cancelling the dialog shows no other screen: the import screen stays on top and can be
        // used again.
        QCOMPARE(s.nav.topScreen(), static_cast<QWidget *>(s.screen.data()));
        QVERIFY(!s.screen->isBusy());

        // Twelve lines open the editor with twelve lines in sheet order.
        QList<QVariantList> rows { { QString("Name"), QString("Batch"), QString("Qty"), QString("Free"),
            QString("Rate") } };
        // The quantity equals the item's number, which makes the lines distinct and shows their
        // order. The first price carries a rupee sign, the others a grouping comma, so both forms
        // pass through a real workbook.
        for (int i = 1; i <= 12; ++i)
            rows.append({ QString("Item %1").arg(i), QVariant(), double(i), QVariant(),
                QString(i == 1 ? "\u20B950" : "1,200") });
        m_files->answerWith(writeFile(dir, "bill.xlsx", xlsxWorkbook(rows)));
        await(s.screen->importFromExcel());
        // The screen's deletion can come after the import's task has ended, so the pointer is
        // polled and not checked once.
        QTRY_VERIFY_WITH_TIMEOUT(
            !s.screen, test::kWorkDeadlineMs); // closed without a result, replaced by the editor
        AddPurchaseScreen *editor = s.editor();
        QVERIFY(editor);
        // No purchase id means that the editor holds a new, unsaved bill.
        QVERIFY(!editor->purchaseId());
        const PurchaseItemRows &lines = editor->state().lines;
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines.first().itemName, QStringLiteral("Item 1"));
        QCOMPARE(lines.first().purchasePrice, Decimal::fromInt(50));
        QCOMPARE(lines.last().purchasePrice, Decimal::fromInt(1200));
        // The twelfth item stands in sheet row 13, below the header, and its generated batch takes
        // that number.
        QCOMPARE(lines.last().batchNo.value_or("none"), QStringLiteral("EXCEL-13"));
        // The last line's quantity of 12 times its price of 1200 is 14400 rupees.
        QCOMPARE(lines.last().totalPrice, Money::fromRupees(14400));
        // The root and the editor: the import screen has been replaced, so going back from the
        // editor does not return to it.
        QCOMPARE(s.nav.screenCount(), 2);
    }

    // A workbook whose first sheet is empty opens the editor with no lines.
    ScreenSetup empty;
    m_files->answerWith(writeFile(dir, "two.xlsx", twoSheetWorkbook()));
    await(empty.screen->importFromExcel());
    QVERIFY(empty.editor());
    QVERIFY(empty.editor()->state().lines.isEmpty());
}

void TestPurchaseImport::screenListsRefusedRows()
{
    QTemporaryDir dir;
    // One good row and two bad ones, in sheet rows 2, 3 and 4; both halves of the test import the
    // same file.
    const QString path = writeFile(dir, "bad.xlsx",
        xlsxWorkbook({ { QString("Name") }, { QString("Good"), QVariant(), 1.0, QVariant(), 10.0 },
            { QString("Bad price"), QVariant(), 1.0, QVariant(), QString("12abc") },
            { QString("Bad month"), QVariant(), 1.0, QVariant(), 5.0, QVariant(), QVariant(), QVariant(),
                QString("13/2026") } }));

    // Cancel: nothing opens and the screen is idle again.
    {
        ScreenSetup s;
        m_files->answerWith(path);
        // The task is kept and not awaited yet: it waits for the dialog's answer, which this test
        // gives only further down.
        auto task = s.screen->importFromExcel();
        QTRY_VERIFY_WITH_TIMEOUT(openDialog(s.nav), test::kWorkDeadlineMs);
        QDialog *dialog = openDialog(s.nav);
        // Each line is built from the problem's row, column, cell text and reason, in the order of
        // the sheet.
        QCOMPARE(listedProblems(dialog),
            QStringList({ "Row 3, column E (\"12abc\"): Purchase Price must be a number",
                "Row 4, column I (\"13/2026\"): Expiry \"13/2026\" is no month; write it as MM/YY" }));
        QTest::mouseClick(dialog->findChild<QPushButton *>("leftOutCancelButton"), Qt::LeftButton);
        // With the dialog answered the import can run to its end; awaiting it here makes the state
        // below final.
        await(std::move(task));
        QCOMPARE(s.nav.topScreen(), static_cast<QWidget *>(s.screen.data()));
        QVERIFY(!s.screen->isBusy());
    }
    // Continue: the readable line alone reaches the editor.
    ScreenSetup s;
    m_files->answerWith(path);
    auto task = s.screen->importFromExcel();
    QTRY_VERIFY_WITH_TIMEOUT(openDialog(s.nav), test::kWorkDeadlineMs);
    // Found through openDialog() again, since this second setup has its own navigator and dialog.
    QTest::mouseClick(openDialog(s.nav)->findChild<QPushButton *>("leftOutContinueButton"), Qt::LeftButton);
    await(std::move(task));
    QVERIFY(s.editor());
    QCOMPARE(s.editor()->state().lines.size(), 1);
    QCOMPARE(s.editor()->state().lines.first().itemName, QStringLiteral("Good"));
}

// A sheet with no readable row opens no bill: the dialog lists the rows and
// says so, with nothing to continue with.
void TestPurchaseImport::screenOpensNoBillWithoutARow()
{
    QTemporaryDir dir;
    // One row fails on its price and the other on its quantity, so no row is left that could go
    // into a bill.
    m_files->answerWith(writeFile(dir, "bad.xlsx",
        xlsxWorkbook(
            { { QString("Name") }, { QString("Bad price"), QVariant(), 1.0, QVariant(), QString("12abc") },
                { QString("Bad qty"), QVariant(), QString("two"), QVariant(), 5.0 } })));
    ScreenSetup s;
    auto task = s.screen->importFromExcel();
    QTRY_VERIFY_WITH_TIMEOUT(openDialog(s.nav), test::kWorkDeadlineMs);
    QDialog *dialog = openDialog(s.nav);
    QCOMPARE(dialog->findChild<QLabel *>("leftOutSummary")->text(),
        QStringLiteral(
            "2 rows cannot be read and no other row holds an item, so no bill is opened. Correct the "
            "file and import it again."));
    // Without this button, cancelling is the way out, so a bill without lines cannot be opened
    // from refused rows.
    QVERIFY(!dialog->findChild<QPushButton *>("leftOutContinueButton"));
    QCOMPARE(listedProblems(dialog).size(), 2);
    QTest::mouseClick(dialog->findChild<QPushButton *>("leftOutCancelButton"), Qt::LeftButton);
    await(std::move(task));
    // An empty bill is opened only for a sheet that has no lines at all, as screenSheetToEditor
    // shows, and not for one whose lines were all refused.
    QVERIFY(!s.editor());
    QCOMPARE(s.nav.topScreen(), static_cast<QWidget *>(s.screen.data()));
    QVERIFY(!s.screen->isBusy());
}

void TestPurchaseImport::screenSheetFailures()
{
    ScreenSetup s;
    QTemporaryDir dir;
    // The dialog offers the .xls ending, so such a file can be chosen; content that is no zip
    // archive then ends in an error message and not in an empty bill.
    m_files->answerWith(writeFile(dir, "old.xls", "\xD0\xCF\x11\xE0 not a zip"));
    await(s.screen->importFromExcel());
    QCOMPARE(s.nav.topScreen(), static_cast<QWidget *>(s.screen.data()));
    QVERIFY(!s.screen->isBusy());
    const QStringList shown = shownSnackBarTexts(&s.window);
    QCOMPARE(shown.size(), 1);
    // "Error parsing Excel: " is 21 characters long, so a longer text shows that the reader's own
    // message follows the prefix.
    QVERIFY2(shown.first().startsWith("Error parsing Excel: ") && shown.first().size() > 21,
        qPrintable(shown.first()));

    // The path lies in the test's directory but no file was written there, which stands for a file
    // that vanished after it was chosen.
    m_files->answerWith(dir.filePath("missing.xlsx"));
    await(s.screen->importFromExcel());
    // The first failure's message may still be on show, so the newest one is compared.
    QCOMPARE(shownSnackBarTexts(&s.window).last(),
        QStringLiteral("Error parsing Excel: The file cannot be read."));
    QCOMPARE(s.nav.topScreen(), static_cast<QWidget *>(s.screen.data()));
}

void TestPurchaseImport::screenAiToEditor()
{
    AiTestServer server;
    // Fenced JSON with a GST given as a fraction, a short expiry and a second item with nothing
    // but a name, so the reply's conversions are seen all the way into the editor.
    const QString reply
        = "```json\n[{\"item_name\": \"YUFI ORTHO\", \"quantity\": 2, \"rate\": 50, \"mrp\": 65,"
          " \"gst_rate\": 0.05, \"expiry_date\": \"3/26\"}, {\"item_name\": \"Gauze\"}]\n```";
    server.answer(200, serviceAnswer(reply));
    // Put in place before the screen is built, since the note about a missing setup is looked for
    // right after construction.
    platform::AiServiceClient::setInstance(clientFor(server.address()));
    QTemporaryDir dir;
    // The marker inside the bytes is what the log is searched for at the end.
    const QByteArray photo = "\x89PNG a photo of a bill with secret-content-7731";
    // The ending is in capitals on purpose: the file must still be sent as image/png.
    const QString path = writeFile(dir, "bill.PNG", photo);

    // Lives to the end of the test, so it covers the successful imports as well as the failing
    // one.
    LogCapture log;
    {
        ScreenSetup s;
        QVERIFY(!s.screen->findChild<QLabel *>("aiNotSetUpNote"));
        m_files->answerWith(path);
        await(s.screen->importFromCamera());
        QCOMPARE(m_files->offered().last(), QStringList({ "png", "jpg", "jpeg" }));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(inlineDataOf(server.requests().first().body).value("mime_type").toString(),
            QStringLiteral("image/png"));

        AddPurchaseScreen *editor = s.editor();
        QVERIFY(editor);
        const PurchaseItemRows &lines = editor->state().lines;
        QCOMPARE(lines.size(), 2);
        // The fraction 0.05 reaches the editor as 5%, and the sale price below it is the MRP.
        QCOMPARE(lines[0].gstRate, Decimal::fromInt(5));
        QCOMPARE(lines[0].salePrice, Decimal::fromInt(65));
        QCOMPARE(lines[0].expiryDate.value_or("none"), QStringLiteral("2026-03-01T00:00:00.000"));
        // The middle of a generated batch number is chosen by the import at run time, so only its
        // two ends are checked. The 2 marks the second accepted line.
        QVERIFY(lines[1].batchNo->startsWith("AI-"));
        QVERIFY(lines[1].batchNo->endsWith("-2"));
    }

    // The document card offers PDFs too and names their type.
    {
        ScreenSetup pdf;
        m_files->answerWith(writeFile(dir, "bill.pdf", "%PDF-1.4"));
        await(pdf.screen->importDocument());
        QCOMPARE(m_files->offered().last(), QStringList({ "pdf", "png", "jpg", "jpeg" }));
        // The first import's request is still in the list, so this one is the last.
        QCOMPARE(inlineDataOf(server.requests().last().body).value("mime_type").toString(),
            QStringLiteral("application/pdf"));
        QVERIFY(pdf.editor());
    }

    // Neither the key nor the file's content reaches the log.
    server.answer(500, "{}");
    ScreenSetup failing;
    m_files->answerWith(path);
    await(failing.screen->importFromCamera());
    // Makes sure that something was logged; with an empty log the checks below would pass without
    // showing anything.
    QVERIFY(!LogCapture::lines.isEmpty());
    const QString logged = LogCapture::lines.join('\n');
    QVERIFY(!logged.contains(kTestKey));
    QVERIFY(!logged.contains("secret-content-7731"));
    // The request carries the file as base64, so that form is looked for too. Its first 20
    // characters stand for the first 15 bytes.
    QVERIFY(!logged.contains(QString::fromLatin1(photo.toBase64().left(20))));
}

// "10 bottles" is 10 of the product the line names: the bill saved from the
// editor adds them to the product already in the catalogue under that name,
// and no product named after the unit appears.
void TestPurchaseImport::screenAiCountWithItsUnitSavesOntoTheKnownProduct()
{
    AiTestServer server;
    server.answer(200,
        serviceAnswer(
            R"([{"item_name": "Antiseptic 500 ml", "quantity": "10 bottles", "rate": 42, "mrp": 60,)"
            R"( "batch_no": "AS-7"}])"));
    platform::AiServiceClient::setInstance(clientFor(server.address()));
    QTemporaryDir dir;
    ScreenSetup s;
    // The known product has the same name as the reply's line and starts with a stock of 4. Its id
    // is kept to recognise it after the save.
    const QString known = s.company.insert(QStringLiteral("items"),
        { { "company_id", s.company.companyId() }, { "name", "Antiseptic 500 ml" }, { "current_stock", 4 } });
    // The bill is saved for a supplier, so one is put into the company before the editor opens.
    const QString supplier = s.company.insert(QStringLiteral("parties"),
        { { "company_id", s.company.companyId() }, { "party_name", "Medico" }, { "party_type", "Supplier" },
            { "balance", 0 } });
    m_files->answerWith(writeFile(dir, "bill.jpg", "jpeg bytes"));
    await(s.screen->importFromCamera());
    AddPurchaseScreen *editor = s.editor();
    QVERIFY(editor);
    // The editor's own loading has to end before a supplier is chosen and the bill is saved.
    QVERIFY(!failureOf(editor->whenLoaded()));
    QCOMPARE(editor->state().lines.size(), 1);
    QCOMPARE(editor->state().lines.first().itemName, QStringLiteral("Antiseptic 500 ml"));
    QCOMPARE(editor->state().lines.first().quantity, Decimal::fromInt(10));
    editor->selectSupplier(records::Party::fromRecord(s.company.row(QStringLiteral("parties"), supplier)));
    QVERIFY(!failureOf(editor->savePurchaseBill()));

    const backend::Records items = s.company.rows(QStringLiteral("items"));
    // Still one product: nothing was created for "bottles", nor a second entry under the same
    // name.
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().value("id").toString(), known);
    // The stock of 4 plus the 10 bought gives 14.
    QCOMPARE(items.first().value("current_stock").toDouble(), 14.0);
    const backend::Records lines = s.company.rows(QStringLiteral("purchase_bill_items"));
    QCOMPARE(lines.size(), 1);
    // The saved line points at the existing product by id, which is what joins its purchase to
    // that stock.
    QCOMPARE(lines.first().value("item_id").toString(), known);
}

void TestPurchaseImport::screenAiFailuresOpenNothing()
{
    AiTestServer server;
    platform::AiServiceClient::setInstance(clientFor(server.address()));
    QTemporaryDir dir;
    const QString path = writeFile(dir, "bill.jpg", "jpeg bytes");
    // Long enough that any part of it copied into the message would show; the expected text
    // contains none of it.
    const QString prose = QString("The picture is too blurry. ").repeated(20);

    const QList<std::pair<QByteArray, QString>> cases {
        { serviceAnswer("[]"), "No items detected in the document." },
        { serviceAnswer("[1, \"a\"]"), "No items detected in the document." },
        { serviceAnswer(prose),
            "AI Extraction failed: The AI's answer could not be read as a list of items. Try again, or enter "
            "the bill by hand." },
    };
    // A new screen for each case keeps the list of shown messages down to the one under test.
    for (const auto &[answer, message] : cases) {
        server.answer(200, answer);
        ScreenSetup s;
        m_files->answerWith(path);
        await(s.screen->importDocument());
        QCOMPARE(s.nav.topScreen(), static_cast<QWidget *>(s.screen.data()));
        QVERIFY(!s.screen->isBusy());
        QCOMPARE(shownSnackBarTexts(&s.window), QStringList { message });
    }
    // The exact text for each status is checked in aiClientFailures. Here it matters that the
    // client's message reaches the user behind the screen's prefix.
    for (int status : { 400, 403, 500 }) {
        server.answer(status, "{}");
        ScreenSetup s;
        m_files->answerWith(path);
        await(s.screen->importDocument());
        QCOMPARE(s.nav.topScreen(), static_cast<QWidget *>(s.screen.data()));
        QVERIFY(shownSnackBarTexts(&s.window).value(0).startsWith("AI Extraction failed: The AI service"));
    }

    // A file beyond the cap is refused before any request.
    const qsizetype sent = server.requests().size();
    {
        ScreenSetup s;
        QFile big(dir.filePath("big.pdf"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // Resizing makes a file of 21 MiB, above the cap, without holding its content in memory.
        QVERIFY(big.resize(21 * 1024 * 1024));
        big.close();
        m_files->answerWith(big.fileName());
        await(s.screen->importDocument());
        QCOMPARE(shownSnackBarTexts(&s.window),
            QStringList { "AI Extraction failed: " + platform::aiFileTooLargeMessage() });
        QCOMPARE(server.requests().size(), sent);
    }

    // A silent server: the message comes at the deadline; a screen closed
    // while it waited opens nothing and says nothing.
    TrickleServer trickle(std::chrono::milliseconds(50));
    // From here on the screens use a client that gives up after one second on a server that does
    // not finish.
    platform::AiServiceClient::setInstance(
        clientFor(trickle.address(), kTestKey, std::chrono::milliseconds(1000)));
    {
        ScreenSetup s;
        m_files->answerWith(path);
        await(s.screen->importDocument());
        QCOMPARE(shownSnackBarTexts(&s.window),
            QStringList { "AI Extraction failed: The AI service did not answer within 1 seconds." });
    }
    {
        ScreenSetup s;
        m_files->answerWith(path);
        auto task = s.screen->importDocument();
        // Going back must hit the screen while it waits, so the test first sees it busy.
        QTRY_VERIFY_WITH_TIMEOUT(s.screen->isBusy(), test::kWorkDeadlineMs);
        QTest::mouseClick(s.screen->findChild<QToolButton *>("backButton"), Qt::LeftButton);
        // The task outlives the closed screen and has to end by itself; awaiting it shows that it
        // does so without touching what is gone.
        await(std::move(task));
        // Only the root is left, so neither the import screen nor an editor is on the stack.
        QCOMPARE(s.nav.screenCount(), 1);
        QVERIFY(!s.editor());
        QVERIFY(shownSnackBarTexts(&s.window).isEmpty());
    }
}

void TestPurchaseImport::screenAiWaitCancels()
{
    // A service that never finishes, with a deadline far beyond the test:
    // only the abort ends the request.
    TrickleServer trickle(std::chrono::milliseconds(50));
    platform::AiServiceClient::setInstance(clientFor(trickle.address(), kTestKey, std::chrono::minutes(2)));
    QTemporaryDir dir;
    const QString path = writeFile(dir, "bill.jpg", "jpeg bytes");

    // The client alone: a stop aborts the reply and says it was cancelled.
    {
        // The request carries the stop source's token, which is how a caller ends it from outside.
        std::stop_source stop;
        platform::AiContentRequest request { kAiBillModel, "p", "bytes", "image/jpeg", stop.get_token() };
        auto task = platform::AiServiceClient::instance().generateContent(std::move(request));
        // Waits until the server sees the connection, so the stop meets a request under way and
        // not one that has yet to start.
        QTRY_COMPARE_WITH_TIMEOUT(trickle.openConnections(), 1, test::kWorkDeadlineMs);
        stop.request_stop();
        const platform::AiContentReply reply = await(std::move(task));
        // A cancelled reply has its own flag, so the screen can tell it from a failure and stay
        // silent.
        QVERIFY(reply.cancelled);
        QVERIFY(!reply.ok());
        QVERIFY(reply.text.isEmpty());
        // Seen from the server's side: the connection is really closed, and the client has not
        // merely stopped waiting for it.
        QTRY_COMPARE_WITH_TIMEOUT(trickle.openConnections(), 0, test::kWorkDeadlineMs);
    }

    // Cancel on the screen: back to the choices, nothing opened or said.
    {
        ScreenSetup s;
        // The button already exists before an import starts; what changes with the wait is whether
        // it is hidden.
        auto *cancel = s.screen->findChild<QPushButton *>("importCancelButton");
        QVERIFY(cancel);
        m_files->answerWith(path);
        auto task = s.screen->importDocument();
        QTRY_VERIFY_WITH_TIMEOUT(s.screen->isBusy(), test::kWorkDeadlineMs);
        QTRY_COMPARE_WITH_TIMEOUT(trickle.openConnections(), 1, test::kWorkDeadlineMs);
        QCOMPARE(s.screen->statusText(),
            QStringLiteral("AI is reading the document. This can take up to 2 minutes..."));
        // isHidden() asks for the button's own state, so the check does not need the window to be
        // shown, as isVisible() would.
        QVERIFY(!cancel->isHidden());
        QTest::mouseClick(cancel, Qt::LeftButton);
        await(std::move(task));
        QTRY_COMPARE_WITH_TIMEOUT(trickle.openConnections(), 0, test::kWorkDeadlineMs);
        // The screen must be ready again after the cancel, with its button hidden, or the import
        // that follows could not start.
        QVERIFY(!s.screen->isBusy());
        QVERIFY(cancel->isHidden());
        QCOMPARE(s.nav.topScreen(), static_cast<QWidget *>(s.screen.data()));
        QVERIFY(shownSnackBarTexts(&s.window).isEmpty());

        // The screen reads again after a cancel.
        AiTestServer server;
        server.answer(200, serviceAnswer("[{\"item_name\": \"Gauze\"}]"));
        // Takes the place of the client that talks to the endless server, so the same screen now
        // gets a real answer.
        platform::AiServiceClient::setInstance(clientFor(server.address()));
        m_files->answerWith(path);
        await(s.screen->importDocument());
        QVERIFY(s.editor());
    }

    // Closing the screen during the wait ends the request too.
    platform::AiServiceClient::setInstance(clientFor(trickle.address(), kTestKey, std::chrono::minutes(2)));
    {
        ScreenSetup s;
        m_files->answerWith(path);
        auto task = s.screen->importDocument();
        // As above, the request must have reached the server before the screen is closed,
        // otherwise its end could not be observed.
        QTRY_COMPARE_WITH_TIMEOUT(trickle.openConnections(), 1, test::kWorkDeadlineMs);
        QTest::mouseClick(s.screen->findChild<QToolButton *>("backButton"), Qt::LeftButton);
        await(std::move(task));
        QTRY_COMPARE_WITH_TIMEOUT(trickle.openConnections(), 0, test::kWorkDeadlineMs);
        QVERIFY(shownSnackBarTexts(&s.window).isEmpty());
    }
}

void TestPurchaseImport::screenWithoutAiKey()
{
    AiTestServer server;
    // The empty key makes the client not set up. The server is there to show that no request is
    // sent all the same.
    platform::AiServiceClient::setInstance(clientFor(server.address(), QString()));
    ScreenSetup s;
    QVERIFY(s.screen->findChild<QLabel *>("aiNotSetUpNote"));
    // Both AI cards stay clickable without a key and each must give its own message, so two are
    // awaited below.
    QTest::mouseClick(s.screen->findChild<QPushButton *>("importDocumentCard"), Qt::LeftButton);
    QTest::mouseClick(s.screen->findChild<QPushButton *>("importPhotoCard"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(shownSnackBarTexts(&s.window).size(), 2, test::kWorkDeadlineMs);
    QCOMPARE(shownSnackBarTexts(&s.window).first(), QStringLiteral("AI reading is not set up."));
    // The setup is checked before the file dialog, so the user is not asked to choose a file that
    // cannot be read.
    QVERIFY(m_files->offered().isEmpty());
    QVERIFY(server.requests().isEmpty());
    QCOMPARE(s.nav.topScreen(), static_cast<QWidget *>(s.screen.data()));
}

void TestPurchaseImport::purchaseListOpensImport()
{
    // Declared in the same order as in ScreenSetup, so the company outlives the window and
    // navigator.
    CompanyFixture company;
    QMainWindow window;
    Navigator nav(&window);
    // The list opens the import through a route, so the routes must be registered before the
    // click; ScreenSetup pushes its screen directly and needs none.
    registerPurchasesRoutes(nav.routes());
    auto *list = new purchases::PurchaseListScreen;
    nav.pushAndRemoveAll(list);
    QTest::mouseClick(list->findChild<QToolButton *>("importBillButton"), Qt::LeftButton);
    QVERIFY(qobject_cast<ImportPurchaseScreen *>(nav.topScreen()));
    QCOMPARE(nav.screenCount(), 2);
    // The list's first reads end before the backend goes.
    QTRY_VERIFY_WITH_TIMEOUT(!list->loading(), test::kWorkDeadlineMs);
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPurchaseImport)
#include "test_purchase_import.moc"
