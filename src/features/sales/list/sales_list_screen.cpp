#include "features/sales/list/sales_list_screen.h"

#include "backend/schema/sales_columns.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "features/sales/common/sale_deleter.h"
#include "features/sales/common/sale_screens.h"
#include "features/sales/list/sales_list_logic.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"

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

ui::DocumentOptionsCard saleOptionsCard(const backend::Record &row)
{
    return { saleCustomerName(row),
        QStringLiteral("Bill: ") + records::textOf(row.value(SalesListColumns::billNumber)),
        salesAmountText(row), records::datePart(row.value(SalesListColumns::billDate)) };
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
    kind.failureLog = QStringLiteral("Error fetching sales: ");
    kind.source = salesListSource();
    kind.channelPrefix = QStringLiteral("sales_list_live_");
    kind.liveCompanyColumn = SalesListColumns::companyId;
    kind.optionsName = QStringLiteral("saleOptionsSheet");
    kind.optionsPartyName = QStringLiteral("optionsCustomer");
    kind.optionsPartyRole = "salesListScreenName";
    kind.optionsAmountRole = "salesListScreenAmount";
    kind.optionsCard = saleOptionsCard;
    kind.viewText = QStringLiteral("View Details & Print");
    kind.deleteRole = "salesListScreenRemove";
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
        connect(newInvoice, &QPushButton::clicked, this, [this] { openNew(); });
    }
    content()->addLayout(invoicesRow);

    start(makeSalesEmptyPage(), QStringLiteral("+ New Invoice"), QStringLiteral("floatingNewInvoiceButton"));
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
