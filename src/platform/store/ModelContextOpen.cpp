// The open of a store file: its layout read or created, its pages checked, its connections and
// the statements run on them.

#include "platform/store/ModelContext.h"

#include "platform/Logging.h"
#include "platform/OwnerOnly.h"
#include "platform/SmallFile.h"
#include "platform/store/StoreCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <sqlite3.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <limits>
#include <optional>

namespace tarvelo {

namespace {

constexpr const char *kMetaTable = "store_meta";
using store::kBusyTimeoutMs;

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

QString journalTableSql()
{
    return QStringLiteral("CREATE TABLE %1 (uid TEXT PRIMARY KEY, base TEXT)").arg(QLatin1String(store::journalTable));
}

// Whether a connection that may not write needs one that may, to read the file at all: a journal
// a killed write left must be rolled back, a log without its index needs the index rebuilt, and
// so does a log a killed write started afresh before its index knew (its reads retry until
// SQLite gives up on the lock protocol).
bool needsWriter(int code)
{
    return (code & 0xff) == SQLITE_READONLY || (code & 0xff) == SQLITE_CANTOPEN || code == SQLITE_PROTOCOL;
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

// Whether a first read on `db` goes through; its failure is left in `db` for the caller.
bool readsNow(sqlite3 *db)
{
    sqlite3_stmt *s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &s, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(s);
    sqlite3_finalize(s);
    return rc == SQLITE_ROW;
}

/// What `PRAGMA quick_check` found on a store file.
struct PageVerdict {
    bool damaged = false;
    QString text; ///< the damage, or why the check could not run; empty: every page is sound
    int code = 0; ///< SQLite's code when the check could not run or met damage on its way
    int systemError = 0;
};

// Checks every page of the file on a connection of its own that only reads, so it can run
// beside the load of the records.
PageVerdict checkPages(const QByteArray &path)
{
    sqlite3 *db = nullptr;
    PageVerdict verdict;
    const auto failure = [&verdict, &db] {
        verdict.code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
        verdict.systemError = db ? sqlite3_system_errno(db) : 0;
        verdict.damaged = store::isDamage(verdict.code);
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
    sqlite3_exec(db, QByteArray("PRAGMA cache_size = " + QByteArray::number(store::kSinglePassCachePages)).constData(),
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

// Why the store at `path` is refused for `verdict`; none when it is not. A check that could not
// run refuses it only when `always`.
std::optional<StoreError> refusal(const QString &path, const PageVerdict &verdict, bool always)
{
    if (verdict.damaged)
        return StoreError(QStringLiteral("the store %1 is damaged (%2)").arg(path, verdict.text), StoreError::Cause::Damaged,
                          verdict.code, verdict.systemError);
    if (always && !verdict.text.isEmpty())
        return StoreError(QStringLiteral("cannot check the store %1: %2").arg(path, verdict.text), StoreError::Cause::Other,
                          verdict.code, verdict.systemError);
    return std::nullopt;
}

} // namespace

sqlite3 *store::openWriting(const QString &path, bool create)
{
    sqlite3 *db = nullptr;
    // The connection is only ever used by one thread at a time: without SQLite's own mutex a
    // column read of the load is not a lock and an unlock.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        const int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
        const int system = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close(db);
        throw StoreError(QStringLiteral("cannot open %1: %2").arg(path, message),
                         (code & 0xff) == SQLITE_READONLY ? StoreError::Cause::ReadOnly : StoreError::Cause::Other, code,
                         system);
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close(db);
        throw StoreError(QStringLiteral("cannot open %1: the file is read-only").arg(path), StoreError::Cause::ReadOnly);
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return db;
}

void store::removeStoreFiles(const QString &path)
{
    for (const char *suffix : { "", "-journal", "-wal", "-shm" })
        QFile::remove(path + QLatin1String(suffix));
}

std::unique_ptr<ModelContext> ModelContext::open(const QString &path, const Schema &schema)
{
    return open(path, schema, false);
}

std::unique_ptr<ModelContext> ModelContext::open(const QString &path, const Schema &schema, bool deferCheck)
{
    const QFileInfo info(path);
    // SQLite opens the store's log, the log's index and its journal by name too: a fifo in
    // place of any of them would hold the start for good.
    for (const char *suffix : { "", "-wal", "-shm", "-journal" }) {
        const QString file = path + QLatin1String(suffix);
        const SmallFile::Read found = SmallFile::look(file, std::numeric_limits<qint64>::max());
        if (found.status == SmallFile::Read::Status::NotAFile)
            throw StoreError(QStringLiteral("%1 is not a file (%2)").arg(file, found.problem), StoreError::Cause::NotAStore);
    }
    // What a replacement that never ended wrote beside the store is of no use to anyone.
    const QString storeName = info.fileName() + QLatin1String(store::replacingSuffix);
    for (const QString &left : QDir(info.absolutePath()).entryList({ storeName + u'*' }, QDir::Files | QDir::Hidden))
        QFile::remove(info.absoluteDir().filePath(left));
    QString error;
    // Only the folders missing on the way are made, owner-only: a folder the store is pointed
    // into keeps its rights.
    if (!OwnerOnly::makeFolder(info.absolutePath(), &error))
        throw StoreError(error);
    // SQLite creates a missing store with the umask's rights and gives its -wal and -shm files
    // the store's own mode: an empty owner-only file made first keeps all three private.
    if (!OwnerOnly::createFile(path, &error))
        throw StoreError(error);
    for (const char *suffix : { "", "-wal", "-shm", "-journal" })
        OwnerOnly::restrictFile(path + QLatin1String(suffix));
    // A file its owner took every write right from is read-only for us too, even when the
    // system would let us write it anyway (as root).
    if (struct stat st {}; ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & 0222) == 0)
        throw StoreError(QStringLiteral("cannot open %1: the file is read-only").arg(path), StoreError::Cause::ReadOnly);
    const QByteArray utf8 = path.toUtf8();
    sqlite3 *db = store::openWriting(path);
    // A write killed before its checkpoint leaves frames in the log. A connection that may write
    // rebuilds their index in -shm as soon as it reads, and folds them into the file (removing
    // the log) when it closes: until the pages are known to be sound, a store with a log is read
    // through a connection that writes none of the three files, and the one that writes waits.
    const bool log = QFileInfo::exists(path + QStringLiteral("-wal"));
    sqlite3 *reader = log ? openUntouching(utf8) : nullptr;
    if (!reader && !readsNow(db) && store::isDiskFull(db)) {
        // -shm cannot grow on a full disk: the store is read the same way, and the saves fail
        // until there is room. The failed read left -shm open for writing, which every
        // connection of this process to the file would share: the reader comes after it closed.
        sqlite3_close(db);
        reader = openUntouching(utf8);
        if (!reader)
            throw StoreError(QStringLiteral("cannot read the store %1: the disk holding it is full").arg(path),
                             StoreError::Cause::DiskFull, SQLITE_FULL);
        try {
            db = store::openWriting(path);
        } catch (const StoreError &) {
            sqlite3_close(reader);
            throw;
        }
        qCWarning(lcStore).noquote()
            << QStringLiteral("The disk holding %1 is full: the store is read, and changes are saved once there is room")
                   .arg(path);
    }
    std::unique_ptr<ModelContext> context(new ModelContext(db, path, schema));
    if (log || reader)
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (reader)
        context->m_writer = std::exchange(context->m_db, reader);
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
            if (std::optional<StoreError> damage = refusal(path, checkPages(utf8), false))
                throw *damage;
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
        if (std::optional<StoreError> refused = refusal(path, check.get(), always))
            throw *refused;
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
    m_watches.push_back(m_journal);
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &ModelContext::autosave);
}

ModelContext::~ModelContext()
{
    m_goingAway->store(true);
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

void ModelContext::fail(const QString &what) const
{
    throw failure(what, QString::fromUtf8(sqlite3_errmsg(m_db)));
}

StoreError ModelContext::failure(const QString &what, const QString &reason) const
{
    const QString cause = what.isEmpty() ? reason : QStringLiteral("%1: %2").arg(what, reason);
    const int code = sqlite3_extended_errcode(m_db);
    const int system = sqlite3_system_errno(m_db);
    if (store::isDamage(code))
        return StoreError(QStringLiteral("the store %1 is damaged (%2)").arg(m_path, cause), StoreError::Cause::Damaged,
                          code, system);
    if (store::isDiskFull(m_db))
        return StoreError(QStringLiteral("the disk holding %1 is full (%2)").arg(m_path, cause), StoreError::Cause::DiskFull,
                          code, system);
    if ((code & 0xff) == SQLITE_READONLY)
        return StoreError(cause, StoreError::Cause::ReadOnly, code, system);
    return StoreError(cause, StoreError::Cause::Other, code, system);
}

void ModelContext::exec(const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : QStringLiteral("unknown error");
        sqlite3_free(error);
        throw failure(QString(), message);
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
                    QString column = store::quoted(f.name) + QLatin1Char(' ') + sqlType(f.type);
                    const QString literal = sqlLiteral(f.schemaDefault);
                    if (!literal.isEmpty() && !std::holds_alternative<QDateTime>(f.schemaDefault))
                        column += QStringLiteral(" DEFAULT ") + literal;
                    columns << column;
                }
                exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(store::quoted(entity->className), columns.join(QStringLiteral(", "))));
            }
            exec(journalTableSql());
            exec(QStringLiteral("COMMIT"));
        } catch (...) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        return std::nullopt;
    }

    if (!tables.contains(QLatin1String(kMetaTable)))
        throw StoreError(QStringLiteral("%1 is not a store of this application").arg(m_path), StoreError::Cause::NotAStore);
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
        const QByteArray sql = QStringLiteral("PRAGMA table_info(%1)").arg(store::quoted(entity->className)).toUtf8();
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
                             .arg(store::quoted(entity->className), store::quoted(f.name), sqlType(f.type),
                                  literal.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + literal);
        }
    }
    // Files written before the journal was kept get its table, empty.
    if (!tables.contains(QLatin1String(store::journalTable)))
        additions << journalTableSql();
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

void ModelContext::confirmPages()
{
    settlePages();
    if (m_pageRefusal)
        throw *m_pageRefusal;
}

void ModelContext::settlePages()
{
    if (!m_pageCheck.valid())
        return;
    m_pageRefusal = m_pageCheck.get();
    if (!m_pageRefusal)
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

} // namespace tarvelo
