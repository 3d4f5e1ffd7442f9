// The seven tab pages of the settings screen and the editors bound to the state.
#include "features/settings/settings_screen.h"

#include "backend/schema/company_columns.h"
#include "backend/schema/settings_columns.h"
#include "backend/signed_in_user.h"
#include "features/settings/settings_columns.h"
#include "features/settings/settings_fields.h"
#include "shared/desktop/app_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

using namespace sorvik::settings;
namespace f = sorvik::settings::fields;
using backend::columns::BillSettings;
using backend::columns::Companies;
using backend::columns::DashboardSettings;
using backend::columns::PrintSettings;
using backend::columns::PurchaseSettings;
using backend::columns::SalesSettings;
using backend::columns::TaxSettings;

namespace {

// A page: sections in a column that scrolls vertically.
struct Page
{
    // The content widget has no parent until finish() puts it into the scroll area, so each page
    // that is started must also be finished or its widgets are left without an owner.
    QWidget *content = new QWidget;
    QVBoxLayout *column = new QVBoxLayout(content);

    Page() { column->setContentsMargins(16, 8, 16, 24); }

    // Adds a header and a card below it. The card call fills `rows` through its pointer argument,
    // and that layout is returned so the caller can add the section's editors to it. Sections
    // appear in the order of these calls.
    QVBoxLayout *section(const QString &title, const QString &icon)
    {
        column->addWidget(f::sectionHeader(title, icon));
        QVBoxLayout *rows = nullptr;
        column->addWidget(f::card(&rows));
        return rows;
    }

    // Call this once, after the last section: the stretch has to be the final item, where it takes
    // up spare height and keeps the cards at the top. The scroll area takes ownership of the
    // content and resizes it to its own width. The scroll area itself is returned without a
    // parent, so the caller has to place it.
    QWidget *finish()
    {
        column->addStretch(1);
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(content);
        return scroll;
    }
};

// Stands in for editors that do not apply yet, such as the credit limit while credit sales are
// off. The object name lets the note be found or styled individually.
QLabel *centredNote(const QString &text, const QString &objectName)
{
    auto *note = new QLabel(text);
    note->setObjectName(objectName);
    note->setAlignment(Qt::AlignCenter);
    theme::setRole(note, "muted");
    return note;
}

} // namespace

// The switch starts from the stored value, and a flip is written straight back to the state, so no
// separate step collects the values from the widgets. The lambda holds its own copy of the state
// pointer instead of reaching through the screen. If m_state is later pointed at another state,
// this switch goes on writing to the one it was built with, so the page has to be built again.
QWidget *SettingsScreen::flagField(const QString &table, const QString &column, const QString &title,
    const QString &subtitle, std::function<void(bool)> then)
{
    auto state = m_state;
    return f::switchRow(
        title, subtitle, state->value(table, column).toBool(),
        [state, table, column, then](bool on) {
            // The state is updated before `then` runs, so a follow-up that reads the state finds
            // the new value. `then` is optional, and calling an empty std::function would throw,
            // hence the test.
            state->setValue(table, column, on);
            if (then)
                then(on);
        },
        table + QLatin1Char('.') + column);
}

// The name given to the field joins table and column with a dot. The table part is needed because
// the bill and purchase tables both have columns such as defaultTerms, and the column alone would
// not tell their editors apart.
QWidget *SettingsScreen::textSetting(
    const QString &table, const QString &column, const QString &label, const QString &hint, int lines)
{
    auto state = m_state;
    return f::textField(
        label, hint, state->value(table, column).toString(),
        [state, table, column](const QString &text) { state->setValue(table, column, text); },
        table + QLatin1Char('.') + column, lines);
}

