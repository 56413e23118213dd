#include "account/SyncSnapshotText.h"

#include "backup/JsonErrorText.h"

#include <QIODevice>

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <string>

namespace tarvelo::SyncSnapshotText {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/// `text` without the blanks, colon or comma before the value it holds.
QByteArrayView valueIn(QByteArrayView text)
{
    qsizetype from = 0;
    while (from < text.size() && (isBlank(text[from]) || text[from] == ':' || text[from] == ','))
        ++from;
    return text.sliced(from);
}

/// Text held whole, read where it stands.
class TextStream : public rapidjson::MemoryStream {
public:
    explicit TextStream(QByteArrayView text) : MemoryStream(text.data(), std::size_t(text.size())), m_text(text) {}

    /// The text from `from` up to `to`.
    [[nodiscard]] QByteArrayView between(std::size_t from, std::size_t to) const
    {
        return m_text.sliced(qsizetype(from), qsizetype(to - from));
    }
    void keepFrom(std::size_t) {}
    /// Where a value begins that follows `from`: past the blanks, colon or comma before it.
    [[nodiscard]] std::size_t valueStart(std::size_t from) const
    {
        while (from < std::size_t(m_text.size())
               && (isBlank(m_text[qsizetype(from)]) || m_text[qsizetype(from)] == ':' || m_text[qsizetype(from)] == ','))
            ++from;
        return from;
    }

private:
    QByteArrayView m_text;
};

/// Text read from a device a piece at a time, holding only what is still wanted: from the mark
/// `keepFrom` last set on.
class DeviceStream {
public:
    using Ch = char;

    explicit DeviceStream(QIODevice &device) : m_device(device), m_at(m_buffer.constData()), m_end(m_at) {}

    Ch Peek() { return m_at < m_end || fill() ? *m_at : '\0'; }
    Ch Take() { return m_at < m_end || fill() ? *m_at++ : '\0'; }
    [[nodiscard]] std::size_t Tell() const { return m_base + std::size_t(m_at - m_buffer.constData()); }
    // Never written: the parse is not in place.
    Ch *PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    std::size_t PutEnd(Ch *) { return 0; }

    /// The text from `from` (at or after the mark) up to `to` (at or before where it stands).
    [[nodiscard]] QByteArrayView between(std::size_t from, std::size_t to) const
    {
        return QByteArrayView(m_buffer.constData() + (from - m_base), qsizetype(to - from));
    }
    void keepFrom(std::size_t from) { m_keep = from; }
    /// Keys are not followed on a device: nothing after them has come.
    [[nodiscard]] std::size_t valueStart(std::size_t from) const { return from; }
    [[nodiscard]] bool atEnd() { return m_at >= m_end && !fill(); }
    [[nodiscard]] bool failed() const { return m_failed; }

private:
    bool fill()
    {
        static constexpr qsizetype pieceBytes = qsizetype(1) << 20;
        if (m_ended)
            return false;
        // What comes before the mark is let go first.
        qsizetype at = m_at - m_buffer.constData();
        const auto drop = qsizetype(std::min(m_keep, m_base + std::size_t(at)) - m_base);
        m_buffer.remove(0, drop);
        m_base += std::size_t(drop);
        at -= drop;
        const qsizetype had = m_buffer.size();
        m_buffer.resize(had + pieceBytes);
        const qint64 read = m_device.read(m_buffer.data() + had, pieceBytes);
        m_buffer.resize(had + qsizetype(std::max<qint64>(read, 0)));
        m_at = m_buffer.constData() + at;
        m_end = m_buffer.constData() + m_buffer.size();
        m_ended = read <= 0;
        m_failed = read < 0;
        return !m_ended;
    }

