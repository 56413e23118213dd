#include "ui/forms/TextAreaEdit.h"

#include <QTextDocument>

namespace tarvelo {

QString shownInTextArea(const QString &text)
{
    // The area is a plain-text edit over a document; its text is the document's plain text.
    QTextDocument document;
    document.setPlainText(text);
    return document.toPlainText();
}

QString TextAreaEdit::edited(const QString &fromArea) const
{
    if (TextStartEdit::edited(fromArea) == m_stored)
        return m_stored;
    if (!m_shown)
        m_shown = shownInTextArea(shown(m_stored));
    return fromArea == *m_shown ? m_stored : fromArea;
}

} // namespace tarvelo
