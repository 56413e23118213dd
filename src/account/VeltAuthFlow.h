#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// Why the sign-in sheet was opened. In QML: `VeltAuthFlow.Login`, `VeltAuthFlow.SwitchAccount`.
namespace VeltAuthFlow {
Q_NAMESPACE
QML_ELEMENT

enum Value {
    /// Sign in; without saved accounts the sheet goes straight to the web page.
    Login,
    /// Change account; the sheet always opens on the saved accounts, even when there are none.
    SwitchAccount,
};
Q_ENUM_NS(Value)

} // namespace VeltAuthFlow

} // namespace tarvelo
