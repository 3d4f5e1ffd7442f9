#include "features/dashboard/dashboard_cards.h"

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
class FittedLabel : public QLabel {
public:
    explicit FittedLabel(const QString &text, int pointSize)
        : QLabel(text)
        , m_pointSize(pointSize)
    {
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

QString css(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

DashboardCard *newCard(const QString &name)
{
    auto *card = new DashboardCard;
    card->setObjectName(name);
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid #E5E7EB;"
                                       " border-radius: 14px; }")
                            .arg(name));
    return card;
}

QLabel *captionLabel(const QString &caption)
{
    auto *label = new QLabel(caption);
    label->setStyleSheet(QStringLiteral("color: #64748B; font-size: 11px; font-weight: bold;"));
    return label;
}

QLabel *arrowLabel()
{
    auto *arrow = new QLabel(QStringLiteral("›"));
    arrow->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 20px;"));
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

QLabel *DashboardCard::valueLabel() const
{
    return findChild<QLabel *>(objectName() + QStringLiteral("Value"));
}

QLabel *DashboardCard::lineLabel() const
{
    return findChild<QLabel *>(objectName() + QStringLiteral("Line"));
}

void DashboardCard::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (m_tappable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}

CardScheme salesScheme() { return {QColor(0x16, 0xA3, 0x4A), QColor(0xDC, 0xFC, 0xE7)}; }
CardScheme purchasesScheme() { return {QColor(0x25, 0x63, 0xEB), QColor(0xDB, 0xEA, 0xFE)}; }
CardScheme expensesScheme() { return {QColor(0xDC, 0x26, 0x26), QColor(0xFE, 0xE2, 0xE2)}; }
CardScheme stockScheme() { return {QColor(0x4F, 0x46, 0xE5), QColor(0xE0, 0xE7, 0xFF)}; }
CardScheme receiveScheme() { return {QColor(0x05, 0x96, 0x69), QColor(0xD1, 0xFA, 0xE5)}; }
CardScheme payScheme() { return {QColor(0xEA, 0x58, 0x0C), QColor(0xFF, 0xED, 0xD5)}; }

QLabel *dashboardIcon(const QString &glyph, const CardScheme &scheme, int size)
{
    auto *icon = new QLabel(glyph);
    icon->setFixedSize(size, size);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 9px; font-size: %3px;"
                                       " font-weight: bold;")
                            .arg(css(scheme.tint), css(scheme.accent))
                            .arg(size / 2));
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
    valueLabel->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(css(scheme.accent.darker(130))));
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
    valueLabel->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(css(scheme.accent)));
    texts->addWidget(valueLabel);
    auto *sub = new QLabel(subText);
    sub->setObjectName(name + QStringLiteral("Line"));
    sub->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px;"));
    texts->addWidget(sub);
    layout->addLayout(texts, 1);
    layout->addWidget(arrowLabel());
    return card;
}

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
    valueLabel->setStyleSheet(QStringLiteral("color: #0F172A; font-weight: bold;"));
    texts->addWidget(valueLabel);
    auto *lineLabel = new QLabel(line);
    lineLabel->setObjectName(name + QStringLiteral("Line"));
    lineLabel->setStyleSheet(QStringLiteral("color: #64748B; font-size: 12px;"));
    texts->addWidget(lineLabel);
    layout->addLayout(texts, 1);
    layout->addWidget(arrowLabel());
    return card;
}

QPushButton *buildQuickActionChip(const QString &name, const QString &glyph, const QString &label)
{
    auto *chip = new QPushButton(glyph + QStringLiteral("  ") + label);
    chip->setObjectName(name);
    chip->setAccessibleName(label);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid #D1D5DB; border-radius: 16px;"
                                       " padding: 7px 14px; color: #0F172A; font-weight: bold; }"
                                       "QPushButton:hover { border-color: %1; color: %1; }")
                            .arg(css(kDashboardAccent)));
    return chip;
}

DashboardCard *buildShortcutCard(const QString &name, const QString &glyph, const QString &caption)
{
    DashboardCard *card = newCard(name);
    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(14, 12, 10, 12);
    layout->addWidget(dashboardIcon(glyph, purchasesScheme(), 36));
    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(caption);
    title->setStyleSheet(QStringLiteral("color: #0F172A; font-weight: bold;"));
    texts->addWidget(title);
    auto *sub = new QLabel(QStringLiteral("View & create"));
    sub->setObjectName(name + QStringLiteral("Line"));
    sub->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px;"));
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
    bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(css(kDashboardAccent)));
    layout->addWidget(bar);
    auto *label = new QLabel(caption);
    label->setObjectName(QStringLiteral("sectionLabel"));
    label->setStyleSheet(QStringLiteral("color: #334155; font-weight: bold; font-size: 12px; letter-spacing: 1px;"));
    layout->addWidget(label, 1);
    return row;
}

} // namespace sorvik
