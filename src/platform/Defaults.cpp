#include "platform/Defaults.h"

#include "platform/JsonOutline.h"
#include "platform/Logging.h"
#include "platform/OwnerOnly.h"
#include "platform/SmallFile.h"
#include "platform/TestObserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvelo {

namespace {

// File layout: {"format": 1, "values": {key: tagged value}}. A tagged value is a one-member
// object whose name is the type, so integers, doubles, dates and data survive a round trip.
constexpr int fileFormat = 1;

/// A data value's base64 text longer than this is left in the file until it is read: no
/// setting comes near it, a list grown by damage or by hand does.
constexpr qsizetype longDataText = qsizetype(64) << 10;

const QString tagBool = QStringLiteral("bool");
const QString tagInt = QStringLiteral("int");
const QString tagDouble = QStringLiteral("double");
const QString tagString = QStringLiteral("string");
const QString tagDate = QStringLiteral("date");
const QString tagData = QStringLiteral("data");
const QString tagArray = QStringLiteral("array");
const QString tagDict = QStringLiteral("dict");

/// The steps of a write of the file a test may act at: its kept values copied to the new file,
/// and the new file about to take the path.
TestObserver copiedObserver;
TestObserver replacingObserver;
TestObserver placedObserver;

/// A read of the file that another program moves under: read again at once this often; a later
/// turn looks again.
constexpr int quickReads = 3;
/// How long a put-back waits for the program that writes the replaced file, on a thread of its
/// own, with growing pauses.
std::atomic<int> patienceMs = 2000;
constexpr int firstPauseMs = 5;
constexpr int longestPauseMs = 100;
/// How soon the window's thread looks again at a file another program is writing, at first and
/// at most.
constexpr int firstRelookMs = 50;
constexpr int longestRelookMs = 1000;

/// Calls `look` until it says so, with growing pauses, for a while at most; whether it did.
bool lookAgainFor(const std::function<bool()> &look)
{
    QElapsedTimer waited;
    waited.start();
    for (int pauseMs = firstPauseMs;; pauseMs = std::min(pauseMs * 2, longestPauseMs)) {
        if (look())
            return true;
        if (waited.elapsed() >= patienceMs)
            return false;
        QThread::msleep(pauseMs);
    }
}

QString &standardPathOverride()
{
    static QString path;
    return path;
}

bool isSupported(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QDateTime:
    case QMetaType::QByteArray:
    case QMetaType::QJsonValue: // a stored value this build cannot read, kept as it was
        return true;
    case QMetaType::QVariantList:
        for (const QVariant &element : value.toList())
            if (!isSupported(element))
                return false;
        return true;
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (!isSupported(it.value()))
                return false;
        return true;
    }
    default:
        return false;
    }
}

/// Brings the integer and list types callers naturally use to the stored ones.
QVariant normalised(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
        return QVariant::fromValue<qlonglong>(value.toLongLong());
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString &s : value.toStringList())
            list.append(s);
        return list;
    }
    case QMetaType::QDateTime:
        return value.toDateTime().toUTC();
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant &element : value.toList())
            list.append(normalised(element));
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = normalised(it.value());
        return map;
    }
    default:
        return value;
    }
}

QJsonValue encodeDouble(double d)
{
    if (std::isnan(d))
        return QStringLiteral("nan");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return d;
}

