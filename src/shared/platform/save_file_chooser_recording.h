#pragma once

#include "shared/platform/save_file_chooser.h"

#include <QStringList>

namespace sorvik::platform {

// A chooser for tests: answers with the path it was given (empty: the user
// cancels) and keeps every proposed path.
class RecordingSaveFileChooser : public SaveFileChooser
{
public:
    QString choosePath(
        QWidget *parent, const QString &title, const QString &proposedPath, const QString &filter) override;

    void answerWith(const QString &path) { m_answer = path; }
    const QStringList &proposed() const { return m_proposed; }

private:
    QString m_answer;
    QStringList m_proposed;
};

} // namespace sorvik::platform
