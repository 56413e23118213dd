#include "platform/JsonOutline.h"

#include "platform/TestObserver.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tarvelo {

namespace {

TestObserver pieces;

bool printableAscii(const char *from, const char *to)
{
    // Eight bytes at a time: the long strings run to megabytes. A byte below 0x20 or above
    // 0x7e sets its top bit in `outside`.
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 tops = ones * 0x80;
    quint64 outside = 0;
    const char *p = from;
    for (; to - p >= 8; p += 8) {
        quint64 x;
        std::memcpy(&x, p, 8);
        outside |= ((x - ones * 0x20) | (x + ones * (0x7f - 0x7e))) & ~x & tops;
        outside |= x & tops;
    }
    for (; p < to; ++p)
        outside |= static_cast<unsigned char>(static_cast<unsigned char>(*p) - 0x20) >= 0x5f;
    return outside == 0;
}

const char *find(const char *from, const char *to, char c)
{
    return static_cast<const char *>(std::memchr(from, c, std::size_t(to - from)));
}

/// The characters of a long string: printable ASCII, no quote, no backslash.
bool plainString(const char *from, const char *to)
{
    return printableAscii(from, to) && !find(from, to, '"') && !find(from, to, '\\');
}

/// What every marker starts with, a number that no text of a file is likely to hold; the same
/// for the whole run, so a text written out carries markers as an outline's text does.
const QString &markerPrefix()
{
    static const QString prefix =
        QStringLiteral("\u0001%1:").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    return prefix;
}

/// The marker prefix as a JSON text holds it after its opening quote, escaped as Qt writes it.
const QByteArray &markerJson()
{
    static const QByteArray json = [] {
        const QByteArray array = QJsonDocument(QJsonArray { markerPrefix() }).toJson(QJsonDocument::Compact);
        return array.sliced(2, array.size() - 4); // without [" and "]
    }();
    return json;
}

/// Exactly `size` bytes of the file open at `fd` from `offset`, its position left alone;
/// false when it ends before them or a read fails.
bool readAt(int fd, qint64 offset, char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, data, std::size_t(size), off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        offset += got;
        size -= got;
    }
    return true;
}

} // namespace

std::optional<JsonOutline> JsonOutline::read(QFile &file, qint64 limit, qsizetype longString)
{
    JsonOutline outline;
    QByteArray chunk(qsizetype(1) << 18, Qt::Uninitialized);
    qint64 offset = 0; // the chunk's place in the file
    bool inString = false;
    bool escaped = false;
    bool plain = true;
    bool isLong = false; // a plain string past `longString`: its bytes are no longer held
    qint64 stringStart = 0;
    QByteArray held; // the current string's bytes while it may still be short
    for (;;) {
        const qint64 got = file.read(chunk.data(), chunk.size());
        if (got < 0 || offset + got > limit)
            return std::nullopt;
        if (got == 0)
            break;
        pieces.notify();
        const char *const begin = chunk.constData();
        const char *const end = begin + got;
        const char *p = begin;
        while (p < end) {
            if (!inString) {
                const char *quote = find(p, end, '"');
                const char *to = quote ? quote + 1 : end;
                outline.text.append(p, to - p);
                p = to;
                if (quote) {
                    inString = true;
                    plain = true;
                    isLong = false;
                    held.clear();
                    stringStart = offset + (p - begin);
                }
                continue;
            }
            if (escaped) {
                escaped = false;
                held.append(*p++);
                continue;
            }
            const char *quote = find(p, end, '"');
            const char *stop = quote ? quote : end;
            if (const char *backslash = find(p, stop, '\\'))
                stop = backslash;
            plain = plain && printableAscii(p, stop);
            if (isLong && !plain)
                return std::nullopt;
            if (!isLong) {
                held.append(p, stop - p);
                if (plain && held.size() > longString) {
                    isLong = true;
                    held.clear();
                }
            }
            p = stop;
            if (p == end)
                continue;
            if (*p == '\\') {
                if (isLong)
                    return std::nullopt;
                plain = false;
                escaped = true;
                held.append(*p++);
                continue;
            }
            // The closing quote.
            if (isLong) {
                // After the opening quote, already in the text.
                outline.text += markerJson() + QByteArray::number(outline.strings.size()) + '"';
                outline.strings.append({ stringStart, offset + (p - begin) - stringStart });
            } else {
                outline.text += held;
                outline.text += '"';
            }
            inString = false;
            ++p;
        }
        offset += got;
    }
    if (inString) {
        // Cut short: the parse reports it, on the text as it stands.
        if (isLong)
            return std::nullopt;
        outline.text += held;
    }
    return outline;
}

