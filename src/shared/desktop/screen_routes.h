#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

namespace sorvik {

// Screens that a feature opens without depending on the code that builds
// them (another feature, or the main window of the app). The app registers a
// builder for each name on the navigator; a feature asks by name.
namespace routes {

// HomeScreen, the main window's content after a company is chosen.
inline const QString kHome = QStringLiteral("/home");
// PinLoginScreen; argument: true when switching user.
inline const QString kPinLogin = QStringLiteral("/pin-login");
// AddItemScreen for a new product; it closes with true after a save.
inline const QString kAddItem = QStringLiteral("/add-item");

} // namespace routes

class ScreenRoutes
{
public:
    using Builder = std::function<QWidget *(const QVariant &argument)>;

    // A later builder for the same name replaces the earlier one.
    void add(const QString &name, Builder builder);
    bool contains(const QString &name) const;
    // A new screen for the navigator to own; null (with a warning) for a
    // name nothing registered.
    QWidget *build(const QString &name, const QVariant &argument = {}) const;

private:
    QHash<QString, Builder> m_builders;
};

} // namespace sorvik

using sorvik::ScreenRoutes;
