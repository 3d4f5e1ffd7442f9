#pragma once

#include "shared/platform/file_open_dialog.h"

#include <QList>

namespace sorvik::platform {

// A dialog for tests: answers with the path it was given (none = cancelled)
// and keeps the extensions each call offered.
class RecordingFileOpenDialog : public FileOpenDialog
{
public:
    QCoro::Task<std::optional<QString>> pickFile(
        QWidget *parent, QString title, QStringList extensions) override;

    void answerWith(std::optional<QString> path) { m_answer = std::move(path); }
    const QList<QStringList> &offered() const { return m_offered; }

private:
    std::optional<QString> m_answer;
    QList<QStringList> m_offered;
};

} // namespace sorvik::platform
