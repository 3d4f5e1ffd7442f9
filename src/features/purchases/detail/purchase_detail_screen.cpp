/*
 * Shows one stored purchase bill inside the shared detail frame and lets the user edit, delete or
 * print it. The header appears at once from the bill handed in, while the lines are fetched
 * afterwards into m_lines. An edit reads the bill again, replaces m_purchase and then fetches the
 * lines anew. The figures row and the PDF both come from purchaseDetailPdf(), so they carry the
 * same sums.
 */
#include "features/purchases/detail/purchase_detail_screen.h"

#include "core/business_category.h"
#include "core/number_format.h"
#include "features/purchases/common/purchase_bill_delete.h"
#include "features/purchases/common/purchase_texts.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_routes.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/pdf/pdf_generator.h"

namespace sorvik::purchases {

namespace {

// Designated initialisers must follow the order in which DocumentDetailKind declares its members;
// a member not named here keeps its default.
const documents::DocumentDetailKind kPurchaseDetail {
    .screenName = QStringLiteral("PurchaseDetailScreen"),
    .permissionArea = QStringLiteral("purchases"),
    .menuEditText = QStringLiteral("Edit Bill"),
    .editButtonText = QStringLiteral("Edit Bill"),
    .editButtonName = QStringLiteral("editBillButton"),
    .pdfNeedsLines = true,
    .partyName = QStringLiteral("detailSupplier"),
    .figuresRow = true,
};

// Starts with the separator because it is appended to other text: 10 bought and 2 free reads " |
// Qty: 10 + 2 free".
QString detailQuantities(const records::PurchaseLine &line)
{
    return QStringLiteral(" | Qty: ") + fmt::plainDecimal(line.quantity) + QStringLiteral(" + ")
        + fmt::plainDecimal(line.freeQuantity) + QStringLiteral(" free");
}

// The line's second text, by business category.
QString detailLineText(const PurchaseDetailLine &shown, bool clothing)
{
    // Where items vary by size, batch and expiry are left out altogether.
    if (clothing)
        return QStringLiteral("SKU: ") + shown.sku + QStringLiteral(" | Size: ") + shown.size
            + detailQuantities(shown.line);
    QString text = QStringLiteral("Batch: ") + shown.line.batchNo.value_or(QStringLiteral("-"))
        + detailQuantities(shown.line);
    // A missing and an empty expiry are treated alike: the part is dropped, not shown as a dash.
    if (shown.line.expiryDate && !shown.line.expiryDate->isEmpty())
        text += QStringLiteral("  ·  Exp: ") + AppGlobals::batchExpiryMmYy(*shown.line.expiryDate);
    return text;
}

} // namespace

PurchaseDetailScreen::PurchaseDetailScreen(PurchaseDetailBill purchase, QWidget *parent)
    : DocumentDetailFrame(kPurchaseDetail, parent)
    , m_purchase(std::move(purchase))
{
    showPurchase();
    // A constructor cannot wait, so the task is let go; a QCoro task keeps running when its handle
    // is dropped.
    fetchItems();
}

void PurchaseDetailScreen::showPurchase()
{
    showHeader(QStringLiteral("Bill #") + m_purchase.bill.billNumber, m_purchase.partyName,
        purchaseAmountText(m_purchase.bill.totalAmount), QStringLiteral("Date: ") + m_purchase.bill.billDate);
}

void PurchaseDetailScreen::showLines()
{
    // Looked up on each call, so the rows follow the category current at that time.
    const bool clothing = categoryTraits(AppGlobals::currentBusinessCategory).sizeVariations;
    QList<documents::DetailLineView> rows;
    for (const PurchaseDetailLine &shown : std::as_const(m_lines))
        rows.append({ shown.itemName, detailLineText(shown, clothing), fmt::rupees2(shown.line.totalPrice) });
    // The loading flag goes along so that the frame can tell lines still on their way from a bill
    // that has none.
    DocumentDetailFrame::showLines(rows, loading());
    // The subtotal depends on the lines, so the figures are redone whenever the lines are shown.
    showFigures();
}

// The figures between the lines and the total, as the bill's PDF prints them.
void PurchaseDetailScreen::showFigures()
{
    // Without lines the subtotal would be zero beside a stored total, so the row is blanked.
    if (loading() || m_lines.isEmpty()) {
        DocumentDetailFrame::showFigures(QString());
        return;
    }
    try {
        const pdf::PurchaseBillPdfRequest figures
            = purchaseDetailPdf(m_purchase, m_lines, AppGlobals::currentBusinessCategory);
        QStringList parts { QStringLiteral("Subtotal: ") + fmt::rupees2(figures.subtotal) };
        // Zero amounts are skipped. A subtotal of 1000 with no discount and tax of 50 gives three
        // parts: subtotal, tax and a total of 1050.
        if (!figures.discount.isZero())
            parts << QStringLiteral("Discount: -") + fmt::rupees2(figures.discount);
        if (!figures.tax.isZero())
            parts << QStringLiteral("Tax: ") + fmt::rupees2(figures.tax);
        parts << QStringLiteral("Total: ") + fmt::rupees2(figures.totalDue);
        DocumentDetailFrame::showFigures(parts.join(QStringLiteral("    ")));
    } catch (const std::exception &) {
        DocumentDetailFrame::showFigures(
            QString()); // a damaged stored figure: the header's total stands alone
    }
}

QCoro::Task<void> PurchaseDetailScreen::fetchItems()
{
    // The id is copied so that the read does not depend on m_purchase, which an edit replaces.
    const QString id = m_purchase.bill.id;
    auto readTask = readLines<PurchaseDetailLines>([id] { return fetchPurchaseDetailLines(id); },
        QStringLiteral("Error fetching purchase items: "),
        [this](PurchaseDetailLines lines) { m_lines = std::move(lines); });
    co_await readTask;
}

QCoro::Task<void> PurchaseDetailScreen::editBill()
{
    const QString id = m_purchase.bill.id;
    // With the id the route opens the editor on this bill. The functions passed along read the
    // bill again, put it in place and then fetch its lines.
    return editThenReadAgain<PurchaseDetailBill>(
        Navigator::instance().routes().build(routes::kNewPurchase, id),
        [id] { return fetchStoredPurchaseBill(id); }, QStringLiteral("Error fetching purchase: "),
        [this](PurchaseDetailBill stored) {
            // Must come before showPurchase(), which reads the header texts from m_purchase.
            m_purchase = std::move(stored);
            showPurchase();
        },
        [this] { return fetchItems(); });
}

QCoro::Task<void> PurchaseDetailScreen::deletePurchase()
{
    // The delete reads the stored bill again by its id.
    const backend::Record purchase = m_purchase.bill.toRecord();
    // The lambda holds its own copy of the record, so the delete does not depend on m_purchase
    // later on.
    return deleteDocument(
        QStringLiteral("Delete Purchase Bill?"),
        QStringLiteral("Delete bill #") + m_purchase.bill.billNumber
            + QStringLiteral("? This cannot be undone."),
        [purchase] { return deletePurchaseBill(purchase, PurchaseDeleteFrom::Detail); },
        purchaseDeleteFailureText, QStringLiteral("Purchase bill deleted and balance updated"));
}

QCoro::Task<void> PurchaseDetailScreen::generatePdf()
{
    // Passed on as a function, so storedDocument() decides when the bill and lines are read and
    // the request is built.
    const auto build
        = [this] { return purchaseDetailPdf(m_purchase, m_lines, AppGlobals::currentBusinessCategory); };
    auto documentTask = storedDocument<pdf::PurchaseBillPdfRequest>(build);
    std::optional<pdf::PurchaseBillPdfRequest> request = co_await documentTask;
    // No request means there is nothing to print, and the PDF step is skipped.
    if (!request)
        co_return;
    // The request is moved out and must not be used after this call.
    auto pdfTask = pdf::PdfGenerator::generateAndSharePurchaseBillPdf(this, std::move(*request));
    co_await pdfTask;
}

} // namespace sorvik::purchases
