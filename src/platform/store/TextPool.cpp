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

void TextPool::forgetSingles()
{
    m_uses.removeIf([](const auto &entry) { return entry.value() == 1; });
    m_uses.squeeze();
}

} // namespace tarvelo