// Binds a number in two directions: accepted values go to the state, while complaints about the
// input go to m_numberProblems under the same table-and-column key. The map therefore tells the
// rest of the screen which number fields currently have a problem.
QWidget *SettingsScreen::numberSetting(
    const QString &table, const QString &column, const QString &label, const QString &hint)
{
    auto state = m_state;
    // Whether fractions are allowed comes from the column's definition, so a change of kind there
    // changes both the editor and the stored type without touching the pages.
    const bool whole = settingColumn(table, column).kind == SettingKind::Whole;
    const QString key = table + QLatin1Char('.') + column;
    return f::numberField(
        label, hint, state->value(table, column).toDouble(), whole,
        [state, table, column, whole](double value) {
            // The field reports a double in both cases. For a whole column the cast stores 12.0 as
            // the integer 12, and it would cut 12.9 to 12 as well, since conversion to qint64
            // drops the fraction instead of rounding.
            state->setValue(table, column, whole ? QJsonValue(qint64(value)) : QJsonValue(value));
        },
        key,
        [this, key](const QString &problem) {
            // An empty message means the problem is gone, so the entry is removed, and the map
            // holds just the fields that still have one. Unlike the value callback, this one uses
            // the screen itself, so the field must not report after the screen has been destroyed.
            if (problem.isEmpty())
                m_numberProblems.remove(key);
            else
                m_numberProblems.insert(key, problem);
        });
}

// The options come from the column's definition, the same source numberSetting uses for its kind,
// so a new option is added there and not on the page. The chosen text itself is what gets stored.
QWidget *SettingsScreen::choiceSetting(const QString &table, const QString &column, const QString &label)
{
    auto state = m_state;
    return f::dropdown(
        label, state->value(table, column).toString(), settingColumn(table, column).choices,
        [state, table, column](const QString &choice) { state->setValue(table, column, choice); },
        table + QLatin1Char('.') + column);
}

// The pointer to member lets one function serve all the plain text fields of the profile: with
// &CompanyProfile::gstin, both the starting text and the write in the callback go to
// profile.gstin. The object name is passed in separately because the member and its database
// column can differ in name.
QWidget *SettingsScreen::profileField(QString CompanyProfile::*member, const QString &label,
    const QString &hint, const QString &objectName, int lines)
{
    auto state = m_state;
    return f::textField(
        label, hint, state->profile.*member,
        [state, member](const QString &text) { state->profile.*member = text; }, objectName, lines);
}

// Builds the logo square with two overlays, an edit badge and an upload cover, beside a title, a
// hint and a button. The overlays are children of the square and are placed by hand, not by a
// layout, so their positions depend on its fixed 80 by 80 size. Change that size and the icon,
// badge and cover figures must change with it.
QWidget *SettingsScreen::logoRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    m_logoSquare = new QToolButton;
    m_logoSquare->setObjectName(QStringLiteral("logoSquare"));
    m_logoSquare->setFixedSize(80, 80);
    // An icon of 76 in a square of 80 leaves a 2 pixel margin on each side.
    m_logoSquare->setIconSize(QSize(76, 76));
    theme::setRole(m_logoSquare, "settingsTabPagesLogoSquare");
    layout->addWidget(m_logoSquare);
    auto *badge = new QLabel(m_logoSquare);
    badge->setObjectName(QStringLiteral("logoEditBadge"));
    theme::setRole(badge, "settingsLogoBadge");
    badge->setFixedSize(24, 24);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(QIcon(QStringLiteral(":/images/settings_logo_edit.svg")).pixmap(14, 14));
    // The badge starts at 54 and is 24 wide, so it ends at 78, which leaves 2 pixels to the right
    // and bottom edges of the square.
    badge->move(80 - 26, 80 - 26);
    // Lets a click on the badge pass through to the square beneath it, so the corner opens the
    // picker like the rest of the logo.
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_logoBadge = badge;
    m_logoCover = new QWidget(m_logoSquare);
    m_logoCover->setObjectName(QStringLiteral("logoUploadCover"));
    // Asks for the background to be drawn by the style, so that the role set next can give the
    // cover its look.
    m_logoCover->setAttribute(Qt::WA_StyledBackground);
    theme::setRole(m_logoCover, "settingsLogoCover");
    // The cover spans the whole square. It is created after the badge, and later siblings are
    // stacked on top, so it hides the badge too while it is visible.
    m_logoCover->setGeometry(0, 0, 80, 80);
    auto *coverLayout = new QVBoxLayout(m_logoCover);
    auto *spinner = new QProgressBar(m_logoCover);
    spinner->setObjectName(QStringLiteral("logoUploadSpinner"));
    spinner->setRange(0, 0); // runs until the upload ends
    spinner->setTextVisible(false);
    spinner->setFixedSize(48, 6);
    coverLayout->addWidget(spinner, 0, Qt::AlignCenter);
    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Company Logo"));
    theme::setRole(title, "saleDetailScreenName");
    texts->addWidget(title);
    auto *sub = new QLabel(QStringLiteral("Tap to upload a PNG or JPG. Shown on PDFs & invoices."));
    theme::setRole(sub, "muted");
    texts->addWidget(sub);
    m_chooseLogo = new QToolButton;
    m_chooseLogo->setObjectName(QStringLiteral("chooseLogoButton"));
    m_chooseLogo->setText(QStringLiteral("⇪ Choose Image"));
    theme::setRole(m_chooseLogo, "settingsTabPagesChooseLogo");
    texts->addWidget(m_chooseLogo, 0, Qt::AlignLeft);
    layout->addLayout(texts, 1);
    connect(m_logoSquare, &QToolButton::clicked, this, [this] { pickAndUploadLogo(); });
    connect(m_chooseLogo, &QToolButton::clicked, this, [this] { pickAndUploadLogo(); });
    // Comes last because the square, its badge, the cover and the button have all been created by
    // now, so the row can be brought in line with the current logo.
    showLogo();
    return row;
}

