/*
 * Collects a party's name, opening balance and type, and leaves checking and writing them to
 * whoever handles addRequested. Pressing the add button does not close the dialog; the handler
 * reads the fields, may call setBusy and showProblem, and closes it. The chosen type lives in
 * m_type, and the two type buttons only mirror it through setPartyType.
 */
#include "features/sales/invoice/quick_add_party_dialog.h"

#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/select_on_focus.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik::sales {

// Raises the first character of each word and leaves the others alone, so "acme LTD" becomes "Acme
// LTD". Only white space starts a new word: "smith-jones" becomes "Smith-jones". Characters are
// replaced one for one, so the length stays the same.
QString capitaliseWords(const QString &text)
{
    QString out = text;
    bool wordStart = true;
    for (QChar &c : out) {
        if (c.isSpace()) {
            wordStart = true;
        } else {
            if (wordStart)
                c = c.toUpper();
            wordStart = false;
        }
    }
    return out;
}

QuickAddPartyDialog::QuickAddPartyDialog(const QString &name, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("quickAddPartyDialog"));
    setWindowTitle(QStringLiteral("Quick Add Party"));
    auto *layout = new QVBoxLayout(this);

    auto *title = new QLabel(QStringLiteral("Quick Add Party"), this);
    theme::setRole(title, "sectionTitle");
    layout->addWidget(title);
    layout->addWidget(
        ui::coloured(QStringLiteral("Add a new customer or supplier quickly."), ui::kGrey, false, this));

    m_name = new QLineEdit(name, this);
    m_name->setObjectName(QStringLiteral("quickAddName"));
    // textEdited fires for the user's edits and not for setText, so the correction below does not
    // call this handler again. For the same reason the name given to the constructor is shown as
    // it came.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &typed) {
        const QString capitalised = capitaliseWords(typed);
        if (capitalised != typed) {
            // setText moves the cursor to the end, which would disturb typing in the middle of a
            // name. The old position still fits because capitalising keeps the length.
            const int cursor = m_name->cursorPosition();
            m_name->setText(capitalised);
            m_name->setCursorPosition(cursor);
        }
    });
    layout->addWidget(ui::labeled(QStringLiteral("Party Name *"), m_name, this));

    m_balance = new QLineEdit(this);
    m_balance->setObjectName(QStringLiteral("quickAddBalance"));
    m_balance->setPlaceholderText(QStringLiteral("0"));
    m_balance->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    ui::selectAllOnFocus(m_balance);
    layout->addWidget(ui::labeled(QStringLiteral("Opening Balance (optional)"),
        ui::prefixed(QStringLiteral("₹ "), m_balance, this), this));

    auto *types = new QHBoxLayout;
    m_customer = new QPushButton(QStringLiteral("Customer"), this);
    m_supplier = new QPushButton(QStringLiteral("Supplier"), this);
    for (QPushButton *b : { m_customer, m_supplier }) {
        b->setCheckable(true);
        types->addWidget(b);
    }
    // A click toggles a checkable button, so clicking the chosen type would uncheck it;
    // setPartyType sets both buttons again and keeps exactly one checked.
    connect(m_customer, &QPushButton::clicked, this, [this] { setPartyType(QStringLiteral("Customer")); });
    connect(m_supplier, &QPushButton::clicked, this, [this] { setPartyType(QStringLiteral("Supplier")); });
    layout->addLayout(types);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("quickAddProblem"));
    m_problem->setWordWrap(true);
    theme::setRole(m_problem, "dangerText");
    m_problem->hide();
    layout->addWidget(m_problem);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_add = new QPushButton(QStringLiteral("Add Party"), this);
    m_add->setObjectName(QStringLiteral("quickAddConfirm"));
    m_add->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_add);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, &QuickAddPartyDialog::addRequested);

    // Needs both type buttons to exist; it brings them in line with the initial value of m_type.
    setPartyType(m_type);
    m_name->setFocus();
}

void QuickAddPartyDialog::setBusy(bool busy)
{
    // Disabling the default button also stops Enter from sending a second request. The fields and
    // Cancel stay usable meanwhile.
    m_add->setEnabled(!busy);
}

void QuickAddPartyDialog::showProblem(const QString &text)
{
    m_problem->setText(text);
    // An empty text clears the earlier problem and hides its label.
    m_problem->setVisible(!text.isEmpty());
}

QString QuickAddPartyDialog::partyName() const
{
    return m_name->text();
}

QString QuickAddPartyDialog::balanceText() const
{
    return m_balance->text();
}

void QuickAddPartyDialog::setPartyType(const QString &type)
{
    m_type = type;
    // Any type other than "Customer" is shown as Supplier, while m_type keeps the text exactly as
    // given.
    const bool customer = type == QLatin1String("Customer");
    m_customer->setChecked(customer);
    m_supplier->setChecked(!customer);
    theme::setRole(m_customer, "customerTypeChoice");
    theme::setRole(m_supplier, "supplierTypeChoice");
    theme::setState(m_customer, "chosen", customer);
    theme::setState(m_supplier, "chosen", !customer);
}

} // namespace sorvik::sales
