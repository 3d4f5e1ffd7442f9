#include "app/splash_view.h"

#include "app/startup_gate_logic.h"
#include "shared/desktop/app_theme.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QVariantAnimation>

namespace sorvik {

SplashView::SplashView(int entranceMs, QWidget *parent)
    : QWidget(parent)
    , m_logo(new QSvgRenderer(QStringLiteral(":/images/logo.svg"), this))
    , m_entrance(new QVariantAnimation(this))
    , m_status(QStringLiteral("Preparing your workspace..."))
{
    setObjectName(QStringLiteral("startupSplash"));
    m_entrance->setStartValue(0.0);
    m_entrance->setEndValue(1.0);
    m_entrance->setDuration(entranceMs);
    connect(m_entrance, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toDouble();
        update();
    });
    m_entrance->start();

    auto *spinner = new QVariantAnimation(this);
    spinner->setStartValue(0);
    spinner->setEndValue(360);
    spinner->setDuration(900);
    spinner->setLoopCount(-1);
    // Sixty times a second: only the spinner's square is drawn again and
    // sent to the display. The whole window each time cost the window's
    // thread three times and the display four times the work, all of it
    // competing with the upgrade's steps on a loaded machine.
    connect(spinner, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_spin = v.toInt();
        update(spinnerArea());
    });
    spinner->start();
}

double SplashView::spinnerTop() const
{
    return m_upgraded >= 0 ? 96 : 80;
}

QRect SplashView::spinnerArea() const
{
    // The arc's square with its pen, as paintEvent places it.
    const double scale = StartupGateLogic::scale(m_progress);
    const QRectF arc(-14, spinnerTop() - 2, 28, 28);
    const QRectF shown(arc.topLeft() * scale, arc.size() * scale);
    return shown.translated(width() / 2.0, height() / 2.0).toAlignedRect().adjusted(-1, -1, 1, 1);
}

QString SplashView::upgradeText(int step, int of)
{
    return QStringLiteral("Upgrading your data (step %1 of %2) \u2014 do not close").arg(step).arg(of);
}

void SplashView::beginUpgrade()
{
    m_upgrading = true;
}

void SplashView::showUpgradeStep(int step, int of)
{
    m_upgrading = true;
    // Shown whole at once: the entrance would hide the words for a second.
    m_entrance->stop();
    m_progress = 1;
    m_upgraded = of > 0 ? double(step - 1) / of : 0;
    m_status = upgradeText(step, of);
    update();
    Q_EMIT statusChanged(m_status);
}

void SplashView::endUpgrade()
{
    m_upgrading = false;
    if (m_upgraded < 0)
        return;
    m_upgraded = -1;
    m_status = QStringLiteral("Preparing your workspace...");
    update();
    Q_EMIT statusChanged(m_status);
}

void SplashView::closeEvent(QCloseEvent *event)
{
    if (m_upgrading)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void SplashView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), theme::greenGreyMist2);

    p.setOpacity(StartupGateLogic::fade(m_progress));
    const double scale = StartupGateLogic::scale(m_progress);
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(scale, scale);

    // Column of tile, title, line and spinner, centred on the origin.
    const QRectF tile(-48, -120, 96, 96);
    for (int i = 6; i > 0; --i) { // soft shadow
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 5));
        p.drawRoundedRect(tile.adjusted(-i, -i + 4, i, i + 4), 22 + i, 22 + i);
    }
    p.setBrush(Qt::white);
    p.drawRoundedRect(tile, 22, 22);
    m_logo->render(&p, tile.adjusted(16, 16, -16, -16));

    QFont title = font();
    title.setPixelSize(30);
    title.setWeight(QFont::Black);
    p.setFont(title);
    p.setPen(theme::text);
    p.drawText(QRectF(-300, -8, 600, 44), Qt::AlignCenter, QStringLiteral("Sorvik ERP"));

    QFont line = font();
    line.setPixelSize(15);
    p.setFont(line);
    p.setPen(theme::mutedText);
    p.drawText(QRectF(-300, 38, 600, 24), Qt::AlignCenter, m_status);

    if (m_upgraded >= 0) {
        const QRectF bar(-120, 76, 240, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::divider);
        p.drawRoundedRect(bar, 3, 3);
        p.setBrush(theme::green600);
        p.drawRoundedRect(QRectF(bar.topLeft(), QSizeF(bar.width() * m_upgraded, bar.height())), 3, 3);
    }
    p.setPen(QPen(theme::green600, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(-12, spinnerTop(), 24, 24), -m_spin * 16, 270 * 16);
}

} // namespace sorvik