    QIODevice &m_device;
    QByteArray m_buffer;
    const char *m_at;  ///< where the stream stands in the buffer
    const char *m_end; ///< past the buffer's last byte read
    std::size_t m_base = 0;      ///< where the buffer's first byte stands in the text
    std::size_t m_keep = 0;
    bool m_ended = false;
    bool m_failed = false;
};

/// Follows the top level and the arrays right below it; the rest is only checked to be JSON.
template <class Stream> class Walker : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Walker<Stream>> {
public:
    Walker(Stream &stream, const Visit &member, const Visit &element, const KeyVisit &key)
        : m_stream(stream), m_member(member), m_element(element), m_key(key)
    {
    }

    [[nodiscard]] bool isObject() const { return m_object; }
    [[nodiscard]] bool stopped() const { return m_stopped; }

    bool Default() { return ended(); }
    bool StartObject()
    {
        if (m_depth == 0)
            m_object = true;
        if (m_depth == 1)
            m_inArray = false;
        return ++m_depth <= maxDepth;
    }
    bool StartArray()
    {
        if (m_depth == 1) {
            m_inArray = true;
            m_elementFrom = tell();
        }
        return ++m_depth <= maxDepth;
    }
    bool EndObject(rapidjson::SizeType)
    {
        --m_depth;
        return ended();
    }
    bool EndArray(rapidjson::SizeType)
    {
        --m_depth;
        return ended();
    }
    bool Key(const char *key, rapidjson::SizeType length, bool)
    {
        if (m_depth == 1) {
            m_name.assign(key, length);
            m_valueFrom = tell();
            if (m_key && !m_key(nameView(), qsizetype(m_stream.valueStart(m_valueFrom)))) {
                m_stopped = true;
                return false;
            }
        }
        keep();
        return true;
    }

private:
    // Deep enough for any snapshot; the parser recurses once a level.
    static constexpr int maxDepth = 512;

    [[nodiscard]] std::size_t tell() const { return m_stream.Tell(); }

    /// A value ended: a member's at the top level, an element's in an array below it.
    bool ended()
    {
        if (m_depth == 1 && m_member)
            m_member(nameView(), valueIn(m_stream.between(m_valueFrom, tell())));
        // Below a member that is an object, its own members are no elements.
        if (m_depth == 2 && m_inArray && m_element) {
            m_element(nameView(), valueIn(m_stream.between(m_elementFrom, tell())));
            m_elementFrom = tell();
        }
        keep();
        return true;
    }
    /// Tells the stream the text still wanted: the member's value being read, when members are
    /// visited, or the element's; nothing before where it stands otherwise.
    void keep()
    {
        if (m_member && m_depth >= 1)
            m_stream.keepFrom(m_valueFrom);
        else if (m_element && m_inArray && m_depth >= 2)
            m_stream.keepFrom(m_elementFrom);
        else
            m_stream.keepFrom(tell());
    }
    [[nodiscard]] QByteArrayView nameView() const { return QByteArrayView(m_name.data(), qsizetype(m_name.size())); }

    Stream &m_stream;
    const Visit &m_member;
    const Visit &m_element;
    const KeyVisit &m_key;
    /// The key of the member being read.
    std::string m_name;
    std::size_t m_valueFrom = 0;
    std::size_t m_elementFrom = 0;
    int m_depth = 0;
    bool m_object = false;
    bool m_stopped = false;
    /// Whether the member being read is an array.
    bool m_inArray = false;
};

/// Parses `stream` with `walker`, up to the end of its first value.
template <class Stream> rapidjson::ParseResult parse(Stream &stream, Walker<Stream> &walker)
{
    rapidjson::Reader reader;
    return reader.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag
                        | rapidjson::kParseStopWhenDoneFlag>(stream, walker);
}

/// Walks `json` as walk() and walkTopLevel() say.
TopLevel run(QByteArrayView json, const Visit &member, const Visit &element, const KeyVisit &key)
{
    // Read where it stands; the stream ends the text at its size (or at a NUL byte, which the
    // parser then reports, or the check after it finds).
    TextStream stream(json);
    Walker<TextStream> walker(stream, member, element, key);
    const rapidjson::ParseResult parsed = parse(stream, walker);
    TopLevel top;
    top.object = walker.isObject();
    top.stopped = walker.stopped();
    if (top.stopped) {
        top.json = true;
        return top;
    }
    if (parsed.IsError()) {
        // The walker ends only what is nested too deep.
        top.fault = parsed.Code() == rapidjson::kParseErrorTermination ? JsonErrorText::of(QJsonParseError::DeepNesting)
                                                                       : JsonErrorText::of(parsed.Code());
        top.faultAt = qsizetype(parsed.Offset());
        return top;
    }
    // Only blanks may follow the value.
    for (qsizetype i = qsizetype(stream.Tell()); i < json.size(); ++i)
        if (!isBlank(json[i])) {
            top.fault = JsonErrorText::of(rapidjson::kParseErrorDocumentRootNotSingular);
            top.faultAt = qsizetype(stream.Tell());
            return top;
        }
    top.json = true;
    return top;
}

} // namespace

bool walk(QByteArrayView json, const Visit &member, const Visit &element)
{
    const TopLevel top = run(json, member, element, {});
    return top.json && top.object;
}

TopLevel walkTopLevel(QByteArrayView json, const Visit &member, const KeyVisit &key)
{
    return run(json, member, {}, key);
}

bool walkElements(QIODevice &device, const Visit &element)
{
    DeviceStream stream(device);
    const Visit members;
    const KeyVisit keys;
    Walker<DeviceStream> walker(stream, members, element, keys);
    if (parse(stream, walker).IsError() || !walker.isObject())
        return false;
    while (!stream.atEnd())
        if (!isBlank(stream.Take()))
            return false;
    return !stream.failed();
}

QByteArray cutOut(QByteArray text, qsizetype at, qsizetype size)
{
    Q_ASSERT(at >= 0 && size >= 0 && at + size <= text.size());
    // Cut in place, the part keeps the whole of the text's memory.
    if (size < text.size() / 2)
        return QByteArray(text.constData() + at, size);
    text.truncate(at + size);
    text.remove(0, at);
    return text;
}

} // namespace tarvelo::SyncSnapshotText