std::optional<double> decodeDouble(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    const QString s = v.toString();
    if (s == QLatin1String("nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (s == QLatin1String("inf"))
        return std::numeric_limits<double>::infinity();
    if (s == QLatin1String("-inf"))
        return -std::numeric_limits<double>::infinity();
    return std::nullopt;
}

QJsonValue tagged(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QJsonValue:
        return value.toJsonValue();
    case QMetaType::Bool:
        return QJsonObject { { tagBool, value.toBool() } };
    case QMetaType::LongLong:
        // As text: JSON numbers do not promise 64-bit integers to every reader.
        return QJsonObject { { tagInt, QString::number(value.toLongLong()) } };
    case QMetaType::Double:
        return QJsonObject { { tagDouble, encodeDouble(value.toDouble()) } };
    case QMetaType::QString:
        return QJsonObject { { tagString, value.toString() } };
    case QMetaType::QDateTime:
        return QJsonObject { { tagDate, value.toDateTime().toUTC().toString(Qt::ISODateWithMs) } };
    case QMetaType::QByteArray:
        return QJsonObject { { tagData, QString::fromLatin1(value.toByteArray().toBase64()) } };
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant &element : value.toList())
            array.append(tagged(element));
        return QJsonObject { { tagArray, array } };
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), tagged(it.value()));
        return QJsonObject { { tagDict, object } };
    }
    default:
        return {};
    }
}

/// Base64 as the writer makes it; a damaged character counts as zero bits, so only the bytes
/// it covers are wrong and the rest stay in place (Qt's lenient decoding would skip it and
/// shift everything after it).
QByteArray decodeBase64(QByteArray latin, bool &whole)
{
    auto strict = QByteArray::fromBase64Encoding(latin, QByteArray::AbortOnBase64DecodingErrors);
    if (strict)
        return *strict;
    whole = false;
    const auto isBase64 = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    };
    qsizetype end = latin.size();
    while (end > 0 && latin[end - 1] == '=')
        --end;
    for (qsizetype i = 0; i < end; ++i)
        if (!isBase64(latin[i]))
            latin[i] = 'A';
    return QByteArray::fromBase64(latin);
}

/// The value of a tagged form. What cannot be read (an unknown tag, a number or date that
/// does not parse) stays as its JSON, element by element inside arrays and maps, so it is
/// written back as it was; `whole` turns false then.
QVariant untagged(const QJsonValue &json, bool &whole)
{
    const auto unread = [&] {
        whole = false;
        return QVariant(json);
    };
    const QJsonObject object = json.toObject();
    if (object.size() != 1)
        return unread();
    const QString tag = object.begin().key();
    const QJsonValue v = object.begin().value();
    if (tag == tagBool && v.isBool())
        return QVariant(v.toBool());
    if (tag == tagInt && v.isString()) {
        bool ok = false;
        const qlonglong n = v.toString().toLongLong(&ok);
        return ok ? QVariant::fromValue(n) : unread();
    }
    if (tag == tagDouble) {
        const auto d = decodeDouble(v);
        return d ? QVariant(*d) : unread();
    }
    if (tag == tagString && v.isString())
        return QVariant(v.toString());
    if (tag == tagDate && v.isString()) {
        const QDateTime d = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        return d.isValid() ? QVariant(d.toUTC()) : unread();
    }
    if (tag == tagData && v.isString())
        return QVariant(decodeBase64(v.toString().toLatin1(), whole));
    if (tag == tagArray && v.isArray()) {
        QVariantList list;
        for (const QJsonValue &element : v.toArray())
            list.append(untagged(element, whole));
        return QVariant(list);
    }
    if (tag == tagDict && v.isObject()) {
        QVariantMap map;
        const QJsonObject members = v.toObject();
        for (auto it = members.begin(); it != members.end(); ++it)
            map.insert(it.key(), untagged(it.value(), whole));
        return QVariant(map);
    }
    return unread();
}

} // namespace

struct Defaults::Write {
    QString path;
    /// The file's JSON, each value kept in the file standing as a JsonOutline marker.
    QByteArray text;
    /// Where the kept values lie in `source`, by their markers' numbers, and their keys.
    QList<JsonOutline::Span> kept;
    QStringList keptKeys;
    std::shared_ptr<QFile> source;
    /// The file the path should still hold; another one was changed by another program.
    Stamp expected;
    /// The number of the latest change it holds.
    quint64 upTo = 0;
};

