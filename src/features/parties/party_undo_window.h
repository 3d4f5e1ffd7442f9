#pragma once

#include "backend/query.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

namespace sorvik::parties {

// The last deleted party, offered for undo for a while after its delete. A
// new delete starts the window again, so each delete gets its full time.
class PartyUndoWindow : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultWindow { 6000 };

    explicit PartyUndoWindow(std::chrono::milliseconds window = kDefaultWindow, QObject *parent = nullptr);

    void setWindow(std::chrono::milliseconds window);
    std::chrono::milliseconds window() const;

    void remember(const backend::Record &party);
    void forget();
    const std::optional<backend::Record> &remembered() const { return m_party; }

Q_SIGNALS:
    // A party was remembered or forgotten.
    void changed();

private:
    QTimer m_timer;
    std::optional<backend::Record> m_party;
};

} // namespace sorvik::parties