// The address is read from the signed-in user once, while the row is being built. It is a label
// and not a field: a change goes through askToChangeEmail() and is not part of the settings state
// that the other editors write to.
QWidget *SettingsScreen::accountSection()
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    const std::optional<backend::AuthUser> user = backend::signedInUser();
    // The fallback text covers two cases, nobody signed in and a user whose email is empty, so the
    // label is not left blank.
    const QString email = user && !user->email.isEmpty() ? user->email : QStringLiteral("Unknown Email");
    auto *address = new QLabel(email);
    address->setObjectName(QStringLiteral("loginEmailText"));
    theme::setRole(address, "saleDetailScreenName");
    texts->addWidget(address);
    auto *sub = new QLabel(QStringLiteral("Your login email address"));
    theme::setRole(sub, "muted");
    texts->addWidget(sub);
    layout->addLayout(texts, 1);
    auto *change = new QPushButton(QStringLiteral("Change"));
    change->setObjectName(QStringLiteral("changeEmailButton"));
    theme::setRole(change, "settingsTabPagesChange");
    // Both flags are read at this moment. A page built during loading gets a disabled button here,
    // and a later change of either flag does not reach it through this line.
    change->setEnabled(m_canEdit && !m_isLoading);
    connect(change, &QPushButton::clicked, this, [this] { askToChangeEmail(); });
    layout->addWidget(change);
    return box;
}

// Laid out like the account row, with the text taking the spare width and the button at the right.
// The click only starts confirmAndResetWorkspace(); nothing is deleted by building or showing this
// row.
QWidget *SettingsScreen::dangerZone()
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Reset Workspace"));
    theme::setRole(title, "saleDetailScreenName");
    texts->addWidget(title);
    auto *sub = new QLabel(
        QStringLiteral("Delete all invoices, products, parties and transactions. Cannot be undone."));
    // Lets the long warning break over several lines, so that it does not force the page to be as
    // wide as the sentence.
    sub->setWordWrap(true);
    theme::setRole(sub, "muted");
    texts->addWidget(sub);
    layout->addLayout(texts, 1);
    auto *reset = new QPushButton(QStringLiteral("Reset"));
    reset->setObjectName(QStringLiteral("resetWorkspaceButton"));
    theme::setRole(reset, "settingsTabPagesReset");
    reset->setEnabled(m_canEdit && !m_isLoading);
    connect(reset, &QPushButton::clicked, this, [this] { confirmAndResetWorkspace(); });
    layout->addWidget(reset);
    return box;
}

