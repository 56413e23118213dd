#include "platform/store/ModelContext.h"

#include "platform/Logging.h"
#include "platform/OwnerOnly.h"

#include <QCoreApplication>
#include <QDir>
#include <QtEndian>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <QStringEncoder>
#include <QTimer>
#include <QUuid>

#include <sqlite3.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace tarvelo {

namespace {

constexpr const char *kMetaTable = "store_meta";
// How long a write waits for another connection (a backup tool reading the file) to let go.
constexpr int kBusyTimeoutMs = 5000;
// Retries of a failed automatic save after the first one (on the next turn) back off up to this.
constexpr int kLongestRetryDelayMs = 30000;
// The page cache a restore may fill (KiB): the whole file of a large household.
constexpr int kRestoreCacheKiB = 256 * 1024;
// The page cache of a pass that reads each page once (pages): a b-tree's path and little more.
// Every page of a larger cache would be fresh memory, and fresh memory costs a fault per page.
constexpr int kSinglePassCachePages = 32;

bool isDamage(int code)
{
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

QString sqlType(FieldType type)
{
    switch (type) {
    case FieldType::Text:
    case FieldType::Decimal: return QStringLiteral("TEXT");
    case FieldType::Int:
    case FieldType::Bool:
    case FieldType::Date: return QStringLiteral("INTEGER");
    }
    return QStringLiteral("TEXT");
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Records that a field's schema default is a SQL literal (only constants can be).
QString sqlLiteral(const FieldValue &v)
{
    if (const auto *b = std::get_if<bool>(&v))
        return *b ? QStringLiteral("1") : QStringLiteral("0");
    if (const auto *i = std::get_if<qint64>(&v))
        return QString::number(*i);
    if (const auto *s = std::get_if<QString>(&v))
        return QLatin1Char('\'') + QString(*s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    if (const auto *d = std::get_if<Decimal>(&v))
        return QLatin1Char('\'') + d->toString() + QLatin1Char('\'');
    if (const auto *t = std::get_if<QDateTime>(&v))
        return QString::number(t->toMSecsSinceEpoch());
    return {};
}

// The value of each lower-case hex digit; 16 for every other code below 128.
constexpr std::array<quint8, 128> kHexDigits = [] {
    std::array<quint8, 128> table {};
    table.fill(16);
    for (int c = '0'; c <= '9'; ++c)
        table[std::size_t(c)] = quint8(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        table[std::size_t(c)] = quint8(c - 'a' + 10);
    return table;
}();

template <class Char> std::optional<quint64> hexHalf(const Char *hex)
{
    quint64 value = 0;
    unsigned invalid = 0;
    for (int i = 0; i < 16; ++i) {
        const auto c = static_cast<char16_t>(hex[i]);
        const unsigned digit = c < 128 ? kHexDigits[c] : 16u;
        invalid |= digit;
        value = (value << 4) | (digit & 15u);
    }
    // Only an invalid code sets the bit of 16.
    return invalid & 16u ? std::nullopt : std::optional<quint64>(value);
}

template <class Char> std::optional<RecordUuid> uuidFromHex(const Char *hex, qsizetype size)
{
    if (size != 32)
        return std::nullopt;
    const std::optional<quint64> high = hexHalf(hex);
    const std::optional<quint64> low = hexHalf(hex + 16);
    if (!high || !low)
        return std::nullopt;
    return RecordUuid { *high, *low };
}

// Eight lower-case hex digits read as one word: a load parses an identity per row.
std::optional<quint64> hexEight(const uchar *hex)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 top = ones * 0x80;
    const quint64 w = qFromLittleEndian<quint64>(hex); // the first digit in the lowest byte
    if (w & top)
        return std::nullopt;
    // With every byte below 0x80, adding 0x80 - c to a byte sets its top bit exactly when the
    // byte is at least c, and never carries into the next byte.
    const quint64 digit = (w + ones * (0x80 - '0')) & ~(w + ones * (0x80 - '9' - 1));
    const quint64 letter = (w + ones * (0x80 - 'a')) & ~(w + ones * (0x80 - 'f' - 1));
    if (((digit | letter) & top) != top)
        return std::nullopt;
    // '0'...'9' keep their low four bits; 'a'...'f' (bit 6 set) add nine to theirs.
    quint64 n = qbswap((w & ones * 0x0f) + ((w >> 6) & ones) * 9);
    n = (n | (n >> 4)) & 0x00ff00ff00ff00ffULL;
    n = (n | (n >> 8)) & 0x0000ffff0000ffffULL;
    return (n | (n >> 16)) & 0xffffffffULL;
}

// The record class an identity names before its "/", when the schema has it.
const EntitySpec *entityNamed(const Schema &schema, QStringView className)
{
    for (const EntitySpec *e : schema.entities)
        if (e->className == className)
            return e;
    return nullptr;
}

// The member a field names, typed by its field (see FieldSpec::offset).
template <class T> T &memberAt(Record &record, const FieldSpec &f)
{
    return *reinterpret_cast<T *>(reinterpret_cast<char *>(&record) + f.offset);
}

template <class T> void put(Record &record, const FieldSpec &f, T value)
{
    if (f.optional)
        memberAt<std::optional<T>>(record, f) = std::move(value);
    else
        memberAt<T>(record, f) = std::move(value);
}

// A stored NULL: an optional field absent, any other its type's empty value.
template <class T> void putAbsent(Record &record, const FieldSpec &f)
{
    if (f.optional)
        memberAt<std::optional<T>>(record, f).reset();
    else
        memberAt<T>(record, f) = T {};
}

// Whether a connection that may not write needs one that may, to read the file at all: a journal
// a killed write left must be rolled back, a log without its index needs the index rebuilt.
bool needsWriter(int code)
{
    return (code & 0xff) == SQLITE_READONLY || (code & 0xff) == SQLITE_CANTOPEN;
}

// A connection that reads a store and its log without writing any of the three files: a
// read-only one closes without folding the log into the file, and with `readonly_shm` it reads
// the log into its own memory instead of rebuilding the log's index in -shm. Null when the file
// cannot be read so (with the log missing, it would even create one).
sqlite3 *openUntouching(const QByteArray &path)
{
    const QByteArray uri = "file:" + path.toPercentEncoding("/") + "?readonly_shm=1";
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // The first read meets what it would need to write; other failures (damage, a foreign file)
    // are for the caller to meet and report.
    sqlite3_stmt *s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &s, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(s);
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW && needsWriter(sqlite3_extended_errcode(db))) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

/// What `PRAGMA quick_check` found on a store file.
struct PageVerdict {
    bool damaged = false;
    QString text; ///< the damage, or why the check could not run; empty: every page is sound
};

// Checks every page of the file on a connection of its own that only reads, so it can run
// beside the load of the records.
PageVerdict checkPages(const QByteArray &path)
{
    sqlite3 *db = nullptr;
    PageVerdict verdict;
    const auto failure = [&verdict, &db] {
        verdict.damaged = isDamage(sqlite3_extended_errcode(db));
        verdict.text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    };
    db = openUntouching(path);
    // Otherwise the store's own connection has read the file already, rebuilding what it needed.
    if (!db && sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        failure();
        sqlite3_close(db);
        return verdict;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_exec(db, QByteArray("PRAGMA cache_size = " + QByteArray::number(kSinglePassCachePages)).constData(),
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &s, nullptr) != SQLITE_OK) {
        failure();
    } else if (sqlite3_step(s) != SQLITE_ROW) {
        failure();
    } else {
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        if (text != QLatin1String("ok"))
            verdict = { true, text };
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return verdict;
}

// Why the store at `path` is refused for `verdict`; empty when it is not. A check that could not
// run refuses it only when `always`.
QString refusal(const QString &path, const PageVerdict &verdict, bool always)
{
    if (verdict.damaged)
        return QStringLiteral("the store %1 is damaged (%2)").arg(path, verdict.text);
    if (always && !verdict.text.isEmpty())
        return QStringLiteral("cannot check the store %1: %2").arg(path, verdict.text);
    return {};
}

} // namespace

std::optional<RecordUuid> RecordUuid::fromHex(QStringView hex)
{
    return uuidFromHex(hex.utf16(), hex.size());
}

std::optional<RecordUuid> RecordUuid::fromHex(QByteArrayView hex)
{
    if (hex.size() != 32)
        return std::nullopt;
    const auto *digits = reinterpret_cast<const uchar *>(hex.data());
    quint64 half[2] {};
    for (int i = 0; i < 4; ++i) {
        const std::optional<quint64> word = hexEight(digits + 8 * i);
        if (!word)
            return std::nullopt;
        half[i / 2] = (half[i / 2] << 32) | *word;
    }
    return RecordUuid { half[0], half[1] };
}

RecordUuid RecordUuid::random()
{
    const QByteArray bytes = QUuid::createUuid().toRfc4122();
    RecordUuid u;
    for (int i = 0; i < 8; ++i) {
        u.high = (u.high << 8) | quint64(uchar(bytes[i]));
        u.low = (u.low << 8) | quint64(uchar(bytes[i + 8]));
    }
    return u;
}

QString RecordUuid::toHex() const
{
    static constexpr char16_t digits[] = u"0123456789abcdef";
    QString out(32, Qt::Uninitialized);
    QChar *p = out.data();
    for (int i = 0; i < 16; ++i) {
        p[i] = QChar(digits[(high >> (60 - 4 * i)) & 15]);
        p[i + 16] = QChar(digits[(low >> (60 - 4 * i)) & 15]);
    }
    return out;
}

const EntitySpec *Schema::entity(const QString &className) const
{
    for (const EntitySpec *e : entities)
        if (e->className == className)
            return e;
    return nullptr;
}

int EntitySpec::fieldIndex(const QString &name) const
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return static_cast<int>(i);
    return -1;
}

Record::~Record() = default;

/// Places the records of a load side by side in large blocks, instead of each in an allocation
/// of its own: a household's hundred thousand records are made in a fraction of the time and
/// without an allocation's bookkeeping each. A block counts its live records and is freed when
/// the last one is deleted; the place of one deleted before stays unused until then, so a block
/// never holds more than the records one load put in it.
class RecordBlocks {
public:
    RecordBlocks() = default;
    RecordBlocks(const RecordBlocks &) = delete;
    RecordBlocks &operator=(const RecordBlocks &) = delete;
    ~RecordBlocks() { letGo(); }

    Record *make(const EntitySpec &entity)
    {
        char *place = m_block ? alignedUp(m_next, entity.alignment) : nullptr;
        if (!place || place + entity.size > m_end) {
            newBlock();
            place = alignedUp(m_next, entity.alignment);
        }
        Record *record = entity.construct(place);
        record->m_inBlock = true;
        ++m_block->live;
        m_next = place + entity.size;
        return record;
    }

    static void release(Record *record)
    {
        drop(reinterpret_cast<Header *>(reinterpret_cast<std::uintptr_t>(record) & ~(kBlockSize - 1)));
    }

private:
    // Blocks are aligned to their size, so a record finds its block's header from its address.
    static constexpr std::size_t kBlockSize = std::size_t(1) << 21;
    struct alignas(std::max_align_t) Header {
        std::size_t live = 1; ///< the records placed in it, and one while records are placed in it
    };

    static char *alignedUp(char *p, std::size_t alignment)
    {
        return reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(p) + alignment - 1) & ~(alignment - 1));
    }
    static void drop(Header *block)
    {
        if (--block->live == 0)
            std::free(block);
    }
    void letGo()
    {
        if (m_block)
            drop(std::exchange(m_block, nullptr));
    }
    void newBlock()
    {
        letGo();
        void *memory = std::aligned_alloc(kBlockSize, kBlockSize);
        if (!memory)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        // One page fault for the block instead of one per small page.
        madvise(memory, kBlockSize, MADV_HUGEPAGE);
#endif
        m_block = ::new (memory) Header;
        m_next = reinterpret_cast<char *>(m_block + 1);
        m_end = static_cast<char *>(memory) + kBlockSize;
    }

    Header *m_block = nullptr;
    char *m_next = nullptr;
    char *m_end = nullptr;
};

std::size_t IdentityMap::home(const RecordUuid &uuid) const
{
    return qHash(uuid, QHashSeed::globalSeed()) & (m_slots.size() - 1);
}

Record *IdentityMap::value(const RecordUuid &uuid) const
{
    if (m_count == 0)
        return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = home(uuid);; i = (i + 1) & mask) {
        Record *record = m_slots[i];
        if (!record || record->m_uuid == uuid)
            return record;
    }
}

