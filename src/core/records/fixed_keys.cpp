#include "core/records/fixed_keys.h"

#include <iterator>

namespace sorvik::records {

FixedKeys::FixedKeys(const QStringList &keys)
    : m_keys(keys)
{
    for (const QString &key : keys)
        m_blank.insert(key, QJsonValue(QJsonValue::Null));
    for (const QString &key : keys)
        m_placeOf.append(std::distance(m_blank.constBegin(), m_blank.constFind(key)));
}

QJsonObject FixedKeys::row(std::initializer_list<QJsonValue> values) const
{
    Q_ASSERT(qsizetype(values.size()) == m_keys.size());
    QJsonObject row = m_blank;
    const QJsonObject::iterator first = row.begin(); // the one copy of the blank
    QStringList leftOut;
    qsizetype i = 0;
    for (const QJsonValue &value : values) {
        // Assigning an undefined value would take its key out and move the
        // places after it: those keys go once every value is in.
        if (value.isUndefined())
            leftOut.append(m_keys.at(i));
        else
            *(first + m_placeOf.at(i)) = value;
        ++i;
    }
    for (const QString &key : std::as_const(leftOut))
        row.remove(key);
    return row;
}

} // namespace sorvik::records