// Builds the longest page, whose fields write to the company profile and not to a settings table.
// The column constants passed along serve as object names, while the member pointers decide where
// the text is stored, so the two must be kept in step by hand when a field is added.
QWidget *SettingsScreen::buildCompanyTab()
{
    Page page;
    // This section is put together by hand because the logo row sits between the header and the
    // card, and Page::section() places the two directly after each other.
    page.column->addWidget(f::sectionHeader(QStringLiteral("Basic Information"), QStringLiteral("business")));
    page.column->addWidget(logoRow());
    QVBoxLayout *basic = nullptr;
    page.column->addWidget(f::card(&basic));
    basic->addWidget(profileField(&CompanyProfile::companyName, QStringLiteral("Company Name"),
        QStringLiteral("Enter company name"), Companies::companyName));

    // The drug licence row follows the category as it is typed.
    QWidget *drugLicence
        = profileField(&CompanyProfile::drugLicenseNo, QStringLiteral("Drug License (D.L) No."),
            QStringLiteral("Enter drug license number"), Companies::drugLicenseNo);
    // Sets the starting visibility from the loaded category, with the same test that the category
    // callback uses, so both agree on which categories need the row.
    drugLicence->setVisible(showsDrugLicence(m_state->profile.businessCategory));
    auto state = m_state;
    // The callback belongs to the category field, but it changes a different widget. QPointer
    // turns null when that widget is destroyed, so a late callback finds nothing to touch,
    // whichever of the two goes first.
    QPointer<QWidget> licenceRow(drugLicence);
    QWidget *category = f::textField(
        QStringLiteral("Business Category"), QStringLiteral("e.g., Pharmacy, Clothing"),
        state->profile.businessCategory,
        [state, licenceRow](const QString &text) {
            // This field is bound by hand and not through profileField() because each edit has two
            // effects: it stores the text and shows or hides the licence row. Hiding the row
            // leaves drugLicenseNo in the state untouched, so the number is back when the category
            // fits again.
            state->profile.businessCategory = text;
            if (licenceRow)
                licenceRow->setVisible(showsDrugLicence(text));
        },
        Companies::businessCategory);
    basic->addWidget(category);
    basic->addWidget(profileField(&CompanyProfile::description, QStringLiteral("Description"),
        QStringLiteral("Brief description"), Companies::description, 3));

    QVBoxLayout *contact = page.section(QStringLiteral("Contact Details"), QStringLiteral("contact"));
    contact->addWidget(profileField(&CompanyProfile::phone, QStringLiteral("Phone"),
        QStringLiteral("Enter phone number"), Companies::phone));
    contact->addWidget(profileField(&CompanyProfile::email, QStringLiteral("Email"),
        QStringLiteral("Enter email address"), Companies::email));
    contact->addWidget(profileField(&CompanyProfile::website, QStringLiteral("Website"),
        QStringLiteral("Enter website URL"), Companies::website));

    QVBoxLayout *address = page.section(QStringLiteral("Address"), QStringLiteral("location"));
    // Here the member and the column differ in name: the text lives in profile.address, while the
    // object name comes from Companies::billingAddress.
    address->addWidget(profileField(&CompanyProfile::address, QStringLiteral("Address"),
        QStringLiteral("Street address"), Companies::billingAddress, 2));
    address->addWidget(
        profileField(&CompanyProfile::city, QStringLiteral("City"), QStringLiteral("City"), Companies::city));
    address->addWidget(profileField(
        &CompanyProfile::state, QStringLiteral("State"), QStringLiteral("State"), Companies::state));
    address->addWidget(profileField(
        &CompanyProfile::pincode, QStringLiteral("Pincode"), QStringLiteral("Pincode"), Companies::pincode));
    address->addWidget(profileField(
        &CompanyProfile::country, QStringLiteral("Country"), QStringLiteral("Country"), Companies::country));

    QVBoxLayout *tax = page.section(QStringLiteral("Tax & Banking"), QStringLiteral("bank"));
    tax->addWidget(profileField(
        &CompanyProfile::gstin, QStringLiteral("GSTIN"), QStringLiteral("GST number"), Companies::gstin));
    // The row was created further up, before the category field that controls it, but its place is
    // here. Typing in the first card can therefore make a row appear or vanish in this one.
    tax->addWidget(drugLicence);
    tax->addWidget(profileField(
        &CompanyProfile::pan, QStringLiteral("PAN"), QStringLiteral("PAN number"), Companies::pan));
    tax->addWidget(profileField(&CompanyProfile::bankName, QStringLiteral("Bank Name"),
        QStringLiteral("Bank name"), Companies::bankName));
    tax->addWidget(profileField(&CompanyProfile::accountNumber, QStringLiteral("Account Number"),
        QStringLiteral("Account number"), Companies::accountNumber));
    tax->addWidget(profileField(
        &CompanyProfile::ifsc, QStringLiteral("IFSC"), QStringLiteral("IFSC code"), Companies::ifsc));
    tax->addWidget(profileField(
        &CompanyProfile::branch, QStringLiteral("Branch"), QStringLiteral("Branch"), Companies::branch));
    tax->addWidget(
        profileField(&CompanyProfile::upi, QStringLiteral("UPI"), QStringLiteral("UPI ID"), Companies::upi));

    // Just one row goes into this card, so the returned layout is used on the spot and not kept in
    // a variable.
    page.section(QStringLiteral("Account & Security"), QStringLiteral("security"))
        ->addWidget(accountSection());
    // The danger heading is a label of its own, not a regular section header, so it can carry its
    // own role and object name. The card below it is then added by hand as well.
    auto *danger = new QLabel(QStringLiteral("⚠ DANGER ZONE"));
    danger->setObjectName(QStringLiteral("dangerZoneHeader"));
    theme::setRole(danger, "settingsTabPagesDanger");
    page.column->addWidget(danger);
    QVBoxLayout *dangerRows = nullptr;
    page.column->addWidget(f::card(&dangerRows));
    dangerRows->addWidget(dangerZone());
    return page.finish();
}