void IdentityMap::insert(Record *record)
{
    Q_ASSERT(!contains(record->m_uuid));
    if (2 * (m_count + 1) > m_slots.size())
        rehash(std::max<std::size_t>(16, 2 * m_slots.size()));
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = home(record->m_uuid);
    while (m_slots[i])
        i = (i + 1) & mask;
    m_slots[i] = record;
    ++m_count;
}

void IdentityMap::remove(const RecordUuid &uuid)
{
    if (m_count == 0)
        return;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t hole = home(uuid);
    for (; m_slots[hole]; hole = (hole + 1) & mask)
        if (m_slots[hole]->m_uuid == uuid)
            break;
    if (!m_slots[hole])
        return;
    --m_count;
    // Records further along the run move back into the hole when their own place lies at or
    // before it, so that no lookup meets an empty slot before its record.
    for (std::size_t i = (hole + 1) & mask; m_slots[i]; i = (i + 1) & mask) {
        const std::size_t want = home(m_slots[i]->m_uuid);
        if (((i - want) & mask) >= ((i - hole) & mask)) {
            m_slots[hole] = m_slots[i];
            hole = i;
        }
    }
    m_slots[hole] = nullptr;
}

void IdentityMap::reserve(std::size_t count)
{
    std::size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    if (size > m_slots.size())
        rehash(size);
}

void IdentityMap::clear()
{
    m_slots = {};
    m_count = 0;
}

void IdentityMap::rehash(std::size_t size)
{
    std::vector<Record *> old = std::exchange(m_slots, std::vector<Record *>(size));
    const std::size_t mask = size - 1;
    for (Record *record : old) {
        if (!record)
            continue;
        std::size_t i = home(record->m_uuid);
        while (m_slots[i])
            i = (i + 1) & mask;
        m_slots[i] = record;
    }
}

void Record::operator delete(Record *record, std::destroying_delete_t)
{
    const bool inBlock = record->m_inBlock;
    record->~Record();
    if (inBlock)
        RecordBlocks::release(record);
    else
        ::operator delete(record);
}

QString Record::identity() const
{
    if (m_serial == 0)
        return {};
    return entitySpec().className + QLatin1Char('/') + m_uuid.toHex();
}

void Record::touched(int field)
{
    if (m_context && !m_deleted)
        m_context->recordTouched(this, field);
}

void Record::assign(QString &member, QString value, int field)
{
    member = m_context && !m_deleted ? m_context->sharedText(value) : std::move(value);
    touched(field);
}

