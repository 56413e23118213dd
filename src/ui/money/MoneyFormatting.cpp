/*
 * Turns amounts into text for display or editing, and filters typed text down to what a money
 * field may hold. Amounts are rounded first and laid out by plainText() afterwards, so the sign is
 * judged on the rounded value. The filter is a single pass that remembers whether a separator was
 * seen and how many digits followed it. The one-argument formatMoney() asks the settings store on
 * each call, so text made earlier does not follow a later change of the setting.
 */
#include "ui/money/MoneyFormatting.h"

#include "model/settings/AppSettingsStore.h"
#include "model/settings/FinanceSettings.h"

#include <QTextBoundaryFinder>

namespace tarvelo {

namespace {

/// Integer digits grouped by three with a no-break space, fraction after ",".
QString plainText(const Decimal &value, int fractionDigits, bool grouped)
{
    // The sign is left out until the end, or grouping would count it as a digit and put a space
    // after the minus of -100.
    QString text = value.abs().toString();
    QString integerPart = text;
    QString fractionPart;
    if (const qsizetype dot = text.indexOf(u'.'); dot >= 0) {
        integerPart = text.left(dot);
        fractionPart = text.mid(dot + 1);
    }
    // The digit count is a minimum: a shorter fraction is padded with zeros, a longer one is not
    // cut, which is why callers round beforehand.
    if (fractionPart.size() < fractionDigits)
        fractionPart += QString(fractionDigits - fractionPart.size(), u'0');

    QString result;
    if (grouped && integerPart.size() >= 4) {
        // The first group takes the odd digits: 12500 has a lead of 2 and gives "12" and "500".
        // For 125000 the lead is 0, and the check for an empty result avoids a leading space.
        const qsizetype lead = integerPart.size() % 3;
        result = integerPart.left(lead);
        for (qsizetype i = lead; i < integerPart.size(); i += 3) {
            if (!result.isEmpty())
                result += moneySpace;
            result += integerPart.mid(i, 3);
        }
    } else {
        result = integerPart;
    }
    if (!fractionPart.isEmpty())
        result += u',' + fractionPart;
    // A value that rounds to zero is shown without a sign.
    if (value.isNegative())
        result.prepend(u'-');
    return result;
}

} // namespace

QString formatMoney(const Decimal &amount, bool roundMoney)
{
    QString number;
    if (roundMoney) {
        number = plainText(amount.rounded(0, Decimal::Rounding::HalfEven), 0, true);
    } else {
        // Asked of the amount before rounding, so 0.001 still shows as "0,00" with its two places.
        const bool hasFraction = amount.fractionDigits() > 0;
        number = plainText(amount.rounded(2, Decimal::Rounding::HalfEven), hasFraction ? 2 : 0, true);
    }
    return number + moneySpace + u'\u20BD';
}

QString formatMoney(const Decimal &amount)
{
    return formatMoney(amount, AppSettingsStore::shared().finance().roundMoney());
}

QString formatMoneyForEditing(const Decimal &amount)
{
    return plainText(amount.rounded(2, Decimal::Rounding::HalfEven), 0, false);
}

QString sanitizeMoneyInput(const QString &text)
{
    QString result;
    bool pastSeparator = false;
    int fractionCount = 0;

    // Walking by grapheme keeps a combining mark with its base character, so the two are judged as
    // one.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = graphemes.toNextBoundary();
        if (end < 0)
            end = text.size();
        const QStringView cluster = QStringView(text).mid(start, end - start);
        start = end;

        if (cluster == u"." || cluster == u",") {
            if (!pastSeparator) {
                result += u',';
                pastSeparator = true;
            }
            continue;
        }
        // Some decimal digits lie beyond U+FFFF and take two code units, so the pair is joined
        // before its category is looked up.
        const char32_t first = cluster.size() >= 2 && cluster[0].isHighSurrogate() && cluster[1].isLowSurrogate()
            ? QChar::surrogateToUcs4(cluster[0], cluster[1])
            : cluster[0].unicode();
        if (QChar::category(first) != QChar::Number_DecimalDigit)
            continue; // signs, spaces, letters, fractions such as "½" and the rest
        const int digit = QChar::digitValue(first);
        if (digit < 0 || digit > 9)
            continue;
        // "12.345,6" becomes "12,34": the 5 and the 6 come after two fraction digits, and the
        // second separator is dropped.
        if (pastSeparator) {
            if (fractionCount >= 2)
                continue;
            ++fractionCount;
        }
        result += QChar(u'0' + digit);
    }
    return result;
}

} // namespace tarvelo
