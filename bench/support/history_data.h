#pragma once

#include <QString>

namespace sorvik::bench {

// A busy shop: 5,000 items with two batches each (item 0 with 1,000), 2,000
// parties (half customers, half suppliers) and a history of `invoices` sale
// invoices spread over 2023-2026, one in seven with a discount, all with an
// 18% bill tax, every fifth to customer 0 up to 20,000 bills; one party
// payment per four invoices (one in fifty pending, each completed one with
// its cash or bank fund entry), one credit note per forty invoices, one
// purchase per ten and one debit note per hundred, and one expense per
// twenty (with its fund entry). Every invoice, purchase and note has two to
// four lines (three on average) on items and their batches.
struct HistoryData
{
    QString folder; // the data folder holding sorvik.db
    QString company;
};

inline constexpr int kHistoryItems = 5000;
inline constexpr int kHistoryParties = 2000;
inline constexpr int kManyBatches = 1000; // item 0's batches
inline constexpr int kBigCustomerBills = 20000; // customer 0's bills, at most

// Generated once into a cached folder (under $SORVIK_BENCH_DATA or the build
// folder's bench-data) with raw SQL in one transaction; later runs reuse it.
HistoryData historyData(int invoices);

// The same history as a shop that was used on this machine before: an owner
// account signed in (its session kept in the folder's preferences), the
// company its own and remembered, so the program goes through its gate and
// company choice to the home screen by itself; and one pending payment per
// forty invoices (25,000 at 1M). A copy made once beside the history.
HistoryData signedInShop(int invoices);

inline constexpr auto kShopOwnerEmail = "owner@busyshop.example";

} // namespace sorvik::bench
