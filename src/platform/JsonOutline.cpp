#include "platform/JsonOutline.h"

#include <QFile>
#include <QRandomGenerator>

#include <cstring>

namespace tarvelo {

namespace {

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

} // namespace

std::optional<JsonOutline> JsonOutline::read(QFile &file, qint64 limit, qsizetype longString)
{
    JsonOutline outline;
    outline.m_marker = QStringLiteral("\u0001%1:").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    // Written after the opening quote, already in the text.
    const QByteArray markerJson = "\\u0001" + outline.m_marker.mid(1).toLatin1();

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
                outline.text += markerJson + QByteArray::number(outline.strings.size()) + '"';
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

std::optional<JsonOutline::Span> JsonOutline::longString(const QString &parsed) const
{
    if (strings.isEmpty() || !parsed.startsWith(m_marker))
        return std::nullopt;
    bool ok = false;
    const qsizetype index = QStringView(parsed).sliced(m_marker.size()).toLongLong(&ok);
    if (!ok || index < 0 || index >= strings.size())
        return std::nullopt;
    return strings.at(index);
}

} // namespace tarvelo
