/*
 * Shows a waiting card with a spinner in a circle, a title, a subtitle and a moving bar. The outer
 * widget only centres the card; two local widgets paint the card's gradient and the circle, and
 * the layout stacks the other parts on them. The title and subtitle live only in their labels,
 * which the getters read back. Child widgets belong to their parents, so nothing here needs
 * deleting by hand.
 */
#include "shared/desktop/animated_loader.h"

#include "shared/desktop/app_theme.h"
#include "shared/desktop/loader_parts.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace sorvik {

namespace {

const QColor kGreen = theme::success;
const QColor kPaleGreen = theme::green50;
const QColor kBorderGreen = theme::green100;
constexpr int kCardMaxWidth = 360;
constexpr int kRadius = 24;
constexpr int kCircle = 72;

// Reports the maximum width as its preferred one, because the wrapping labels inside could
// otherwise suggest a much narrower card. The height still comes from the layout's own hint.
class LoaderCard : public QWidget
{
public:
    using QWidget::QWidget;

    // As wide as allowed, up to the maximum.
    QSize sizeHint() const override { return { kCardMaxWidth, QWidget::sizeHint().height() }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moved in by half a pixel so that the 1-pixel border, which is drawn centred on its path,
        // falls inside the widget. A width of 100 gives a path from 0.5 to 99.5; on the bare
        // rectangle the outer half would be clipped.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient gradient(box.topLeft(), box.bottomRight());
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, kPaleGreen);
        painter.setBrush(gradient);
        painter.setPen(QPen(kBorderGreen, 1));
        painter.drawRoundedRect(box, kRadius, kRadius);
    }
};

// A fixed 72-pixel disc with the 36-pixel spinner in its middle, leaving 18 pixels on each side.
// The spinner is a child widget, so it is drawn over the disc.
class SpinnerCircle : public QWidget
{
public:
    explicit SpinnerCircle(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(kCircle, kCircle);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new DotSpinner(36, kGreen, 1200, this), 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kPaleGreen);
        painter.drawEllipse(rect());
    }
};

} // namespace

AnimatedLoader::AnimatedLoader(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("animatedLoader"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);

    auto *card = new LoaderCard(this);
    card->setObjectName(QStringLiteral("animatedLoaderCard"));
    card->setMaximumWidth(kCardMaxWidth);
    card->setMinimumWidth(240);
    // Maximum makes the hinted height an upper limit, so the card does not stretch in a tall
    // window. Across, it may shrink to the 240 minimum set above.
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // A style sheet set on an ancestor must not paint boxes behind the texts.
    theme::setRole(card, "animatedLoaderCard");
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(28);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0, 0, 0, 36));
    // The card takes ownership of the effect. A widget holds one graphics effect at a time, so
    // setting another would delete this shadow.
    card->setGraphicsEffect(shadow);
    outer->addWidget(card, 0, Qt::AlignCenter);

    auto *column = new QVBoxLayout(card);
    // At the full width of 360 the side margins leave 360 - 28 - 28 = 304 pixels in which the
    // texts wrap.
    column->setContentsMargins(28, 28, 28, 24);
    column->setSpacing(12);
    column->addWidget(new SpinnerCircle(card), 0, Qt::AlignHCenter);

    m_title = new QLabel(title, card);
    m_title->setObjectName(QStringLiteral("loaderTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    // Scaled from the label's current font, so it follows the application's text size: 10 points
    // become 12.5 here and 9.2 for the subtitle.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    m_title->setFont(titleFont);
    theme::setRole(m_title, "animatedLoaderTitle");
    column->addWidget(m_title);

    m_subtitle = new QLabel(subtitle, card);
    m_subtitle->setObjectName(QStringLiteral("loaderSubtitle"));
    m_subtitle->setAlignment(Qt::AlignCenter);
    m_subtitle->setWordWrap(true);
    QFont subtitleFont = m_subtitle->font();
    subtitleFont.setPointSizeF(subtitleFont.pointSizeF() * 0.92);
    m_subtitle->setFont(subtitleFont);
    theme::setRole(m_subtitle, "animatedLoaderSubtitle");
    column->addWidget(m_subtitle);

    column->addSpacing(4);
    column->addWidget(new IndeterminateBar(kBorderGreen, kGreen, card));
}

QString AnimatedLoader::title() const
{
    return m_title->text();
}
QString AnimatedLoader::subtitle() const
{
    return m_subtitle->text();
}

} // namespace sorvik
