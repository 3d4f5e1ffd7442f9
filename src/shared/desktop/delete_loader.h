#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace sorvik {

// The small waiting pill shown while a delete runs: near-black, fully
// rounded, a 16-pixel red spinner and the text in white.
class DeleteLoader : public QWidget
{
public:
    explicit DeleteLoader(const QString &text, QWidget *parent = nullptr);

    QString text() const;

private:
    QLabel *m_text;
};

} // namespace sorvik

using sorvik::DeleteLoader;