// The editors on this page are bound to the bill settings table. The hints, such as INV or 50000,
// are example text for an empty field and are not stored as defaults.
QWidget *SettingsScreen::buildBillTab()
{
    Page page;
    QVBoxLayout *numbering = page.section(QStringLiteral("Bill Numbering"), QStringLiteral("numbering"));
    numbering->addWidget(flagField(BillSettings::table, BillSettings::autoGenerateBillNo,
        QStringLiteral("Auto Generate Bill Numbers"),
        QStringLiteral("Automatically generate sequential bill numbers")));
    numbering->addWidget(textSetting(BillSettings::table, BillSettings::billPrefix,
        QStringLiteral("Bill Prefix"), QStringLiteral("e.g., INV")));
    numbering->addWidget(numberSetting(BillSettings::table, BillSettings::billStartNo,
        QStringLiteral("Starting Number"), QStringLiteral("e.g., 1")));

    QVBoxLayout *display = page.section(QStringLiteral("Display Options"), QStringLiteral("display"));
    display->addWidget(flagField(BillSettings::table, BillSettings::includeHsnSac,
        QStringLiteral("Include HSN/SAC"), QStringLiteral("Show HSN/SAC in bills")));
    display->addWidget(flagField(BillSettings::table, BillSettings::showItemImages,
        QStringLiteral("Show Item Images"), QStringLiteral("Display item images in bills")));
    display->addWidget(flagField(BillSettings::table, BillSettings::showStockInBill,
        QStringLiteral("Show Stock in Bill"), QStringLiteral("Display stock quantity in bill")));

    QVBoxLayout *features = page.section(QStringLiteral("Features"), QStringLiteral("features"));
    features->addWidget(flagField(BillSettings::table, BillSettings::enableDiscount,
        QStringLiteral("Enable Discount"), QStringLiteral("Allow line/item discount")));
    features->addWidget(flagField(BillSettings::table, BillSettings::enableTax, QStringLiteral("Enable Tax"),
        QStringLiteral("Include tax calculations")));
    // Created before the switch because the switch's callback needs a pointer to it, and added to
    // the card afterwards so that it appears below the switch. Both parts of this order matter.
    QWidget *threshold = numberSetting(BillSettings::table, BillSettings::ewayBillThreshold,
        QStringLiteral("E-way Bill Threshold"), QStringLiteral("e.g., 50000"));
    // The switch outlasting the threshold row, for example while the page is torn down, leaves
    // this pointer null, and the callback then does nothing.
    QPointer<QWidget> thresholdRow(threshold);
    features->addWidget(
        flagField(BillSettings::table, BillSettings::enableEwayBill, QStringLiteral("Enable E-way Bill"),
            QStringLiteral("Enable e-way bill fields"), [thresholdRow](bool on) {
                if (thresholdRow)
                    thresholdRow->setVisible(on);
            }));
    // The callback handles later flips, so the opening visibility has to be set from the stored
    // flag. Only the row is hidden: a threshold entered earlier stays in the state when e-way
    // bills are switched off.
    threshold->setVisible(m_state->value(BillSettings::table, BillSettings::enableEwayBill).toBool());
    features->addWidget(threshold);

    QVBoxLayout *texts = page.section(QStringLiteral("Default Text"), QStringLiteral("text"));
    texts->addWidget(textSetting(BillSettings::table, BillSettings::defaultTerms,
        QStringLiteral("Terms & Conditions"), QStringLiteral("Payment terms"), 3));
    texts->addWidget(textSetting(BillSettings::table, BillSettings::defaultNotes,
        QStringLiteral("Default Notes"), QStringLiteral("Additional notes"), 3));
    return page.finish();
}

