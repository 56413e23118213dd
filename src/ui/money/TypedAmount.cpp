/*
 * Reads typed text into a Decimal by sorting its digits into an integer and a fraction part, then
 * rebuilding them in the plain form with "." for Decimal::parse(). OpenedAmount puts a comparison
 * with the opening text before that parser.
 */
#include "ui/money/TypedAmount.h"

#include "ui/money/MoneyFormatting.h"

namespace tarvelo {

namespace {

// A trillion roubles is beyond any household figure and far inside Decimal's range.
constexpr int maxIntegerDigits = 12;
constexpr int maxFractionDigits = 2;

} // namespace

std::optional<Decimal> parseTypedAmount(const QString &text)
{
    QString integer;
    QString fraction;
    bool separatorSeen = false;
    for (const QChar c : text) {
        // What the app shows (no-break spaces) reads back, typed or pasted.
        if (c == u' ' || c == u'\u00A0' || c == u'\u202F')
            continue;
        if (c == u',' || c == u'.') {
            if (separatorSeen)
                return std::nullopt;
            separatorSeen = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        (separatorSeen ? fraction : integer).append(c);
    }
    if (integer.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // Leading zeros go before the length check so that they do not use up the twelve digits. The
    // last one stays, so "000" reads as 0.
    while (integer.size() > 1 && integer.startsWith(u'0'))
        integer.remove(0, 1);
    // A third fraction digit is refused, not rounded, so "1.500" is no amount.
    if (integer.size() > maxIntegerDigits || fraction.size() > maxFractionDigits)
        return std::nullopt;
    QString plain = integer.isEmpty() ? QStringLiteral("0") : integer;
    if (!fraction.isEmpty())
        plain += u'.' + fraction;
    return Decimal::parse(plain);
}

OpenedAmount::OpenedAmount(const std::optional<Decimal> &stored)
    : m_opened(true), m_stored(stored), m_text(stored ? formatMoneyForEditing(*stored) : QString())
{
}

std::optional<Decimal> OpenedAmount::read(const QString &typed) const
{
    // A stored 10.3333 opens as "10,33", and that text gives back 10.3333. Only the text is
    // compared, so typing "10,33" again after an edit also restores the stored amount.
    if (m_opened && typed == m_text)
        return m_stored;
    return parseTypedAmount(typed);
}

} // namespace tarvelo