void Record::assign(std::optional<QString> &member, std::optional<QString> value, int field)
{
    if (value && m_context && !m_deleted)
        value = m_context->sharedText(*value);
    member = std::move(value);
    touched(field);
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<ModelContext> ModelContext::open(const QString &path, const Schema &schema)
{
    return open(path, schema, false);
}

std::unique_ptr<ModelContext> ModelContext::open(const QString &path, const Schema &schema, bool deferCheck)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw StoreError(QStringLiteral("%1 is not a file").arg(path));
    QString error;
    if (!OwnerOnly::makePrivateFolder(info.absolutePath(), &error))
        throw StoreError(error);
    // SQLite creates a missing store with the umask's rights and gives its -wal and -shm files
    // the store's own mode: an empty owner-only file made first keeps all three private.
    if (!OwnerOnly::createFile(path, &error))
        throw StoreError(error);
    for (const char *suffix : { "", "-wal", "-shm", "-journal" })
        OwnerOnly::restrictFile(path + QLatin1String(suffix));
    sqlite3 *db = nullptr;
    const QByteArray utf8 = path.toUtf8();
    // The connection is only ever used by one thread at a time: without SQLite's own mutex a
    // column read of the load is not a lock and an unlock.
    int rc = sqlite3_open_v2(utf8.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw StoreError(QStringLiteral("cannot open %1: %2").arg(path, message));
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close(db);
        throw StoreError(QStringLiteral("cannot open %1: the file is read-only").arg(path));
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    std::unique_ptr<ModelContext> context(new ModelContext(db, path, schema));
    // A write killed before its checkpoint leaves frames in the log. A connection that may write
    // rebuilds their index in -shm as soon as it reads, and folds them into the file (removing
    // the log) when it closes: until the pages are known to be sound, a store with a log is read
    // through a connection that writes none of the three files, and the one that writes waits.
    if (QFileInfo::exists(path + QStringLiteral("-wal"))) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (sqlite3 *reader = openUntouching(utf8))
            context->m_writer = std::exchange(context->m_db, reader);
    }
    const std::optional<Upgrade> upgrade = context->prepareSchema();
    if (!upgrade) // a new store: nothing to check or load
        return context;

    // Every page of an existing store is checked before anything is written to it: a damaged
    // store is refused as it is, instead of failing later at a save or being changed by an
    // upgrade. Both the check and the load only read.
    if (deferCheck && !upgrade->toWal && upgrade->additions.isEmpty()) {
        // The records are handed out first and the check runs after the load, on its own
        // connection, so the two never compete for the processor; every write waits for it.
        try {
            context->loadAll();
        } catch (const StoreError &) {
            // the damage is the better explanation of a failed load
            if (const QString damage = refusal(path, checkPages(utf8), false); !damage.isEmpty())
                throw StoreError(damage);
            throw;
        }
        context->closeReader();
        context->m_pageCheck = std::async(std::launch::async, [utf8, path] {
            // Behind the first picture, which needs the processor more (on Linux the nice value
            // is the thread's own).
            setpriority(PRIO_PROCESS, id_t(gettid()), 10);
            return refusal(path, checkPages(utf8), true);
        });
        return context;
    }
    // Otherwise no record is handed out before the verdict either; the check runs on its own
    // connection beside the load.
    std::future<PageVerdict> check = std::async(std::launch::async, checkPages, utf8);
    const auto refuseDamage = [&check, &path](bool always) {
        if (const QString refused = refusal(path, check.get(), always); !refused.isEmpty())
            throw StoreError(refused);
    };
    try {
        if (upgrade->toWal || !upgrade->additions.isEmpty()) {
            refuseDamage(true);
            context->pagesSound();
            context->applyUpgrade(*upgrade);
        }
        context->loadAll();
    } catch (const StoreError &) {
        if (check.valid())
            refuseDamage(false); // the damage is the better explanation of a failed load
        throw;
    }
    if (check.valid()) {
        refuseDamage(true);
        context->pagesSound();
    }
    return context;
}

std::future<std::unique_ptr<ModelContext>> ModelContext::openInBackground(const QString &path, const Schema &schema)
{
    QThread *owner = QThread::currentThread();
    return std::async(std::launch::async, [path, schema, owner] {
        std::unique_ptr<ModelContext> context = open(path, schema, true);
        context->moveToThread(owner);
        return context;
    });
}

std::unique_ptr<ModelContext> ModelContext::openInMemory(const Schema &schema)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        throw StoreError(QStringLiteral("cannot open an in-memory store"));
    }
    std::unique_ptr<ModelContext> context(new ModelContext(db, QStringLiteral(":memory:"), schema));
    context->prepareSchema();
    return context;
}

ModelContext::ModelContext(sqlite3 *db, QString path, const Schema &schema)
    : m_db(db), m_path(std::move(path)), m_schema(schema)
{
    m_instantsStale.fill(true);
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &ModelContext::autosave);
}

ModelContext::~ModelContext()
{
    settlePages();
    try {
        save();
    } catch (const StoreError &e) {
        // Nobody is left to retry: the process is going away. SQLite keeps the file consistent.
        qCCritical(lcStore).noquote() << "Changes lost on closing the store:" << e.message();
    }
    for (sqlite3_stmt *s : std::as_const(m_statements))
        sqlite3_finalize(s);
    sqlite3_close(m_db);
    sqlite3_close(m_writer);
    for (auto &kind : m_records)
        for (Record *r : kind)
            delete r;
}

void ModelContext::adopt(Record *record, const RecordUuid &uuid)
{
    record->m_uuid = uuid;
    record->m_context = this;
    if (record->m_serial == 0)
        record->m_serial = ++m_lastSerial;
    m_byUuid[static_cast<std::size_t>(record->recordKind())].insert(record);
}

void ModelContext::shareTexts(TextPool &texts, Record &record)
{
    for (const FieldSpec &f : record.entitySpec().fields) {
        if (f.type != FieldType::Text)
            continue;
        const FieldValue value = f.read(record);
        if (const auto *text = std::get_if<QString>(&value); text && !text->isEmpty())
            f.write(record, texts.intern(*text));
    }
}

const InstantColumn &ModelContext::instantColumn(RecordKind kind) const
{
    const auto k = static_cast<std::size_t>(kind);
    InstantColumn &column = m_instants[k];
    if (m_instantsStale[k]) {
        column.clear();
        if (const EntitySpec &entity = m_schema.entity(kind); entity.instantOf) {
            column.reserve(m_records[k].size());
            for (const Record *record : m_records[k])
                column.push_back(entity.instantOf(*record));
        }
        m_instantsStale[k] = false;
    }
    return column;
}

Record *ModelContext::record(const QString &identity) const
{
    const qsizetype slash = identity.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return nullptr;
    const EntitySpec *entity = entityNamed(m_schema, QStringView(identity).left(slash));
    const std::optional<RecordUuid> uuid = RecordUuid::fromHex(QStringView(identity).mid(slash + 1));
    return entity && uuid ? byUuid(entity->kind, *uuid) : nullptr;
}

void ModelContext::fail(const QString &what) const
{
    const QString reason = QString::fromUtf8(sqlite3_errmsg(m_db));
    if (isDamage(sqlite3_extended_errcode(m_db)))
        throw StoreError(QStringLiteral("the store %1 is damaged (%2: %3)").arg(m_path, what, reason));
    throw StoreError(QStringLiteral("%1: %2").arg(what, reason));
}

void ModelContext::exec(const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        QString message = error ? QString::fromUtf8(error) : QStringLiteral("unknown error");
        sqlite3_free(error);
        if (isDamage(sqlite3_extended_errcode(m_db)))
            throw StoreError(QStringLiteral("the store %1 is damaged (%2)").arg(m_path, message));
        throw StoreError(message);
    }
}

