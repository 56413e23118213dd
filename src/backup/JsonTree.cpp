/*
 * Parses JSON text in one strict pass into two flat stores: a list of items, one per value, and a
 * pool holding the decoded strings, member names and number texts. Parser fills both by recursive
 * descent, and a syntax error unwinds to parse() as an exception that becomes a message and an
 * empty result. Items refer to each other and to the pool by 32-bit positions, not pointers, so
 * both stores may grow during the parse. Node then reads the finished tree, walking children from
 * first() through next().
 */
#include "backup/JsonTree.h"

#include <algorithm>

namespace tarvelo {

namespace {

// Thrown by Parser::fail() and caught in parse(), so it does not leave this code. The text is a
// string literal, which is why a bare pointer is enough.
struct ParseFailure {
    std::size_t offset;
    const char *what;
};

// Compares ASCII directly: std::isdigit is undefined for the negative values a plain char may
// hold.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives -1 for a character that is no hex digit; hex4() depends on this to refuse it.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Expects a code point up to 0x10FFFF that is no surrogate; string() makes sure of both. Example:
// U+20AC takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string &out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

// The methods that read a value start on its first character and leave m_pos just behind its last
// one; white space around it is the caller's work.
class JsonTree::Parser {
public:
    Parser(std::string_view text, JsonTree &tree, int maxDepth) : m_text(text), m_tree(tree), m_maxDepth(maxDepth) {}

    // The root is created before anything inside it, so it is item 0. Text left after it, as in "1
    // 2", is an error.
    void run()
    {
        skipSpace();
        value(0);
        skipSpace();
        if (m_pos != m_text.size())
            fail("unexpected text after the value");
    }

private:
    [[noreturn]] void fail(const char *what) const { throw ParseFailure { m_pos, what }; }

    [[nodiscard]] bool atEnd() const { return m_pos >= m_text.size(); }
    // The '\0' at the end equals none of the characters the callers look for, so they need no end
    // check of their own. A real zero byte in the text is refused the same way.
    [[nodiscard]] char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }

    void skipSpace()
    {
        while (!atEnd()) {
            char c = m_text[m_pos];
            // Only JSON's four white space characters; others, such as a no-break space, are
            // errors.
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_pos;
        }
    }

    void expectWord(std::string_view word)
    {
        // substr() shortens at the end of the text, so a cut-off "tr" simply compares unequal. For
        // "truex" the word passes, and the x fails when the caller looks for what follows.
        if (m_text.substr(m_pos, word.size()) != word)
            fail("invalid literal");
        m_pos += word.size();
    }

    std::uint32_t newItem(Type type)
    {
        // Adding an item may move the whole list, so callers keep the index, never a reference.
        m_tree.m_items.push_back(Item { type, false, 0, 0, 0, 0, none });
        return static_cast<std::uint32_t>(m_tree.m_items.size() - 1);
    }

    std::uint32_t value(int depth)
    {
        if (atEnd())
            fail("unexpected end of text");
        switch (m_text[m_pos]) {
        case '{':
            return container(depth, Type::Object);
        case '[':
            return container(depth, Type::Array);
        case '"': {
            std::uint32_t index = newItem(Type::String);
            auto [offset, length] = string();
            m_tree.m_items[index].offset = offset;
            m_tree.m_items[index].length = length;
            return index;
        }
        case 't': {
            expectWord("true");
            std::uint32_t index = newItem(Type::Bool);
            m_tree.m_items[index].flag = true;
            return index;
        }
        case 'f':
            expectWord("false");
            return newItem(Type::Bool);
        case 'n':
            expectWord("null");
            return newItem(Type::Null);
        default:
            return number();
        }
    }

    std::uint32_t container(int depth, Type type)
    {
        // The root has depth 0, so a limit of 1 admits [] but not [[]]. This bounds the recursion,
        // and with it the stack a deeply nested text can use.
        if (depth >= m_maxDepth)
            fail("nesting too deep");
        const bool object = type == Type::Object;
        const char close = object ? '}' : ']';
        // Created before its children, so a container's index is lower than theirs. Its offset and
        // length are filled in once the children are known.
        std::uint32_t index = newItem(type);
        ++m_pos;
        skipSpace();
        if (peek() == close) {
            ++m_pos;
            // Tells first() that there is no child; 0 would be a valid item index.
            m_tree.m_items[index].offset = none;
            return index;
        }
        std::uint32_t first = none;
        std::uint32_t previous = none;
        std::uint32_t count = 0;
        for (;;) {
            // Stays at 0, 0 for an array element, which gives it an empty key.
            std::pair<std::uint32_t, std::uint32_t> key { 0, 0 };
            if (object) {
                if (peek() != '"')
                    fail("expected a member name");
                // The name is stored in the pool before the value is parsed. Only its offset and
                // length are held here, so they stay right when the value makes the pool grow.
                key = string();
                skipSpace();
                if (peek() != ':')
                    fail("expected ':'");
                ++m_pos;
                skipSpace();
            }
            std::uint32_t child = value(depth + 1);
            m_tree.m_items[child].keyOffset = key.first;
            m_tree.m_items[child].keyLength = key.second;
            // Siblings need the chain because a child's own descendants lie between them. In
            // [[1],2] the items are 0 for the outer array, 1 for the inner, 2 for the number 1 and
            // 3 for the number 2, so item 1 links to item 3.
            if (previous == none)
                first = child;
            else
                m_tree.m_items[previous].next = child;
            previous = child;
            ++count;
            skipSpace();
            // After a comma the loop demands another entry, so [1,] and {"a":1,} are both errors.
            if (peek() == ',') {
                ++m_pos;
                skipSpace();
                continue;
            }
            if (peek() == close) {
                ++m_pos;
                break;
            }
            fail(object ? "expected ',' or '}'" : "expected ',' or ']'");
        }
        // In a container these two fields hold the first child's index and the number of children;
        // in a string or number they hold a place and a byte count in the pool.
        m_tree.m_items[index].offset = first;
        m_tree.m_items[index].length = count;
        return index;
    }

