#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QStringList>

#include <initializer_list>

namespace sorvik::records {

// Rows of one set of keys, made by filling a copy of a blank row: a row built
// key by key costs twice as much, as each insert searches the sorted keys and
// grows the row's storage again. For the rows a save writes many of.
class FixedKeys
{
public:
    explicit FixedKeys(const QStringList &keys);

    // The row holding `values`, given in the order of the keys. An undefined
    // value leaves its key out, as QJsonObject::insert does.
    QJsonObject row(std::initializer_list<QJsonValue> values) const;

private:
    QStringList m_keys;
    QJsonObject m_blank; // every key, each value null
    QList<qsizetype> m_placeOf; // for each key given, its place in the row
};

} // namespace sorvik::records
