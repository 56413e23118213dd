#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelo {

/// A parsed JSON text that keeps every number as the text it was written as.
///
/// Strict JSON grammar over UTF-8 (invalid UTF-8, lone surrogates and stray control
/// characters are refused). The input size and the nesting depth are capped, so any input,
/// hostile ones included, costs bounded time and memory and never recurses deeply.
class JsonTree {
public:
    enum class Type : std::uint8_t { Null, Bool, Number, String, Array, Object };

    /// Caps checked while parsing.
    struct Limits {
        std::size_t maxBytes = std::size_t(128) << 20;
        int maxDepth = 64;
    };

    /// A value inside the tree; valid while the tree lives.
    class Node {
    public:
        Node() = default;
        [[nodiscard]] bool isValid() const { return m_tree != nullptr; }
        [[nodiscard]] Type type() const;
        [[nodiscard]] bool isNull() const { return type() == Type::Null; }
        [[nodiscard]] bool boolean() const;
        /// The decoded UTF-8 of a string, the original text of a number, the key of a member.
        [[nodiscard]] std::string_view text() const;
        [[nodiscard]] QString string() const;
        /// The member's key, for a member of an object.
        [[nodiscard]] std::string_view key() const;
        /// Count of elements or members.
        [[nodiscard]] std::uint32_t size() const;
        /// The first element or member, invalid when there is none.
        [[nodiscard]] Node first() const;
        /// The next element or member of the same container, invalid after the last.
        [[nodiscard]] Node next() const;
        /// The member named `key` of an object (the last one when the key repeats); invalid
        /// when there is none or this is no object.
        [[nodiscard]] Node member(std::string_view key) const;

    private:
        friend class JsonTree;
        Node(const JsonTree *tree, std::uint32_t index) : m_tree(tree), m_index(index) {}
        const JsonTree *m_tree = nullptr;
        std::uint32_t m_index = 0;
    };

    /// Parses a whole JSON text. On failure returns nothing and, when `error` is given,
    /// describes the fault with its byte offset.
    static std::optional<JsonTree> parse(std::string_view text, QString *error, Limits limits);
    static std::optional<JsonTree> parse(std::string_view text, QString *error = nullptr);

    [[nodiscard]] Node root() const { return Node(this, 0); }

private:
    static constexpr std::uint32_t none = UINT32_MAX;
    struct Item {
        Type type = Type::Null;
        bool flag = false;
        std::uint32_t keyOffset = 0;
        std::uint32_t keyLength = 0;
        std::uint32_t offset = 0; ///< text in the pool, or the first child
        std::uint32_t length = 0; ///< text length, or the child count
        std::uint32_t next = none;
    };
    class Parser;

    std::vector<Item> m_items;
    std::string m_pool;
};

} // namespace tarvelo
