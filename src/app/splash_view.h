#pragma once

#include <QWidget>

class QSvgRenderer;
class QVariantAnimation;

namespace sorvik {

// The start-up splash: a white rounded tile with the logo, "Sorvik ERP",
// "Preparing your workspace..." and a small green spinner, fading in and
// growing from 95 % over the entrance.
class SplashView : public QWidget
{
    Q_OBJECT
public:
    explicit SplashView(int entranceMs, QWidget *parent = nullptr);

    double progress() const { return m_progress; }

    // While the data are upgraded, from its checks before the first step to
    // its end, closing is refused (a step cut short is done again from its
    // start at the next start, but the owner must not think the program
    // hung, nor see it gone while it still writes); during a step the line
    // names it and a bar shows how far the upgrade has come.
    void beginUpgrade();
    void showUpgradeStep(int step, int of);
    void endUpgrade();
    static QString upgradeText(int step, int of);
    QString statusText() const { return m_status; }

Q_SIGNALS:
    void statusChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    double spinnerTop() const;
    // What the spinner covers on the window, pen included.
    QRect spinnerArea() const;

    double m_progress = 0; // entrance, 0..1 before the curve
    int m_spin = 0;
    QSvgRenderer *m_logo;
    QVariantAnimation *m_entrance;
    QString m_status;
    bool m_upgrading = false;
    double m_upgraded = -1; // share of the upgrade's steps done; -1 before the first step
};

} // namespace sorvik
