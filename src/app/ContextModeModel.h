#pragma once

#include "contexts/common/ContextFrame.h"

#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// The shell's context frame: the frame's rules and requests plus the context's own view,
/// which only the router knows.
class ContextModeModel : public ContextFrame {
    Q_OBJECT
    QML_ELEMENT

    /// The context's own view.
    Q_PROPERTY(QUrl contextView READ contextView NOTIFY contextViewChanged)

public:
    explicit ContextModeModel(QObject *parent = nullptr);
    /// A frame reading the time from `clock` (tests).
    ContextModeModel(AppContextID context, AppTab tab, const Clock &clock, QObject *parent = nullptr);

    [[nodiscard]] QUrl contextView() const;

signals:
    void contextViewChanged();
};

} // namespace tarvelo
