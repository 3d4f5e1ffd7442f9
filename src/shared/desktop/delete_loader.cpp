/*
 * Puts a spinner and a text side by side on a pill that paints its own background and casts a soft
 * shadow. The outer widget paints nothing itself: it centres the pill and leaves a margin around
 * it. Callers choose the text at construction and can read it back from the label.
 */
#include "shared/desktop/delete_loader.h"

#include "shared/desktop/app_theme.h"
#include "shared/desktop/loader_parts.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace sorvik {

namespace {

class Pill : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::nearBlack1A);
        // Half the height makes both ends full semicircles at any size: a pill 40 pixels high gets
        // a radius of 20.
        const double radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
};

} // namespace

DeleteLoader::DeleteLoader(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("deleteLoader"));
    auto *outer = new QHBoxLayout(this);
    // The shadow is drawn outside the pill, so the margin gives it room within this widget.
    outer->setContentsMargins(16, 16, 16, 16);

    auto *pill = new Pill(this);
    pill->setObjectName(QStringLiteral("deleteLoaderPill"));
    // Maximum keeps the pill from growing wider than its contents ask for; Fixed does the same for
    // its height.
    pill->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto *shadow = new QGraphicsDropShadowEffect(pill);
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0, 0, 0, 70));
    // The pill takes ownership of the effect, and the effect covers its children too, as Qt
    // renders the widget together with them.
    pill->setGraphicsEffect(shadow);
    outer->addWidget(pill, 0, Qt::AlignCenter);

    auto *row = new QHBoxLayout(pill);
    row->setContentsMargins(20, 12, 22, 12);
    row->setSpacing(12);
    row->addWidget(new ArcSpinner(16, theme::red600, 1000, pill));
    m_text = new QLabel(text, pill);
    m_text->setObjectName(QStringLiteral("deleteLoaderText"));
    theme::setRole(m_text, "deleteLoaderText");
    QFont font = m_text->font();
    font.setWeight(QFont::Medium);
    m_text->setFont(font);
    row->addWidget(m_text);
}

QString DeleteLoader::text() const
{
    return m_text->text();
}

} // namespace sorvik