void JsonOutline::setPieceObserverForTesting(std::function<void()> observer)
{
    pieces.set(std::move(observer));
}

std::optional<JsonOutline::Span> JsonOutline::longString(const QString &parsed) const
{
    if (strings.isEmpty() || !parsed.startsWith(markerPrefix()))
        return std::nullopt;
    bool ok = false;
    const qsizetype index = QStringView(parsed).sliced(markerPrefix().size()).toLongLong(&ok);
    if (!ok || index < 0 || index >= strings.size())
        return std::nullopt;
    return strings.at(index);
}

QString JsonOutline::marker(qsizetype index)
{
    return markerPrefix() + QString::number(index);
}

std::optional<QByteArray> JsonOutline::readString(int fd, Span span, qint64 length)
{
    const bool whole = length >= span.length;
    const qint64 count = whole ? span.length : length;
    // With the quote before it, and the one after it when read to its end.
    QByteArray bytes(qsizetype(count + (whole ? 2 : 1)), Qt::Uninitialized);
    if (!readAt(fd, span.offset - 1, bytes.data(), bytes.size()) || bytes.front() != '"'
        || (whole && bytes.back() != '"') || !plainString(bytes.constData() + 1, bytes.constData() + 1 + count))
        return std::nullopt;
    bytes.truncate(qsizetype(count + 1));
    bytes.remove(0, 1);
    return bytes;
}

JsonOutline::Written JsonOutline::write(QIODevice &out, const QByteArray &text, int fd, const QList<Span> &strings)
{
    const auto ended = [](Written::Status status) { return Written { status, {} }; };
    Written written;
    written.strings.resize(strings.size());
    qint64 at = 0; // bytes written so far
    const auto put = [&](const char *data, qint64 size) {
        if (out.write(data, size) != size)
            return false;
        at += size;
        return true;
    };
    constexpr qint64 step = qint64(1) << 20;
    QByteArray buffer;
    const QByteArray opening = '"' + markerJson();
    qsizetype from = 0; // the text not yet written
    for (qsizetype marker = text.indexOf(opening); marker >= 0; marker = text.indexOf(opening, from)) {
        const qsizetype number = marker + opening.size();
        const qsizetype closing = text.indexOf('"', number);
        bool ok = false;
        const qsizetype index = closing < 0 ? -1 : text.sliced(number, closing - number).toLongLong(&ok);
        if (!ok || index < 0 || index >= strings.size())
            return ended(Written::Status::Failed);
        // The marker's opening quote goes first; its closing quote with the text after it.
        if (!put(text.constData() + from, marker + 1 - from))
            return ended(Written::Status::Failed);
        from = closing;
        const Span span = strings.at(index);
        written.strings[index] = { at, span.length };
        // The quotes around it are looked at too: the string must stand where it stood.
        char quote = 0;
        if (!readAt(fd, span.offset - 1, &quote, 1) || quote != '"')
            return ended(Written::Status::Changed);
        for (qint64 done = 0; done < span.length;) {
            const qint64 size = std::min(step, span.length - done);
            buffer.resize(qsizetype(size));
            if (!readAt(fd, span.offset + done, buffer.data(), size)
                || !plainString(buffer.constData(), buffer.constData() + size))
                return ended(Written::Status::Changed);
            if (!put(buffer.constData(), size))
                return ended(Written::Status::Failed);
            done += size;
        }
        if (!readAt(fd, span.offset + span.length, &quote, 1) || quote != '"')
            return ended(Written::Status::Changed);
    }
    if (!put(text.constData() + from, text.size() - from))
        return ended(Written::Status::Failed);
    return written;
}

} // namespace tarvelo
