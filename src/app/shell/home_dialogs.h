#pragma once

#include <QDialog>

namespace sorvik {

// "No Other Users": told when "Switch User" finds no staff but owners.
class NoOtherUsersDialog : public QDialog
{
    Q_OBJECT
public:
    explicit NoOtherUsersDialog(QWidget *parent = nullptr);
};

} // namespace sorvik
