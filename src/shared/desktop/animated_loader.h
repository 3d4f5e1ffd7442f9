#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace sorvik {

// The shared waiting card: a centred rounded card (at most 360 logical
// pixels wide, white to pale green) with a spinner of fading dots in a pale
// green circle, a bold title, a grey subtitle and a thin sliding green bar.
// No buttons; it never closes itself.
class AnimatedLoader : public QWidget
{
public:
    AnimatedLoader(const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;

private:
    QLabel *m_title;
    QLabel *m_subtitle;
};

} // namespace sorvik

using sorvik::AnimatedLoader;
