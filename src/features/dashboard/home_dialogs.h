#pragma once

#include <QDialog>

namespace sorvik {

// "Exit App": through the navigator it resolves true on "Exit", false on
// "Cancel", and with nothing when dismissed otherwise.
class ExitAppDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ExitAppDialog(QWidget *parent = nullptr);
};

// "No Other Users": told when "Switch User" finds no staff but owners.
class NoOtherUsersDialog : public QDialog
{
    Q_OBJECT
public:
    explicit NoOtherUsersDialog(QWidget *parent = nullptr);
};

} // namespace sorvik