// Mirrors much of the bill page, but against the purchase table. Switches with the same title,
// such as Enable Tax, are separate settings on the two pages, and changing one here does not
// change the other. No row on this page depends on another.
QWidget *SettingsScreen::buildPurchaseTab()
{
    Page page;
    QVBoxLayout *numbering = page.section(QStringLiteral("Purchase Numbering"), QStringLiteral("numbering"));
    numbering->addWidget(flagField(PurchaseSettings::table, PurchaseSettings::autoGeneratePurchaseNo,
        QStringLiteral("Auto Generate Purchase Numbers"),
        QStringLiteral("Automatically generate sequential purchase numbers")));
    numbering->addWidget(textSetting(PurchaseSettings::table, PurchaseSettings::purchasePrefix,
        QStringLiteral("Purchase Prefix"), QStringLiteral("e.g., PUR")));
    numbering->addWidget(numberSetting(PurchaseSettings::table, PurchaseSettings::purchaseStartNo,
        QStringLiteral("Starting Number"), QStringLiteral("e.g., 1")));
    QVBoxLayout *display = page.section(QStringLiteral("Display Options"), QStringLiteral("display"));
    display->addWidget(flagField(PurchaseSettings::table, PurchaseSettings::includeSupplierDetails,
        QStringLiteral("Include Supplier Details"), QStringLiteral("Show complete supplier information")));
    display->addWidget(flagField(PurchaseSettings::table, PurchaseSettings::showItemImages,
        QStringLiteral("Show Item Images"), QStringLiteral("Display product images in purchase bills")));
    QVBoxLayout *features = page.section(QStringLiteral("Features"), QStringLiteral("features"));
    features->addWidget(flagField(PurchaseSettings::table, PurchaseSettings::enableDiscount,
        QStringLiteral("Enable Discount"), QStringLiteral("Allow discount on purchases")));
    features->addWidget(flagField(PurchaseSettings::table, PurchaseSettings::enableTax,
        QStringLiteral("Enable Tax"), QStringLiteral("Include tax calculations")));
    QVBoxLayout *texts = page.section(QStringLiteral("Default Text"), QStringLiteral("text"));
    texts->addWidget(textSetting(PurchaseSettings::table, PurchaseSettings::defaultTerms,
        QStringLiteral("Terms & Conditions"), QStringLiteral("Payment terms for purchases"), 3));
    return page.finish();
}

