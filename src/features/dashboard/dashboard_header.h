#pragma once

#include <QFrame>
#include <QStringList>

class QHBoxLayout;
class QPushButton;

namespace sorvik {

// The dashboard's header in narrow windows: the drawer's menu button, a
// greeting by the hour, the company name, the period chips and "Refresh".
class DashboardHeader : public QFrame
{
    Q_OBJECT
public:
    DashboardHeader(const QStringList &periods, const QString &chosen, QWidget *parent = nullptr);

    // Highlights the chip of the chosen period.
    void setChosenPeriod(const QString &period);
    QPushButton *chip(const QString &period) const;

signals:
    void menuRequested();
    void refreshRequested();
    void periodChosen(const QString &period);

private:
    QList<QPushButton *> m_chips;
};

} // namespace sorvik
