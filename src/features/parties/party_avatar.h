#pragma once

#include <QColor>
#include <QLabel>

namespace sorvik {

// The round person mark of party cards: the name's first letter on a faint
// disc of the accent colour.
class PartyAvatar : public QLabel
{
    Q_OBJECT
public:
    PartyAvatar(const QString &name, const QColor &accent, int size, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_disc;
};

} // namespace sorvik
