// The settings file's reads: each looked at before and after (its stamp, and whether another
// program holds it open for writing), the long data values left in the file, the file read again
// when another program changed it, and what cannot be read kept aside.

#include "platform/Defaults.h"

#include "platform/DefaultsFormat.h"
#include "platform/JsonOutline.h"
#include "platform/Logging.h"
#include "platform/OwnerOnly.h"
#include "platform/SmallFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cerrno>
#include <limits>
#include <sys/stat.h>
#include <utility>

namespace tarvelo {

using namespace defaultsformat;

namespace {

/// A read of the file that another program moves under: read again at once this often; a later
/// turn looks again.
constexpr int quickReads = 3;
/// How soon the window's thread looks again at a file another program is writing, at first and
/// at most.
constexpr int firstRelookMs = 50;
constexpr int longestRelookMs = 1000;

} // namespace

Defaults::Stamp Defaults::stampOf(const QString &path, int fd)
{
    struct stat st {};
    if ((fd >= 0 ? ::fstat(fd, &st) : ::stat(QFile::encodeName(path).constData(), &st)) != 0)
        return Stamp { .size = errno == ENOENT || errno == ENOTDIR ? -1 : -2 };
    const auto nanoseconds = [](const timespec &t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return Stamp { quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), nanoseconds(st.st_mtim),
                   nanoseconds(st.st_ctim) };
}

bool Defaults::changedSince(const Stamp &was, const Stamp &now)
{
    return now.size != -2 && now != was;
}

void Defaults::load()
{
    removeLeftovers();
    const FileRead read = readFile();
    if (!read.settled) {
        // Nothing is known of it but that another program writes it: the store starts empty,
        // writes nothing over it, and takes its values whole once it stands still.
        m_stamp = Stamp { .size = -2 };
        m_neverRead = true;
        unsettled();
    } else if (!read.problem.isEmpty()) {
        keepAside(read.problem, QStringLiteral("starting with default settings"));
    } else if (!m_unreadable.isEmpty()) {
        copyUnreadable();
    }
}

Defaults::FileRead Defaults::readFile() const
{
    FileRead read;
    for (int reads = 0; reads < quickReads; ++reads) {
        read = readOnce();
        if (read.settled)
            break;
        clearRead();
    }
    return read;
}

Defaults::FileRead Defaults::readOnce() const
{
    SmallFile::Opened opened = SmallFile::open(m_path);
    if (opened.verdict.status == SmallFile::Read::Status::Missing) {
        m_stamp = Stamp {};
        return {};
    }
    if (!opened.file)
        return { opened.verdict.problem };
    QFile &file = *opened.file;
    // A file some program holds open for writing is not read: between two of its pieces it
    // stands still, half old and half new.
    const Stamp before = stampOf(m_path, file.handle());
    if (SmallFile::openForWriting(file.handle()).value_or(false))
        return { {}, false };
    QString problem;
    if (const std::optional<QString> outlined = readOutline(file)) {
        problem = *outlined;
    } else if (!file.seek(0)) {
        problem = file.errorString();
    } else if (const std::optional<QByteArray> bytes = SmallFile::read(file, &problem)) {
        problem = readValues(*bytes);
    }
    // Nor is a read it moved under taken.
    if (stampOf(m_path, file.handle()) != before)
        return { problem, false };
    m_stamp = before;
    if (!m_inFile.isEmpty()) {
        m_file = std::move(opened.file);
        m_fileStamp = before;
    }
    return { problem };
}

void Defaults::clearRead() const
{
    m_values.clear();
    m_asStored.clear();
    m_unreadable.clear();
    m_inFile.clear();
    m_file.reset();
}

std::optional<QString> Defaults::readOutline(QFile &file) const
{
    const std::optional<JsonOutline> outline = JsonOutline::read(file, SmallFile::maxBytes, longDataText);
    if (!outline)
        return std::nullopt;
    // Nothing left in the file: its text is the file's own.
    if (outline->strings.isEmpty())
        return readValues(outline->text);
    const QString problem = readValues(outline->text, &*outline);
    if (!problem.isEmpty() || m_inFile.size() != outline->strings.size()) {
        // A long string elsewhere than a data value, or damage: read whole, for the values
        // and for the reason as it stands in the file.
        clearRead();
        return std::nullopt;
    }
    return problem;
}

QString Defaults::readValues(const QByteArray &bytes, const JsonOutline *outline) const
{
    QJsonParseError parse {};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError)
        return QStringLiteral("not JSON: %1 at byte %2").arg(parse.errorString()).arg(parse.offset);
    if (!doc.isObject())
        return QStringLiteral("not a JSON object");
    const QJsonValue format = doc.object().value(QStringLiteral("format"));
    if (!format.isDouble() || format.toDouble() != fileFormat)
        return QStringLiteral("format %1 instead of %2")
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray { format }).toJson(QJsonDocument::Compact)))
            .arg(fileFormat);
    const QJsonValue values = doc.object().value(QStringLiteral("values"));
    if (!values.isObject())
        return QStringLiteral("no values");
    const QJsonObject members = values.toObject();
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (outline) {
            const QJsonObject value = it.value().toObject();
            const auto span = value.size() == 1 ? outline->longString(value.value(tagData).toString()) : std::nullopt;
            if (span) {
                m_inFile.insert(it.key(), { span->offset, span->length });
                continue;
            }
        }
        bool whole = true;
        m_values.insert(it.key(), untagged(it.value(), whole));
        if (!whole) {
            m_asStored.insert(it.key(), it.value());
            m_unreadable.insert(it.key(), QStringLiteral("a part of it has an unknown type or does not parse"));
        }
    }
    return {};
}

