#pragma once

#include "shared/desktop/app_theme.h"

#include <QColor>
#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;

namespace sorvik {

inline constexpr QColor kDashboardAccent = theme::successBright;

// A card that reports taps; a card whose screen is refused keeps its figure
// but does not react.
class DashboardCard : public QFrame
{
    Q_OBJECT
public:
    explicit DashboardCard(QWidget *parent = nullptr);

    void setTappable(bool tappable);
    bool isTappable() const { return m_tappable; }

    // The value and the line under it, found by the card's objectName + "Value"/"Line".
    QLabel *valueLabel() const;
    QLabel *lineLabel() const;

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_tappable = true;
};

// Colours of one kind of figure.
struct CardScheme
{
    QColor accent;
    QColor tint;
    const char *name; // matched by the style sheet as [scheme="..."]
};
CardScheme salesScheme(); // green
CardScheme purchasesScheme(); // blue
CardScheme expensesScheme(); // red
CardScheme stockScheme(); // indigo
CardScheme receiveScheme(); // green
CardScheme payScheme(); // orange

// A small rounded square with a glyph, in the card's colours.
QLabel *dashboardIcon(const QString &glyph, const CardScheme &scheme, int size = 34);

// Icon, caption and value on one line, shrunk to fit.
DashboardCard *buildSummaryCard(const QString &name, const QString &glyph, const QString &caption,
    const QString &value, const CardScheme &scheme);
// Icon, caption, amount, sub-text and an arrow.
DashboardCard *buildBalanceCard(const QString &name, const QString &glyph, const QString &caption,
    const QString &value, const QString &subText, const CardScheme &scheme);
// A full-width card: caption, value and a line.
DashboardCard *buildWideInfoCard(const QString &name, const QString &glyph, const QString &caption,
    const QString &value, const QString &line, const CardScheme &scheme);
QPushButton *buildQuickActionChip(const QString &name, const QString &glyph, const QString &label);
DashboardCard *buildShortcutCard(const QString &name, const QString &glyph, const QString &caption);
// A caption beside a short accent bar.
QWidget *buildSectionLabel(const QString &caption);

} // namespace sorvik
