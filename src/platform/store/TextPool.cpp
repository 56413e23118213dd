#include "platform/store/TextPool.h"

namespace tarvelo {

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
    const std::string_view bytes(utf8.data(), std::size_t(utf8.size()));
    if (const auto it = m_byUtf8.find(bytes); it != m_byUtf8.end()) {
        it->second.repeated = true;
        return it->second.text;
    }
    QString text = intern(QString::fromUtf8(utf8));
    m_byUtf8.emplace(std::string(bytes), Decoded { text, false });
    return text;
}

void TextPool::forgetSingles()
{
    // A text met again only through its bytes has not been counted as a repeat yet.
    for (const auto &[bytes, decoded] : m_byUtf8)
        if (decoded.repeated)
            m_uses[decoded.text] = 2;
    m_byUtf8 = {};
    m_uses.removeIf([](const auto &entry) { return entry.value() == 1; });
    m_uses.squeeze();
}

} // namespace tarvelo
