#include "features/staff/staff_card.h"

#include "features/staff/staff_card_texts.h"

#include <QIcon>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace sorvik::staff {

using namespace Qt::StringLiterals;

namespace {

// One line that ends in "…" when it does not fit.
class ElidedLine : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
        painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
};

} // namespace

StaffCard::StaffCard(const backend::Record &row, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(u"staffCard"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(u"QFrame#staffCard { background: white; border: 1px solid #E5E7EB; border-radius: 12px; }"
                  "QFrame#staffCard:focus { border-color: #16A34A; }"_s);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    auto *person = new QLabel(this);
    person->setPixmap(QIcon(u":/images/icon_person.svg"_s).pixmap(24, 24));
    layout->addWidget(person);

    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(staffCardTitle(row), this);
    title->setObjectName(u"staffCardTitle"_s);
    title->setStyleSheet(u"QLabel { font-weight: bold; font-size: 15px; }"_s);
    texts->addWidget(title);
    const QString phone = row.value(u"phone"_s).toString();
    if (!phone.isEmpty()) {
        auto *phoneLabel = new QLabel(phone, this);
        phoneLabel->setObjectName(u"staffCardPhone"_s);
        phoneLabel->setStyleSheet(u"QLabel { color: #6B7280; }"_s);
        texts->addWidget(phoneLabel);
    }
    auto *badgeRow = new QHBoxLayout;
    auto *badge = new QLabel(staffRoleBadge(row), this);
    badge->setObjectName(u"staffRoleBadge"_s);
    badge->setStyleSheet(u"QLabel { background: #DCFCE7; color: #166534; border-radius: 6px; padding: 2px 8px;"
                         " font-size: 11px; font-weight: bold; }"_s);
    badgeRow->addWidget(badge);
    const QString summary = summarizePermissions(row.value(u"permissions"_s));
    auto *summaryLabel = new ElidedLine(this);
    summaryLabel->setObjectName(u"staffPermissionSummary"_s);
    summaryLabel->setToolTip(summary);
    summaryLabel->setStyleSheet(u"QLabel { color: #6B7280; font-size: 12px; }"_s);
    summaryLabel->setMinimumWidth(40);
    summaryLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    summaryLabel->setText(summary);
    badgeRow->addWidget(summaryLabel, 1);
    texts->addLayout(badgeRow);
    layout->addLayout(texts, 1);

    auto *chevron = new QLabel(u"›"_s, this);
    chevron->setStyleSheet(u"QLabel { font-size: 22px; color: #9CA3AF; }"_s);
    layout->addWidget(chevron);
}

void StaffCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QFrame::mouseReleaseEvent(event);
}

void StaffCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace sorvik::staff
