#pragma once

#include <QtGlobal>

namespace sorvik::documents {

// Whether an editor's lines are work that leaving would lose: a new
// document's as soon as it has one (an imported bill from the start); a
// stored document's once they were added to, changed or removed. The
// editor hands `unsaved` to its leave guard (shared/desktop/leave_guard.h).
class DocumentEditorLines
{
public:
    void edited() { m_edited = true; }
    bool unsaved(bool stored, qsizetype count) const { return stored ? m_edited : count > 0; }

private:
    bool m_edited = false;
};

} // namespace sorvik::documents
