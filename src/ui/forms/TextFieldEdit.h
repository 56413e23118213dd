#pragma once

#include "ui/screen/TextStart.h"

#include <QString>

namespace tarvelo {

/// The most characters a form's single-line text field holds. A text input lays out its whole
/// text on one line however little of it shows, so a longer stored text shows only its start,
/// and typing or pasting stops at the bound.
inline constexpr qsizetype textFieldLimit = 1000;

/// A stored text edited in a form's field that holds at most `Limit` characters. The field is
/// given the text's start, with a line saying so when that is not all of it; the start handed
/// back unchanged stands for the whole stored text, so a save without typing keeps it, and
/// anything else is the user's edit, saved as the field shows it.
template <qsizetype Limit>
class TextStartEdit {
public:
    static constexpr qsizetype limit = Limit;

    explicit TextStartEdit(QString stored = {}) : m_stored(std::move(stored)) {}

    /// What the field is given of `text`: the text, or its first `Limit` characters.
    [[nodiscard]] static QString shown(const QString &text) { return firstCharacters(text, Limit); }
    /// The field shows only the start of `text`.
    [[nodiscard]] static bool shownInPart(const QString &text) { return text.size() > Limit; }

    /// The field shows only the start of the stored text: an edit keeps only what it shows.
    [[nodiscard]] bool storedShownInPart() const { return shownInPart(m_stored); }

    /// The text the field handed back, or the stored text when it is only what the field was
    /// given of it.
    [[nodiscard]] QString edited(const QString &fromField) const
    {
        return fromField == m_stored || (storedShownInPart() && fromField == shown(m_stored)) ? m_stored : fromField;
    }

protected:
    QString m_stored;
};

/// A stored text edited in a form's single-line field (FormTextField).
using TextFieldEdit = TextStartEdit<textFieldLimit>;

} // namespace tarvelo
