#include "account/SyncSnapshotText.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <string>

namespace tarvelo::SyncSnapshotText {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/// `text[from, to)` without the blanks, colon or comma before the value it holds.
QByteArrayView valueIn(QByteArrayView text, std::size_t from, std::size_t to)
{
    while (from < to && (isBlank(text[qsizetype(from)]) || text[qsizetype(from)] == ':' || text[qsizetype(from)] == ','))
        ++from;
    return text.sliced(qsizetype(from), qsizetype(to - from));
}

/// Follows the top level and the arrays right below it; the rest is only checked to be JSON.
class Walker : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Walker> {
public:
    Walker(QByteArrayView text, const rapidjson::MemoryStream &stream, const Visit &member, const Visit &element)
        : m_text(text), m_stream(stream), m_member(member), m_element(element)
    {
    }

    [[nodiscard]] bool isObject() const { return m_object; }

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
            m_key.assign(key, length);
            m_valueFrom = tell();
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
            m_member(keyView(), valueIn(m_text, m_valueFrom, tell()));
        // Below a member that is an object, its own members are no elements.
        if (m_depth == 2 && m_inArray && m_element) {
            m_element(keyView(), valueIn(m_text, m_elementFrom, tell()));
            m_elementFrom = tell();
        }
        return true;
    }
    [[nodiscard]] QByteArrayView keyView() const { return QByteArrayView(m_key.data(), qsizetype(m_key.size())); }

    QByteArrayView m_text;
    const rapidjson::MemoryStream &m_stream;
    const Visit &m_member;
    const Visit &m_element;
    std::string m_key;
    std::size_t m_valueFrom = 0;
    std::size_t m_elementFrom = 0;
    int m_depth = 0;
    bool m_object = false;
    /// Whether the member being read is an array.
    bool m_inArray = false;
};

} // namespace

bool walk(QByteArrayView json, const Visit &member, const Visit &element)
{
    // Read where it stands; the stream ends the text at its size (or at a NUL byte, which the
    // parser then reports, or the check after it finds).
    rapidjson::MemoryStream stream(json.data(), std::size_t(json.size()));
    Walker walker(json, stream, member, element);
    rapidjson::Reader reader;
    const rapidjson::ParseResult parsed
        = reader.Parse<rapidjson::kParseValidateEncodingFlag
                       | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseStopWhenDoneFlag>(stream, walker);
    if (parsed.IsError() || !walker.isObject())
        return false;
    // Only blanks may follow the object.
    for (qsizetype i = qsizetype(stream.Tell()); i < json.size(); ++i)
        if (!isBlank(json[i]))
            return false;
    return true;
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
