#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <vector>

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
    /// The texts pooled, counted as of the last `forgetSingles`, plus those interned as texts since.
    [[nodiscard]] qsizetype size() const { return m_uses.size(); }

private:
    // The bytes met since the last forgetSingles, in an open-addressed table: a load looks up
    // several texts per row, most of them met before, so a lookup is one probe of a small
    // contiguous table and one compare of bytes kept back to back.
    struct Decoded {
        quint32 offset = 0; ///< of its bytes in m_utf8
        quint32 size = 0;
        QString text;
        bool repeated = false;
    };
    struct Slot {
        quint32 hash = 0;  ///< the high half of the bytes' hash, to skip most unequal entries unread
        quint32 entry = 0; ///< 1 + index in m_decoded; 0: empty
    };
    /// The entry for `utf8` (whose hash is `hash`), or the empty slot it would take.
    Slot &findSlot(QByteArrayView utf8, quint64 hash);
    void growSlots();

    /// 1: seen once since the last forgetSingles, 2: more often. A text met only through its
    /// bytes is entered at forgetSingles, and then only when met again.
    QHash<QString, quint8> m_uses;
    std::vector<Decoded> m_decoded;
    std::vector<Slot> m_slots; ///< a power of two long, at most half full
    std::vector<char> m_utf8;
};

} // namespace tarvelo
