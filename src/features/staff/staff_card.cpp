/*
 * Builds one staff member's card from labels, filled once in the constructor and not updated
 * afterwards. Mouse and keyboard both end in the clicked signal; what opens then is up to whoever
 * is connected.
 */
#include "features/staff/staff_card.h"

#include "features/staff/staff_card_texts.h"
#include "shared/desktop/app_theme.h"

#include <QHBoxLayout>
#include <QIcon>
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
    // Replaces the label's own painting. The text is shortened afresh at each paint, so text()
    // keeps the full string and a wider card shows more of it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
        painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
};

} // namespace

StaffCard::StaffCard(const StaffMember &member, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(u"staffCard"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    theme::setRole(this, "staffCard");

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    auto *person = new QLabel(this);
    person->setPixmap(QIcon(u":/images/icon_person.svg"_s).pixmap(24, 24));
    layout->addWidget(person);

    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(staffCardTitle(member), this);
    title->setObjectName(u"staffCardTitle"_s);
    theme::setRole(title, "staffCardTitle");
    texts->addWidget(title);
    // Without a phone no label is added, so the card gets shorter and has no blank line.
    if (!member.phone.isEmpty()) {
        auto *phoneLabel = new QLabel(member.phone, this);
        phoneLabel->setObjectName(u"staffCardPhone"_s);
        theme::setRole(phoneLabel, "staffCardPhoneLabel");
        texts->addWidget(phoneLabel);
    }
    auto *badgeRow = new QHBoxLayout;
    auto *badge = new QLabel(staffRoleBadge(member), this);
    badge->setObjectName(u"staffRoleBadge"_s);
    theme::setRole(badge, "staffCardBadge");
    badgeRow->addWidget(badge);
    const QString summary = summarizePermissions(member.permissions);
    auto *summaryLabel = new ElidedLine(this);
    summaryLabel->setObjectName(u"staffPermissionSummary"_s);
    // The full summary stays readable here when the line is cut.
    summaryLabel->setToolTip(summary);
    theme::setRole(summaryLabel, "addEditStaffScreenNote");
    summaryLabel->setMinimumWidth(40);
    // Ignored makes the layout disregard the width of the full text, so a long summary cannot
    // widen the card. The minimum of 40 keeps a little of it visible.
    summaryLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    summaryLabel->setText(summary);
    badgeRow->addWidget(summaryLabel, 1);
    texts->addLayout(badgeRow);
    layout->addLayout(texts, 1);

    auto *chevron = new QLabel(u"›"_s, this);
    theme::setRole(chevron, "staffCardChevron");
    layout->addWidget(chevron);
}

// Acts on release, and only inside the card, so a press can be called off by dragging away before
// letting go.
void StaffCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QFrame::mouseReleaseEvent(event);
}

void StaffCard::keyPressEvent(QKeyEvent *event)
{
    // Key_Enter is the one on the numeric keypad. Handled keys return early and are not passed to
    // the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace sorvik::staff
