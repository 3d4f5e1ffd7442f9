/*
 * Builds the cards, chips, icons and section captions of a dashboard from plain texts and a colour
 * scheme. The builders share small helpers: newCard() names and styles the card, FittedLabel holds
 * an amount, and dashboardIcon() marks the glyph with the scheme's name for the style sheet. Child
 * labels are named after their card, which is how DashboardCard finds them again when a figure has
 * to change. The widgets are returned without a parent, so the caller places them and connects the
 * signals.
 */
#include "features/dashboard/dashboard_cards.h"
#include "shared/desktop/app_theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace sorvik {

namespace {

// A one-line label whose font shrinks until its text fits.
class FittedLabel : public QLabel
{
public:
    explicit FittedLabel(const QString &text, int pointSize)
        : QLabel(text)
        , m_pointSize(pointSize)
    {
        // Together these two lines let the label become narrower than its text; otherwise a long
        // amount would hold the card at the text's width and there would be nothing to fit.
        setMinimumWidth(10);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        fit();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }

private:
    // Starts from the full size each time, so a label that grows gets its larger font back. Text
    // measuring 120 px at 17 pt and 98 px at 14 pt, in a 100 px label, steps down until it fits
    // and no further. The size stops at 7 pt, where longer text is cut, and a label of 20 px or
    // less keeps the full size.
    void fit()
    {
        QFont f = font();
        int size = m_pointSize;
        f.setPointSize(size);
        while (size > 7 && width() > 20 && QFontMetrics(f).horizontalAdvance(text()) > width()) {
            f.setPointSize(--size);
        }
        setFont(f);
    }
    int m_pointSize;
};

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The name is also the stem for the names of the value and line labels, so it must not be changed
// after the card is built.
DashboardCard *newCard(const QString &name)
{
    auto *card = new DashboardCard;
    card->setObjectName(name);
    theme::setRole(card, "dashboardCard");
    return card;
}

QLabel *captionLabel(const QString &caption)
{
    auto *label = new QLabel(caption);
    theme::setRole(label, "dashboardCardsLabel");
    return label;
}

QLabel *arrowLabel()
{
    auto *arrow = new QLabel(QStringLiteral("›"));
    theme::setRole(arrow, "dashboardCardsArrow");
    return arrow;
}

} // namespace

DashboardCard::DashboardCard(QWidget *parent)
    : QFrame(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
}

void DashboardCard::setTappable(bool tappable)
{
    m_tappable = tappable;
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Searches all descendants; a card named "x" needs a label named "xValue". Null for a shortcut
// card, which has no value.
QLabel *DashboardCard::valueLabel() const
{
    return findChild<QLabel *>(objectName() + QStringLiteral("Value"));
}

// Null for a summary card, which has no line under its value.
QLabel *DashboardCard::lineLabel() const
{
    return findChild<QLabel *>(objectName() + QStringLiteral("Line"));
}

void DashboardCard::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // Qt delivers the release to the widget that was pressed even when the pointer has left it, so
    // the position test lets the user cancel a tap by dragging off the card.
    if (m_tappable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}

CardScheme salesScheme()
{
    return { theme::twGreen600, theme::twGreen100, "sales" };
}
CardScheme purchasesScheme()
{
    return { theme::twBlue600, theme::twBlue100, "purchases" };
}
// The style sheet has to match the string "expense", not the function's name.
CardScheme expensesScheme()
{
    return { theme::twRed600, theme::twRed100, "expense" };
}
CardScheme stockScheme()
{
    return { theme::indigo600, theme::indigo100, "stock" };
}
CardScheme receiveScheme()
{
    return { theme::emerald600, theme::emerald100, "receive" };
}
CardScheme payScheme()
{
    return { theme::twOrange600, theme::twOrange100, "pay" };
}

QLabel *dashboardIcon(const QString &glyph, const CardScheme &scheme, int size)
{
    auto *icon = new QLabel(glyph);
    icon->setFixedSize(size, size);
    icon->setAlignment(Qt::AlignCenter);
    QFont font = icon->font();
    // The glyph is half as high as its square: 15 px in a 30 px icon.
    font.setPixelSize(size / 2);
    font.setBold(true);
    icon->setFont(font);
    // Set while the icon is being built, because Qt does not restyle a widget by itself when a
    // dynamic property changes later.
    icon->setProperty("scheme", QString::fromLatin1(scheme.name));
    theme::setRole(icon, "dashboardIcon");
    return icon;
}

DashboardCard *buildSummaryCard(const QString &name, const QString &glyph, const QString &caption,
    const QString &value, const CardScheme &scheme)
{
    DashboardCard *card = newCard(name);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 12, 14, 12);
    auto *top = new QHBoxLayout;
    top->addWidget(dashboardIcon(glyph, scheme, 30));
    top->addWidget(captionLabel(caption), 1);
    layout->addLayout(top);
    auto *valueLabel = new FittedLabel(value, 17);
    valueLabel->setObjectName(name + QStringLiteral("Value"));
    theme::setRole(valueLabel, "strong");
    // A factor of 130 divides the colour's HSV value by 1.3, so 195 becomes 150; the balance card
    // uses the accent undimmed.
    setTextColour(valueLabel, scheme.accent.darker(130));
    layout->addWidget(valueLabel);
    card->setMinimumHeight(96);
    return card;
}

