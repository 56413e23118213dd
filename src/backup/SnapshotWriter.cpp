#include "backup/BackupService.h"
#include "backup/SnapshotShapes.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace tarvelo {

namespace {

void appendInteger(std::string &out, qint64 value)
{
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

void appendString(std::string &out, const QString &text)
{
    static constexpr char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out.push_back('"');
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out.push_back(hex[u >> 4]);
                out.push_back(hex[u & 0xF]);
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

// Writes one object: members are gathered, then emitted with their keys in ascending order.
class ObjectWriter {
public:
    void text(const char *key, const QString &value, const char16_t * = nullptr) { appendString(begin(key), value); }
    void optionalText(const char *key, const std::optional<QString> &value)
    {
        if (value)
            text(key, *value);
    }
    void amount(const char *key, const SnapshotString &value) { appendString(begin(key), value.value); }
    void optionalAmount(const char *key, const std::optional<SnapshotString> &value)
    {
        if (value)
            amount(key, *value);
    }
    void integer(const char *key, const SnapshotInt &value, qint64) { appendInteger(begin(key), value.value); }
    void flag(const char *key, const SnapshotBool &value, bool) { begin(key) += value.value ? "true" : "false"; }
    void date(const char *key, const QDateTime &value, const QDateTime & = {})
    {
        appendInteger(begin(key), BackupService::encodeDate(value));
    }
    void optionalDate(const char *key, const std::optional<QDateTime> &value)
    {
        if (value)
            date(key, *value);
    }
    void exportedAt(const char *key, const QDateTime &value) { date(key, value); }
    void identity(const char *key, const std::optional<QString> &value) { optionalText(key, value); }
    template <class D> void array(const char *key, const std::vector<D> &values)
    {
        std::string &out = begin(key);
        out.push_back('[');
        ObjectWriter element;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0)
                out.push_back(',');
            snapshot_shapes::visitShape(element, values[i]);
            element.finish(out);
        }
        out.push_back(']');
    }
    template <class D> void optionalArray(const char *key, const std::optional<std::vector<D>> &values)
    {
        if (values)
            array(key, *values);
    }

    /// Appends the gathered object to `out` and starts over.
    void finish(std::string &out)
    {
        closeLast();
        std::sort(m_members.begin(), m_members.end(),
                  [](const Member &a, const Member &b) { return a.key < b.key; });
        out.push_back('{');
        for (std::size_t i = 0; i < m_members.size(); ++i) {
            const Member &m = m_members[i];
            if (i > 0)
                out.push_back(',');
            out.push_back('"');
            out.append(m.key);
            out += "\":";
            out.append(m_scratch, m.begin, m.end - m.begin);
        }
        out.push_back('}');
        m_members.clear();
        m_scratch.clear();
    }

private:
    struct Member {
        std::string_view key;
        std::size_t begin;
        std::size_t end;
    };
    std::string &begin(const char *key)
    {
        closeLast();
        m_members.push_back(Member { key, m_scratch.size(), std::string::npos });
        return m_scratch;
    }
    void closeLast()
    {
        if (!m_members.empty() && m_members.back().end == std::string::npos)
            m_members.back().end = m_scratch.size();
    }

    std::vector<Member> m_members;
    std::string m_scratch;
};

} // namespace

qint64 BackupService::encodeDate(const QDateTime &date)
{
    return date.isValid() ? date.toMSecsSinceEpoch() : 0;
}

QByteArray BackupService::encodeSnapshot(const Snapshot &snapshot)
{
    std::string out;
    ObjectWriter writer;
    snapshot_shapes::visitSnapshot(writer, snapshot);
    writer.finish(out);
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

} // namespace tarvelo