    std::uint32_t number()
    {
        const std::size_t start = m_pos;
        if (peek() == '-')
            ++m_pos;
        // A leading zero must stand alone: "01" ends after the 0, and the 1 then fails as
        // unexpected text.
        if (peek() == '0') {
            ++m_pos;
        } else if (isDigit(peek())) {
            while (isDigit(peek()))
                ++m_pos;
        } else {
            // value() sends every unknown first character here, so this also reports stray text
            // that is no number at all.
            fail("unexpected character");
        }
        if (peek() == '.') {
            ++m_pos;
            if (!isDigit(peek()))
                fail("expected a digit after '.'");
            while (isDigit(peek()))
                ++m_pos;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_pos;
            if (peek() == '+' || peek() == '-')
                ++m_pos;
            if (!isDigit(peek()))
                fail("expected a digit in the exponent");
            while (isDigit(peek()))
                ++m_pos;
        }
        // The number is kept as written, without conversion, so no precision is lost.
        std::uint32_t index = newItem(Type::Number);
        m_tree.m_items[index].offset = static_cast<std::uint32_t>(m_tree.m_pool.size());
        m_tree.m_items[index].length = static_cast<std::uint32_t>(m_pos - start);
        m_tree.m_pool.append(m_text.substr(start, m_pos - start));
        return index;
    }

    std::uint32_t hex4()
    {
        // m_pos never passes the end of the text, so the subtraction cannot wrap around.
        if (m_text.size() - m_pos < 4)
            fail("short \\u escape");
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            int h = hexValue(m_text[m_pos + static_cast<std::size_t>(i)]);
            if (h < 0)
                fail("invalid \\u escape");
            v = v * 16 + static_cast<std::uint32_t>(h);
        }
        m_pos += 4;
        return v;
    }

    // One UTF-8 sequence copied as is after a strict check (no overlong forms, no surrogates).
    void utf8Sequence(std::string &out)
    {
        const auto b0 = static_cast<unsigned char>(m_text[m_pos]);
        int length = 0;
        std::uint32_t cp = 0;
        std::uint32_t min = 0;
        // C0 and C1 could only start overlong forms, and F5 and above would exceed 0x10FFFF. Bytes
        // 80 to BF cannot start a sequence, so they fail here too.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            cp = b0 & 0x1F;
            min = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            cp = b0 & 0x0F;
            min = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            cp = b0 & 0x07;
            min = 0x10000;
        } else {
            fail("invalid UTF-8");
        }
        if (m_text.size() - m_pos < static_cast<std::size_t>(length))
            fail("invalid UTF-8");
        for (int i = 1; i < length; ++i) {
            const auto b = static_cast<unsigned char>(m_text[m_pos + static_cast<std::size_t>(i)]);
            if ((b & 0xC0) != 0x80)
                fail("invalid UTF-8");
            cp = (cp << 6) | (b & 0x3F);
        }
        // The lead byte alone does not settle it: E0 80 80 decodes to 0, below the three-byte
        // minimum of 0x800, and ED A0 80 decodes to the surrogate D800.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            fail("invalid UTF-8");
        out.append(m_text.substr(m_pos, static_cast<std::size_t>(length)));
        m_pos += static_cast<std::size_t>(length);
    }

    // Decodes a string into the pool; returns its offset and length there.
    std::pair<std::uint32_t, std::uint32_t> string()
    {
        ++m_pos; // opening quote
        std::string &pool = m_tree.m_pool;
        const std::size_t offset = pool.size();
        for (;;) {
            if (atEnd())
                fail("unterminated string");
            const char c = m_text[m_pos];
            if (c == '"') {
                ++m_pos;
                break;
            }
            // Raw control characters, line breaks included, must be written as escapes in JSON.
            if (static_cast<unsigned char>(c) < 0x20)
                fail("control character in a string");
            if (c == '\\') {
                ++m_pos;
                if (atEnd())
                    fail("unterminated string");
                const char e = m_text[m_pos++];
                switch (e) {
                case '"':
                case '\\':
                case '/':
                    pool.push_back(e);
                    break;
                case 'b':
                    pool.push_back('\b');
                    break;
                case 'f':
                    pool.push_back('\f');
                    break;
                case 'n':
                    pool.push_back('\n');
                    break;
                case 'r':
                    pool.push_back('\r');
                    break;
                case 't':
                    pool.push_back('\t');
                    break;
                case 'u': {
                    std::uint32_t cp = hex4();
                    if (cp >= 0xDC00 && cp <= 0xDFFF)
                        fail("lone surrogate");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (m_text.substr(m_pos, 2) != "\\u")
                            fail("lone surrogate");
                        m_pos += 2;
                        std::uint32_t low = hex4();
                        if (low < 0xDC00 || low > 0xDFFF)
                            fail("lone surrogate");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(pool, cp);
                    break;
                }
                default:
                    fail("invalid escape");
                }
            } else if (static_cast<unsigned char>(c) < 0x80) {
                pool.push_back(c);
                ++m_pos;
            } else {
                utf8Sequence(pool);
            }
        }
        return { static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(pool.size() - offset) };
    }

    std::string_view m_text;
    JsonTree &m_tree;
    int m_maxDepth;
    std::size_t m_pos = 0;
};