void Defaults::readAgain() const
{
    // The values as they are here, should the file now there not read.
    QHash<QString, QVariant> values = std::exchange(m_values, {});
    QHash<QString, InFile> inFile = std::exchange(m_inFile, {});
    std::shared_ptr<QFile> file = std::exchange(m_file, {});
    QHash<QString, QJsonValue> asStored = std::exchange(m_asStored, {});
    QMap<QString, QString> unreadable = std::exchange(m_unreadable, {});
    const Stamp fileStamp = m_fileStamp;
    const FileRead read = readFile();
    if (!read.settled) {
        m_values = std::move(values);
        m_inFile = std::move(inFile);
        m_file = std::move(file);
        m_asStored = std::move(asStored);
        m_unreadable = std::move(unreadable);
        unsettled();
        return;
    }
    m_settling = false;
    const bool neverRead = std::exchange(m_neverRead, false);
    if (read.problem.isEmpty()) {
        if (neverRead) {
            qCWarning(lcSettings).noquote()
                << QStringLiteral("The settings file %1 another program was writing at the start is read: its values "
                                  "stand over the %2 setting(s) changed here before it could be read")
                       .arg(m_path)
                       .arg(m_changed.size());
            m_changed.clear();
            m_dirty = false;
        } else {
            qCWarning(lcSettings).noquote()
                << QStringLiteral("The settings file %1 was changed by another program: it is read again, and the %2 "
                                  "setting(s) changed here since the last write stay over it")
                       .arg(m_path)
                       .arg(m_changed.size());
        }
        for (auto it = m_changed.cbegin(); it != m_changed.cend(); ++it) {
            m_inFile.remove(it.key());
            m_asStored.remove(it.key());
            if (const auto mine = values.constFind(it.key()); mine != values.cend())
                m_values.insert(it.key(), *mine);
            else
                m_values.remove(it.key());
        }
        if (m_inFile.isEmpty())
            m_file.reset();
        if (!m_unreadable.isEmpty())
            copyUnreadable();
        // Told after the turn: this may run inside a read of a value.
        if (!std::exchange(m_rereadDue, true)) {
            auto *self = const_cast<Defaults *>(this);
            QMetaObject::invokeMethod(
                self,
                [self] {
                    self->m_rereadDue = false;
                    emit self->reread();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    m_values = std::move(values);
    m_asStored = std::move(asStored);
    m_unreadable = std::move(unreadable);
    // Values kept in the file read on from it while it stands as it stood: a file another
    // program put in its place leaves it whole, one written over it in place does not.
    const Stamp now = file ? stampOf(QString(), file->handle()) : Stamp {};
    const bool intact = file && now.device == fileStamp.device && now.inode == fileStamp.inode
        && now.size == fileStamp.size && now.modified == fileStamp.modified;
    if (intact) {
        m_file = std::move(file);
        m_fileStamp = fileStamp;
        m_inFile = std::move(inFile);
    } else {
        for (auto it = inFile.cbegin(); it != inFile.cend(); ++it)
            qCWarning(lcSettings).noquote()
                << QStringLiteral("The setting %1 was still in the settings file %2, which another program wrote over: "
                                  "it is no longer here; the file as it was left is kept aside")
                       .arg(it.key(), m_path);
    }
    keepAside(read.problem, QStringLiteral("the settings go on as they were here"));
}

void Defaults::unsettled() const
{
    if (!std::exchange(m_settling, true))
        qCWarning(lcSettings).noquote()
            << QStringLiteral("The settings file %1 is being written by another program: nothing of it is taken nor "
                              "written over until it stands still, and the settings go on as they were here")
                   .arg(m_path);
    if (!m_relookTimer.isActive())
        m_relookTimer.start(firstRelookMs);
}

void Defaults::relook()
{
    if (!m_settling)
        return;
    const int lastMs = m_relookTimer.interval();
    readAgain();
    if (m_settling)
        m_relookTimer.start(std::min(lastMs * 2, longestRelookMs));
    else if (m_dirty)
        markDirty();
}

QVariant Defaults::valueOf(const QString &key) const
{
    if (m_inFile.contains(key))
        readFromFile(key);
    return m_values.value(key);
}

void Defaults::readFromFile(const QString &key) const
{
    const std::optional<KeptText> kept = keptText(key, std::numeric_limits<qint64>::max());
    // No longer kept there: the file read again holds it with the other values, or not at all.
    if (!kept)
        return;
    m_inFile.remove(key);
    bool whole = true;
    m_values.insert(key, decodeBase64(kept->text, whole));
    if (!whole) {
        m_asStored.insert(key, QJsonObject { { tagData, QString::fromLatin1(kept->text) } });
        m_unreadable.insert(key, QStringLiteral("a part of it has an unknown type or does not parse"));
        copyUnreadable();
    }
    if (m_inFile.isEmpty())
        m_file.reset();
}

std::optional<Defaults::KeptText> Defaults::keptText(const QString &key, qint64 length) const
{
    settleWrite();
    // The file another program changed is read again first; so is one whose characters moved
    // under a stamp that did not (two changes within the clock's tick).
    for (int look = 0; look < 3; ++look) {
        if (look > 0 || m_settling || changedSince(m_stamp, stampOf(m_path)))
            readAgain();
        // Nothing is read from a file another program is writing: its characters are half its.
        if (m_settling)
            break;
        const auto kept = m_inFile.constFind(key);
        if (kept == m_inFile.cend())
            return std::nullopt;
        if (std::optional<QByteArray> text =
                JsonOutline::readString(m_file->handle(), { kept->offset, kept->length }, length))
            return KeptText { *std::move(text), length >= kept->length };
    }
    qCWarning(lcSettings).noquote()
        << QStringLiteral("The setting %1 cannot be read from %2 now: another program keeps changing the file")
               .arg(key, m_path);
    return std::nullopt;
}

std::optional<Defaults::DataStart> Defaults::dataStart(const QString &key, qsizetype bytes) const
{
    // Whole base64 quads: a clean start decodes on its own.
    const qint64 chars = (qint64(bytes) + 2) / 3 * 4;
    if (m_inFile.contains(key)) {
        if (const std::optional<KeptText> kept = keptText(key, chars); kept && !kept->whole)
            if (const auto start = QByteArray::fromBase64Encoding(kept->text, QByteArray::AbortOnBase64DecodingErrors))
                return DataStart { *start, false };
        // Damaged there, no longer than asked, or no longer in the file: read as a whole.
    }
    const std::optional<QByteArray> all = data(key);
    if (!all)
        return std::nullopt;
    return DataStart { *all, true };
}

void Defaults::keepAside(const QString &problem, const QString &then) const
{
    // Starting afresh would overwrite the file at the first write: move it out of the way so
    // whatever it holds can still be recovered.
    QString error;
    if (const std::optional<QString> aside = SmallFile::keepAside(m_path, &error)) {
        m_keptAside = *aside;
        m_stamp = stampOf(m_path);
        qCWarning(lcSettings).noquote()
            << QStringLiteral("The settings file %1 cannot be read (%2): kept as %3, %4")
                   .arg(m_path, problem, *aside, then);
        return;
    }
    m_fileProtected = true;
    qCWarning(lcSettings).noquote()
        << QStringLiteral("The settings file %1 cannot be read (%2) nor moved aside (%3): it is left as it is, and "
                          "settings changed now are not saved")
               .arg(m_path, problem, error);
}

void Defaults::reportUnreadable(const QString &key, const QString &problem) const
{
    if (!contains(key) || m_unreadable.contains(key))
        return;
    m_unreadable.insert(key, problem);
    copyUnreadable();
}

void Defaults::copyUnreadable() const
{
    QJsonObject values;
    for (auto it = m_unreadable.cbegin(); it != m_unreadable.cend(); ++it)
        if (contains(it.key()))
            values.insert(it.key(), storedForm(it.key()));

    // An earlier copy that holds all of these already (the same damage found at a later
    // start) is enough; earlier copies are never changed.
    const QFileInfo info(m_path);
    const QDir folder = info.absoluteDir();
    const QStringList earlier = folder.entryList({ info.fileName() + QStringLiteral(".unreadable-*") }, QDir::Files);
    for (const QString &name : earlier) {
        const QString candidate = folder.filePath(name);
        if (m_copyWritten && candidate == m_unreadableCopy)
            continue;
        // A whole settings file kept aside for its size or kind is among them: never read in full.
        const SmallFile::Read file = SmallFile::read(candidate);
        if (!file.whole())
            continue;
        const QJsonObject held = QJsonDocument::fromJson(file.bytes).object().value(QStringLiteral("values")).toObject();
        bool holdsAll = true;
        for (auto it = values.begin(); it != values.end() && holdsAll; ++it)
            holdsAll = held.value(it.key()) == it.value();
        if (holdsAll) {
            m_unreadableCopy = candidate;
            m_copyWritten = false;
            logUnreadable();
            return;
        }
    }

    if (!m_copyWritten)
        m_unreadableCopy = SmallFile::asidePath(m_path);
    const QByteArray bytes = fileText(values);
    QSaveFile file(m_unreadableCopy);
    m_copyWritten = SmallFile::clearForWriting(m_unreadableCopy, lcSettings()) && file.open(QIODevice::WriteOnly)
        && file.setPermissions(OwnerOnly::filePermissions)
        && file.write(bytes) == bytes.size() && file.commit();
    if (!m_copyWritten) {
        qCWarning(lcSettings).noquote() << QStringLiteral("Cannot keep a copy of unreadable settings in %1: %2")
                                               .arg(m_unreadableCopy, file.errorString());
        m_unreadableCopy.clear();
    }
    logUnreadable();
}

void Defaults::logUnreadable() const
{
    for (auto it = m_unreadable.cbegin(); it != m_unreadable.cend(); ++it)
        if (!m_logged.contains(it.key())) {
            m_logged.insert(it.key());
            qCWarning(lcSettings).noquote()
                << QStringLiteral("The setting %1 in %2 cannot be read whole (%3): the rest of it is used, the value is "
                                  "kept as it is%4")
                       .arg(it.key(), m_path, it.value(),
                            m_unreadableCopy.isEmpty() ? QString() : QStringLiteral(" and copied to ") + m_unreadableCopy);
        }
}

} // namespace tarvelo
