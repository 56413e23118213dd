#pragma once

#include "ui/forms/TextFieldEdit.h"

#include <QString>

#include <optional>

namespace tarvelo {

/// The most characters a form's text area holds. Laying out text costs time in its length, so a
/// longer stored text shows only its start, and typing or pasting stops at the bound.
inline constexpr qsizetype textAreaLimit = 3000;

/// What a form's plain-text area shows for `text`: its document's plain text, in which every
/// kind of line break is "\n" and a no-break space a space.
[[nodiscard]] QString shownInTextArea(const QString &text);

/// A stored text edited in a form's text area. The area keeps its text in its own form and
/// hands that back as soon as it shows it, though nobody typed: taken through edited(), such a
/// text is the stored one again, so the form does not count it as a change nor write it. The
/// same holds for the start the area shows of a text past textAreaLimit: left alone, the whole
/// text stays.
class TextAreaEdit : public TextStartEdit<textAreaLimit> {
public:
    using TextStartEdit::TextStartEdit;

    /// The text the area handed back, or the stored text when it is only what the area was
    /// given of it, in the area's form or not.
    [[nodiscard]] QString edited(const QString &fromArea) const;

private:
    mutable std::optional<QString> m_shown; ///< the area's form of shown(m_stored), once asked for
};

} // namespace tarvelo
