/*
 * Asks for confirmation before a staff member is removed and turns the answer into a bool. The
 * dialog only reports accept or reject; confirmStaffRemoval() shows it through the navigator and
 * waits, and the removal itself is left to the caller.
 */
#include "features/staff/remove_staff_dialog.h"

#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik::staff {

using namespace Qt::StringLiterals;

RemoveStaffDialog::RemoveStaffDialog(const QString &name, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"removeStaffDialog"_s);
    setWindowTitle(u"Remove Staff?"_s);
    setModal(true);
    auto *heading = new QLabel(u"Remove Staff?"_s, this);
    theme::setRole(heading, "confirmDialogHeading");
    auto *body = new QLabel(u"Delete "_s + name + u"?"_s, this);
    body->setObjectName(u"removeStaffText"_s);
    body->setWordWrap(true);
    auto *cancel = new QPushButton(u"CANCEL"_s, this);
    cancel->setObjectName(u"cancelRemoveButton"_s);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *remove = new QPushButton(u"DELETE"_s, this);
    remove->setObjectName(u"confirmRemoveButton"_s);
    theme::setRole(remove, "removeStaffDialogRemove");
    connect(remove, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(remove);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(body);
    layout->addLayout(buttons);
}

// The name is taken by value, so the coroutine owns its copy and does not depend on the caller's
// string.
QCoro::Task<bool> confirmStaffRemoval(QString name)
{
    auto *dialog = new RemoveStaffDialog(name);
    auto showing = Navigator::instance().showDialog(dialog);
    const QVariant answer = co_await showing;
    // The type is tested as well as the value: an empty answer, or one of another type such as an
    // int, counts as a refusal.
    co_return answer.typeId() == QMetaType::Bool &&answer.toBool();
}

} // namespace sorvik::staff