sqlite3_stmt *ModelContext::statement(const QString &sql)
{
    auto it = m_statements.constFind(sql);
    if (it != m_statements.constEnd()) {
        sqlite3_reset(*it);
        sqlite3_clear_bindings(*it);
        return *it;
    }
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        fail(QStringLiteral("cannot prepare a statement"));
    m_statements.insert(sql, s);
    return s;
}

std::optional<ModelContext::Upgrade> ModelContext::prepareSchema()
{
    // Read before writing anything: a file that is not ours must stay byte-identical.
    QSet<QString> tables;
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s, nullptr) != SQLITE_OK)
            fail(QStringLiteral("cannot read the store"));
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            tables.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))));
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE)
            fail(QStringLiteral("cannot read the store"));
    }

    if (tables.isEmpty()) {
        pagesSound(); // nothing to check
        exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        exec(QStringLiteral("BEGIN"));
        try {
            exec(QStringLiteral("CREATE TABLE %1 (key TEXT PRIMARY KEY, value TEXT NOT NULL)").arg(QLatin1String(kMetaTable)));
            sqlite3_stmt *s = statement(QStringLiteral("INSERT INTO %1 (key, value) VALUES ('schemaVersion', ?)").arg(QLatin1String(kMetaTable)));
            const QByteArray version = m_schema.version.toUtf8();
            sqlite3_bind_text(s, 1, version.constData(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(s) != SQLITE_DONE)
                fail(QStringLiteral("cannot record the schema version"));
            for (const EntitySpec *entity : m_schema.entities) {
                QStringList columns { QStringLiteral("uid TEXT NOT NULL UNIQUE") };
                for (const FieldSpec &f : entity->fields) {
                    QString column = quoted(f.name) + QLatin1Char(' ') + sqlType(f.type);
                    const QString literal = sqlLiteral(f.schemaDefault);
                    if (!literal.isEmpty() && !std::holds_alternative<QDateTime>(f.schemaDefault))
                        column += QStringLiteral(" DEFAULT ") + literal;
                    columns << column;
                }
                exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(entity->className), columns.join(QStringLiteral(", "))));
            }
            exec(QStringLiteral("COMMIT"));
        } catch (...) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        return std::nullopt;
    }

    if (!tables.contains(QLatin1String(kMetaTable)))
        throw StoreError(QStringLiteral("%1 is not a store of this application").arg(m_path));
    QString version;
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT value FROM store_meta WHERE key = 'schemaVersion'", -1, &s, nullptr) != SQLITE_OK)
            fail(QStringLiteral("cannot read the schema version"));
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW)
            version = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        if (rc == SQLITE_DONE)
            throw StoreError(QStringLiteral("the store %1 has no schema version").arg(m_path));
        if (rc != SQLITE_ROW)
            fail(QStringLiteral("cannot read the schema version"));
    }
    if (version != m_schema.version)
        throw StoreError(QStringLiteral("the store has schema version \"%1\", expected \"%2\"").arg(version, m_schema.version));

    // Columns a class gained since the file was written are added with their schema default.
    Upgrade upgrade;
    QStringList &additions = upgrade.additions;
    for (const EntitySpec *entity : m_schema.entities) {
        if (!tables.contains(entity->className))
            throw StoreError(QStringLiteral("the store lacks the table %1").arg(entity->className));
        QSet<QString> present;
        sqlite3_stmt *s = nullptr;
        const QByteArray sql = QStringLiteral("PRAGMA table_info(%1)").arg(quoted(entity->className)).toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &s, nullptr) != SQLITE_OK)
            fail(QStringLiteral("cannot read the table %1").arg(entity->className));
        while (sqlite3_step(s) == SQLITE_ROW)
            present.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1))));
        sqlite3_finalize(s);
        if (!present.contains(QStringLiteral("uid")))
            throw StoreError(QStringLiteral("the table %1 has no identities").arg(entity->className));
        for (const FieldSpec &f : entity->fields) {
            if (present.contains(f.name))
                continue;
            const QString literal = sqlLiteral(f.schemaDefault);
            additions << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3%4")
                             .arg(quoted(entity->className), quoted(f.name), sqlType(f.type),
                                  literal.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + literal);
        }
    }
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA journal_mode", -1, &s, nullptr) != SQLITE_OK || sqlite3_step(s) != SQLITE_ROW) {
        sqlite3_finalize(s);
        fail(QStringLiteral("cannot read the journal mode"));
    }
    upgrade.toWal = qstricmp(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)), "wal") != 0;
    sqlite3_finalize(s);
    return upgrade;
}

void ModelContext::applyUpgrade(const Upgrade &upgrade)
{
    if (upgrade.toWal)
        exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    if (!upgrade.additions.isEmpty()) {
        exec(QStringLiteral("BEGIN"));
        try {
            for (const QString &sql : upgrade.additions)
                exec(sql);
            exec(QStringLiteral("COMMIT"));
        } catch (...) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

qint64 ModelContext::pragmaValue(const char *name)
{
    sqlite3_stmt *s = nullptr;
    const QByteArray sql = QByteArrayLiteral("PRAGMA ") + name;
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &s, nullptr) != SQLITE_OK)
        fail(QStringLiteral("cannot read the setting %1").arg(QLatin1String(name)));
    const int rc = sqlite3_step(s);
    const qint64 value = rc == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW)
        fail(QStringLiteral("cannot read the setting %1").arg(QLatin1String(name)));
    return value;
}

QScopeGuard<std::function<void()>> ModelContext::cacheSizeUntilDone(qint64 size)
{
    const qint64 before = pragmaValue("cache_size");
    exec(QStringLiteral("PRAGMA cache_size = %1").arg(size));
    return qScopeGuard(std::function<void()>([this, before] {
        sqlite3_exec(m_db, QStringLiteral("PRAGMA cache_size = %1").arg(before).toUtf8().constData(), nullptr, nullptr,
                     nullptr);
        sqlite3_db_release_memory(m_db);
    }));
}

bool ModelContext::setJournalMode(const char *mode)
{
    sqlite3_stmt *s = nullptr;
    const QByteArray sql = QByteArrayLiteral("PRAGMA journal_mode = ") + mode;
    bool set = false;
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        set = qstricmp(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)), mode) == 0;
    sqlite3_finalize(s);
    return set;
}

// The rows of the store's tables, read by a thread of its own while the load makes records of
// the rows read before: stepping through the file and making records take about as long as
// each other, so the two together take little longer than either.
/// Rows of one table as the reader hands them over.
struct ModelContext::RowBatch {
    /// One column of one row: a number, or where a text lies in the batch's bytes.
    struct Cell {
        qint64 value = 0; ///< the number, or the text's offset
        int size = 0;     ///< the text's length in bytes
        bool null = false;
    };
    std::size_t table = 0; ///< index in the schema's entities; past them: no rows
    int rows = 0;
    bool last = false;     ///< the last batch; with the reader's `failure` set, the read failed
    std::vector<Cell> cells; ///< `rows` rows of the table's columns, in room for a full batch of any table
    std::vector<char> bytes; ///< the first `used` hold the texts
    std::size_t used = 0;
};

struct ModelContext::RowReader {
    using Batch = RowBatch;
    using Cell = RowBatch::Cell;
    static constexpr std::size_t kBatchRows = 512;

    const Schema &schema;
    sqlite3 *db;
    std::vector<QByteArray> queries; ///< one per table
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Batch *> filled;
    std::deque<Batch *> spare;
    std::array<Batch, 4> batches;
    std::size_t widest = 0; ///< the most columns of a table
    bool stopped = false; ///< the load gave up: read no further
    // Set by the reader when it fails, in the way `fail` reports it.
    QString failure;
    int failureCode = SQLITE_OK;

