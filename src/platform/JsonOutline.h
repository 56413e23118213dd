#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

class QFile;

namespace tarvelo {

/// A JSON text read from a file with its long plain strings left in the file: each string
/// longer than a given size made of printable ASCII with no escape (base64 data, in practice)
/// stands in the text as a marker string, and its place in the file is kept. Parsing the text
/// then costs what its short values cost, however much the long ones hold.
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

    /// The long string `parsed` (a string of the parsed text) stands for, or none.
    [[nodiscard]] std::optional<Span> longString(const QString &parsed) const;

private:
    /// What every marker starts with, a number that no text of the file is likely to hold.
    QString m_marker;
};

} // namespace tarvelo
