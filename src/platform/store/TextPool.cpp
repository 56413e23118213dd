#include "platform/store/TextPool.h"

#include <cstring>

namespace tarvelo {

namespace {

// A word-at-a-time hash of short byte strings, seeded like Qt's own so that crafted texts
// cannot pile up on one slot.
quint64 hashBytes(const char *p, std::size_t n)
{
    constexpr quint64 k = 0x9e3779b97f4a7c15ULL;
    quint64 h = quint64(QHashSeed::globalSeed()) ^ (n * k);
    const auto mix = [&h](quint64 word) {
        h = (h ^ word) * 0xbf58476d1ce4e5b9ULL;
        h ^= h >> 31;
    };
    for (; n >= 8; p += 8, n -= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        mix(word);
    }
    if (n > 0) {
        quint64 word = 0;
        std::memcpy(&word, p, n);
        mix(word);
    }
    h *= k;
    return h ^ (h >> 29);
}

} // namespace

QString TextPool::intern(const QString &text)
{
    if (text.isEmpty())
        return text; // empty texts own no buffer
    auto it = m_uses.find(text);
    if (it != m_uses.end()) {
        it.value() = 2;
        return it.key();
    }
    if (!m_decoded.empty()) {
        const QByteArray utf8 = text.toUtf8();
        if (const Slot &slot = findSlot(utf8, hashBytes(utf8.constData(), std::size_t(utf8.size()))); slot.entry != 0) {
            Decoded &decoded = m_decoded[slot.entry - 1];
            decoded.repeated = true;
            return decoded.text;
        }
    }
    m_uses.insert(text, 1);
    return text;
}

QString TextPool::internUtf8(QByteArrayView utf8)
{
    if (utf8.isEmpty())
        return QString::fromUtf8(utf8);
    const quint64 hash = hashBytes(utf8.data(), std::size_t(utf8.size()));
    if (m_slots.empty())
        growSlots();
    Slot &slot = findSlot(utf8, hash);
    if (slot.entry != 0) {
        Decoded &decoded = m_decoded[slot.entry - 1];
        decoded.repeated = true;
        return decoded.text;
    }
    // Bytes met for the first time: most are met only this once (a load's free-form titles), so
    // the text joins the text hash only if it is there already or is met again.
    QString text = QString::fromUtf8(utf8);
    if (auto it = m_uses.find(text); it != m_uses.end()) {
        it.value() = 2;
        text = it.key();
    }
    m_decoded.push_back({ quint32(m_utf8.size()), quint32(utf8.size()), text, false });
    m_utf8.insert(m_utf8.end(), utf8.begin(), utf8.end());
    slot = { quint32(hash >> 32), quint32(m_decoded.size()) };
    if (m_decoded.size() * 2 > m_slots.size())
        growSlots();
    return text;
}

TextPool::Slot &TextPool::findSlot(QByteArrayView utf8, quint64 hash)
{
    const std::size_t mask = m_slots.size() - 1;
    const auto high = quint32(hash >> 32);
    const auto size = std::size_t(utf8.size());
    for (std::size_t i = std::size_t(hash) & mask;; i = (i + 1) & mask) {
        Slot &slot = m_slots[i];
        if (slot.entry == 0)
            return slot;
        if (slot.hash != high)
            continue;
        const Decoded &d = m_decoded[slot.entry - 1];
        if (d.size == size && std::memcmp(m_utf8.data() + d.offset, utf8.data(), size) == 0)
            return slot;
    }
}

void TextPool::growSlots()
{
    std::vector<Slot> table(std::max<std::size_t>(64, m_slots.size() * 2));
    const std::size_t mask = table.size() - 1;
    for (std::size_t e = 0; e < m_decoded.size(); ++e) {
        const Decoded &d = m_decoded[e];
        const quint64 hash = hashBytes(m_utf8.data() + d.offset, d.size);
        std::size_t i = std::size_t(hash) & mask;
        while (table[i].entry != 0)
            i = (i + 1) & mask;
        table[i] = { quint32(hash >> 32), quint32(e + 1) };
    }
    m_slots = std::move(table);
}

void TextPool::forgetSingles()
{
    // A text met again only through its bytes has not been counted as a repeat yet.
    for (const Decoded &decoded : m_decoded)
        if (decoded.repeated)
            m_uses[decoded.text] = 2;
    m_decoded = {};
    m_slots = {};
    m_utf8 = {};
    m_uses.removeIf([](const auto &entry) { return entry.value() == 1; });
    m_uses.squeeze();
}

} // namespace tarvelo