DashboardCard *buildBalanceCard(const QString &name, const QString &glyph, const QString &caption,
    const QString &value, const QString &subText, const CardScheme &scheme)
{
    DashboardCard *card = newCard(name);
    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(14, 12, 10, 12);
    layout->addWidget(dashboardIcon(glyph, scheme, 38));
    auto *texts = new QVBoxLayout;
    texts->addWidget(captionLabel(caption));
    auto *valueLabel = new FittedLabel(value, 17);
    valueLabel->setObjectName(name + QStringLiteral("Value"));
    theme::setRole(valueLabel, "strong");
    setTextColour(valueLabel, scheme.accent);
    texts->addWidget(valueLabel);
    auto *sub = new QLabel(subText);
    sub->setObjectName(name + QStringLiteral("Line"));
    theme::setRole(sub, "dashboardCardsSub");
    texts->addWidget(sub);
    // The text column takes the width left between icon and arrow, and the amount is fitted to
    // that width.
    layout->addLayout(texts, 1);
    layout->addWidget(arrowLabel());
    return card;
}

// Unlike the balance card, the value gets no palette colour from the scheme; only the icon is tied
// to it.
DashboardCard *buildWideInfoCard(const QString &name, const QString &glyph, const QString &caption,
    const QString &value, const QString &line, const CardScheme &scheme)
{
    DashboardCard *card = newCard(name);
    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(14, 12, 10, 12);
    layout->addWidget(dashboardIcon(glyph, scheme, 40));
    auto *texts = new QVBoxLayout;
    texts->addWidget(captionLabel(caption));
    auto *valueLabel = new FittedLabel(value, 16);
    valueLabel->setObjectName(name + QStringLiteral("Value"));
    theme::setRole(valueLabel, "dashboardCardsValueLabel");
    texts->addWidget(valueLabel);
    auto *lineLabel = new QLabel(line);
    lineLabel->setObjectName(name + QStringLiteral("Line"));
    theme::setRole(lineLabel, "dashCaption");
    texts->addWidget(lineLabel);
    layout->addLayout(texts, 1);
    layout->addWidget(arrowLabel());
    return card;
}

QPushButton *buildQuickActionChip(const QString &name, const QString &glyph, const QString &label)
{
    auto *chip = new QPushButton(glyph + QStringLiteral("  ") + label);
    chip->setObjectName(name);
    // Screen readers get the label alone, without the glyph that is part of the button text.
    chip->setAccessibleName(label);
    chip->setCursor(Qt::PointingHandCursor);
    theme::setRole(chip, "quickActionChip");
    return chip;
}

DashboardCard *buildShortcutCard(const QString &name, const QString &glyph, const QString &caption)
{
    DashboardCard *card = newCard(name);
    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(14, 12, 10, 12);
    // Shortcuts have no scheme parameter; they all share the purchases colours.
    layout->addWidget(dashboardIcon(glyph, purchasesScheme(), 36));
    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(caption);
    theme::setRole(title, "dashboardCardsValueLabel");
    texts->addWidget(title);
    auto *sub = new QLabel(QStringLiteral("View & create"));
    sub->setObjectName(name + QStringLiteral("Line"));
    theme::setRole(sub, "dashboardCardsSub");
    texts->addWidget(sub);
    layout->addLayout(texts, 1);
    layout->addWidget(arrowLabel());
    return card;
}

QWidget *buildSectionLabel(const QString &caption)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 10, 0, 2);
    auto *bar = new QFrame;
    bar->setFixedSize(4, 16);
    theme::setRole(bar, "sectionMark");
    layout->addWidget(bar);
    auto *label = new QLabel(caption);
    // Each section caption has this same name, so a lookup by name cannot tell one section from
    // another.
    label->setObjectName(QStringLiteral("sectionLabel"));
    theme::setRole(label, "dashboardSectionLabel");
    layout->addWidget(label, 1);
    return row;
}

} // namespace sorvik
