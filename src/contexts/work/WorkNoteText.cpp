/*
 * Encodes and decodes free text, splits key=value notes and reads small integers. Encoding turns
 * ";", "=" and "%" into escapes, so an encoded value passes whole through the splitters, which cut
 * at the bare signs; they decode nothing, so a value taken from the map still has to be decoded.
 * Both splitters return views into the caller's text, which must therefore outlive the map.
 * Malformed input gives an empty optional or a skipped part, and percentDecodedOrRaw falls back to
 * its input.
 */
#include "contexts/work/WorkNoteText.h"

#include <QByteArray>
#include <QChar>
#include <QStringDecoder>
#include <limits>
#include <utility>

namespace tarvelo::WorkNoteText {

namespace {

// Decides by Unicode category, so Cyrillic words stay readable in the note, while spaces,
// punctuation, symbols and control characters fall to the default and are escaped.
bool keptUnencoded(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

// Takes both letter cases, although percentEncode writes upper case; -1 marks a character that is
// no hexadecimal digit.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

QString percentEncode(const QString &text)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // A code point: a surrogate pair counts once, a lone surrogate as itself.
        qsizetype width = 1;
        char32_t codePoint = text[i].unicode();
        // The pair has to be joined before the category lookup and the UTF-8 conversion: U+1F334
        // is one symbol of four bytes, "%F0%9F%8C%B4", which its halves could not produce
        // separately.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        const QStringView unit = QStringView(text).mid(i, width);
        if (keptUnencoded(codePoint)) {
            out += unit;
        } else {
            for (const char byte : unit.toUtf8()) {
                // char may be signed; without the cast a byte above 0x7F could give a negative
                // index into the digits.
                const auto b = static_cast<unsigned char>(byte);
                out += QLatin1Char('%');
                out += QLatin1Char(digits[b >> 4]);
                out += QLatin1Char(digits[b & 0xF]);
            }
        }
        i += width;
    }
    return out;
}

std::optional<QString> percentDecode(QStringView encoded)
{
    // One pass into one buffer, each run of escapes decoded at once: a note of megabytes is
    // mostly short words between escapes. The text only shrinks: an escape is three
    // characters for a byte.
    QString decoded(encoded.size(), Qt::Uninitialized);
    QChar *out = decoded.data();
    // Stateless makes a run that ends inside a multi-byte character an error, instead of carrying
    // the open bytes over to the next run.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QByteArray bytes;
    for (qsizetype i = 0; i < encoded.size();) {
        if (encoded[i] != QLatin1Char('%')) {
            *out++ = encoded[i++];
            continue;
        }
        qsizetype end = i;
        bool ascii = true; // a space or a sign between words: no decoder needed
        while (end < encoded.size() && encoded[end] == QLatin1Char('%')) {
            // Both digits must lie inside the text: "%4" at the end fails, "%41" passes and gives
            // "A".
            if (end + 2 >= encoded.size())
                return std::nullopt;
            const int high = hexValue(encoded[end + 1]);
            if (high < 0 || hexValue(encoded[end + 2]) < 0)
                return std::nullopt;
            // A high digit below 8 means a byte under 0x80, which is a whole UTF-8 character by
            // itself; one larger byte sends the entire run to the decoder.
            ascii = ascii && high < 8;
            end += 3;
        }
        const auto byteAt = [&](qsizetype at) { return hexValue(encoded[at + 1]) * 16 + hexValue(encoded[at + 2]); };
        if (ascii) {
            for (; i < end; i += 3)
                *out++ = QChar(byteAt(i));
            continue;
        }
        bytes.resize((end - i) / 3);
        for (char *byte = bytes.data(); i < end; i += 3)
            *byte++ = static_cast<char>(byteAt(i));
        out = decoder.appendToBuffer(out, bytes);
        if (decoder.hasError())
            return std::nullopt;
    }
    // The buffer had the length of the input: "%D0%B0" reserves six characters and fills one, so
    // the unused tail is cut off here.
    decoded.truncate(out - decoded.constData());
    return decoded;
}

QString percentDecodedOrRaw(QStringView encoded)
{
    if (std::optional<QString> decoded = percentDecode(encoded))
        return *std::move(decoded);
    return encoded.toString();
}

QHash<QString, QStringView> pairs(QStringView text)
{
    QHash<QString, QStringView> out;
    for (const QStringView part : text.tokenize(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        qsizetype keyStart = 0;
        while (keyStart < part.size() && part[keyStart] == QLatin1Char('='))
            ++keyStart;
        // Only the first "=" after the key splits: in "==a=b=c" the key starts at 2, the separator
        // is at 3 and the value is "b=c".
        const qsizetype separator = part.indexOf(QLatin1Char('='), keyStart);
        if (separator < 0 || separator + 1 >= part.size())
            continue;
        out.insert(part.mid(keyStart, separator - keyStart).toString(), part.mid(separator + 1));
    }
    return out;
}

QHash<QString, QStringView> pairsBefore(QStringView text, QStringView freeTextKey)
{
    // The parts of `pairs`, found without a search past the free text's key.
    QHash<QString, QStringView> out;
    qsizetype equals = -1; // the first "=" at or after the key's start, -1 before the first search
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype keyStart = at;
        while (keyStart < text.size() && text[keyStart] == QLatin1Char('='))
            ++keyStart;
        // A sign found earlier is reused while it still lies ahead, so a row of parts without "="
        // does not repeat the search. In "x;a=1" the first round finds 3 and skips "x"; the second
        // starts at 2 and keeps 3.
        if (equals < keyStart) {
            equals = text.indexOf(QLatin1Char('='), keyStart);
            if (equals < 0)
                equals = text.size();
        }
        // A part without "=" is skipped.
        if (const qsizetype semicolon = text.sliced(keyStart, equals - keyStart).indexOf(QLatin1Char(';'));
            semicolon >= 0) {
            at = keyStart + semicolon + 1;
            continue;
        }
        if (equals == text.size())
            break;
        const qsizetype valueStart = equals + 1;
        if (valueStart == text.size())
            break;
        // Tested before the key, so an empty free text does not end the walk: in "note=;a=1" the
        // pair of "a" is still read.
        if (text[valueStart] == QLatin1Char(';')) {
            at = valueStart + 1; // an empty value
            continue;
        }
        const QStringView key = text.sliced(keyStart, equals - keyStart);
        if (key == freeTextKey)
            break;
        qsizetype end = text.indexOf(QLatin1Char(';'), valueStart);
        if (end < 0)
            end = text.size();
        out.insert(key.toString(), text.sliced(valueStart, end - valueStart));
        at = end + 1;
    }
    return out;
}

std::optional<int> wholeNumber(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (u - u'0');
        // Tested at each digit, so even a very long run cannot overflow the 64 bits. The extra 1
        // lets the magnitude of -2147483648 through; without the minus sign that number fails the
        // range check below.
        if (magnitude > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace tarvelo::WorkNoteText
