#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QWidget;

namespace sorvik {

// Screens that a feature opens without depending on the code that builds
// them (another feature, or the main window of the app). Each feature
// registers the builders of its own screens (its register...Routes function,
// called by the app on the navigator's table); whoever opens one asks by name.
namespace routes {

// Before sign-in: the sign-up screen (the login route), the password reset.
inline const QString kLogin = QStringLiteral("/login");
inline const QString kResetPassword = QStringLiteral("/reset-password");
// CompanySelectionScreen; argument: true when the user asked for it, so it
// does not open the remembered company by itself.
inline const QString kCompanySelection = QStringLiteral("/companies");
// HomeScreen, the main window's content after a company is chosen.
inline const QString kHome = QStringLiteral("/home");
// PinLoginScreen; argument: true when switching user.
inline const QString kPinLogin = QStringLiteral("/pin-login");

// The screens the sidebar and the dashboard open.
inline const QString kSalesList = QStringLiteral("/sales");
inline const QString kSalesReturns = QStringLiteral("/sales-returns");
inline const QString kPurchaseList = QStringLiteral("/purchases");
inline const QString kPurchaseReturns = QStringLiteral("/purchase-returns");
inline const QString kProductsList = QStringLiteral("/products");
inline const QString kParties = QStringLiteral("/parties");
inline const QString kToPayParties = QStringLiteral("/parties/to-pay");
// PaymentsListScreen; argument: true for the pending payments alone.
inline const QString kPaymentsList = QStringLiteral("/payments");
inline const QString kExpensesList = QStringLiteral("/expenses");
inline const QString kCashInHand = QStringLiteral("/cash-in-hand");
inline const QString kReports = QStringLiteral("/reports");
// The reports with screens of their own, opened from the catalogue.
inline const QString kProfitAndLoss = QStringLiteral("/reports/profit-and-loss");
inline const QString kBalanceSheet = QStringLiteral("/reports/balance-sheet");
inline const QString kPartyStatement = QStringLiteral("/reports/party-statement");
// GenericReportViewer; argument: the report's catalogue name.
inline const QString kReportViewer = QStringLiteral("/reports/viewer");
inline const QString kStaffAccounts = QStringLiteral("/staff");
inline const QString kAppSettings = QStringLiteral("/settings");

// Editors for a new record; each closes with true after a save.
// AddSaleScreen for a new invoice.
inline const QString kNewInvoice = QStringLiteral("/sales/new");
// AddItemScreen for a new product.
inline const QString kAddItem = QStringLiteral("/add-item");
// AddPurchaseScreen: a stored bill's id to change it, none for a new bill.
inline const QString kNewPurchase = QStringLiteral("/purchases/new");
// ImportPurchaseScreen; no argument. It gives its place to AddPurchaseScreen;
// the purchase list offers it as "Import Bill".
inline const QString kImportPurchase = QStringLiteral("/purchases/import");
// AddPurchaseReturnScreen: a stored debit note's id to change it, none for a new one.
inline const QString kNewPurchaseReturn = QStringLiteral("/purchase-returns/new");
inline const QString kAddExpense = QStringLiteral("/expenses/new");
// RecordPaymentScreen; argument: a payment's id to edit it, none for a new one.
inline const QString kRecordPayment = QStringLiteral("/payments/record");

// One document or party; argument: its stored row (a backend::Record).
// SaleDetailScreen: a `sale_bills` row with `parties(party_name)`.
inline const QString kSaleDetail = QStringLiteral("/sales/detail");
// PurchaseDetailScreen: a `purchase_bills` row with `parties(party_name)`.
inline const QString kPurchaseDetail = QStringLiteral("/purchases/detail");
// PartyLedgerScreen: a `parties` row.
inline const QString kPartyLedger = QStringLiteral("/parties/ledger");

} // namespace routes

// A route and its argument: what an entry (a sidebar slot, a dashboard card)
// opens. An empty name opens nothing.
struct Route
{
    QString name;
    QVariant argument = {};
};

class ScreenRoutes
{
public:
    using Builder = std::function<QWidget *(const QVariant &argument)>;

    // A later builder for the same name replaces the earlier one.
    void add(const QString &name, Builder builder);
    bool contains(const QString &name) const;
    // Every registered name, sorted.
    QStringList names() const;
    // A new screen for the navigator to own; null (with a warning) for a
    // name nothing registered.
    QWidget *build(const QString &name, const QVariant &argument = {}) const;
    QWidget *build(const Route &route) const { return build(route.name, route.argument); }

private:
    QHash<QString, Builder> m_builders;
};

} // namespace sorvik

using sorvik::Route;
using sorvik::ScreenRoutes;