    RowReader(const Schema &s, sqlite3 *connection) : schema(s), db(connection)
    {
        for (const EntitySpec *entity : schema.entities)
            widest = std::max(widest, entity->fields.size() + 1);
        for (Batch &b : batches)
            spare.push_back(&b);
        for (const EntitySpec *entity : schema.entities) {
            QStringList columns { QStringLiteral("uid") };
            for (const FieldSpec &f : entity->fields)
                columns << quoted(f.name);
            queries.push_back(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                  .arg(columns.join(QStringLiteral(", ")), quoted(entity->className))
                                  .toUtf8());
        }
    }

    // On the reader's thread: the only user of the connection until it returns.
    void run()
    {
        Batch *batch = nullptr;
        for (std::size_t t = 0; t < queries.size(); ++t) {
            const EntitySpec &entity = *schema.entities[t];
            sqlite3_stmt *s = nullptr;
            if (sqlite3_prepare_v2(db, queries[t].constData(), -1, &s, nullptr) != SQLITE_OK) {
                finish(batch, QStringLiteral("cannot read the table %1").arg(entity.className));
                return;
            }
            const auto finalize = qScopeGuard([s] { sqlite3_finalize(s); });
            const int columns = static_cast<int>(entity.fields.size()) + 1;
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                if (batch && (batch->table != t || std::size_t(batch->rows) == kBatchRows))
                    hand(std::exchange(batch, nullptr));
                if (!batch && !(batch = take(t)))
                    return;
                // Cells and bytes are written into room kept from batch to batch.
                const std::size_t first = std::size_t(batch->rows) * std::size_t(columns);
                for (int col = 0; col < columns; ++col) {
                    Cell &cell = batch->cells[first + std::size_t(col)];
                    // A column's value is asked for in the type it is stored in; only a missing
                    // text or a zero number may be a NULL, so only then is its type asked for.
                    // A text missing from a column that is not NULL is one SQLite had no memory for.
                    if (col == 0 || isText(entity.fields[std::size_t(col - 1)].type)) {
                        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s, col));
                        cell.size = sqlite3_column_bytes(s, col);
                        cell.null = false;
                        if (text) {
                            cell.value = qint64(batch->used);
                            if (batch->bytes.size() < batch->used + std::size_t(cell.size))
                                batch->bytes.resize(std::max(2 * batch->bytes.size(), batch->used + std::size_t(cell.size)));
                            std::memcpy(batch->bytes.data() + batch->used, text, std::size_t(cell.size));
                            batch->used += std::size_t(cell.size);
                        } else if (sqlite3_column_type(s, col) == SQLITE_NULL) {
                            cell.null = true;
                        } else {
                            finish(batch, QStringLiteral("cannot read the table %1").arg(entity.className));
                            return;
                        }
                    } else {
                        cell.value = sqlite3_column_int64(s, col);
                        cell.null = cell.value == 0 && sqlite3_column_type(s, col) == SQLITE_NULL;
                    }
                }
                ++batch->rows;
            }
            if (rc != SQLITE_DONE) {
                finish(batch, QStringLiteral("cannot read the table %1").arg(entity.className));
                return;
            }
        }
        finish(batch, QString());
    }

    static bool isText(FieldType type) { return type == FieldType::Text || type == FieldType::Decimal; }

    // An empty batch for table `t`; null when the load gave up.
    Batch *take(std::size_t t)
    {
        std::unique_lock lock(mutex);
        ready.wait(lock, [this] { return stopped || !spare.empty(); });
        if (stopped)
            return nullptr;
        Batch *batch = spare.front();
        spare.pop_front();
        // Made on first use, on the reader's thread, while the load's thread is busy.
        if (batch->cells.empty()) {
            batch->cells.resize(kBatchRows * widest);
            batch->bytes.resize(std::size_t(1) << 16); // never empty: texts are copied to its data()
        }
        batch->table = t;
        batch->rows = 0;
        batch->last = false;
        batch->used = 0;
        return batch;
    }
    void hand(Batch *batch)
    {
        const std::lock_guard lock(mutex);
        filled.push_back(batch);
        ready.notify_all();
    }
    // Hands over the rows read so far as the last batch, with what failed, if anything.
    void finish(Batch *batch, const QString &what)
    {
        if (!what.isEmpty()) {
            failureCode = sqlite3_extended_errcode(db);
            failure = what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db));
        }
        if (!batch && !(batch = take(schema.entities.size())))
            return;
        batch->last = true;
        hand(batch);
    }

    // On the load's thread: the next batch read, in the file's order.
    Batch *next()
    {
        std::unique_lock lock(mutex);
        ready.wait(lock, [this] { return !filled.empty(); });
        Batch *batch = filled.front();
        filled.pop_front();
        return batch;
    }
    void giveBack(Batch *batch)
    {
        const std::lock_guard lock(mutex);
        spare.push_back(batch);
        ready.notify_all();
    }
    void stop()
    {
        const std::lock_guard lock(mutex);
        stopped = true;
        ready.notify_all();
    }
};

void ModelContext::makeRecords(const RowBatch &batch, RecordBlocks &blocks)
{
    const EntitySpec &entity = *m_schema.entities[batch.table];
    std::vector<Record *> &list = m_records[static_cast<std::size_t>(entity.kind)];
    IdentityMap &identities = m_byUuid[static_cast<std::size_t>(entity.kind)];
    // The instant column is made with the records: the first screen's date walks need it.
    InstantColumn *instants = entity.instantOf ? &m_instants[static_cast<std::size_t>(entity.kind)] : nullptr;
    const QByteArray prefix = entity.className.toUtf8() + '/';
    const std::size_t columns = entity.fields.size() + 1;
    for (int row = 0; row < batch.rows; ++row) {
        const RowBatch::Cell *cells = batch.cells.data() + std::size_t(row) * columns;
        const auto text = [&batch](const RowBatch::Cell &cell) {
            return QByteArrayView(batch.bytes.data() + cell.value, cell.size);
        };
        std::unique_ptr<Record> record(blocks.make(entity));
        // Only this store writes the file, always with well-formed identities of the row's class.
        const QByteArrayView uid = cells[0].null ? QByteArrayView() : text(cells[0]);
        const std::optional<RecordUuid> uuid =
            uid.startsWith(prefix) ? RecordUuid::fromHex(uid.sliced(prefix.size())) : std::nullopt;
        if (!uuid)
            throw StoreError(QStringLiteral("the store %1 is damaged (the table %2 holds a malformed identity)")
                                 .arg(m_path, entity.className));
        record->m_uuid = *uuid;
        for (std::size_t i = 0; i < entity.fields.size(); ++i) {
            const FieldSpec &f = entity.fields[i];
            const RowBatch::Cell &cell = cells[i + 1];
            switch (f.type) {
            case FieldType::Text:
                if (cell.null)
                    putAbsent<QString>(*record, f);
                else
                    put(*record, f, m_texts.internUtf8(text(cell)));
                break;
            case FieldType::Decimal:
                if (cell.null) {
                    putAbsent<Decimal>(*record, f);
                } else {
                    const QByteArrayView digits = text(cell);
                    put(*record, f,
                        Decimal::parse(std::string_view(digits.data(), std::size_t(digits.size()))).value_or(Decimal()));
                }
                break;
            case FieldType::Int:
                if (cell.null)
                    putAbsent<int>(*record, f);
                else
                    put(*record, f, static_cast<int>(cell.value));
                break;
            case FieldType::Bool:
                if (cell.null)
                    putAbsent<bool>(*record, f);
                else
                    put(*record, f, cell.value != 0);
                break;
            case FieldType::Date:
                if (cell.null)
                    putAbsent<QDateTime>(*record, f);
                else
                    put(*record, f, QDateTime::fromMSecsSinceEpoch(cell.value, Qt::UTC));
                break;
            }
        }
        record->m_context = this;
        record->m_serial = ++m_lastSerial;
        identities.insert(record.get());
        if (instants)
            instants->push_back(entity.instantOf(*record));
        list.push_back(record.release());
    }
}

