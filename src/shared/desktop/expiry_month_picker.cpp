/*
 * Asks for a month and year in a modal dialog and hands the outcome to an awaiting caller. The
 * combo boxes write the user's choice into m_month and m_year, which OK turns into a date on the
 * first of that month. OK and CLEAR record m_pick and close through Navigator with a result;
 * pickExpiryMonth reads that result rather than m_pick.
 */
#include "shared/desktop/expiry_month_picker.h"

#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik {

namespace {
// What the dialog closes with on CLEAR; OK closes with the month's date.
const QString kClearedResult = QStringLiteral("cleared");
} // namespace

ExpiryMonthDialog::ExpiryMonthDialog(std::optional<QDate> current, bool offerClear, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("expiryMonthDialog"));
    setWindowTitle(QStringLiteral("Select Expiry Month/Year"));
    setModal(true);

    // Settled before the boxes are built, since the month's index and fillYears() both read these
    // members.
    const MonthYear start = expiryStart(current, QDate::currentDate());
    m_month = start.month;
    m_year = start.year;

    auto *title = new QLabel(QStringLiteral("Select Expiry Month/Year"), this);
    title->setObjectName(QStringLiteral("expiryDialogTitle"));
    theme::setRole(title, "expiryMonthPickerTitle");

    m_monthBox = new QComboBox(this);
    m_monthBox->setObjectName(QStringLiteral("expiryMonthBox"));
    for (int month = 1; month <= 12; ++month)
        m_monthBox->addItem(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')), month);
    // Entries start at month 1, so month 3 sits at index 2. The signal activated fires only for a
    // user's choice, so setting the index in code never writes back to m_month.
    m_monthBox->setCurrentIndex(m_month - 1);
    connect(m_monthBox, &QComboBox::activated, this,
        [this](int index) { m_month = m_monthBox->itemData(index).toInt(); });

    m_yearBox = new QComboBox(this);
    m_yearBox->setObjectName(QStringLiteral("expiryYearBox"));
    fillYears();
    connect(m_yearBox, &QComboBox::activated, this, [this](int index) {
        const QVariant year = m_yearBox->itemData(index);
        // An index without an item yields an invalid value, which toInt() would turn into year 0;
        // the earlier year is kept instead.
        if (year.isValid())
            m_year = year.toInt();
    });

    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_monthBox);
    row->addWidget(new QLabel(QStringLiteral("/"), this));
    row->addWidget(m_yearBox);
    row->addStretch();

    auto *cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    cancel->setObjectName(QStringLiteral("expiryCancelButton"));
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    if (offerClear) {
        auto *clear = new QPushButton(QStringLiteral("CLEAR"), this);
        clear->setObjectName(QStringLiteral("expiryClearButton"));
        clear->setFlat(true);
        theme::setRole(clear, "warningText");
        connect(clear, &QPushButton::clicked, this, [this] {
            // Set before the pop, so pick() already tells the outcome when the dialog closes.
            m_pick = { ExpiryPickOutcome::Cleared, {} };
            Navigator::instance().pop(this, kClearedResult);
        });
        buttons->addWidget(clear);
    }
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("expiryOkButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        // Month 3 and year 2027 give 1 March 2027. The result is passed as a QDate, the type by
        // which pickExpiryMonth recognises OK.
        m_pick = { ExpiryPickOutcome::Picked, QDate(m_year, m_month, 1) };
        Navigator::instance().pop(this, m_pick.month);
    });
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(row);
    layout->addLayout(buttons);
}

void ExpiryMonthDialog::fillYears()
{
    m_yearBox->clear();
    const QList<int> years = expiryYearChoices(QDate::currentDate());
    for (int year : years)
        m_yearBox->addItem(QString::number(year), year);
    const int index = years.indexOf(m_year);
    if (index >= 0) {
        m_yearBox->setCurrentIndex(index);
    } else {
        // A stored year outside the offered range stays chosen; show it
        // without offering it as an entry.
        m_yearBox->setEditable(true);
        // The order matters: the box has a line edit only once it is editable, and index -1
        // empties that line edit, so the year's text is set afterwards. Read-only keeps the user
        // from typing a year that m_year would not follow.
        m_yearBox->setCurrentIndex(-1);
        m_yearBox->setEditText(QString::number(m_year));
        m_yearBox->lineEdit()->setReadOnly(true);
    }
}

QCoro::Task<ExpiryPick> pickExpiryMonth(QWidget *context, std::optional<QDate> current, bool offerClear)
{
    // The field being edited gets its focus-out before the dialog opens.
    if (context && context->focusWidget())
        context->focusWidget()->clearFocus();
    const QVariant result
        = co_await Navigator::instance().showDialog(new ExpiryMonthDialog(current, offerClear));
    // A date can only come from OK and the marker string from CLEAR; any other result, an invalid
    // one included, falls through to the default pick.
    if (result.typeId() == QMetaType::QDate)
        co_return ExpiryPick { ExpiryPickOutcome::Picked, result.toDate() };
    if (result == QVariant(kClearedResult))
        co_return ExpiryPick { ExpiryPickOutcome::Cleared, {} };
    co_return ExpiryPick {};
}

} // namespace sorvik
