#pragma once

#include <QObject>
#include <QQuickItem> // whole: the meta-object of a Q_INVOKABLE returning it needs its size
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// What ContextMenu (ContextMenu.qml) builds on: a plain object that knows the item it is
/// declared in, so that its popup, made only when the menu first opens, is shown there.
class ContextMenuBase : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ContextMenuBase(QObject *parent = nullptr);

    /// The nearest item among the objects that hold this one; null when none is an item.
    [[nodiscard]] Q_INVOKABLE QQuickItem *hostItem() const;
};

} // namespace tarvelo
