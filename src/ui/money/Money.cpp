/*
 * Hands QML text straight to sanitizeMoneyInput() and returns its result.
 */
#include "ui/money/Money.h"

#include "ui/money/MoneyFormatting.h"

namespace tarvelo {

QString Money::sanitize(const QString &text) const
{
    return sanitizeMoneyInput(text);
}

} // namespace tarvelo
