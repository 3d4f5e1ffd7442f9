/*
 * Maps route names to builder functions and calls the matching builder with the caller's argument.
 */
#include "shared/desktop/screen_routes.h"

#include <QDebug>
#include <QWidget>

namespace sorvik {

void ScreenRoutes::add(const QString &name, Builder builder)
{
    m_builders.insert(name, std::move(builder));
}

bool ScreenRoutes::contains(const QString &name) const
{
    return m_builders.contains(name);
}

QStringList ScreenRoutes::names() const
{
    QStringList names = m_builders.keys();
    // QHash returns its keys in no defined order.
    names.sort();
    return names;
}

QWidget *ScreenRoutes::build(const QString &name, const QVariant &argument) const
{
    const auto found = m_builders.constFind(name);
    if (found == m_builders.cend()) {
        qWarning().noquote() << "No screen registered for the route" << name;
        return nullptr;
    }
    // The builder runs anew on each call; the result is not kept here.
    return (*found)(argument);
}

} // namespace sorvik
