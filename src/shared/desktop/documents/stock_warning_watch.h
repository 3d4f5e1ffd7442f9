#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

namespace sorvik::documents {

// The stock-below-zero warning of an open editor, kept current as its lines
// change: each change reads the figures again as the save will read them
// (DraftSaver::stockWarning), and an answer that a newer reading overtook is
// dropped, so what shows is the document as it now stands. A reading that
// fails shows nothing (logged): the save reads and writes for itself.
class StockWarningWatch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Takes `reading` as the newest; `changed` follows when it answers first
    // among the newer ones and says something new.
    QCoro::Task<void> recheck(QCoro::Task<QString> reading);

Q_SIGNALS:
    void changed(const QString &text);

private:
    quint64 m_latest = 0;
    QString m_text; // as last shown
};

} // namespace sorvik::documents
