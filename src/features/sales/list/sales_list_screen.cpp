#include "features/sales/list/sales_list_screen.h"

#include "backend/schema/sales_columns.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "core/staff_permissions.h"
#include "features/sales/common/sale_deleter.h"
#include "features/sales/common/sale_screens.h"
#include "features/sales/list/sales_list_logic.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/elided_label.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/shown_as_written.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik::sales {

namespace {

using SalesListColumns = backend::columns::SaleBills;

QString salesBillLine(const backend::Record &row)
{
    return QStringLiteral("Bill: ") + records::textOf(row.value(SalesListColumns::billNumber))
        + QStringLiteral(" • ") + records::datePart(row.value(SalesListColumns::billDate));
}

QString salesAmountText(const backend::Record &row)
{
    return QStringLiteral("₹") + formatSalesMoney(row.value(SalesListColumns::totalAmount));
}

// The options sheet of one invoice; closes with "view" or "delete".
QWidget *makeSaleOptionsSheet(const backend::Record &row)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("saleOptionsSheet"));
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(20, 20, 20, 20);
    QWidget *card = ui::makeRoundedCard();
    auto *cardLayout = new QHBoxLayout(card);
    auto *texts = new QVBoxLayout;
    auto *name = new ElidedLabel(saleCustomerName(row));
    name->setObjectName(QStringLiteral("optionsCustomer"));
    theme::setRole(name, "salesListScreenName");
    texts->addWidget(name);
    texts->addWidget(
        new QLabel(QStringLiteral("Bill: ") + records::textOf(row.value(SalesListColumns::billNumber))));
    cardLayout->addLayout(texts, 1);
    auto *amounts = new QVBoxLayout;
    auto *amount = new QLabel(salesAmountText(row));
    theme::setRole(amount, "salesListScreenAmount");
    amounts->addWidget(amount, 0, Qt::AlignRight);
    amounts->addWidget(
        new QLabel(records::datePart(row.value(SalesListColumns::billDate))), 0, Qt::AlignRight);
    cardLayout->addLayout(amounts);
    layout->addWidget(card);
    layout->addWidget(ui::makeSectionLabel(QStringLiteral("OPTIONS")));

    auto *view = new QPushButton(ui::shownAsWritten(QStringLiteral("View Details & Print")));
    view->setObjectName(QStringLiteral("viewDetailsButton"));
    view->setMinimumHeight(44);
    layout->addWidget(view);
    QObject::connect(view, &QPushButton::clicked, sheet,
        [sheet] { Navigator::instance().pop(sheet, QStringLiteral("view")); });
    if (StaffPermissions::hasAccess(QStringLiteral("sales"), QStringLiteral("delete"))) {
        auto *remove = new QPushButton(QStringLiteral("Delete Bill"));
        remove->setObjectName(QStringLiteral("deleteBillButton"));
        remove->setMinimumHeight(44);
        theme::setRole(remove, "salesListScreenRemove");
        layout->addWidget(remove);
        QObject::connect(remove, &QPushButton::clicked, sheet,
            [sheet] { Navigator::instance().pop(sheet, QStringLiteral("delete")); });
    }
    return sheet;
}

QCoro::Task<ui::DocumentListRead> readSales(QString companyId, QString period, QDate today, QString search)
{
    auto filterTask = salesFilterFor(companyId, period, today, search);
    const SalesFilter filter = co_await filterTask;
    co_return ui::DocumentListRead {
        [filter](paging::LastRow last, int count) { return fetchSalesPage(filter, std::move(last), count); },
        [filter] { return fetchSalesSummary(filter); },
    };
}