struct Defaults::Written {
    enum class Outcome { Done, Failed, Changed };
    Outcome outcome = Outcome::Done;
    /// The file replaced, which another program still writes: it goes back to the path once done.
    std::shared_ptr<QFile> putBack;
    /// Why it failed, for the log.
    QString reason;
    /// The new file's stamp.
    Stamp stamp;
    /// The new file, open, and where the kept values lie in it, when it keeps any.
    std::shared_ptr<QFile> file;
    QList<JsonOutline::Span> kept;
};

struct Defaults::InFlight {
    Write write;
    Written written;
    std::atomic<bool> done = false;
    /// Taken in by the window's thread (a read waited for it), not yet told.
    bool applied = false;
};

Defaults::Defaults(QString filePath, QObject *parent)
    : QObject(parent), m_path(std::move(filePath)), m_writer(std::make_unique<QThreadPool>()),
      m_putBacks(std::make_unique<QThreadPool>())
{
    m_writer->setMaxThreadCount(1);
    m_putBacks->setMaxThreadCount(1);
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(0);
    connect(&m_flushTimer, &QTimer::timeout, this, &Defaults::writeAtTurnEnd);
    m_relookTimer.setSingleShot(true);
    connect(&m_relookTimer, &QTimer::timeout, this, &Defaults::relook);
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { flush(); });
    load();
}

Defaults::~Defaults()
{
    flush();
}

QString Defaults::standardFilePath()
{
    if (!standardPathOverride().isEmpty())
        return standardPathOverride();
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(dir).filePath(QStringLiteral("tarvelo-defaults.json"));
}

void Defaults::setStandardFilePath(const QString &path)
{
    standardPathOverride() = path;
}

Defaults &Defaults::standard()
{
    static Defaults *instance = new Defaults(standardFilePath());
    return *instance;
}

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

bool Defaults::writeFailure(const QString &reason)
{
    qCWarning(lcSettings).noquote()
        << QStringLiteral("Cannot write the settings file %1: %2 (the changes are kept for the next write)")
               .arg(m_path, reason);
    emit writeFailed(reason);
    return false;
}

bool Defaults::flush()
{
    return writePending(Asked::ByFlush);
}

bool Defaults::writePending(Asked asked)
{
    writeSettled();
    // A file another program changed is read again and the write made anew; one it changes
    // at every try is left to it.
    for (int attempt = 0; m_dirty; ++attempt) {
        m_flushTimer.stop();
        if (m_fileProtected)
            return writeFailure(QStringLiteral("the unreadable file there is kept"));
        // Another program is writing it, or the file it wrote goes back to the path: the look
        // that finds it done writes. The window's thread never waits for it, at a flush neither:
        // a flush looks once more, and while it is not done the changes stay pending and the
        // failure is told.
        if (m_settling && asked == Asked::ByFlush)
            readAgain();
        if (m_settling || m_puttingBack) {
            if (asked == Asked::AtTurnEnd)
                return true;
            return writeFailure(QStringLiteral("another program is still writing it"));
        }
        if (!m_dirty)
            return true;
        if (attempt == 3)
            return writeFailure(QStringLiteral("another program changes it at every try"));
        const Write write = prepareWrite();
        const Written outcome = writeFile(write);
        apply(write, outcome);
        if (outcome.outcome == Written::Outcome::Failed)
            return writeFailure(outcome.reason);
        if (outcome.outcome == Written::Outcome::Done) {
            emit written();
            return true;
        }
    }
    return true;
}

void Defaults::writeAtTurnEnd()
{
    if (m_inFlight) {
        // Changes made meanwhile go once it is settled.
        if (!m_inFlight->done)
            return;
        writeSettled();
    }
    // A short file is written here; one that keeps long values costs what their bytes do, so
    // it is written on the writer's thread.
    if (m_inFile.isEmpty() || !m_dirty || m_fileProtected || m_settling || m_puttingBack) {
        writePending(Asked::AtTurnEnd);
        return;
    }
    auto flight = std::make_shared<InFlight>();
    flight->write = prepareWrite();
    m_inFlight = flight;
    m_writer->start([this, flight] {
        flight->written = writeFile(flight->write);
        flight->done = true;
        QMetaObject::invokeMethod(
            this,
            [this, flight] {
                if (m_inFlight == flight)
                    writeSettled();
            },
            Qt::QueuedConnection);
    });
}

