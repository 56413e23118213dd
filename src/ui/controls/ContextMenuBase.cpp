/*
 * Finds the item a menu belongs to by walking up its QObject parents, starting above the menu
 * itself.
 */
#include "ui/controls/ContextMenuBase.h"

#include <QQuickItem>

namespace tarvelo {

ContextMenuBase::ContextMenuBase(QObject *parent) : QObject(parent) {}

QQuickItem *ContextMenuBase::hostItem() const
{
    for (QObject *at = parent(); at; at = at->parent())
        if (auto *item = qobject_cast<QQuickItem *>(at))
            return item;
    return nullptr;
}

} // namespace tarvelo
