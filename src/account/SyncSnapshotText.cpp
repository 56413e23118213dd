#include "account/SyncSnapshotText.h"

#include "backup/JsonErrorText.h"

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

/// Where a value begins that follows `from`: past the blanks, colon or comma before it.
std::size_t valueStart(QByteArrayView text, std::size_t from)
{
    while (from < std::size_t(text.size())
           && (isBlank(text[qsizetype(from)]) || text[qsizetype(from)] == ':' || text[qsizetype(from)] == ','))
        ++from;
    return from;
}

/// `text[from, to)` without the blanks, colon or comma before the value it holds.
QByteArrayView valueIn(QByteArrayView text, std::size_t from, std::size_t to)
{
    from = std::min(valueStart(text, from), to);
    return text.sliced(qsizetype(from), qsizetype(to - from));
}

/// Follows the top level and the arrays right below it; the rest is only checked to be JSON.
class Walker : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Walker> {
public:
    Walker(QByteArrayView text, const rapidjson::MemoryStream &stream, const Visit &member, const Visit &element,
           const KeyVisit &key)
        : m_text(text), m_stream(stream), m_member(member), m_element(element), m_key(key)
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
            if (m_key && !m_key(nameView(), qsizetype(valueStart(m_text, m_valueFrom)))) {
                m_stopped = true;
                return false;
            }
        }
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
            m_member(nameView(), valueIn(m_text, m_valueFrom, tell()));
        // Below a member that is an object, its own members are no elements.
        if (m_depth == 2 && m_inArray && m_element) {
            m_element(nameView(), valueIn(m_text, m_elementFrom, tell()));
            m_elementFrom = tell();
        }
        return true;
    }
    [[nodiscard]] QByteArrayView nameView() const { return QByteArrayView(m_name.data(), qsizetype(m_name.size())); }

    QByteArrayView m_text;
    const rapidjson::MemoryStream &m_stream;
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

/// Walks `json` as walk() and walkTopLevel() say.
TopLevel run(QByteArrayView json, const Visit &member, const Visit &element, const KeyVisit &key)
{
    // Read where it stands; the stream ends the text at its size (or at a NUL byte, which the
    // parser then reports, or the check after it finds).
    rapidjson::MemoryStream stream(json.data(), std::size_t(json.size()));
    Walker walker(json, stream, member, element, key);
    rapidjson::Reader reader;
    const rapidjson::ParseResult parsed
        = reader.Parse<rapidjson::kParseValidateEncodingFlag
                       | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseStopWhenDoneFlag>(stream, walker);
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