void ModelContext::loadAll()
{
    // The identity maps are sized before the rows come: no table holds more rows than its
    // highest row number, and the maps fill beside the reading instead of after it. Row numbers
    // can have gaps as wide as 2^63, but every row carries an identity of more than 32 bytes,
    // so the file's size bounds the count too.
    const qint64 rowsTheFileCanHold = std::max<qint64>(0, QFileInfo(m_path).size() / 32);
    std::array<std::size_t, recordKindCount> rows {};
    for (const EntitySpec *entity : m_schema.entities) {
        sqlite3_stmt *s = nullptr;
        const QByteArray sql = QStringLiteral("SELECT max(rowid) FROM %1").arg(quoted(entity->className)).toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &s, nullptr) != SQLITE_OK || sqlite3_step(s) != SQLITE_ROW) {
            sqlite3_finalize(s);
            fail(QStringLiteral("cannot read the table %1").arg(entity->className));
        }
        const qint64 highest = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        rows[static_cast<std::size_t>(entity->kind)] = std::size_t(std::clamp<qint64>(highest, 0, rowsTheFileCanHold));
    }
    RecordBlocks blocks;
    // Each page is read once: the default cache would only fill with pages never read again.
    const auto restoreCache = cacheSizeUntilDone(kSinglePassCachePages);
    RowReader reader(m_schema, m_db);
    std::thread thread([&reader] {
        try {
            reader.run();
        } catch (const std::bad_alloc &) {
            reader.failure = QStringLiteral("cannot read the store: out of memory");
            reader.finish(nullptr, QString());
        }
    });
    const auto join = qScopeGuard([&reader, &thread] {
        reader.stop();
        thread.join();
    });
    // Made while the first rows are read: the reading takes longer than the making.
    for (const EntitySpec *entity : m_schema.entities) {
        const auto k = static_cast<std::size_t>(entity->kind);
        m_byUuid[k].reserve(rows[k]);
        m_records[k].reserve(rows[k]);
        if (entity->instantOf) {
            m_instants[k].clear();
            m_instants[k].reserve(rows[k]);
        }
    }
    for (;;) {
        RowBatch *batch = reader.next();
        if (batch->table < m_schema.entities.size())
            makeRecords(*batch, blocks);
        const bool last = batch->last;
        reader.giveBack(batch);
        if (last)
            break;
    }
    if (!reader.failure.isEmpty()) {
        if (isDamage(reader.failureCode))
            throw StoreError(QStringLiteral("the store %1 is damaged (%2)").arg(m_path, reader.failure));
        throw StoreError(reader.failure);
    }
    for (const EntitySpec *entity : m_schema.entities)
        if (entity->instantOf)
            m_instantsStale[static_cast<std::size_t>(entity->kind)] = false;
    m_texts.forgetSingles();
}

QString ModelContext::newIdentity(const QString &className)
{
    return className + QLatin1Char('/') + QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::Id128)).toLower();
}

bool ModelContext::isWellFormedIdentity(const QString &identity, const QString &className)
{
    return identity.size() == className.size() + 33 && identity.startsWith(className)
        && identity.at(className.size()) == QLatin1Char('/')
        && RecordUuid::fromHex(QStringView(identity).mid(className.size() + 1)).has_value();
}

// The bits of `identity` when it is well formed for `className`.
static std::optional<RecordUuid> uuidOf(const QString &identity, const QString &className)
{
    if (identity.size() != className.size() + 33 || !identity.startsWith(className)
        || identity.at(className.size()) != QLatin1Char('/'))
        return std::nullopt;
    return RecordUuid::fromHex(QStringView(identity).mid(className.size() + 1));
}

Record *ModelContext::insertRecord(std::unique_ptr<Record> record, const QString &identity)
{
    Q_ASSERT(record && !record->m_context && record->m_serial == 0);
    const RecordKind kind = record->recordKind();
    std::optional<RecordUuid> uuid = uuidOf(identity, record->entitySpec().className);
    if (!uuid || byUuid(kind, *uuid)) {
        do {
            uuid = RecordUuid::random();
        } while (byUuid(kind, *uuid));
    }
    Record *r = record.release();
    r->m_deleted = false;
    adopt(r, *uuid);
    shareTexts(m_texts, *r);
    const auto k = static_cast<std::size_t>(kind);
    m_records[k].push_back(r);
    if (!m_instantsStale[k] && r->entitySpec().instantOf)
        m_instants[k].push_back(r->entitySpec().instantOf(*r));
    m_inserted.push_back(r);
    markKindChanged(kind);
    return r;
}

void ModelContext::remove(Record *record)
{
    remove(std::span<Record *const>(&record, 1));
}

void ModelContext::remove(std::span<Record *const> records)
{
    // Mark first, then sweep each affected list once: removing one at a time would scan the
    // kind's list per record.
    std::vector<Record *> doomed;
    doomed.reserve(records.size());
    std::array<bool, recordKindCount> kinds {};
    for (Record *record : records) {
        if (!record || record->m_context != this || record->m_deleted)
            continue;
        record->m_deleted = true;
        doomed.push_back(record);
        kinds[static_cast<std::size_t>(record->recordKind())] = true;
    }
    if (doomed.empty())
        return;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        if (!kinds[k])
            continue;
        // The instants follow the records they belong to.
        std::vector<Record *> &list = m_records[k];
        InstantColumn &column = m_instants[k];
        if (!m_instantsStale[k] && column.size() == list.size())
            column.retain([&list](std::size_t i) { return !list[i]->m_deleted; });
        else
            m_instantsStale[k] = true;
        std::erase_if(list, [](const Record *r) { return r->m_deleted; });
    }
    // Records inserted in this turn were never written: they leave no row to delete.
    std::unordered_set<const Record *> unsaved;
    std::erase_if(m_inserted, [&unsaved](const Record *r) { return r->m_deleted && unsaved.insert(r).second; });
    for (Record *record : doomed) {
        const RecordKind kind = record->recordKind();
        m_byUuid[static_cast<std::size_t>(kind)].remove(record->m_uuid);
        m_updated.remove(record);
        if (!unsaved.contains(record))
            m_deleted.emplace_back(kind, record->identity());
        record->m_context = nullptr;
        m_retired.emplace_back(record);
        markKindChanged(kind);
    }
}

void ModelContext::recordTouched(Record *record, int field)
{
    Q_ASSERT(field >= 0 && field < 64); // one bit per field of the class
    m_updated[record] |= quint64(1) << field;
    if (field == record->entitySpec().instantField)
        m_instantsStale[static_cast<std::size_t>(record->recordKind())] = true;
    markKindChanged(record->recordKind());
}

std::vector<int> ModelContext::unsavedFields(const Record &record) const
{
    std::vector<int> fields;
    const quint64 mask = m_updated.value(const_cast<Record *>(&record));
    for (int i = 0; i < 64; ++i)
        if (mask & (quint64(1) << i))
            fields.push_back(i);
    return fields;
}

void ModelContext::markKindChanged(RecordKind kind)
{
    m_changedKinds[static_cast<std::size_t>(kind)] = true;
    scheduleTurnEnd();
}

