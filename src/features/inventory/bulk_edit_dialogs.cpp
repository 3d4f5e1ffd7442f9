/*
 * Builds the widgets for a bulk edit and waits for the user's answer in coroutines. The two
 * dialogs share bulkDialogFrame(), fill the body layout it hands back, and read the result through
 * bulkDialogAccepted(). The actions sheet has no frame: each button closes it with a setter kind
 * carried as an int. Dismissal comes back as nullopt, or as false from the preview, so a caller
 * can tell it from an answer.
 */
#include "features/inventory/bulk_edit_dialogs.h"

#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace sorvik::inventory {

namespace {

// Title, body and the two buttons; the body goes between.
QDialog *bulkDialogFrame(
    const QString &name, const QString &title, const QString &confirmText, QVBoxLayout *&body)
{
    // Made without a parent here; the callers pass the finished dialog to Navigator::showDialog().
    auto *dialog = new QDialog;
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    auto *heading = new QLabel(title, dialog);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    theme::setRole(heading, "confirmDialogHeading");
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("dialogCancelButton"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *confirm = new QPushButton(confirmText, dialog);
    confirm->setObjectName(QStringLiteral("dialogConfirmButton"));
    confirm->setDefault(true);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);

    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(heading);
    // Handed back through the reference and already placed between heading and buttons, so callers
    // add widgets without disturbing the order.
    body = new QVBoxLayout;
    layout->addLayout(body);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    return dialog;
}

bool bulkDialogAccepted(const QVariant &result)
{
    // The type is checked as well as the value, so a result that is not a bool, such as an int 1,
    // does not count as accepted.
    return result.typeId() == QMetaType::Bool && result.toBool();
}

} // namespace

QCoro::Task<std::optional<QString>> askBulkValue(BulkSetterKind kind, int count)
{
    const BulkSetter &setter = bulkSetter(kind);
    QVBoxLayout *body = nullptr;
    QDialog *dialog
        = bulkDialogFrame(QStringLiteral("bulkValueDialog"), setter.dialogTitle, setter.confirmText, body);
    auto *label = new QLabel(setter.fieldLabel.arg(count), dialog);
    auto *row = new QHBoxLayout;
    if (!setter.prefix.isEmpty())
        row->addWidget(new QLabel(setter.prefix, dialog));
    auto *field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("bulkValueField"));
    row->addWidget(field, 1);
    body->addWidget(label);
    body->addLayout(row);
    // Enter in the field accepts the dialog just as the confirm button does.
    QObject::connect(field, &QLineEdit::returnPressed, dialog, &QDialog::accept);
    // A zero timer fires once control is back in the event loop, after the dialog has been handed
    // to the navigator. With the field as context, the call is dropped if the field is destroyed
    // first.
    if (setter.focusAtOnce)
        QTimer::singleShot(0, field, [field] { field->setFocus(); });

    // Kept outside the dialog, which goes when it closes.
    auto typed = std::make_shared<QString>();
    // The string starts empty like the field, so following changes is enough to keep the two
    // equal.
    QObject::connect(field, &QLineEdit::textChanged, dialog, [typed](const QString &text) { *typed = text; });
    const QVariant result = co_await Navigator::instance().showDialog(dialog);
    if (!bulkDialogAccepted(result))
        co_return std::nullopt;
    // Confirming an untouched field returns an empty string, which differs from the nullopt of a
    // cancelled dialog.
    co_return QString(*typed);
}

QCoro::Task<bool> confirmBulkPreview(QString title, QString text, QStringList lines)
{
    QVBoxLayout *body = nullptr;
    QDialog *dialog
        = bulkDialogFrame(QStringLiteral("bulkPreviewDialog"), title, QStringLiteral("Apply"), body);
    auto *sentence = new QLabel(text, dialog);
    sentence->setObjectName(QStringLiteral("previewText"));
    sentence->setWordWrap(true);
    // One label holds the whole list, one entry to a line.
    auto *list = new QLabel(lines.join(QLatin1Char('\n')), dialog);
    list->setObjectName(QStringLiteral("previewLines"));
    list->setWordWrap(true);
    body->addWidget(sentence);
    body->addWidget(list);
    const QVariant result = co_await Navigator::instance().showDialog(dialog);
    co_return bulkDialogAccepted(result);
}

QCoro::Task<std::optional<BulkSetterKind>> showBulkActionsSheet()
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("bulkActionsSheet"));
    sheet->setMinimumWidth(320);
    auto *layout = new QVBoxLayout(sheet);
    const QList<QPair<QString, BulkSetterKind>> entries {
        { QStringLiteral("Set GST"), BulkSetterKind::Gst },
        { QStringLiteral("Set HSN"), BulkSetterKind::Hsn },
        { QStringLiteral("Set MRP"), BulkSetterKind::Mrp },
        { QStringLiteral("Set Minimum Stock"), BulkSetterKind::MinimumStock },
    };
    for (const auto &[text, kind] : entries) {
        auto *button = new QPushButton(text, sheet);
        button->setObjectName(text);
        theme::setRole(button, "productOptionAction");
        // The kind travels as an int because the check after the wait accepts just QMetaType::Int;
        // change the two together.
        QObject::connect(button, &QPushButton::clicked, sheet,
            [sheet, chosen = int(kind)] { Navigator::instance().pop(sheet, chosen); });
        layout->addWidget(button);
    }
    const QVariant result = co_await Navigator::instance().showBottomSheet(sheet);
    // A sheet closed without a choice does not carry an int and ends here.
    if (result.typeId() != QMetaType::Int)
        co_return std::nullopt;
    co_return BulkSetterKind(result.toInt());
}

} // namespace sorvik::inventory
