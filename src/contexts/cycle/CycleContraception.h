#pragma once

#include "model/contexts/cycle/CycleContraceptiveKind.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace tarvelo {

/// What the contraception card shows and writes for each method.
namespace CycleContraception {

/// The value of a pill intake mark.
inline constexpr QLatin1StringView pillValue { "pill" };

/// "Таблетки (каждый день)", …; "Не использую" for none.
[[nodiscard]] QString methodTitle(CycleContraceptiveKind kind);
/// The method's advice line; empty for none.
[[nodiscard]] QString advice(CycleContraceptiveKind kind);
/// The method's title, " · " and the intake time: "Таблетки (каждый день) · 21:00".
[[nodiscard]] QString subtitle(CycleContraceptiveKind kind, const QString &timeText);

/// The two state chips of a patch or a ring, in order; none for the other methods.
[[nodiscard]] QStringList chips(CycleContraceptiveKind kind);
/// The mark a chip writes: the first chip's value for the first chip, the second's for any other.
[[nodiscard]] QString chipValue(CycleContraceptiveKind kind, const QString &chip);
/// The chips shown selected for the day's contraception marks; other values are ignored.
[[nodiscard]] QSet<QString> selectedChips(CycleContraceptiveKind kind, const QSet<QString> &marks);

} // namespace CycleContraception

} // namespace tarvelo
