#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class QFile;
class QIODevice;

namespace tarvelo {

/// A JSON text read from a file with its long plain strings left in the file: each string
/// longer than a given size made of printable ASCII with no escape (base64 data, in practice)
/// stands in the text as a marker string, and its place in the file is kept. Parsing the text
/// then costs what its short values cost, however much the long ones hold; a text written out
/// with markers gets the strings copied back from the file as they stand.
struct JsonOutline {
    /// Where a long string's characters lie in the file, its quotes left out.
    struct Span {
        qint64 offset = 0;
        qint64 length = 0;
    };

    /// The file's text with each long string as its marker.
    QByteArray text;
    /// The long strings, by their markers' numbers.
    QList<Span> strings;

    /// Reads `file` from where it stands, no more than `limit` bytes. None when it holds more,
    /// a read fails, or a long string holds an escape or another byte: the caller reads it
    /// whole then.
    static std::optional<JsonOutline> read(QFile &file, qint64 limit, qsizetype longString);
    /// Called as read() has taken each piece of the file in.
    static void setPieceObserverForTesting(std::function<void()> observer);

    /// The long string `parsed` (a string of the parsed text) stands for, or none.
    [[nodiscard]] std::optional<Span> longString(const QString &parsed) const;

    /// The string that stands for the long string numbered `index` in a text given to write().
    [[nodiscard]] static QString marker(qsizetype index);

    /// The first `length` characters of the long string at `span` in the file open at `fd` (all
    /// of it when it holds no more), read without moving the file's position. None when the file
    /// no longer holds a plain string there (its quotes, its characters), or a read fails.
    [[nodiscard]] static std::optional<QByteArray> readString(int fd, Span span, qint64 length);

    /// What write() made of a text.
    struct Written {
        enum class Status {
            Done,
            Changed, ///< a long string is no longer in the file where it was, or cannot be read there
            Failed,  ///< `out` took fewer bytes than it was given
        };
        Status status = Status::Done;
        /// Where each long string now lies in what was written, by its number.
        QList<Span> strings;
    };
    /// Writes `text`, a JSON text holding marker(i) strings, to `out`, each marker replaced by
    /// the characters of `strings[i]` copied from the file open at `fd` as they stand, a step at a
    /// time, so no more than a step of them is ever held.
    static Written write(QIODevice &out, const QByteArray &text, int fd, const QList<Span> &strings);
};

} // namespace tarvelo
