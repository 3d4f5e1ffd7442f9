#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFrame;
class QVBoxLayout;
class QWidget;

// The builders every settings tab is made of. Editors carry the object name
// they are given, so tests and users find them by it.
namespace sorvik::settings::fields {

// The section's own green icon (an SVG of the resources, `icon` names it:
// "business" is ":/images/settings_section_business.svg") and a bold title
// opening a section.
QWidget *sectionHeader(const QString &title, const QString &icon);

// A white rounded card; add its rows to the returned layout.
QFrame *card(QVBoxLayout **rows);

// A switch row: bold title, grey subtitle, a check box drawn as a switch.
QWidget *switchRow(const QString &title, const QString &subtitle, bool value,
    std::function<void(bool)> onChange, const QString &objectName);

// A bold label over a text box showing `hint` while empty; every change is
// stored as typed. `lines` above 1 gives a taller box.
QWidget *textField(const QString &label, const QString &hint, const QString &value,
    std::function<void(QString)> onChange, const QString &objectName, int lines = 1);

// A one-line number box starting with the value written with at least one
// decimal. A change that reads as a number stores it; anything else keeps
// the last value (readNumberField), and the box shows the reader's message
// under it and hands it to `onProblem` ("" once the text reads again), so a
// save can refuse it by name.
QWidget *numberField(const QString &label, const QString &hint, double value, bool whole,
    std::function<void(double)> onChange, const QString &objectName,
    std::function<void(QString)> onProblem = {});

// A drop-down of the choices; a stored value outside them shows the first
// choice and stays stored until the user picks one.
QWidget *dropdown(const QString &label, const QString &value, const QStringList &choices,
    std::function<void(QString)> onChange, const QString &objectName);

// What a number box's text gives: the number (truncated toward zero for a
// whole-number setting), or none for text that is no finite number or is
// beyond the setting's range, which keeps the previous value.
std::optional<double> readNumberField(const QString &text, bool whole);

// The reader's message for text that is no number, naming the setting by
// its label; empty when the text reads.
QString numberFieldProblem(const QString &label, const QString &text);

// The initial text of a number box: 1 -> "1.0", 12.5 -> "12.5".
QString numberFieldText(double value);

} // namespace sorvik::settings::fields
