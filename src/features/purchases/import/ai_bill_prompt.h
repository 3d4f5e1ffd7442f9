#pragma once

#include <QString>

namespace sorvik::purchases {

// The model that reads purchase documents.
inline const QString kAiBillModel = QStringLiteral("gemini-2.5-flash");

// The instruction sent before the document: the reply format the reply
// reader expects. Its text is part of the protocol; change both together.
QString aiBillPrompt();

} // namespace sorvik::purchases
