/*
 * Builds the rows and cards of the settings tabs as widgets that hold no settings themselves: an
 * editor is filled from the value passed in and reports changes through the caller's callback. The
 * starting value is set before the signal is connected, so building a page reports nothing as a
 * change. A number box reads its text twice with the same limits, first for the message and then
 * for the value. The returned widgets have no parent, so the caller must put them in a layout or
 * own them.
 */
#include "features/settings/settings_fields.h"

#include "core/number_format.h"
#include "core/number_reader.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/toggle_switch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sorvik::settings::fields {

namespace {

QLabel *boldLabel(const QString &text)
{
    auto *label = new QLabel(text);
    theme::setRole(label, "strongText");
    return label;
}

// The layout makes the label and the editor children of the box, so they are deleted with it.
// numberField relies on this layout being vertical to put its message under the editor.
QWidget *labelled(const QString &label, QWidget *editor)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(6);
    layout->addWidget(boldLabel(label));
    layout->addWidget(editor);
    return box;
}

} // namespace

QWidget *sectionHeader(const QString &title, const QString &icon)
{
    auto *header = new QWidget;
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 16, 0, 6);
    auto *mark = new QLabel;
    mark->setObjectName(QStringLiteral("sectionIcon"));
    mark->setProperty("icon", icon);
    mark->setPixmap(QIcon(QStringLiteral(":/images/settings_section_%1.svg").arg(icon)).pixmap(20, 20));
    layout->addWidget(mark);
    auto *text = new QLabel(title);
    text->setObjectName(QStringLiteral("sectionHeader"));
    theme::setRole(text, "settingsFieldsText");
    layout->addWidget(text, 1);
    return header;
}

// `rows` must not be null, as it is written without a check. The layout belongs to the frame, so
// the pointer is good only while the card lives.
QFrame *card(QVBoxLayout **rows)
{
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("settingsCard"));
    theme::setRole(frame, "settingsCard");
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    *rows = layout;
    return frame;
}

QWidget *switchRow(const QString &title, const QString &subtitle, bool value,
    std::function<void(bool)> onChange, const QString &objectName)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(boldLabel(title));
    auto *sub = new QLabel(subtitle);
    theme::setRole(sub, "mutedCaption");
    texts->addWidget(sub);
    // The stretch gives the texts all spare width, which pushes the switch to the right edge.
    layout->addLayout(texts, 1);
    auto *toggle = new ui::ToggleSwitch;
    toggle->setObjectName(objectName);
    // The title is a separate label, so without this a screen reader would have no name for the
    // switch.
    toggle->setAccessibleName(title);
    toggle->setChecked(value);
    theme::setRole(toggle, "settingsToggle");
    QObject::connect(toggle, &QCheckBox::toggled, toggle, [onChange](bool on) { onChange(on); });
    layout->addWidget(toggle);
    return row;
}

QWidget *textField(const QString &label, const QString &hint, const QString &value,
    std::function<void(QString)> onChange, const QString &objectName, int lines)
{
    if (lines > 1) {
        auto *edit = new QPlainTextEdit;
        edit->setObjectName(objectName);
        edit->setPlaceholderText(hint);
        edit->setPlainText(value);
        // Tab moves on to the next editor instead of putting a tab character into the stored text.
        edit->setTabChangesFocus(true);
        // Room for the asked number of lines plus 24 pixels: 3 lines at a line spacing of 16 give
        // 16 + 48 + 8 = 72.
        edit->setFixedHeight(16 + lines * edit->fontMetrics().lineSpacing() + 8);
        // This signal carries no text, unlike QLineEdit's, so the handler reads it back from the
        // box.
        QObject::connect(
            edit, &QPlainTextEdit::textChanged, edit, [edit, onChange] { onChange(edit->toPlainText()); });
        return labelled(label, edit);
    }
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setPlaceholderText(hint);
    edit->setText(value);
    edit->setMinimumHeight(36);
    QObject::connect(
        edit, &QLineEdit::textChanged, edit, [onChange](const QString &text) { onChange(text); });
    return labelled(label, edit);
}

std::optional<double> readNumberField(const QString &text, bool whole)
{
    NumberField field;
    field.name = QStringLiteral("Value");
    // Must equal the minimum in numberFieldProblem. If this one were stricter, a box would show no
    // problem and still quietly keep the old value.
    field.minimum = Decimal::fromInt(-1000000000);
    const NumberReading read = readNumber(text, field);
    if (!read.ok())
        return std::nullopt;
    double value = read.value->toStored();
    // Cut after the range check: 12.9 is stored as 12 and -12.9 as -12, while the box goes on
    // showing what was typed.
    if (whole)
        value = std::trunc(value);
    return value;
}

QString numberFieldProblem(const QString &label, const QString &text)
{
    NumberField field;
    field.name = label;
    field.minimum = Decimal::fromInt(-1000000000);
    return readNumber(text, field).error;
}

QString numberFieldText(double value)
{
    return fmt::plainDecimal(value);
}

QWidget *numberField(const QString &label, const QString &hint, double value, bool whole,
    std::function<void(double)> onChange, const QString &objectName, std::function<void(QString)> onProblem)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setPlaceholderText(hint);
    edit->setText(numberFieldText(value));
    edit->setMinimumHeight(36);
    QWidget *box = labelled(label, edit);
    auto *problem = new QLabel(box);
    problem->setObjectName(objectName + QStringLiteral(".problem"));
    theme::setRole(problem, "dangerText");
    problem->hide();
    box->layout()->addWidget(problem);
    // Runs on each keystroke and keeps copies of the arguments, which are gone by then. Typing 12
    // and then x stores 1, then 12; "12x" is refused, so 12 stays stored.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [=](const QString &text) {
        const QString refused = numberFieldProblem(label, text);
        problem->setText(refused);
        problem->setVisible(!refused.isEmpty());
        edit->setToolTip(refused);
        // Called with an empty text too, so that the caller can drop a problem it noted earlier.
        if (onProblem)
            onProblem(refused);
        if (!refused.isEmpty())
            return;
        if (const std::optional<double> read = readNumberField(text, whole))
            onChange(*read);
    });
    return box;
}

QWidget *dropdown(const QString &label, const QString &value, const QStringList &choices,
    std::function<void(QString)> onChange, const QString &objectName)
{
    auto *box = new QComboBox;
    box->setObjectName(objectName);
    box->addItems(choices);
    // An unknown value has index -1, which becomes 0: with choices A and B, a stored C shows A.
    // Picking A then does replace C, because `activated` fires even when the shown entry is picked
    // again.
    box->setCurrentIndex(std::max(0, int(choices.indexOf(value))));
    box->setMinimumHeight(36);
    // Only a pick changes the setting: a stored value outside the choices stays.
    QObject::connect(box, &QComboBox::activated, box, [box, onChange](int) { onChange(box->currentText()); });
    return labelled(label, box);
}

} // namespace sorvik::settings::fields
