#pragma once

#include <QList>
#include <QString>

namespace tarvelo {

/// The rotating schedule typed as text, and back.
namespace workpattern {

/// The days of a typed pattern: "Р", "R", "1" and "W" are work days, "В", "V", "0", "O" and
/// "-" days off, in either case; every other character is skipped. Empty when none counts.
[[nodiscard]] QList<bool> parse(const QString &text);
/// One letter a day: "Р" for work, "В" for a day off.
[[nodiscard]] QString letters(const QList<bool> &pattern);

} // namespace workpattern
} // namespace tarvelo
