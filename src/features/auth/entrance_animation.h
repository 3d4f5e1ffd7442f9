#pragma once

class QWidget;

namespace sorvik {

// The sign-in and sign-up entrance: the column fades in and slides up by a
// few pixels over 800 ms with an ease-out curve, once.
void playEntrance(QWidget *column);

} // namespace sorvik