Defaults::Write Defaults::prepareWrite()
{
    // A file another program is writing is never expected: the write makes way for a read.
    Write write { .path = m_path,
                  .source = m_file,
                  .expected = m_settling ? Stamp { .size = -2 } : m_stamp,
                  .upTo = m_changes };
    QJsonObject values;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        values.insert(it.key(), storedForm(it.key()));
    // A value kept in the file stands as a marker: its characters are copied from the file.
    for (auto it = m_inFile.cbegin(); it != m_inFile.cend(); ++it) {
        values.insert(it.key(), QJsonObject { { tagData, JsonOutline::marker(write.kept.size()) } });
        write.kept.append({ it->offset, it->length });
        write.keptKeys.append(it.key());
    }
    const QJsonObject root { { QStringLiteral("format"), fileFormat }, { QStringLiteral("values"), values } };
    write.text = QJsonDocument(root).toJson(QJsonDocument::Compact);
    m_dirty = false;
    return write;
}

Defaults::Written Defaults::writeFile(const Write &write)
{
    const auto failed = [](const QString &reason) {
        return Written { .outcome = Written::Outcome::Failed, .reason = reason };
    };
    const Written changed { .outcome = Written::Outcome::Changed };
    // Another program's file is never written over unread.
    if (changedSince(write.expected, stampOf(write.path)))
        return changed;
    QString error;
    if (!OwnerOnly::makeFolder(QFileInfo(write.path).absolutePath(), &error)
        || !SmallFile::clearForWriting(write.path, lcSettings(), &error))
        return failed(error);
    // The new content goes to a file of no name that takes the old one's place only when complete.
    SmallFile::NewFile file(write.path);
    if (!file.open(&error))
        return failed(error);
    const JsonOutline::Written copied =
        JsonOutline::write(file.file(), write.text, write.source ? write.source->handle() : -1, write.kept);
    // On the disk before the look below, so the look stands until the swap, not across the
    // wait for the disk.
    if (copied.status == JsonOutline::Written::Status::Done)
        ::fsync(file.file().handle());
    copiedObserver.notify();
    // Nor is a file changed while its values were copied. The file there is held open: a
    // write into it that lands before the swap still shows in it afterwards.
    const auto replaced = std::make_shared<QFile>();
    if (const int fd = ::open(QFile::encodeName(write.path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        fd >= 0 && !replaced->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        ::close(fd);
    const Stamp before = stampOf(write.path, replaced->isOpen() ? replaced->handle() : -1);
    // Nor is one another program holds open for writing: its next piece would go to a file no
    // longer there, and ours would stand over what it has written so far. One that opens it
    // from here on waits in its open until the new file is in place and this one looked at,
    // and the lease tells of it.
    std::optional<SmallFile::ReadLease> lease;
    if (replaced->isOpen())
        lease.emplace(replaced->handle());
    const bool beingWritten = lease && lease->refusedForAWriter().value_or(false);
    if (copied.status != JsonOutline::Written::Status::Done || changedSince(write.expected, before) || beingWritten)
        return copied.status == JsonOutline::Written::Status::Failed ? failed(file.file().errorString()) : changed;
    const Stamp ours = stampOf(QString(), file.file().handle());
    replacingObserver.notify();
    if (!file.place(&error))
        return failed(error);
    placedObserver.notify();
    const auto writtenThere = [&] {
        return replaced->isOpen()
            && (lease->broken() || writtenSince(before, stampOf(QString(), replaced->handle())));
    };
    // Back at once, before the program waiting goes on: its pieces go to the file at the path.
    if (writtenThere() && file.putBack())
        return changed;
    // Where the old file was not kept, or a program opened it in the instant since, it is put
    // back once that program is done: at once when it is, else on a thread of its own.
    const bool late = writtenThere();
    file.dropReplaced();
    lease.reset();
    const bool stillWritten = replaced->isOpen() && SmallFile::openForWriting(replaced->handle()).value_or(false);
    if (stillWritten)
        return Written { .outcome = Written::Outcome::Changed, .putBack = replaced };
    if (late) {
        putBack(write.path, *replaced);
        return changed;
    }
    // Opened again for the values kept in it; a file another program put there at once is
    // read at the next look.
    Written done { .stamp = Stamp { .size = -2 } };
    SmallFile::Opened opened = SmallFile::open(write.path);
    const Stamp now = opened.file ? stampOf(QString(), opened.file->handle()) : Stamp {};
    if (opened.file && now.device == ours.device && now.inode == ours.inode) {
        done.stamp = now;
        if (!copied.strings.isEmpty()) {
            done.file = std::move(opened.file);
            done.kept = copied.strings;
            // Nothing reads the replaced file any more. Closing it here: with no name left, its
            // blocks are freed as it closes, in a time that grows with its size.
            write.source->close();
        }
    }
    return done;
}

void Defaults::removeLeftovers() const
{
    // A write killed between naming its new file beside the path and the end of the swap leaves
    // "<file>.<base36>" (or mkostemp's "<file>.XXXXXX"): a whole settings file of ours that no
    // one holds open. Nothing else is touched: another name, owner or content, a second link, or
    // a file some program has open (a write under way) stays.
    static const QRegularExpression leftover(QStringLiteral("^(?:[0-9a-z]{1,7}|[0-9A-Za-z]{6})$"));
    const QFileInfo info(m_path);
    const QDir folder = info.absoluteDir();
    const QString prefix = info.fileName() + u'.';
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix) || !leftover.match(QStringView(name).mid(prefix.size())).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        struct stat st {};
        char start[10] = {};
        // A write lease is granted only while no other descriptor of the file is open anywhere.
        const bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && st.st_nlink == 1 && ::pread(fd, start, sizeof start, 0) == ssize_t(sizeof start)
            && QByteArrayView(start, sizeof start) == "{\"format\":" && ::fcntl(fd, F_SETSIG, SIGURG) == 0
            && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
        if (ours && ::unlink(path.constData()) == 0)
            qCInfo(lcSettings).noquote()
                << QStringLiteral("Removed %1, left by a write of the settings file that did not end").arg(name);
        ::close(fd);
    }
}

bool Defaults::writtenSince(const Stamp &was, const Stamp &now)
{
    // The rename itself moved the status change time: a write shows in the size or the
    // modification time.
    return now.size != -2 && (now.size != was.size || now.modified != was.modified);
}

void Defaults::putBack(const QString &path, QFile &replaced)
{
    // One still being written is waited for: its pieces go to it, no longer at the path. Half
    // of it is never put back.
    if (!lookAgainFor([&] { return !SmallFile::openForWriting(replaced.handle()).value_or(false); })) {
        qCWarning(lcSettings).noquote()
            << QStringLiteral("Another program writes the settings file %1 it had open as it was replaced, and is "
                              "not done: its write cannot be put back, and the settings go on as they were here")
                   .arg(path);
        return;
    }
    QString problem;
    const std::optional<QByteArray> bytes = SmallFile::read(replaced, &problem);
    QSaveFile file(path);
    if (bytes && file.open(QIODevice::WriteOnly) && file.setPermissions(OwnerOnly::filePermissions)
        && file.write(*bytes) == bytes->size() && file.commit())
        return;
    qCWarning(lcSettings).noquote()
        << QStringLiteral("Another program wrote the settings file %1 as it was replaced, and its write cannot be "
                          "put back (%2): the settings go on as they were here")
               .arg(path, bytes ? file.errorString() : problem);
}

void Defaults::setWriteObserversForTesting(std::function<void()> copied, std::function<void()> replacing,
                                           std::function<void()> placed)
{
    copiedObserver.set(std::move(copied));
    replacingObserver.set(std::move(replacing));
    placedObserver.set(std::move(placed));
}

int Defaults::setPatienceForTesting(int milliseconds)
{
    return patienceMs.exchange(milliseconds);
}

void Defaults::apply(const Write &write, const Written &written) const
{
    switch (written.outcome) {
    case Written::Outcome::Done:
        m_stamp = written.stamp;
        for (auto it = m_changed.begin(); it != m_changed.end();)
            it = it.value() <= write.upTo ? m_changed.erase(it) : std::next(it);
        // The kept values not changed meanwhile now lie in the new file.
        if (written.file) {
            for (qsizetype i = 0; i < write.keptKeys.size(); ++i)
                if (const auto kept = m_inFile.find(write.keptKeys.at(i)); kept != m_inFile.end())
                    *kept = { written.kept.at(i).offset, written.kept.at(i).length };
            m_file = written.file;
            m_fileStamp = written.stamp;
        }
        if (m_inFile.isEmpty())
            m_file.reset();
        break;
    case Written::Outcome::Failed:
        m_dirty = true;
        break;
    case Written::Outcome::Changed:
        if (written.putBack)
            putBackLater(written.putBack);
        readAgain();
        m_dirty = !m_changed.isEmpty();
        break;
    }
}

void Defaults::putBackLater(const std::shared_ptr<QFile> &replaced) const
{
    // Nothing is written over the path until it is back; the values go on as they are here.
    m_puttingBack = true;
    auto *self = const_cast<Defaults *>(this);
    m_putBacks->start([self, path = m_path, replaced] {
        putBack(path, *replaced);
        QMetaObject::invokeMethod(
            self,
            [self] {
                self->m_puttingBack = false;
                self->readAgain();
                if (self->m_dirty)
                    self->markDirty();
            },
            Qt::QueuedConnection);
    });
}

void Defaults::settleWrite() const
{
    if (!m_inFlight || m_inFlight->applied)
        return;
    // Once done, what it made is all here; the pool's own ending of its task is not waited for.
    if (!m_inFlight->done)
        m_writer->waitForDone();
    m_inFlight->applied = true;
    apply(m_inFlight->write, m_inFlight->written);
}

void Defaults::writeSettled()
{
    if (!m_inFlight)
        return;
    settleWrite();
    const std::shared_ptr<InFlight> flight = std::exchange(m_inFlight, {});
    const Written::Outcome outcome = flight->written.outcome;
    if (outcome == Written::Outcome::Done)
        emit written();
    else if (outcome == Written::Outcome::Failed)
        writeFailure(flight->written.reason);
    // Changes made meanwhile go next, as does what stays pending over a file read again.
    const bool again = m_changes > flight->write.upTo || outcome == Written::Outcome::Changed;
    if (m_dirty && again)
        markDirty();
}

void Defaults::store(const QString &key, const QVariant &value)
{
    // Putting back what is already there (start-up code writing its settings through) leaves
    // the file alone. Compared by the stored form, so 1 and 1.0 are still told apart.
    const auto it = m_values.constFind(key);
    if (it != m_values.cend() && tagged(*it) == tagged(value))
        return;
    forgetInFile(key);
    m_values.insert(key, value);
    m_asStored.remove(key);
    changed(key);
}

void Defaults::changed(const QString &key)
{
    m_changed.insert(key, ++m_changes);
    markDirty();
}

QJsonValue Defaults::storedForm(const QString &key) const
{
    // A value read with damage stays byte for byte as it was until it is written anew.
    const auto original = m_asStored.constFind(key);
    return original != m_asStored.cend() ? *original : tagged(valueOf(key));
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
    const QByteArray bytes =
        QJsonDocument(QJsonObject { { QStringLiteral("format"), fileFormat }, { QStringLiteral("values"), values } })
            .toJson(QJsonDocument::Compact);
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

void Defaults::markDirty()
{
    m_dirty = true;
    // While another program writes the file, the look that finds it done writes.
    if (!m_flushTimer.isActive() && !m_settling && !m_puttingBack)
        m_flushTimer.start();
}

QVariant Defaults::object(const QString &key) const
{
    return valueOf(key);
}

QStringList Defaults::keys() const
{
    QStringList list = m_values.keys() + m_inFile.keys();
    list.sort();
    return list;
}

std::optional<bool> Defaults::boolValue(const QString &key) const
{
    const QVariant v = valueOf(key);
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

std::optional<qint64> Defaults::integerValue(const QString &key) const
{
    const QVariant v = valueOf(key);
    if (v.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return v.toLongLong();
}

std::optional<QDateTime> Defaults::date(const QString &key) const
{
    const QVariant v = valueOf(key);
    if (v.typeId() != QMetaType::QDateTime)
        return std::nullopt;
    return v.toDateTime();
}

std::optional<QByteArray> Defaults::data(const QString &key) const
{
    const QVariant v = valueOf(key);
    if (v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return v.toByteArray();
}

std::optional<QString> Defaults::string(const QString &key) const
{
    const QVariant v = valueOf(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<QStringList> Defaults::stringArray(const QString &key) const
{
    const QVariant v = valueOf(key);
    if (v.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList list;
    for (const QVariant &element : v.toList()) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        list.append(element.toString());
    }
    return list;
}

std::optional<QVariantList> Defaults::array(const QString &key) const
{
    const QVariant v = valueOf(key);
    if (v.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return v.toList();
}

bool Defaults::textAsBool(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    while (i < text.size() && text[i] == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text[i];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

bool Defaults::boolForKey(const QString &key) const
{
    const QVariant v = valueOf(key);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::LongLong:
        return v.toLongLong() != 0;
    case QMetaType::Double:
        return v.toDouble() != 0.0;
    case QMetaType::QString:
        return textAsBool(v.toString());
    default:
        return false;
    }
}

void Defaults::setBool(const QString &key, bool value)
{
    store(key, QVariant(value));
}

void Defaults::setInteger(const QString &key, qint64 value)
{
    store(key, QVariant::fromValue<qlonglong>(value));
}

void Defaults::setDouble(const QString &key, double value)
{
    store(key, QVariant(value));
}

void Defaults::setString(const QString &key, const QString &value)
{
    store(key, QVariant(value));
}

void Defaults::setDate(const QString &key, const QDateTime &value)
{
    store(key, QVariant(value.toUTC()));
}

void Defaults::setData(const QString &key, const QByteArray &value)
{
    store(key, QVariant(value));
}

void Defaults::setStringArray(const QString &key, const QStringList &value)
{
    QVariantList list;
    list.reserve(value.size());
    for (const QString &s : value)
        list.append(s);
    store(key, list);
}

void Defaults::setIntegerArray(const QString &key, const QList<int> &value)
{
    QVariantList list;
    list.reserve(value.size());
    for (int n : value)
        list.append(QVariant::fromValue<qlonglong>(n));
    store(key, list);
}

bool Defaults::setObject(const QString &key, const QVariant &value)
{
    const QVariant stored = normalised(value);
    if (!isSupported(stored))
        return false;
    store(key, stored);
    return true;
}

void Defaults::remove(const QString &key)
{
    m_asStored.remove(key);
    const bool inFile = forgetInFile(key);
    if (m_values.remove(key) || inFile)
        changed(key);
}

bool Defaults::forgetInFile(const QString &key)
{
    if (!m_inFile.remove(key))
        return false;
    if (m_inFile.isEmpty())
        m_file.reset();
    return true;
}

} // namespace tarvelo