void ModelContext::scheduleTurnEnd()
{
    if (m_turnScheduled)
        return;
    m_turnScheduled = true;
    // Hooked when there is first something to save, on the store's own thread: a store may be
    // opened before the application object exists.
    if (!m_savesAtQuit) {
        if (auto *app = QCoreApplication::instance()) {
            connect(app, &QCoreApplication::aboutToQuit, this, &ModelContext::autosave);
            m_savesAtQuit = true;
        }
    }
    QTimer::singleShot(0, this, &ModelContext::endTurn);
}

void ModelContext::autosave()
{
    if (!hasChanges())
        return;
    try {
        save();
    } catch (const StoreError &e) {
        // Nothing was committed and every change is still pending: try again, on the next turn
        // first, then less and less often while the cause (a full disk) lasts.
        const int delay = m_failedSaves == 0 ? 0 : std::min(1000 << std::min(m_failedSaves - 1, 5), kLongestRetryDelayMs);
        ++m_failedSaves;
        qCWarning(lcStore).noquote()
            << QStringLiteral("Saving failed, the changes are kept and saved again in %1 ms: %2").arg(delay).arg(e.message());
        m_retryTimer.start(delay);
        emit saveFailed(e.message());
        return;
    }
    if (m_failedSaves > 0)
        qCInfo(lcStore) << "Saved after" << m_failedSaves << "failed attempts";
    m_failedSaves = 0;
    m_retryTimer.stop();
    emit saved();
}

void ModelContext::endTurn()
{
    m_turnScheduled = false;
    // Records deleted before this point are freed when the turn is over; ones deleted by a
    // receiver of the signals below wait for the turn their deletion scheduled.
    const std::vector<std::unique_ptr<Record>> retired = std::exchange(m_retired, {});
    autosave();
    const auto changed = std::exchange(m_changedKinds, {});
    for (std::size_t i = 0; i < changed.size(); ++i)
        if (changed[i])
            emit recordsChanged(static_cast<RecordKind>(i));
}

bool ModelContext::hasChanges() const
{
    return !m_inserted.empty() || !m_updated.isEmpty() || !m_deleted.empty();
}

void ModelContext::checkFault(int &counter, bool commit)
{
    const int index = counter++;
    if (m_faultHook && m_faultHook(index, commit))
        throw StoreError(commit ? QStringLiteral("the commit failed") : QStringLiteral("a write failed"));
}

void ModelContext::bindFields(sqlite3_stmt *s, const Record &record, int firstColumn)
{
    const EntitySpec &entity = record.entitySpec();
    // Values are bound where the record keeps them, without copies. Texts are encoded into
    // buffers held here (reused row after row) and bound without a copy of SQLite's own; they
    // stay until the next row is bound, after the statement has stepped.
    if (m_boundTexts.size() < entity.fields.size() + 1)
        m_boundTexts.resize(entity.fields.size() + 1);
    for (std::size_t i = 0; i < entity.fields.size(); ++i) {
        const FieldSpec &field = entity.fields[i];
        const void *value = field.address(record);
        const int col = static_cast<int>(i) + firstColumn;
        if (!value) {
            sqlite3_bind_null(s, col);
            continue;
        }
        switch (field.type) {
        case FieldType::Bool:
            sqlite3_bind_int64(s, col, *static_cast<const bool *>(value) ? 1 : 0);
            break;
        case FieldType::Int:
            sqlite3_bind_int64(s, col, *static_cast<const int *>(value));
            break;
        case FieldType::Date:
            if (const auto &date = *static_cast<const QDateTime *>(value); date.isValid())
                sqlite3_bind_int64(s, col, date.toMSecsSinceEpoch());
            else
                sqlite3_bind_null(s, col);
            break;
        case FieldType::Text: {
            const auto &text = *static_cast<const QString *>(value);
            QByteArray &utf8 = m_boundTexts[i];
            // A UTF-16 unit takes at most three bytes in UTF-8.
            utf8.resize(text.size() * 3);
            if (!text.isEmpty()) {
                QStringEncoder encoder(QStringEncoder::Utf8);
                utf8.truncate(encoder.appendToBuffer(utf8.data(), text) - utf8.constData());
            }
            // constData() of an empty buffer is "", never null: an empty text stays a text.
            sqlite3_bind_text(s, col, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_STATIC);
            break;
        }
        case FieldType::Decimal: {
            QByteArray &text = m_boundTexts[i] =
                QByteArray::fromStdString(static_cast<const Decimal *>(value)->toStdString());
            sqlite3_bind_text(s, col, text.constData(), static_cast<int>(text.size()), SQLITE_STATIC);
            break;
        }
        }
    }
}

void ModelContext::bindIdentity(sqlite3_stmt *s, const Record &record, int column)
{
    static constexpr char digits[] = "0123456789abcdef";
    const QString &className = record.entitySpec().className;
    QByteArray &id = m_boundTexts.back();
    id.resize(className.size() + 33);
    char *p = id.data();
    for (const QChar c : className)
        *p++ = static_cast<char>(c.unicode()); // class names are ASCII
    *p++ = '/';
    for (int i = 0; i < 16; ++i)
        *p++ = digits[(record.m_uuid.high >> (60 - 4 * i)) & 15];
    for (int i = 0; i < 16; ++i)
        *p++ = digits[(record.m_uuid.low >> (60 - 4 * i)) & 15];
    sqlite3_bind_text(s, column, id.constData(), static_cast<int>(id.size()), SQLITE_STATIC);
}

