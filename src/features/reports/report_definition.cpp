/*
 * Turns a report's typed values into what is shown. Each cell is a variant, and a visit with one
 * lambda for each kind decides its text, its sign and its absolute value. The column's format cuts
 * a date text short and tells figures from texts, while a number's text follows from its own type.
 * Rows are read through cellAt, so a short row fills up with dashes.
 */
#include "features/reports/report_definition.h"

#include "core/number_format.h"

namespace sorvik::reports {

namespace {

// Joins several lambdas into one callable, so std::visit picks the case by the type held. A kind
// added to ReportValue that no lambda accepts does not compile.
template <class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

ReportValue cellAt(const ReportRow &row, qsizetype column)
{
    // Only the upper end is checked, so the column must not be negative.
    return column < row.cells.size() ? row.cells.at(column) : ReportValue();
}

QString valueText(const ReportValue &value, ValueFormat format)
{
    const auto dash = QStringLiteral("-");
    return std::visit(Overloaded {
                          [&](std::monostate) { return dash; },
                          [&](const QString &text) {
                              if (text.isEmpty())
                                  return dash;
                              // "2025-03-01T10:30:00" gives "2025-03-01"; a text without a "T"
                              // comes back whole.
                              return format == ValueFormat::Date ? text.section(QLatin1Char('T'), 0, 0)
                                                                 : text;
                          },
                          [](Money amount) { return fmt::rupees2(amount); },
                          [](Decimal quantity) { return quantity.toText(); },
                          [](qint64 count) { return QString::number(count); },
                          [](Deduction taken) { return QStringLiteral("-₹") + fmt::fixed2(taken.amount); },
                      },
        value);
}

QStringList rowTexts(const ReportRow &row, const QList<ReportColumn> &columns)
{
    // The columns set the length: cells past the last column are left out.
    QStringList texts;
    for (qsizetype i = 0; i < columns.size(); ++i)
        texts.append(valueText(cellAt(row, i), columns.at(i).format));
    return texts;
}

bool isFigure(ValueFormat format)
{
    return format == ValueFormat::Money || format == ValueFormat::Quantity || format == ValueFormat::Count;
}

bool isNegative(const ReportValue &value)
{
    // A deduction is judged by its negated amount, so one of 30.00 is below zero.
    return std::visit(Overloaded {
                          [](std::monostate) { return false; },
                          [](const QString &) { return false; },
                          [](Money amount) { return amount.isNegative(); },
                          [](Decimal quantity) { return quantity.isNegative(); },
                          [](qint64 count) { return count < 0; },
                          [](Deduction taken) { return (-taken.amount).isNegative(); },
                      },
        value);
}

ReportValue absoluteValue(const ReportValue &value)
{
    // A deduction comes back as plain Money, so it loses its minus sign: "-₹30.00" becomes
    // "₹30.00".
    return std::visit(
        Overloaded {
            [](std::monostate) { return ReportValue(); },
            [](const QString &text) { return ReportValue(text); },
            [](Money amount) { return ReportValue(amount.abs()); },
            [](Decimal quantity) { return ReportValue(quantity.isNegative() ? -quantity : quantity); },
            [](qint64 count) { return ReportValue(count < 0 ? -count : count); },
            [](Deduction taken) { return ReportValue(taken.amount.abs()); },
        },
        value);
}

MoneyFlow cellFlow(const ReportColumn &column, const ReportValue &value)
{
    // Tested before the column's flow, so a deduction goes out even in a column of money in.
    if (std::holds_alternative<Deduction>(value))
        return MoneyFlow::Out;
    const auto *text = std::get_if<QString>(&value);
    // Blank covers the same two cases that valueText shows as "-", so a dash takes no colour.
    const bool blank = std::holds_alternative<std::monostate>(value) || (text && text->isEmpty());
    return blank ? MoneyFlow::None : column.flow;
}

} // namespace sorvik::reports
