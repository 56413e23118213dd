#pragma once

#include <QHash>
#include <QString>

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
    /// Forgets the texts interned once since the last call; the ones repeated stay.
    void forgetSingles();
    [[nodiscard]] qsizetype size() const { return m_uses.size(); }

private:
    QHash<QString, quint8> m_uses; ///< 1: seen once since the last forgetSingles, 2: more often
};

} // namespace tarvelo
