/*
 * Lays out a summary card as one row: an optional badge, a column of texts and a column with the
 * amount. Empty strings leave out the badge and the note, while null role pointers choose the
 * default look of the title and the amount.
 */
#include "shared/desktop/summary_card.h"

#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/elided_label.h"
#include "shared/desktop/round_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace sorvik::ui {

namespace {

constexpr int kBadgeSize = 40;

class SummaryBadge : public QWidget
{
public:
    SummaryBadge(const QString &glyph, const QColor &tone)
        : m_glyph(glyph)
        , m_tone(tone)
    {
        setObjectName(QStringLiteral("summaryBadge"));
        setFixedSize(kBadgeSize, kBadgeSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintRoundBadge(&painter, rect(), m_glyph, m_tone, font());
    }

private:
    QString m_glyph;
    QColor m_tone;
};

} // namespace

QWidget *makeSummaryCard(const SummaryCard &shown)
{
    QWidget *card = makeRoundedCard();
    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(14, 10, 16, 10);
    layout->setSpacing(14);
    if (!shown.badge.isEmpty())
        layout->addWidget(new SummaryBadge(shown.badge, shown.amountColour), 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new ElidedLabel(shown.title);
    title->setObjectName(shown.titleName);
    theme::setRole(title, shown.titleRole ? shown.titleRole : "summaryCardTitle");
    texts->addWidget(title);
    // Each line is a label of its own, so a long one is cut without touching the others.
    for (const QString &line : shown.lines) {
        auto *label = new ElidedLabel(line);
        theme::setRole(label, "summaryCardLine");
        texts->addWidget(label);
    }
    // The stretch of 1 hands the spare width to the texts; the amount column has none and keeps to
    // the width it needs.
    layout->addLayout(texts, 1);

    auto *amounts = new QVBoxLayout;
    QLabel *amount = nullptr;
    // A role leaves the amount's look to the theme, and amountColour then colours only the badge.
    if (shown.amountRole) {
        amount = new QLabel(shown.amount);
        theme::setRole(amount, shown.amountRole);
    } else {
        amount = coloured(shown.amount, shown.amountColour, true);
        QFont larger = amount->font();
        // Scaled from the label's own font, so the amount follows the base size: 10 points become
        // 12.5.
        larger.setPointSizeF(larger.pointSizeF() * 1.25);
        amount->setFont(larger);
    }
    amount->setObjectName(QStringLiteral("summaryAmount"));
    amounts->addWidget(amount, 0, Qt::AlignRight);
    if (!shown.amountNote.isEmpty())
        amounts->addWidget(new QLabel(shown.amountNote), 0, Qt::AlignRight);
    layout->addLayout(amounts);
    return card;
}

} // namespace sorvik::ui
