#include "backup/BackupService.h"
#include "backup/JsonNumber.h"
#include "backup/SnapshotShapes.h"
#include "platform/Clock.h"

#include <charconv>

namespace tarvelo {

namespace {

using Kind = SnapshotReadFailure::Kind;
using Node = JsonTree::Node;

// Dates outside the years 1...9999 are refused: nothing real lies there, and staying in this
// range keeps every later calendar computation far from overflow.
constexpr qint64 minDateMs = -62135596800000LL; // 0001-01-01T00:00:00Z
constexpr qint64 maxDateMs = 253402300799999LL; // 9999-12-31T23:59:59.999Z
// The longest plain text an amount read from a JSON number may become.
constexpr std::size_t maxAmountTextLength = 400;

SnapshotReadFailure failure(Kind kind, const QString &description = {})
{
    SnapshotReadFailure f;
    f.kind = kind;
    f.description = description;
    return f;
}

SnapshotReadFailure unsupportedDate()
{
    return failure(Kind::CorruptData, QStringLiteral("Unsupported date format"));
}

std::optional<QDateTime> dateFromMs(qint64 ms)
{
    if (ms < minDateMs || ms > maxDateMs)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(qint64 y, int m, int d)
{
    y -= m <= 2 ? 1 : 0;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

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
    const qint64 seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second
        - qint64(offsetMinutes) * 60;
    return seconds * 1000 + millis;
}

std::variant<SnapshotString, SnapshotReadFailure> readString(Node n)
{
    switch (n.type()) {
    case JsonTree::Type::Null:
        return SnapshotString { QStringLiteral("0") };
    case JsonTree::Type::String:
        return SnapshotString { n.string() };
    case JsonTree::Type::Number:
        if (auto text = JsonNumber(n.text()).plainText(maxAmountTextLength))
            return SnapshotString { *text };
        break;
    default:
        break;
    }
    return failure(Kind::CorruptData, QStringLiteral("Expected string or number"));
}

std::variant<SnapshotBool, SnapshotReadFailure> readBool(Node n)
{
    switch (n.type()) {
    case JsonTree::Type::Null:
        return SnapshotBool { false };
    case JsonTree::Type::Bool:
        return SnapshotBool { n.boolean() };
    case JsonTree::Type::Number:
        if (auto whole = JsonNumber(n.text()).wholeValue())
            return SnapshotBool { *whole != 0 };
        break;
    case JsonTree::Type::String:
        return SnapshotBool { n.text() == "true" || n.text() == "1" };
    default:
        break;
    }
    return failure(Kind::CorruptData, QStringLiteral("Expected bool"));
}

std::optional<qint64> integerText(std::string_view text)
{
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
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::variant<SnapshotInt, SnapshotReadFailure> readInt(Node n)
{
    std::optional<qint64> value;
    switch (n.type()) {
    case JsonTree::Type::Null:
        return SnapshotInt { 1 };
    case JsonTree::Type::Number:
        value = JsonNumber(n.text()).truncatedValue();
        break;
    case JsonTree::Type::String:
        value = integerText(n.text());
        break;
    default:
        break;
    }
    if (value)
        return SnapshotInt { *value };
    return failure(Kind::CorruptData, QStringLiteral("Expected int"));
}

// Thrown inside the reader; the first one ends the read.
struct ReadStop {
    SnapshotReadFailure failure;
};

// Reads one object by its key table (a visitor of SnapshotShapes.h).
class ObjectReader {
public:
    ObjectReader(Node object, QStringList &path, const Clock &clock) : m_object(object), m_path(path), m_clock(clock) {}

    void text(const char *key, QString &out)
    {
        Node n = required(key);
        out = textOf(key, n);
    }
    void text(const char *key, QString &out, const char16_t *fallback)
    {
        Node n = present(key);
        out = n.isValid() ? textOf(key, n) : QString::fromUtf16(fallback);
    }
    void optionalText(const char *key, std::optional<QString> &out)
    {
        Node n = present(key);
        out = n.isValid() ? std::optional<QString>(textOf(key, n)) : std::nullopt;
    }
    void amount(const char *key, SnapshotString &out)
    {
        Node n = present(key);
        out = n.isValid() ? value(key, readString(n)) : SnapshotString { QStringLiteral("0") };
    }
    void optionalAmount(const char *key, std::optional<SnapshotString> &out)
    {
        Node n = present(key);
        out = n.isValid() ? std::optional<SnapshotString>(value(key, readString(n))) : std::nullopt;
    }
    void integer(const char *key, SnapshotInt &out, qint64 fallback)
    {
        Node n = present(key);
        out = n.isValid() ? value(key, readInt(n)) : SnapshotInt { fallback };
    }
    void flag(const char *key, SnapshotBool &out, bool fallback)
    {
        Node n = present(key);
        out = n.isValid() ? value(key, readBool(n)) : SnapshotBool { fallback };
    }
    void date(const char *key, QDateTime &out)
    {
        Node n = required(key);
        out = value(key, BackupService::decodeDate(n));
    }
    void date(const char *key, QDateTime &out, const QDateTime &fallback)
    {
        Node n = present(key);
        out = n.isValid() ? value(key, BackupService::decodeDate(n)) : fallback;
    }
    void optionalDate(const char *key, std::optional<QDateTime> &out)
    {
        Node n = present(key);
        out = n.isValid() ? std::optional<QDateTime>(value(key, BackupService::decodeDate(n))) : std::nullopt;
    }
    void exportedAt(const char *key, QDateTime &out) { date(key, out, m_clock.now()); }
    // Identities are advisory: a value that is no text simply asks for none.
    void identity(const char *key, std::optional<QString> &out)
    {
        Node n = m_object.member(key);
        out = n.isValid() && n.type() == JsonTree::Type::String ? std::optional<QString>(n.string()) : std::nullopt;
    }
    template <class D> void array(const char *key, std::vector<D> &out)
    {
        out.clear();
        if (Node n = present(key); n.isValid())
            readArray(key, n, out);
    }
    template <class D> void optionalArray(const char *key, std::optional<std::vector<D>> &out)
    {
        out.reset();
        if (Node n = present(key); n.isValid())
            readArray(key, n, out.emplace());
    }

    // Reads `value` as an object of shape D (or the snapshot itself).
    template <class D> static void readObject(Node value, QStringList &path, const Clock &clock, D &out)
    {
        if (value.type() != JsonTree::Type::Object)
            throw ReadStop { at(path, failure(value.isNull() ? Kind::EmptyValue : Kind::WrongType)) };
        ObjectReader reader(value, path, clock);
        if constexpr (std::is_same_v<D, BackupService::Snapshot>)
            snapshot_shapes::visitSnapshot(reader, out);
        else
            snapshot_shapes::visitShape(reader, out);
    }

private:
    static SnapshotReadFailure at(const QStringList &path, SnapshotReadFailure f)
    {
        f.path = path;
        return f;
    }
    [[noreturn]] void stop(const char *key, SnapshotReadFailure f) const
    {
        f.path = m_path;
        f.path.append(QLatin1String(key));
        throw ReadStop { std::move(f) };
    }
    // The member, or invalid when it is missing or null.
    Node present(const char *key) const
    {
        Node n = m_object.member(key);
        return n.isValid() && !n.isNull() ? n : Node();
    }
    Node required(const char *key) const
    {
        Node n = m_object.member(key);
        if (!n.isValid()) {
            SnapshotReadFailure f = failure(Kind::MissingKey);
            f.path = m_path;
            f.key = QLatin1String(key);
            throw ReadStop { std::move(f) };
        }
        if (n.isNull())
            stop(key, failure(Kind::EmptyValue));
        return n;
    }
    QString textOf(const char *key, Node n) const
    {
        if (n.type() != JsonTree::Type::String)
            stop(key, failure(Kind::WrongType));
        return n.string();
    }
    template <class T> T value(const char *key, std::variant<T, SnapshotReadFailure> result) const
    {
        if (auto *f = std::get_if<SnapshotReadFailure>(&result))
            stop(key, std::move(*f));
        return std::get<T>(std::move(result));
    }
    template <class D> void readArray(const char *key, Node n, std::vector<D> &out)
    {
        if (n.type() != JsonTree::Type::Array)
            stop(key, failure(Kind::WrongType));
        out.reserve(n.size());
        m_path.append(QLatin1String(key));
        int index = 0;
        for (Node element = n.first(); element.isValid(); element = element.next(), ++index) {
            m_path.append(QString::number(index));
            readObject(element, m_path, m_clock, out.emplace_back());
            m_path.removeLast();
        }
        m_path.removeLast();
    }

    Node m_object;
    QStringList &m_path;
    const Clock &m_clock;
};

} // namespace

std::variant<QDateTime, SnapshotReadFailure> BackupService::decodeDate(JsonTree::Node value)
{
    std::optional<qint64> ms;
    switch (value.type()) {
    case JsonTree::Type::Null:
        return failure(Kind::EmptyValue, QStringLiteral("Date is null"));
    case JsonTree::Type::Number:
        // Sub-millisecond parts cannot be held; they are cut toward zero, as the writer does.
        ms = JsonNumber(value.text()).truncatedValue();
        break;
    case JsonTree::Type::String: {
        const std::string_view text = value.text();
        const bool allDigits = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
        ms = allDigits ? integerText(text) : parseDateText(text);
        break;
    }
    default:
        break;
    }
    if (ms)
        if (auto date = dateFromMs(*ms))
            return *date;
    return unsupportedDate();
}

std::variant<BackupService::Snapshot, SnapshotReadFailure> BackupService::readSnapshot(const QByteArray &bytes,
                                                                                       const Clock &clock)
{
    QString parseError;
    JsonTree::Limits limits;
    limits.maxBytes = static_cast<std::size_t>(maxSnapshotBytes);
    const auto tree = JsonTree::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                      &parseError, limits);
    if (!tree)
        return failure(Kind::CorruptData, parseError);
    Snapshot snapshot;
    QStringList path;
    try {
        ObjectReader::readObject(tree->root(), path, clock, snapshot);
    } catch (ReadStop &stop) {
        return std::move(stop.failure);
    }
    return snapshot;
}

BackupError BackupService::makeDecodeError(const SnapshotReadFailure &failure)
{
    using Kind = SnapshotReadFailure::Kind;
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

BackupError BackupService::makeDecodeError(const std::exception &error)
{
    return BackupError(QStringLiteral("Неверный формат данных из облака: ") + QString::fromUtf8(error.what()));
}

BackupService::Snapshot BackupService::decodeSnapshot(const QByteArray &bytes, const Clock &clock)
{
    auto result = readSnapshot(bytes, clock);
    if (auto *f = std::get_if<SnapshotReadFailure>(&result))
        throw makeDecodeError(*f);
    return std::get<Snapshot>(std::move(result));
}

} // namespace tarvelo
