// The settings store's values as the app sees them: the typed reads and writes, each change
// marked for the write at the end of the turn. The file's reads and writes are in DefaultsRead
// and DefaultsWrite, its format in DefaultsFormat.

#include "platform/Defaults.h"

#include "platform/DefaultsFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThreadPool>

namespace tarvelo {

using namespace defaultsformat;

namespace {

// Keeps typed values in memory under text keys and tells the rest of the store when one changes.
// Typed reads fetch through valueOf(), which also brings in values still left in the file, and
// then test the type. The setters turn their argument into a type the format can tag and hand it
// to store(), which skips equal values and otherwise passes the key to changed(). A key lives
// either in m_values or in m_inFile, and m_asStored holds the original JSON of damaged values
// until they are replaced.
QString &standardPathOverride()
{
    static QString path;
    return path;
}

} // namespace

Defaults::Defaults(QString filePath, QObject *parent)
    : QObject(parent), m_path(std::move(filePath)), m_writer(std::make_unique<QThreadPool>()),
      m_putBacks(std::make_unique<QThreadPool>())
{
    m_writer->setMaxThreadCount(1);
    m_putBacks->setMaxThreadCount(1);
    // A single-shot timer of zero length fires once control is back in the event loop, so starting
    // it repeatedly within one turn still gives one timeout.
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(0);
    connect(&m_flushTimer, &QTimer::timeout, this, &Defaults::writeAtTurnEnd);
    m_relookTimer.setSingleShot(true);
    connect(&m_relookTimer, &QTimer::timeout, this, &Defaults::relook);
    // Without an application object there is no quit signal, and the last write is left to flush()
    // and the destructor. Naming this as context ends the connection with the store.
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { flush(); });
    // Comes last, so the timers are set up and connected should the load need a later look at the
    // file.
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
    // An empty path takes the override away again, as standardFilePath() then falls back to the
    // application's data folder.
    standardPathOverride() = path;
}

Defaults &Defaults::standard()
{
    // Never deleted, so the destructor does not run for it and its last write rests on the quit
    // signal; the application object must therefore exist before the first call. The path is taken
    // once, and a later override does not move the store.
    static Defaults *instance = new Defaults(standardFilePath());
    return *instance;
}

void Defaults::store(const QString &key, const QVariant &value)
{
    // Putting back what is already there (start-up code writing its settings through) leaves
    // the file alone. Compared by the stored form, so 1 and 1.0 are still told apart.
    const auto it = m_values.constFind(key);
    // Stored forms also make NaN equal to itself, as both sides read "nan". A key still left in
    // the file is not found here, so setting it counts as a change without reading the old value.
    if (it != m_values.cend() && tagged(*it) == tagged(value))
        return;
    // Must go before the insert: keys() joins both tables without dropping duplicates, so a key in
    // both would be listed twice.
    forgetInFile(key);
    m_values.insert(key, value);
    // storedForm() prefers this entry, so leaving it would write the old damaged text over the new
    // value.
    m_asStored.remove(key);
    changed(key);
}

void Defaults::changed(const QString &key)
{
    // A key changed again keeps one entry with the later number: changing a, b, a from zero leaves
    // a at 3 and b at 2.
    m_changed.insert(key, ++m_changes);
    markDirty();
}

QJsonValue Defaults::storedForm(const QString &key) const
{
    // A value read with damage stays byte for byte as it was until it is written anew.
    const auto original = m_asStored.constFind(key);
    return original != m_asStored.cend() ? *original : tagged(valueOf(key));
}

QVariant Defaults::object(const QString &key) const
{
    return valueOf(key);
}

QStringList Defaults::keys() const
{
    // Hash order is arbitrary; sorting gives callers the same order each time.
    QStringList list = m_values.keys() + m_inFile.keys();
    list.sort();
    return list;
}

// Tests the exact type before converting, as QVariant would otherwise turn a number or text into a
// bool. An absent key has an invalid type and gives none too; the other typed reads work alike.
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
        // One element of another type, an unreadable one included, voids the whole result rather
        // than shortening it. An empty array gives an empty list, not none.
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

// Skips blanks, one sign and zeros, then judges a single character. "  +007" stops at 7 and is
// true, "0.5" stops at the point and is false, and "-0" runs out of text and is false.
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
    // Built as a QVariantList because a QStringList has a type of its own, which tagged() does not
    // encode.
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
    // Widened to qlonglong since tagged() knows no plain int and would store null for it.
    for (int n : value)
        list.append(QVariant::fromValue<qlonglong>(n));
    store(key, list);
}

bool Defaults::setObject(const QString &key, const QVariant &value)
{
    // Normalising comes first, as isSupported() refuses types that can still be widened: an int 5
    // passes only once it is a qlonglong.
    const QVariant stored = normalised(value);
    if (!isSupported(stored))
        return false;
    store(key, stored);
    return true;
}

void Defaults::remove(const QString &key)
{
    m_asStored.remove(key);
    // Kept in a variable so that the short-circuit below cannot skip it. Removing an absent key
    // finds nothing in either table and asks for no write.
    const bool inFile = forgetInFile(key);
    if (m_values.remove(key) || inFile)
        changed(key);
}

bool Defaults::forgetInFile(const QString &key)
{
    if (!m_inFile.remove(key))
        return false;
    // With the last kept value gone, this store has no more need of the opened file and lets go of
    // its share in it.
    if (m_inFile.isEmpty())
        m_file.reset();
    return true;
}

} // namespace tarvelo