std::optional<JsonTree> JsonTree::parse(std::string_view text, QString *error, Limits limits)
{
    // The pool and the node indices are 32-bit: the cap keeps them in range.
    const std::size_t maxBytes = std::min<std::size_t>(limits.maxBytes, UINT32_MAX / 2);
    // Refused before any parsing. Each item takes at least one byte of text, so this one limit
    // bounds the item count as well as the pool.
    if (text.size() > maxBytes) {
        if (error)
            *error = QStringLiteral("JSON text too large (%1 bytes, at most %2)").arg(text.size()).arg(maxBytes);
        return std::nullopt;
    }
    JsonTree tree;
    // A failure drops the half-built tree, so the caller gets a complete tree or none. Other
    // exceptions, such as running out of memory, pass through.
    try {
        Parser(text, tree, limits.maxDepth).run();
    } catch (const ParseFailure &f) {
        // The caller may pass null when it needs no message; on success the string is left
        // untouched.
        if (error)
            *error = QStringLiteral("Invalid JSON at byte %1: %2").arg(f.offset).arg(QLatin1String(f.what));
        return std::nullopt;
    }
    return tree;
}

std::optional<JsonTree> JsonTree::parse(std::string_view text, QString *error)
{
    return parse(text, error, Limits());
}

// Goes through m_tree without a check, as the other accessors do, so isValid() must hold first.
// The tree must still exist, since the node only refers to it.
JsonTree::Type JsonTree::Node::type() const
{
    return m_tree->m_items[m_index].type;
}

// Also false for a value that is no boolean; check type() where the difference matters.
bool JsonTree::Node::boolean() const
{
    return m_tree->m_items[m_index].flag;
}

std::string_view JsonTree::Node::text() const
{
    const Item &item = m_tree->m_items[m_index];
    // The type check matters because a container's offset is an item index, not a place in the
    // pool. The returned view points into the tree and must not outlive it.
    if (item.type != Type::String && item.type != Type::Number)
        return {};
    return std::string_view(m_tree->m_pool).substr(item.offset, item.length);
}

QString JsonTree::Node::string() const
{
    std::string_view t = text();
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

// Empty for the root and for array elements, but also for a member whose name is "".
std::string_view JsonTree::Node::key() const
{
    const Item &item = m_tree->m_items[m_index];
    return std::string_view(m_tree->m_pool).substr(item.keyOffset, item.keyLength);
}

// Counts direct children only, with repeated names counted each time; a string gives 0, not its
// length.
std::uint32_t JsonTree::Node::size() const
{
    const Item &item = m_tree->m_items[m_index];
    return item.type == Type::Array || item.type == Type::Object ? item.length : 0;
}

JsonTree::Node JsonTree::Node::first() const
{
    const Item &item = m_tree->m_items[m_index];
    if ((item.type != Type::Array && item.type != Type::Object) || item.offset == none)
        return {};
    return Node(m_tree, item.offset);
}

JsonTree::Node JsonTree::Node::next() const
{
    const Item &item = m_tree->m_items[m_index];
    return item.next == none ? Node() : Node(m_tree, item.next);
}

// Walks all members without stopping at a match, so the last of repeated names wins: {"a":1,"a":2}
// gives 2. The cost grows with the size of the object. An invalid node comes back when the name is
// absent or this is no object.
JsonTree::Node JsonTree::Node::member(std::string_view key) const
{
    Node found;
    if (type() != Type::Object)
        return found;
    for (Node m = first(); m.isValid(); m = m.next())
        if (m.key() == key)
            found = m;
    return found;
}

} // namespace tarvelo
