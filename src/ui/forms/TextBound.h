#pragma once

#include <QList>
#include <QString>
#include <QValidator>
#include <QtQml/qqmlregistration.h>

#include <limits>

namespace tarvelo {

/// The characters [from, to) of a text to leave out so that it holds at most `limit`.
struct TextCut {
    qsizetype from = 0;
    qsizetype to = 0;
    [[nodiscard]] bool isEmpty() const { return from >= to; }
};

/// What of `text` is left out to keep it to `limit` characters, after a change that made it
/// `grown` characters longer and left the cursor at `cursor`: what was just typed or pasted
/// ends at the cursor, so its tail is what does not fit; a text that grew by less than it runs
/// over was given whole, and loses its end. A surrogate pair is never split.
[[nodiscard]] TextCut overflowCut(const QString &text, qsizetype cursor, qsizetype limit, qsizetype grown);

/// `text` on one line: each line break (LF, CR, a CR LF pair, VT, FF, NEL, U+2028, U+2029)
/// becomes one space, and `cursor` stays before the same character.
void joinLines(QString &text, qsizetype &cursor);

/// Keeps a form's single-line input on one line and to `limit` characters. As its validator it
/// turns pasted line breaks into spaces, which is how the input shows them, and then leaves out
/// what does not fit, before the input tells anyone of the change, so the input's text,
/// textChanged and textEdited only ever carry what it shows; `refused` says that something was
/// left out. A multi-line input has no validator, keeps its lines and asks `cut` after each
/// change instead.
class TextBound : public QValidator {
    Q_OBJECT
    QML_ELEMENT

    /// The most characters the input holds; no bound until one is given (the input's text may
    /// be given first).
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged)

public:
    using QValidator::QValidator;

    [[nodiscard]] int limit() const { return m_limit; }
    void setLimit(int limit);

    State validate(QString &text, int &cursor) const override;

    /// [from, to] of overflowCut(text, cursor, limit, grown); from == to when the text fits.
    [[nodiscard]] Q_INVOKABLE QList<int> cut(const QString &text, int cursor, int grown) const;

signals:
    void limitChanged();
    /// Something typed, pasted or given did not fit and was left out.
    void refused() const;

private:
    int m_limit = std::numeric_limits<int>::max();
};

} // namespace tarvelo
