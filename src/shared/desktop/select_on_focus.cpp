#include "shared/desktop/select_on_focus.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

namespace sorvik::ui {

namespace {

class SelectAllOnFocusFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // After the event: the mouse press that gave the focus places the
        // cursor once focus-in is handled, which would undo the selection.
        auto *field = static_cast<QLineEdit *>(watched);
        QTimer::singleShot(0, field, [field] {
            if (field->hasFocus())
                field->selectAll();
        });
        return false;
    }
};

} // namespace

void selectAllOnFocus(QLineEdit *field)
{
    field->installEventFilter(new SelectAllOnFocusFilter(field));
}

} // namespace sorvik::ui
