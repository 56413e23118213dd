/*
 * Supplies the parts of a list model that need no row type, working through the subclass's
 * count(), keyAt() and meta-object.
 */
#include "ui/screen/RecordListModel.h"

#include <QMetaEnum>

#include <cctype>

namespace tarvelo {

int RecordListModelBase::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QHash<int, QByteArray> RecordListModelBase::roleNames() const
{
    QHash<int, QByteArray> names { { KeyRole, QByteArrayLiteral("key") } };
    const QMetaObject *meta = metaObject();
    // metaObject() is virtual, so this finds the enum the subclass registered with Q_ENUM; without
    // one, only "key" is served.
    const int enumIndex = meta->indexOfEnumerator("Role");
    if (enumIndex < 0)
        return names;
    const QMetaEnum roles = meta->enumerator(enumIndex);
    for (int i = 0; i < roles.keyCount(); ++i) {
        QByteArray name(roles.key(i));
        name[0] = char(std::tolower(static_cast<unsigned char>(name[0])));
        names.insert(roles.value(i), name);
    }
    return names;
}

// Scans from the top, so the cost grows with the row count.
int RecordListModelBase::indexOfKey(const QString &key) const
{
    for (int row = 0, rows = count(); row < rows; ++row)
        if (keyAt(row) == key)
            return row;
    return -1;
}

} // namespace tarvelo
