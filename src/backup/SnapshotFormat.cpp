/*
 * Converts amounts, whole numbers and dates between their in-memory form and the text or JSON
 * values of a snapshot, and words a reading failure as a BackupError. The reading rules differ in
 * how they refuse: an unreadable amount becomes 0, an unreadable integer gives nothing, and an
 * unreadable date gives a SnapshotReadFailure. Date text passes through a cursor that checks its
 * shape, then range checks, then calendar arithmetic that yields milliseconds since 1970 UTC. No
 * state is kept between calls.
 */
#include "backup/SnapshotFormat.h"

#include "backup/JsonNumber.h"

#include <charconv>
#include <optional>

namespace tarvelo::SnapshotFormat {

namespace {

using Kind = SnapshotReadFailure::Kind;

// Text dates outside the years 1...9999 are refused, as their notations have four-digit years.
constexpr qint64 minTextDateMs = -62135596800000LL; // 0001-01-01T00:00:00Z
constexpr qint64 maxTextDateMs = 253402300799999LL; // 9999-12-31T23:59:59.999Z

SnapshotReadFailure failure(Kind kind, const QString &description = {})
{
    SnapshotReadFailure f;
    f.kind = kind;
    f.description = description;
    return f;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(qint64 y, int m, int d)
{
    // Counting January and February as months of the year before puts the leap day at the end of
    // the year, so the day number below needs no leap test.
    y -= m <= 2 ? 1 : 0;
    // Division truncates toward zero; lowering a negative year by 399 first makes it round down to
    // the right 400-year era.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 -
    // 719468 gives 0.
    return era * 146097 + doe - 719468;
}

// The month indexes the table, so it must be 1 to 12; parseDateText tests the month before it
// calls this.
int daysInMonth(qint64 y, int m)
{
    static constexpr int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// A cursor over an ASCII date text.
class DateText {
public:
    explicit DateText(std::string_view text) : m_text(text) {}
    // Reads exactly `count` digits. A non-digit has already been stepped over when this returns
    // false, so the caller can only give the text up, not try another reading.
    bool digits(int count, int &out)
    {
        if (m_text.size() - m_pos < static_cast<std::size_t>(count))
            return false;
        out = 0;
        for (int i = 0; i < count; ++i) {
            const char c = m_text[m_pos++];
            if (c < '0' || c > '9')
                return false;
            out = out * 10 + (c - '0');
        }
        return true;
    }
    // A mismatch leaves the cursor where it was, which is what lets a caller probe for optional or
    // alternative characters.
    bool literal(char c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    [[nodiscard]] char peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }
    [[nodiscard]] bool atEnd() const { return m_pos == m_text.size(); }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// The text notations: "yyyy-MM-ddTHH:mm:ss[.fff…]<zone>" and "yyyy-MM-dd HH:mm:ss<zone>", the
// zone being "Z", "±HH:MM" or "±HHMM".
std::optional<qint64> parseDateText(std::string_view text)
{
    DateText t(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!t.digits(4, year) || !t.literal('-') || !t.digits(2, month) || !t.literal('-') || !t.digits(2, day))
        return std::nullopt;
    const bool internet = t.literal('T');
    if (!internet && !t.literal(' '))
        return std::nullopt;
    if (!t.digits(2, hour) || !t.literal(':') || !t.digits(2, minute) || !t.literal(':') || !t.digits(2, second))
        return std::nullopt;
    int millis = 0;
    if (internet && t.literal('.')) {
        int digit = 0;
        int count = 0;
        // Digits after the third are consumed and counted but not used: ".5" ends as 500 and
        // ".12345" as 123.
        while (t.peek() >= '0' && t.peek() <= '9') {
            t.digits(1, digit);
            if (count < 3)
                millis = millis * 10 + digit;
            ++count;
        }
        if (count == 0)
            return std::nullopt;
        for (; count < 3; ++count)
            millis *= 10;
    }
    int offsetMinutes = 0;
    if (t.literal('Z')) {
        offsetMinutes = 0;
    } else {
        const char sign = t.peek();
        if (!t.literal('+') && !t.literal('-'))
            return std::nullopt;
        int oh = 0, om = 0;
        if (!t.digits(2, oh))
            return std::nullopt;
        // The result is ignored because the colon is optional: "+03:00" and "+0300" both pass.
        t.literal(':');
        if (!t.digits(2, om) || oh > 23 || om > 59)
            return std::nullopt;
        offsetMinutes = (oh * 60 + om) * (sign == '-' ? -1 : 1);
    }
    if (!t.atEnd())
        return std::nullopt;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59
        || second > 59)
        return std::nullopt;
    // The text gives local time, so the offset is subtracted: 12:00 at +03:00 is 09:00 UTC.
    const qint64 seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second
        - qint64(offsetMinutes) * 60;
    // The fraction is added before 1970 too: 1969-12-31T23:59:59.250Z is -1000 + 250 = -750.
    return seconds * 1000 + millis;
}

} // namespace

QString amountText(const Decimal &amount)
{
    return amount.rounded(10, Decimal::Rounding::HalfEven).toString();
}

Decimal parseAmount(const QString &text)
{
    QString plain = text.trimmed();
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    // Unreadable text and a written zero give the same result, so a caller cannot tell them apart.
    return Decimal::parse(plain).value_or(Decimal());
}

Decimal parseAmount(std::string_view utf8)
{
    // Plain ASCII needs no conversion; anything else may hold Unicode blanks to trim.
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80)
            return parseAmount(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    constexpr std::string_view blanks = " \t\n\v\f\r";
    const std::size_t first = utf8.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return Decimal();
    // A non-blank character is known to exist here, so the search from the end cannot come back
    // empty.
    utf8 = utf8.substr(first, utf8.find_last_not_of(blanks) - first + 1);
    if (utf8.find(',') == std::string_view::npos)
        return Decimal::parse(utf8).value_or(Decimal());
    std::string plain(utf8);
    for (char &c : plain)
        if (c == ',')
            c = '.';
    return Decimal::parse(std::string_view(plain)).value_or(Decimal());
}

std::optional<qint64> integerFromText(std::string_view text)
{
    // std::from_chars takes a leading '-' but no '+', so a plus is removed and a minus stays, with
    // the digit check starting after it. Only one sign passes: "+-5" becomes "-5" with digitsFrom
    // 0 and is refused.
    std::size_t digitsFrom = 0;
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    else if (!text.empty() && text.front() == '-')
        digitsFrom = 1;
    if (text.size() == digitsFrom)
        return std::nullopt;
    for (std::size_t i = digitsFrom; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    qint64 value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone do not ensure a fit: a value beyond 64 bits sets an error code here and gives
    // nothing.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

qint64 encodeDate(const QDateTime &date)
{
    // The 0 of an invalid date reads back through decodeDate as 1970-01-01T00:00:00Z, not as an
    // invalid date.
    return date.isValid() ? date.toMSecsSinceEpoch() : 0;
}

std::variant<QDateTime, SnapshotReadFailure> decodeDate(const JsonValue &value)
{
    // Every whole count of milliseconds is a valid UTC date, so whatever the writer wrote reads back.
    std::optional<qint64> ms;
    bool text = false;
    switch (value.type) {
    case JsonValue::Type::Null:
        return failure(Kind::EmptyValue, QStringLiteral("Date is null"));
    case JsonValue::Type::Number:
        // Sub-millisecond parts cannot be held; they are cut toward zero, as the writer does.
        ms = JsonNumber(value.text).truncatedValue();
        break;
    case JsonValue::Type::String: {
        // Digit text counts as milliseconds whatever its length, so "2024" is 2024 ms after the
        // epoch and not a year.
        const bool allDigits = !value.text.empty()
            && value.text.find_first_not_of("0123456789") == std::string_view::npos;
        text = !allDigits;
        ms = allDigits ? integerFromText(value.text) : parseDateText(value.text);
        break;
    }
    default:
        break;
    }
    // The range applies to text dates only. It is tested after the zone is applied, since an
    // offset can cross the edge: "0001-01-01T00:00:00+01:00" falls one hour before the minimum and
    // is refused.
    if (ms && (!text || (*ms >= minTextDateMs && *ms <= maxTextDateMs)))
        return QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
    return failure(Kind::CorruptData, QStringLiteral("Unsupported date format"));
}

BackupError makeDecodeError(const SnapshotReadFailure &failure)
{
    // For example, the path "incomes", "0", "title" is shown as "incomes.0.title".
    const QString path = failure.path.join(QLatin1Char('.'));
    QString detail;
    switch (failure.kind) {
    case Kind::WrongType:
    case Kind::EmptyValue:
        detail = failure.kind == Kind::WrongType ? QStringLiteral("неверный тип") : QStringLiteral("пустое значение");
        if (!path.isEmpty())
            detail += QStringLiteral(" в ") + path;
        break;
    case Kind::MissingKey:
        detail = QStringLiteral("нет поля ") + failure.key;
        if (!path.isEmpty())
            detail += QStringLiteral(" (") + path + QLatin1Char(')');
        break;
    case Kind::CorruptData:
        detail = failure.description;
        break;
    }
    return BackupError(QStringLiteral("Неверный формат данных из облака: ") + detail);
}

BackupError makeDecodeError(const std::exception &error)
{
    return BackupError(QStringLiteral("Неверный формат данных из облака: ") + QString::fromUtf8(error.what()));
}

} // namespace tarvelo::SnapshotFormat
