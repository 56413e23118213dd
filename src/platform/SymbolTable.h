#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvelo {

/// Maps the system symbol names the screens use ("plus.circle.fill", "wifi.slash", ...) to the
/// vendored SVG icons under resources/icons. Screens name a symbol only by its system name.
namespace SymbolTable {

/// Resource path of the icon for a symbol name (":/Tarvelo/resources/icons/plus.svg");
/// nothing for a name the table does not know.
[[nodiscard]] std::optional<QString> resourcePath(const QString &symbolName);
/// Every symbol name the table knows, sorted.
[[nodiscard]] QStringList names();

} // namespace SymbolTable

} // namespace tarvelo
