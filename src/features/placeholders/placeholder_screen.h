#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace sorvik {

// Stands in for a screen that is not built yet: a title bar with a back
// button and the screen's title, and a short note. Its objectName is the
// class name of the screen it stands for.
class PlaceholderScreen : public QWidget
{
public:
    PlaceholderScreen(const QString &className, const QString &title, const QString &subtitle = {},
                      QWidget *parent = nullptr);

    QString title() const;

private:
    QLabel *m_title = nullptr;
};

} // namespace sorvik
