#pragma once

#include <QString>

#include <optional>

namespace tarvelo {

/// What a form's plain-text area shows for `text`: its document's plain text, in which every
/// kind of line break is "\n" and a no-break space a space.
[[nodiscard]] QString shownInTextArea(const QString &text);

/// A stored text edited in a form's text area. The area keeps its text in its own form and
/// hands that back as soon as it shows it, though nobody typed: taken through edited(), such a
/// text is the stored one again, so the form does not count it as a change nor write it.
class TextAreaEdit {
public:
    explicit TextAreaEdit(QString stored = {}) : m_stored(std::move(stored)) {}

    /// The text the area handed back, or the stored text when it is only the area's form of it.
    [[nodiscard]] QString edited(const QString &fromArea) const;

private:
    QString m_stored;
    mutable std::optional<QString> m_shown; ///< the area's form of m_stored, once asked for
};

} // namespace tarvelo