void ModelContext::writeInsert(const Record &record, int &counter)
{
    const EntitySpec &entity = record.entitySpec();
    // One prepared statement per kind, reused for every row: restores insert a lot of them.
    sqlite3_stmt *&s = m_insertStatements[static_cast<std::size_t>(entity.kind)];
    if (s) {
        sqlite3_reset(s); // every column is bound again below
    } else {
        QString sql;
        QStringList columns { QStringLiteral("uid") };
        QStringList marks { QStringLiteral("?") };
        for (const FieldSpec &f : entity.fields) {
            columns << quoted(f.name);
            marks << QStringLiteral("?");
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoted(entity.className), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        s = statement(sql);
    }
    bindFields(s, record, 2);
    bindIdentity(s, record, 1);
    checkFault(counter, false);
    if (sqlite3_step(s) != SQLITE_DONE)
        fail(QStringLiteral("cannot insert into %1").arg(entity.className));
}

void ModelContext::writeUpdate(const Record &record, int &counter)
{
    const EntitySpec &entity = record.entitySpec();
    QStringList assignments;
    for (const FieldSpec &f : entity.fields)
        assignments << quoted(f.name) + QStringLiteral(" = ?");
    sqlite3_stmt *s = statement(QStringLiteral("UPDATE %1 SET %2 WHERE uid = ?")
                                    .arg(quoted(entity.className), assignments.join(QLatin1Char(','))));
    bindFields(s, record, 1);
    bindIdentity(s, record, static_cast<int>(entity.fields.size()) + 1);
    checkFault(counter, false);
    if (sqlite3_step(s) != SQLITE_DONE)
        fail(QStringLiteral("cannot update %1").arg(entity.className));
    if (sqlite3_changes(m_db) == 0) {
        // Another program deleted the row under us: write the record whole, so the edit made
        // here is kept instead of being counted as saved and lost.
        qCWarning(lcStore).noquote()
            << QStringLiteral("The record %1 was deleted in the file by another program; written again with this change")
                   .arg(record.identity());
        writeInsert(record, counter);
    }
}

void ModelContext::writeDelete(RecordKind kind, const QString &identity, int &counter)
{
    const EntitySpec &entity = m_schema.entity(kind);
    sqlite3_stmt *s = statement(QStringLiteral("DELETE FROM %1 WHERE uid = ?").arg(quoted(entity.className)));
    const QByteArray id = identity.toUtf8();
    sqlite3_bind_text(s, 1, id.constData(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    checkFault(counter, false);
    if (sqlite3_step(s) != SQLITE_DONE)
        fail(QStringLiteral("cannot delete from %1").arg(entity.className));
}

void ModelContext::save()
{
    if (!hasChanges())
        return;
    confirmPages();
    int counter = 0;
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (const auto &[kind, identity] : m_deleted)
            writeDelete(kind, identity, counter);
        for (Record *r : m_inserted)
            writeInsert(*r, counter);
        const std::unordered_set<const Record *> inserted(m_inserted.begin(), m_inserted.end());
        for (auto it = m_updated.cbegin(); it != m_updated.cend(); ++it)
            if (!inserted.contains(it.key()))
                writeUpdate(*it.key(), counter);
        checkFault(counter, true);
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    ++m_commitCount;
    m_deleted.clear();
    m_inserted.clear();
    m_updated.clear();
}

// What the producer of a replacement hands the writer, in order, and how the two stop.
struct ModelContext::FeedQueue {
    struct Item {
        std::vector<Replacement> batch;
        std::optional<RecordKind> restart; ///< drop the kind's records written so far instead
    };
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Item> items;
    bool done = false;    ///< the producer has returned or thrown
    bool stopped = false; ///< the writer gave up: the producer's further records are refused
    std::exception_ptr error;

    bool push(Item item)
    {
        const std::lock_guard lock(mutex);
        if (stopped)
            return false;
        items.push_back(std::move(item));
        ready.notify_one();
        return true;
    }
};

bool ModelContext::ReplacementFeed::put(std::vector<Replacement> &&batch)
{
    // Identities are settled here, on the producer's thread: the snapshot's own when usable
    // and not yet taken by an earlier record of the kind, else fresh ones.
    for (Replacement &r : batch) {
        Record &record = *r.record;
        Q_ASSERT(!record.m_context && record.m_serial == 0);
        QSet<RecordUuid> &taken = m_taken[static_cast<std::size_t>(record.recordKind())];
        std::optional<RecordUuid> uuid = uuidOf(r.identity, record.entitySpec().className);
        if (!uuid || taken.contains(*uuid)) {
            do {
                uuid = RecordUuid::random();
            } while (taken.contains(*uuid));
        }
        taken.insert(*uuid);
        record.m_uuid = *uuid;
        shareTexts(m_texts, record);
    }
    return m_queue.push({ std::move(batch), std::nullopt });
}

bool ModelContext::ReplacementFeed::restart(RecordKind kind)
{
    m_taken[static_cast<std::size_t>(kind)].clear();
    return m_queue.push({ {}, kind });
}

void ModelContext::replaceAll(std::vector<Replacement> replacements)
{
    replaceAllFrom([&replacements](ReplacementFeed &feed) { feed.put(std::move(replacements)); });
}

void ModelContext::confirmPages()
{
    settlePages();
    if (!m_pageRefusal.isEmpty())
        throw StoreError(m_pageRefusal);
}

void ModelContext::settlePages()
{
    if (!m_pageCheck.valid())
        return;
    m_pageRefusal = m_pageCheck.get();
    if (m_pageRefusal.isEmpty())
        pagesSound();
}

void ModelContext::closeReader()
{
    if (m_writer)
        sqlite3_close(std::exchange(m_db, std::exchange(m_writer, nullptr)));
}

void ModelContext::pagesSound()
{
    closeReader();
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // A read opens the log a killed write left, so that closing folds it into the file as ever
    // (and rebuilds its index now, not at the first save).
    sqlite3_exec(m_db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
}

void ModelContext::replaceAllFrom(const ReplacementProducer &produce)
{
    confirmPages();
    save();
    FeedQueue queue;
    ReplacementFeed feed(*this, queue);
    // The records are made (parsed, identified, their texts shared) beside the writing; the
    // transaction and the connection stay on this thread.
    std::thread producer([&produce, &feed, &queue] {
        std::exception_ptr error;
        try {
            produce(feed);
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard lock(queue.mutex);
        queue.error = error;
        queue.done = true;
        queue.ready.notify_one();
    });
    const auto joinProducer = qScopeGuard([&queue, &producer] {
        {
            const std::lock_guard lock(queue.mutex);
            queue.stopped = true;
        }
        producer.join();
    });
    // A restore rewrites every page of the file, most of them more than once (the identity
    // index grows in random order): with the default page cache of a couple of megabytes SQLite
    // reads them back from the file again and again. The larger cache lasts for this
    // transaction only and is handed back afterwards.
    const auto restoreCache = cacheSizeUntilDone(-kRestoreCacheKiB);
    // Through the write-ahead log every new page would be written twice: into the log at the
    // commit, then into the file at the checkpoint. The rollback journal keeps only the old
    // pages a crash needs to undo the transaction, and the new ones go into the file once. When
    // the switch is refused (another connection has the file open) the log serves as ever.
    const bool journalled = m_path != QLatin1String(":memory:") && setJournalMode("delete");
    const auto backToLog = qScopeGuard([this, journalled] {
        if (journalled && !setJournalMode("wal"))
            qCWarning(lcStore).noquote() << "The store stays on its rollback journal until it is opened again:"
                                         << QString::fromUtf8(sqlite3_errmsg(m_db));
    });
    std::array<std::vector<std::unique_ptr<Record>>, recordKindCount> incoming;
    int counter = 0;
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (const EntitySpec *entity : m_schema.entities) {
            checkFault(counter, false);
            exec(QStringLiteral("DELETE FROM %1").arg(quoted(entity->className)));
        }
        for (;;) {
            FeedQueue::Item item;
            {
                std::unique_lock lock(queue.mutex);
                queue.ready.wait(lock, [&queue] { return !queue.items.empty() || queue.done; });
                if (queue.items.empty()) {
                    if (queue.error)
                        std::rethrow_exception(queue.error);
                    break;
                }
                item = std::move(queue.items.front());
                queue.items.pop_front();
            }
            if (item.restart) {
                const auto kind = static_cast<std::size_t>(*item.restart);
                exec(QStringLiteral("DELETE FROM %1").arg(quoted(m_schema.entities[kind]->className)));
                incoming[kind].clear();
                continue;
            }
            for (Replacement &r : item.batch) {
                writeInsert(*r.record, counter);
                incoming[static_cast<std::size_t>(r.record->recordKind())].push_back(std::move(r.record));
            }
        }
        checkFault(counter, true);
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    ++m_commitCount;

    // Committed: now swap the memory image. The producer is done with its identities and texts.
    for (auto &list : m_records) {
        for (Record *old : list) {
            old->m_deleted = true;
            old->m_context = nullptr;
            m_retired.emplace_back(old);
        }
        list.clear();
    }
    m_texts = std::move(feed.m_texts);
    for (std::size_t k = 0; k < m_records.size(); ++k) {
        m_byUuid[k].clear();
        m_byUuid[k].reserve(incoming[k].size());
        m_records[k].reserve(incoming[k].size());
        for (std::unique_ptr<Record> &r : incoming[k]) {
            Record *record = r.release();
            record->m_context = this;
            record->m_deleted = false;
            record->m_serial = ++m_lastSerial;
            m_records[k].push_back(record);
            m_byUuid[k].insert(record);
        }
    }
    m_texts.forgetSingles();
    m_instantsStale.fill(true);
    for (std::size_t i = 0; i < m_changedKinds.size(); ++i)
        m_changedKinds[i] = true;
    scheduleTurnEnd();
}

} // namespace tarvelo
