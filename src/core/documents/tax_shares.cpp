/*
 * Splits money over lines without losing a paisa. Group totals are spread first, then each group's
 * result over its own lines, with the same cumulative rounding at both levels. The passes pair
 * groups by position, so they rely on the map being walked in the same key order each time.
 */
#include "core/documents/tax_shares.h"

#include <map>
#include <utility>

namespace sorvik::documents {

QList<Money> spreadByWeight(Money amount, const QList<Exact> &weights)
{
    Exact whole;
    for (const Exact &weight : weights)
        whole = whole + weight;
    QList<Money> shares;
    shares.reserve(weights.size());
    Money given;
    Exact running;
    qsizetype counted = 0;
    for (const Exact &weight : weights) {
        running = running + weight;
        ++counted;
        // Weights that cancel out, such as 5 and -5, also take the equal split, which avoids
        // dividing by zero.
        const Exact part = whole.isZero() ? Exact::fraction(counted, weights.size()) : running / whole;
        // Rounding the running total keeps errors from piling up: 100 paise over three equal
        // weights reaches 33, 67 and 100, giving 33, 34 and 33.
        const Money upTo = roundToPaisa(Exact(amount) * part);
        shares.append(upTo - given);
        given = upTo;
    }
    return shares;
}

QList<TaxShare> taxShares(Money total, Money tax, Decimal billRate, const QList<ShareLine> &lines)
{
    // The lines of each item and rate, in a fixed order.
    std::map<std::pair<QString, Decimal>, QList<qsizetype>> groups;
    for (qsizetype i = 0; i < lines.size(); ++i)
        groups[{ lines.at(i).itemId, lines.at(i).rate }].append(i);

    QList<Exact> amounts;
    for (const auto &[key, members] : groups) {
        Money amount;
        for (const qsizetype i : members)
            amount += lines.at(i).amount;
        amounts.append(Exact(amount));
    }
    const QList<Money> taxables = spreadByWeight(total - tax, amounts);
    // The percent is not divided by 100, since only the ratio between charges matters.
    QList<Exact> charges;
    qsizetype g = 0;
    for (const auto &[key, members] : groups)
        charges.append(Exact(taxables.at(g++)) * Exact(key.second + billRate));
    const QList<Money> taxes = spreadByWeight(tax, charges);

    QList<TaxShare> shares(lines.size());
    g = 0;
    for (const auto &[key, members] : groups) {
        QList<Exact> weights;
        for (const qsizetype i : members)
            weights.append(Exact(lines.at(i).amount));
        const QList<Money> lineTaxables = spreadByWeight(taxables.at(g), weights);
        const QList<Money> lineTaxes = spreadByWeight(taxes.at(g), weights);
        // Members hold line positions, so each share lands back at its line's own index.
        for (qsizetype m = 0; m < members.size(); ++m)
            shares[members.at(m)] = { lineTaxables.at(m), lineTaxes.at(m) };
        ++g;
    }
    return shares;
}

} // namespace sorvik::documents
