#pragma once

#include "platform/Decimal.h"

#include <QString>

namespace tarvelo {

/// The space between digit groups and before "₽": a no-break space, so that a line never
/// breaks inside an amount.
inline constexpr char16_t moneySpace = u'\u00A0';

/// Display text of an amount: "12 500 ₽", "-12 500,25 ₽", "0,00 ₽", every space a moneySpace.
///
/// Independent of the machine's locale: groups of three integer digits separated by moneySpace
/// (from four digits on), "," as decimal separator, "-" as minus, half-even rounding. With
/// `roundMoney` the text has no fraction; otherwise it has exactly two fraction digits when
/// the amount has any fractional part, none when it is whole.
[[nodiscard]] QString formatMoney(const Decimal &amount, bool roundMoney);

/// formatMoney with the shared settings store's roundMoney.
[[nodiscard]] QString formatMoney(const Decimal &amount);

/// Text put into a money field when an existing amount is edited: no grouping, no currency
/// sign, "," as separator, at most two fraction digits (half-even): "1234,5", "0,12".
[[nodiscard]] QString formatMoneyForEditing(const Decimal &amount);

/// Cleans what the user typed into a money field: keeps digits (other scripts' decimal digits
/// become ASCII), turns the first "." or "," into "," and drops later ones, keeps at most two
/// digits after it and drops everything else (signs, spaces, letters, "₽").
[[nodiscard]] QString sanitizeMoneyInput(const QString &text);

} // namespace tarvelo
