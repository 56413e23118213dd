#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tarvelo {

/// One buffer per distinct text, so the thousands of records repeating a category, a title
/// or a budget tag share it instead of each holding a copy.
///
/// A text seen only once since the last `forgetSingles` is dropped from the pool then:
/// unique texts (most purchase titles of a free-form household) cost nothing beyond their
/// own buffer.
class TextPool {
public:
    /// The pooled text equal to `text`; `text` itself when it is new (and from now on pooled).
    QString intern(const QString &text);
    /// The pooled text whose UTF-8 form is `utf8`. The bytes are looked up before anything is
    /// decoded, so a text read again and again from a file is decoded and hashed as a text only
    /// once; the bytes are remembered until the next `forgetSingles`.
    QString internUtf8(QByteArrayView utf8);
    /// Forgets the texts interned once since the last call; the ones repeated stay.
    void forgetSingles();
    [[nodiscard]] qsizetype size() const { return m_uses.size(); }

private:
    struct BytesHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view bytes) const noexcept
        {
            return qHash(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        }
    };
    struct Decoded {
        QString text;
        bool repeated = false;
    };

    QHash<QString, quint8> m_uses; ///< 1: seen once since the last forgetSingles, 2: more often
    std::unordered_map<std::string, Decoded, BytesHash, std::equal_to<>> m_byUtf8;
};

} // namespace tarvelo
