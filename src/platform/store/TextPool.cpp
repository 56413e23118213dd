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
    if (it == m_uses.end()) {
        m_uses.insert(text, 1);
        return text;
    }
    it.value() = 2;
    return it.key();
}

QString TextPool::internUtf8(QByteArrayView utf8)
{
    if (utf8.isEmpty())
        return QString::fromUtf8(utf8);
    const auto size = std::size_t(utf8.size());
    const quint64 hash = hashBytes(utf8.data(), size);
    const auto high = quint32(hash >> 32);
    if (m_slots.empty())
        growSlots();
    std::size_t mask = m_slots.size() - 1;
    std::size_t i = std::size_t(hash) & mask;
    for (; m_slots[i].entry != 0; i = (i + 1) & mask) {
        if (m_slots[i].hash != high)
            continue;
        Decoded &d = m_decoded[m_slots[i].entry - 1];
        if (d.size == size && std::memcmp(m_utf8.data() + d.offset, utf8.data(), size) == 0) {
            d.repeated = true;
            return d.text;
        }
    }
    QString text = intern(QString::fromUtf8(utf8));
    m_decoded.push_back({ quint32(m_utf8.size()), quint32(size), text, false });
    m_utf8.insert(m_utf8.end(), utf8.data(), utf8.data() + size);
    m_slots[i] = { high, quint32(m_decoded.size()) };
    if (m_decoded.size() * 2 > m_slots.size())
        growSlots();
    return text;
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
