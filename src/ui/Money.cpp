/*
 * Forwards typed text to sanitizeMoneyInput() and adds no rules itself.
 */
#include "ui/Money.h"

#include "ui/MoneyFormatting.h"

namespace tarvelo {

QString Money::sanitize(const QString &text) const
{
    return sanitizeMoneyInput(text);
}

} // namespace tarvelo