// The credit limit is the one editor here that depends on a switch. It is handled differently from
// the e-way threshold on the bill page: the card gets either the field or a note, and not a row
// that is shown and hidden.
QWidget *SettingsScreen::buildSalesTab()
{
    Page page;
    QVBoxLayout *features = page.section(QStringLiteral("Sales Features"), QStringLiteral("features"));
    features->addWidget(flagField(SalesSettings::table, SalesSettings::enableSalesReturn,
        QStringLiteral("Enable Sales Return"), QStringLiteral("Allow customers to return products")));
    features->addWidget(flagField(SalesSettings::table, SalesSettings::enableCreditSales,
        QStringLiteral("Enable Credit Sales"), QStringLiteral("Allow sales on credit")));
    features->addWidget(flagField(SalesSettings::table, SalesSettings::enableCashDiscount,
        QStringLiteral("Enable Cash Discount"), QStringLiteral("Offer discounts for cash payments")));
    features->addWidget(flagField(SalesSettings::table, SalesSettings::enableLoyaltyPoints,
        QStringLiteral("Enable Loyalty Points"), QStringLiteral("Reward customers with loyalty points")));
    features->addWidget(flagField(SalesSettings::table, SalesSettings::enableSalesCommission,
        QStringLiteral("Enable Sales Commission"), QStringLiteral("Track commission for sales staff")));
    QVBoxLayout *credit = page.section(QStringLiteral("Credit Settings"), QStringLiteral("credit"));
    // Decided once, while the page is built. The credit switch above is given no follow-up action,
    // so the card changes between field and note when this page is built again. The limit stays in
    // the state even when just the note is shown.
    if (m_state->value(SalesSettings::table, SalesSettings::enableCreditSales).toBool())
        credit->addWidget(numberSetting(SalesSettings::table, SalesSettings::creditLimit,
            QStringLiteral("Credit Limit"), QStringLiteral("Maximum credit amount")));
    else
        credit->addWidget(
            centredNote(QStringLiteral("Enable Credit Sales to configure"), QStringLiteral("creditNote")));
    return page.finish();
}

// Of the three switches, Enable GST is the one that decides what the rates card contains. Enable
// Tax and Tax Inclusive only store their values and leave the layout alone, so rates can be edited
// here even with Enable Tax off.
QWidget *SettingsScreen::buildTaxTab()
{
    Page page;
    QVBoxLayout *config = page.section(QStringLiteral("Tax Configuration"), QStringLiteral("tax"));
    config->addWidget(flagField(TaxSettings::table, TaxSettings::enableTax, QStringLiteral("Enable Tax"),
        QStringLiteral("Enable tax calculations")));
    config->addWidget(flagField(TaxSettings::table, TaxSettings::enableGst, QStringLiteral("Enable GST"),
        QStringLiteral("Apply GST calculations")));
    config->addWidget(flagField(TaxSettings::table, TaxSettings::taxInclusive,
        QStringLiteral("Tax Inclusive"), QStringLiteral("Prices include tax")));
    QVBoxLayout *rates = page.section(QStringLiteral("GST Rates (%)"), QStringLiteral("tax"));
    // As with the credit limit, the flag is read at build time and the note takes the place of all
    // three fields. The hints follow the usual GST split, where 9.0 central plus 9.0 state equals
    // 18.0 integrated. Each rate is stored separately, and nothing here works one out from the
    // others.
    if (m_state->value(TaxSettings::table, TaxSettings::enableGst).toBool()) {
        rates->addWidget(numberSetting(TaxSettings::table, TaxSettings::cgstRate, QStringLiteral("CGST Rate"),
            QStringLiteral("e.g., 9.0")));
        rates->addWidget(numberSetting(TaxSettings::table, TaxSettings::sgstRate, QStringLiteral("SGST Rate"),
            QStringLiteral("e.g., 9.0")));
        rates->addWidget(numberSetting(TaxSettings::table, TaxSettings::igstRate, QStringLiteral("IGST Rate"),
            QStringLiteral("e.g., 18.0")));
    } else {
        rates->addWidget(
            centredNote(QStringLiteral("Enable GST to configure rates"), QStringLiteral("gstNote")));
    }
    return page.finish();
}

