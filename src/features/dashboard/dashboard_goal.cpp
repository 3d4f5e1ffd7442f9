/*
 * Draws the goal card and runs the dialog that changes the goal; neither calls the other. The card
 * takes its wording and progress from goalTexts once, in its constructor, so a new total or goal
 * needs a new card. Its pencil button only emits editRequested, and opening the dialog is left to
 * whoever handles that. The dialog keeps an accepted amount in m_saved and stores it nowhere else,
 * so its caller reads savedGoal() afterwards and finds it empty if the dialog was dismissed.
 */
#include "features/dashboard/dashboard_goal.h"

#include "core/number_format.h"
#include "features/dashboard/dashboard_cards.h"
#include "features/dashboard/dashboard_texts.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/select_on_focus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

DashboardGoalCard::DashboardGoalCard(Money totalSales, double goal, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("goalCard"));
    setAttribute(Qt::WA_StyledBackground);
    theme::setRole(this, "goalCard");
    // The double becomes Money first, so goalTexts gets two amounts of the same kind and the card
    // does no arithmetic on the raw figure.
    const dashboard_texts::GoalTexts texts = dashboard_texts::goalTexts(totalSales, Money::fromStored(goal));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 14);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Monthly Goal"));
    theme::setRole(title, "dashStrong");
    auto *edit = new QToolButton;
    edit->setObjectName(QStringLiteral("editGoalButton"));
    edit->setText(QStringLiteral("✎"));
    edit->setToolTip(QStringLiteral("Edit Monthly Goal"));
    edit->setAutoRaise(true);
    connect(edit, &QToolButton::clicked, this, &DashboardGoalCard::editRequested);
    auto *target = new QLabel(QStringLiteral("◎"));
    theme::setRole(target, "goalMark");
    top->addWidget(title);
    top->addWidget(edit);
    top->addStretch();
    top->addWidget(target);
    layout->addLayout(top);

    auto *amounts = new QHBoxLayout;
    auto *sales = new QLabel(texts.amounts);
    sales->setObjectName(QStringLiteral("goalSales"));
    theme::setRole(sales, "dashTitle");
    auto *goalLabel = new QLabel(texts.target);
    goalLabel->setObjectName(QStringLiteral("goalTarget"));
    theme::setRole(goalLabel, "dashboardGoalNote");
    amounts->addWidget(sales);
    amounts->addWidget(goalLabel);
    amounts->addStretch();
    layout->addLayout(amounts);

    auto *bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("goalProgress"));
    bar->setRange(0, 1000);
    // The fraction is scaled to thousandths and cut, not rounded: 0.4567 sets 456. QProgressBar
    // ignores a value outside its range, so progress has to lie within 0 and 1; 1.2 would give
    // 1200 and leave the bar unfilled.
    bar->setValue(int(texts.progress * 1000));
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    theme::setRole(bar, "goalProgress");
    layout->addWidget(bar);

    auto *under = new QHBoxLayout;
    auto *percent = new QLabel(texts.percent);
    percent->setObjectName(QStringLiteral("goalPercent"));
    theme::setRole(percent, "dashboardGoalPercent");
    auto *left = new QLabel(texts.left);
    left->setObjectName(QStringLiteral("goalLeft"));
    theme::setRole(left, "dashCaption");
    under->addWidget(percent);
    under->addStretch();
    under->addWidget(left);
    layout->addLayout(under);
}

DashboardGoalDialog::DashboardGoalDialog(double goal, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("editGoalDialog"));
    setWindowTitle(QStringLiteral("Edit Monthly Goal"));
    setMinimumWidth(360);
    auto *layout = new QVBoxLayout(this);

    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Edit Monthly Goal"));
    theme::setRole(title, "confirmDialogHeading");
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("closeGoalButton"));
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(close);
    layout->addLayout(titleRow);
    layout->addWidget(new QLabel(QStringLiteral("Set a new revenue target.")));

    auto *fieldLabel = new QLabel(QStringLiteral("Target Revenue"));
    theme::setRole(fieldLabel, "dashCaption");
    layout->addWidget(fieldLabel);
    auto *fieldRow = new QHBoxLayout;
    fieldRow->addWidget(new QLabel(QStringLiteral("₹ ")));
    // "Save Goal" reads this text and not the double passed in, so a goal with more than two
    // decimals comes back as the figure shown even if nobody edits it.
    m_field = new QLineEdit(fmt::fixed2(goal));
    m_field->setObjectName(QStringLiteral("goalField"));
    m_field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    ui::selectAllOnFocus(m_field);
    fieldLabel->setBuddy(m_field);
    fieldRow->addWidget(m_field, 1);
    layout->addLayout(fieldRow);
    m_problem = new QLabel;
    m_problem->setObjectName(QStringLiteral("goalProblem"));
    theme::setRole(m_problem, "dangerText");
    // Hidden until a save fails, so the empty label takes no room in the layout.
    m_problem->hide();
    layout->addWidget(m_problem);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelGoalButton"));
    // Push buttons in a dialog are auto-default, and Cancel would take over the Enter key while
    // focused. Turning that off leaves "Save Goal" as the default.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *save = new QPushButton(QStringLiteral("Save Goal"));
    save->setObjectName(QStringLiteral("saveGoalButton"));
    save->setDefault(true);
    // Each press reads the field afresh and replaces the last message. Visibility follows the
    // missing goal, not the error text, and on failure m_saved stays as it was.
    connect(save, &QPushButton::clicked, this, [this] {
        const dashboard_texts::GoalReading read = dashboard_texts::goalFromText(m_field->text());
        m_problem->setText(read.error);
        m_problem->setVisible(!read.goal);
        m_field->setToolTip(read.error);
        if (!read.goal)
            return;
        // Set before accept(), which emits its signals at once, so a handler that calls
        // savedGoal() there already finds the new amount.
        m_saved = read.goal;
        accept();
    });
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    layout->addLayout(buttons);
    m_field->setFocus();
    m_field->selectAll();
}

} // namespace sorvik
