/*
 * Builds three popups and waits for each in a coroutine: the export menu, a category list and a
 * date range form. Each hands its widget to the Navigator and turns the QVariant that comes back
 * into a typed answer, or into nothing when no choice was made. The menu and the category list pop
 * themselves with an int, while the date form closes through accept and reject and keeps its dates
 * in storage of its own. They share no state; which picker follows the menu is up to the caller.
 */
#include "features/inventory/product_export_sheet.h"

#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/shown_as_written.h"

#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include <memory>

namespace sorvik::inventory {

// A click pops the sheet with the entry's enum value as an int, and that int resumes the
// coroutine: "Category Wise" pops 2, which becomes ExportChoice::Category.
QCoro::Task<std::optional<ExportChoice>> showExportSheet()
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("exportSheet"));
    sheet->setMinimumWidth(360);
    auto *layout = new QVBoxLayout(sheet);
    auto *title = new QLabel(QStringLiteral("Export Inventory"), sheet);
    theme::setRole(title, "sectionTitle");
    layout->addWidget(title);
    struct Entry
    {
        QString glyph;
        QString text;
        QString name;
        ExportChoice choice;
        const char *tone;
    };
    const QList<Entry> entries {
        { QStringLiteral("\u25A4"), QStringLiteral("Export All Inventory"), QStringLiteral("exportAllAction"),
            ExportChoice::All, "success" },
        { QStringLiteral("\u26A0"), QStringLiteral("Low Stock"), QStringLiteral("exportLowStockAction"),
            ExportChoice::LowStock, "danger" },
        { QStringLiteral("\u25A6"), QStringLiteral("Category Wise"), QStringLiteral("exportCategoryAction"),
            ExportChoice::Category, "info" },
        { QStringLiteral("\u25F7"),
            QStringLiteral("Selected Date (To & From)\nExport items added in a specific timeframe"),
            QStringLiteral("exportDateRangeAction"), ExportChoice::DateRange, "warning" },
    };
    for (const Entry &entry : entries) {
        auto *button
            = new QPushButton(ui::shownAsWritten(entry.glyph + QStringLiteral("  ") + entry.text), sheet);
        button->setObjectName(entry.name);
        theme::setRole(button, "exportChoice");
        button->setProperty("tone", QLatin1String(entry.tone));
        // The click handler captures this copy by value, so it does not depend on the loop's
        // reference.
        const ExportChoice choice = entry.choice;
        QObject::connect(button, &QPushButton::clicked, sheet,
            [sheet, choice] { Navigator::instance().pop(sheet, int(choice)); });
        layout->addWidget(button);
    }
    const QVariant result = co_await Navigator::instance().showBottomSheet(sheet);
    // The type test matters because toInt on an empty QVariant gives 0, which is
    // ExportChoice::All: without it, dismissing the sheet would start a full export.
    if (result.typeId() != QMetaType::Int)
        co_return std::nullopt;
    co_return ExportChoice(result.toInt());
}

// Takes the list by value because it is read again after the wait, when a caller's temporary could
// be gone.
QCoro::Task<std::optional<QString>> pickExportCategory(QStringList categories)
{
    auto *dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("exportCategoryDialog"));
    dialog->setWindowTitle(QStringLiteral("Select Category"));
    auto *layout = new QVBoxLayout(dialog);
    auto *title = new QLabel(QStringLiteral("Select Category"), dialog);
    theme::setRole(title, "confirmDialogHeading");
    layout->addWidget(title);
    // One view over the categories; a tap chooses one.
    auto *list = new QListView(dialog);
    list->setObjectName(QStringLiteral("exportCategoryList"));
    // A view does not own its model, so the list is made the model's parent and the two are
    // deleted together.
    list->setModel(new QStringListModel(categories, list));
    // QStringListModel items are editable by default; without this a double click would open a
    // text editor in the row.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    theme::setRole(list, "exportCategoryList");
    QObject::connect(list, &QListView::clicked, dialog,
        [dialog](const QModelIndex &index) { Navigator::instance().pop(dialog, index.row()); });
    layout->addWidget(list);
    const QVariant result = co_await Navigator::instance().showDialog(dialog);
    // The popped value is a row number, so it is checked before at() uses it: with three
    // categories only 0 to 2 pass.
    if (result.typeId() != QMetaType::Int || result.toInt() < 0 || result.toInt() >= categories.size())
        co_return std::nullopt;
    co_return categories.at(result.toInt());
}

QCoro::Task<std::optional<std::pair<QDate, QDate>>> pickExportDateRange()
{
    const QDate today = QDate::currentDate();
    const QDate earliest(2020, 1, 1);
    auto *dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("exportRangeDialog"));
    dialog->setWindowTitle(QStringLiteral("Select Date Range"));
    const auto dayField = [&](const QString &name) {
        auto *field = new QDateEdit(today, dialog);
        field->setObjectName(name);
        field->setCalendarPopup(true);
        // Both fields start at today, the upper limit, so at first the days can only be moved
        // back.
        field->setDateRange(earliest, today);
        field->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return field;
    };
    QDateEdit *from = dayField(QStringLiteral("rangeFromField"));
    QDateEdit *to = dayField(QStringLiteral("rangeToField"));
    // The last day never comes before the first.
    QObject::connect(from, &QDateEdit::dateChanged, to, [to](QDate day) { to->setMinimumDate(day); });
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("From"), from);
    form->addRow(QStringLiteral("To"), to);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("dialogCancelButton"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("dialogConfirmButton"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Kept outside the dialog, which goes when it closes.
    auto chosen = std::make_shared<std::pair<QDate, QDate>>(today, today);
    // These handlers run only on a change, so the pair starts as today and today, matching the
    // untouched fields when OK is pressed at once.
    QObject::connect(from, &QDateEdit::dateChanged, dialog, [chosen](QDate day) { chosen->first = day; });
    // Also catches the moves the minimum date forces on this field: with To at 5 March, setting
    // From to 10 March pushes To to 10 March, and the pair follows.
    QObject::connect(to, &QDateEdit::dateChanged, dialog, [chosen](QDate day) { chosen->second = day; });
    const QVariant result = co_await Navigator::instance().showDialog(dialog);
    // Only a true bool counts as OK; any other result discards the dates already stored in the
    // pair.
    if (result.typeId() != QMetaType::Bool || !result.toBool())
        co_return std::nullopt;
    co_return std::pair<QDate, QDate>(*chosen);
}

} // namespace sorvik::inventory
