/*
 * Keeps one record until a single-shot timer or a caller clears it; listeners read `remembered()`
 * again on `changed`.
 */
#include "features/parties/party_undo_window.h"

namespace sorvik::parties {

PartyUndoWindow::PartyUndoWindow(std::chrono::milliseconds window, QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(window);
    connect(&m_timer, &QTimer::timeout, this, &PartyUndoWindow::forget);
}

void PartyUndoWindow::setWindow(std::chrono::milliseconds window)
{
    m_timer.setInterval(window);
}

std::chrono::milliseconds PartyUndoWindow::window() const
{
    return m_timer.intervalAsDuration();
}

void PartyUndoWindow::remember(const backend::Record &party)
{
    // Replaces any party still held; starting a running timer begins its interval anew.
    m_party = party;
    m_timer.start();
    Q_EMIT changed();
}

void PartyUndoWindow::forget()
{
    m_timer.stop();
    // Nothing held means nothing changed, so no signal goes out.
    if (!m_party)
        return;
    m_party.reset();
    Q_EMIT changed();
}

} // namespace sorvik::parties