// The three page setup rows are dropdowns whose options come from the column definitions, so a
// stored size, layout or theme is plain text. Print Logo only stores a flag; the picture itself is
// chosen on the company page.
QWidget *SettingsScreen::buildPrintTab()
{
    Page page;
    QVBoxLayout *setup = page.section(QStringLiteral("Page Setup"), QStringLiteral("page"));
    setup->addWidget(
        choiceSetting(PrintSettings::table, PrintSettings::paperSize, QStringLiteral("Paper Size")));
    setup->addWidget(
        choiceSetting(PrintSettings::table, PrintSettings::printLayout, QStringLiteral("Print Layout")));
    setup->addWidget(
        choiceSetting(PrintSettings::table, PrintSettings::invoiceTheme, QStringLiteral("Invoice Theme")));
    QVBoxLayout *header = page.section(QStringLiteral("Header & Footer"), QStringLiteral("header"));
    header->addWidget(flagField(PrintSettings::table, PrintSettings::printHeader,
        QStringLiteral("Print Header"), QStringLiteral("Include company header in prints")));
    header->addWidget(flagField(PrintSettings::table, PrintSettings::printFooter,
        QStringLiteral("Print Footer"), QStringLiteral("Include footer information")));
    header->addWidget(flagField(PrintSettings::table, PrintSettings::printLogo, QStringLiteral("Print Logo"),
        QStringLiteral("Display company logo in PDFs")));
    header->addWidget(flagField(PrintSettings::table, PrintSettings::printQrCode,
        QStringLiteral("Print QR Code"), QStringLiteral("Include QR codes for bills")));
    QVBoxLayout *type = page.section(QStringLiteral("Typography"), QStringLiteral("typography"));
    type->addWidget(numberSetting(PrintSettings::table, PrintSettings::fontSize, QStringLiteral("Font Size"),
        QStringLiteral("e.g., 12")));
    return page.finish();
}

// These switches and numbers are bound to the dashboard table. The two thresholds are in different
// units, a quantity for low stock and days for expiry. They remain editable whether or not the
// matching warning is switched on, because no row here follows a switch.
QWidget *SettingsScreen::buildDashboardTab()
{
    Page page;
    QVBoxLayout *widgets = page.section(QStringLiteral("Widget Visibility"), QStringLiteral("widgets"));
    widgets->addWidget(flagField(DashboardSettings::table, DashboardSettings::showSalesChart,
        QStringLiteral("Show Sales Chart"), QStringLiteral("Display sales overview chart")));
    widgets->addWidget(flagField(DashboardSettings::table, DashboardSettings::showStockValue,
        QStringLiteral("Show Stock Value"), QStringLiteral("Display total stock value")));
    widgets->addWidget(flagField(DashboardSettings::table, DashboardSettings::showLowStockWarnings,
        QStringLiteral("Show Low Stock Warnings"), QStringLiteral("Alert for low stock items")));
    widgets->addWidget(flagField(DashboardSettings::table, DashboardSettings::showNearExpiry,
        QStringLiteral("Show Near Expiry"), QStringLiteral("Display products near expiry")));
    QVBoxLayout *config = page.section(QStringLiteral("Configuration"), QStringLiteral("configuration"));
    config->addWidget(choiceSetting(
        DashboardSettings::table, DashboardSettings::defaultPeriod, QStringLiteral("Default Period")));
    QVBoxLayout *thresholds = page.section(QStringLiteral("Thresholds"), QStringLiteral("thresholds"));
    thresholds->addWidget(numberSetting(DashboardSettings::table, DashboardSettings::lowStockThreshold,
        QStringLiteral("Low Stock Threshold"), QStringLiteral("Alert below this quantity")));
    thresholds->addWidget(numberSetting(DashboardSettings::table, DashboardSettings::nearExpiryDays,
        QStringLiteral("Near Expiry Days"), QStringLiteral("Alert within these days")));
    return page.finish();
}

} // namespace sorvik