ui::DocumentListKind salesListKind()
{
    ui::DocumentListKind kind;
    kind.screenName = QStringLiteral("SalesListScreen");
    kind.title = QStringLiteral("Sales History");
    kind.permissionArea = QStringLiteral("sales");
    kind.searchName = QStringLiteral("salesSearchField");
    kind.searchPlaceholder = QStringLiteral("Search invoice or party...");
    kind.listName = QStringLiteral("salesList");
    kind.listRole = "salesListScreenList";
    kind.amountColour = theme::success;
    kind.rowTexts = { saleCustomerName, salesBillLine, salesAmountText };
    kind.firstPage = kSalesFirstPage;
    kind.nextPage = kSalesNextPage;
    kind.failureLog = QStringLiteral("Error fetching sales: ");
    kind.read = readSales;
    kind.channelPrefix = QStringLiteral("sales_list_live_");
    kind.liveTable = SalesListColumns::table;
    kind.liveCompanyColumn = SalesListColumns::companyId;
    kind.optionsSheet = makeSaleOptionsSheet;
    kind.detailScreen = makeSaleDetailScreen;
    kind.newScreen = [] { return makeSaleEditorScreen(std::nullopt); };
    kind.deleteTitle = QStringLiteral("Delete Invoice?");
    kind.deleteQuestion = [](const backend::Record &) {
        return QStringLiteral("Are you sure you want to delete this invoice? This action cannot be undone.");
    };
    kind.deletingText = QStringLiteral("Deleting invoice...");
    kind.remove = SaleDeleter::deleteSale;
    kind.deleteFailedPrefix = QStringLiteral("Error deleting sale: ");
    kind.deletedText = QStringLiteral("Invoice deleted");
    return kind;
}

QWidget *makeSalesEmptyPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    auto *icon = new QLabel;
    icon->setPixmap(QIcon(QStringLiteral(":/images/sales_icon_receipt.svg")).pixmap(56, 56));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto *text = new QLabel(QStringLiteral("No invoices found."));
    text->setObjectName(QStringLiteral("emptyText"));
    theme::setRole(text, "salesListScreenText");
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch(2);
    return page;
}

} // namespace

SalesListScreen::SalesListScreen(QWidget *parent)
    : ui::DocumentListScreen(salesListKind(), parent)
{
    theme::setRole(this, "salesListScreen");
    connect(this, &ui::DocumentListScreen::fetched, this, &SalesListScreen::salesFetched);

    content()->addWidget(searchField());
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(ui::makeSectionLabel(QStringLiteral("FILTER BY DATE")));
    filterRow->addStretch(1);
    filterRow->addWidget(periodField());
    content()->addLayout(filterRow);

    QWidget *summary = ui::makeRoundedCard();
    auto *summaryLayout = new QHBoxLayout(summary);
    auto *summaryTexts = new QVBoxLayout;
    summaryTexts->addWidget(ui::makeSectionLabel(QStringLiteral("TOTAL SALES")));
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("salesTotalLabel"));
    theme::setRole(m_total, "salesListScreenTotal");
    summaryTexts->addWidget(m_total);
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("salesCountLabel"));
    theme::setRole(m_count, "muted");
    summaryTexts->addWidget(m_count);
    summaryLayout->addLayout(summaryTexts, 1);
    m_badge = new QLabel;
    m_badge->setObjectName(QStringLiteral("periodBadge"));
    theme::setRole(m_badge, "salesListScreenBadge");
    summaryLayout->addWidget(m_badge, 0, Qt::AlignTop);
    content()->addWidget(summary);

    auto *invoicesRow = new QHBoxLayout;
    invoicesRow->addWidget(ui::makeSectionLabel(QStringLiteral("INVOICES")));
    invoicesRow->addStretch(1);
    if (mayCreate()) {
        QPushButton *newInvoice = ui::makeFilledButton(
            QStringLiteral("New Invoice"), theme::accent, QStringLiteral("newInvoiceButton"));
        invoicesRow->addWidget(newInvoice);
        connect(newInvoice, &QPushButton::clicked, this, [this] { openNewInvoice(); });
    }
    content()->addLayout(invoicesRow);

    start(makeSalesEmptyPage(), QStringLiteral("+ New Invoice"), QStringLiteral("floatingNewInvoiceButton"));
}

QString SalesListScreen::formatMoney(const QJsonValue &value)
{
    return formatSalesMoney(value);
}

void SalesListScreen::showSummary()
{
    // Grouped as the rows below it are, so one figure reads one way here.
    m_total->setText(QStringLiteral("₹") + fmt::grouped(filteredTotal()));
    m_count->setText(QString::number(filteredCount()) + QStringLiteral(" invoices"));
    m_badge->setText(period());
    m_badge->setVisible(period() != QLatin1String("All Time"));
}

} // namespace sorvik::sales
