#pragma once

#include <QWidget>

namespace sorvik::settings {

// Holds a tab page under a dark layer with a "Coming Soon" button: the page
// shows its values but takes no click, scroll or keyboard focus.
class ComingSoonCover : public QWidget
{
    Q_OBJECT
public:
    explicit ComingSoonCover(QWidget *page, QWidget *parent = nullptr);

signals:
    void comingSoonClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_page;
    QWidget *m_layer;
};

} // namespace sorvik::settings
