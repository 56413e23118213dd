#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace tarvelo {

/// The colour of a stored six-digit hex text ("3B82F6", "#3b82f6", surrounding blanks allowed).
/// Nothing for any other text: three or eight digits, a second "#", non-hex characters.
[[nodiscard]] std::optional<QColor> colorFromHex(const QString &text);

/// Six upper-case hex digits without "#". Channels are clamped to 0..1 and truncated to
/// eight bits, but a colour made from eight-bit channels always gives those channels back.
[[nodiscard]] QString hexString(const QColor &color);

} // namespace tarvelo
