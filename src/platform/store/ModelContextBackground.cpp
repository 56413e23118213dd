// A replacement of every record made off the store's thread: a new store file written beside
// this one by its own threads, then copied into this one's file, with its records, in one turn.

#include "platform/store/ModelContext.h"

#include "platform/FreedMemory.h"
#include "platform/Logging.h"
#include "platform/OffThread.h"
#include "platform/OwnerOnly.h"
#include "platform/store/RecordMerge.h"
#include "platform/store/StoreCommon.h"
#include "platform/store/StoreCopy.h"

#include <QFile>
#include <QPointer>
#include <QThreadPool>

#include <sqlite3.h>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace tarvelo {

namespace {

/// Where a replacement writes its new store file: beside the store's own, a name of its own
/// each time, so a replacement stopped late never meets the next one's file.
QString replacementPath(const QString &store)
{
    return store + QLatin1String(store::replacingSuffix) + RecordUuid::random().toHex().left(8);
}

// Pages copied into the store at a time: a mebibyte of 4 KiB pages between two looks at the
// outcome; the store's own page cache bounds what stands in memory.
constexpr int kPagesAStep = 256;
// The pages a commit leaves in the store's log before it folds them into the file: SQLite's own
// default, which the copy turns off while it runs.
constexpr int kLogPagesBeforeFold = 1000;

/// Makes the empty, owner-only file a replacement writes with the store's page size: its pages
/// are copied into the store's as they are, and a store kept in a log takes only its own size.
void makeReplacementFile(const QString &path, int pageSize)
{
    QString why;
    if (!OwnerOnly::createFile(path, &why))
        throw StoreError(why);
    sqlite3 *db = store::openWriting(path, false);
    const QByteArray sql = "PRAGMA page_size = " + QByteArray::number(pageSize) + "; PRAGMA journal_mode = WAL";
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return (void)sqlite3_close(db);
    const StoreError error(QStringLiteral("cannot make %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db))),
                           store::isDiskFull(db) ? StoreError::Cause::DiskFull : StoreError::Cause::Other,
                           sqlite3_extended_errcode(db), sqlite3_system_errno(db));
    sqlite3_close(db);
    throw error;
}

/// Copies every page of `from` into `into`'s store in one write transaction of `into`: a reader
/// of the store, in this process or another, keeps the content it began with and sees the new
/// content whole once committed; a failure or a kill leaves the old content. Empty when copied;
/// else why not. The log it leaves is folded into the file elsewhere (foldLogElsewhere).
QString copyPages(sqlite3 *from, sqlite3 *into)
{
    sqlite3_backup *copy = sqlite3_backup_init(into, "main", from, "main");
    if (!copy)
        return QString::fromUtf8(sqlite3_errmsg(into));
    sqlite3_wal_autocheckpoint(into, 0);
    int rc = SQLITE_OK;
    while (rc == SQLITE_OK)
        rc = sqlite3_backup_step(copy, kPagesAStep);
    const int finished = sqlite3_backup_finish(copy);
    sqlite3_wal_autocheckpoint(into, kLogPagesBeforeFold);
    // Either failure is also left in `into`, its transaction rolled back.
    return rc == SQLITE_DONE && finished == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(into));
}

/// Folds the store's log into its file on a connection of its own, on another thread: a copied
/// household's pages would otherwise be written into the file at the commit that put them in the
/// log. Nothing waits for it (a write goes on meanwhile); the log is emptied when no reader of
/// this process or another still reads from it, else the next checkpoints take it as ever.
void foldLogElsewhere(const QString &path)
{
    QThreadPool::globalInstance()->start([file = QFile::encodeName(path)] {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK
            && sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK)
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_close(db);
    });
}

} // namespace

struct ModelContext::Built {
    std::shared_ptr<Image> image;
    std::exception_ptr error;
};

struct ModelContext::Swap {
    std::shared_ptr<Image> image;
    std::exception_ptr error;
    std::shared_ptr<const ChangeWatch> since;
    std::function<bool()> wanted;
    std::function<void(const BackgroundEnd &end)> done;
    BeforeSwap beforeSwap;
    /// Whether it was asked, and of which of the new content's records it was told.
    bool asked = false;
    QSet<RecordUuid> overridden;
};

ModelContext::Image::~Image()
{
    for (std::vector<Record *> &kind : records)
        for (Record *record : kind)
            delete record;
    if (db)
        sqlite3_close(db);
    if (!file.isEmpty())
        store::removeStoreFiles(file);
}

void ModelContext::replaceAllInBackground(ReplacementProducer produce, std::shared_ptr<const ChangeWatch> since,
                                          std::function<bool()> wanted,
                                          std::function<void(const BackgroundEnd &end)> done, BeforeSwap beforeSwap)
{
    if (!since)
        since = watchChanges();
    const auto refuse = [this, &done](std::exception_ptr error) {
        QMetaObject::invokeMethod(
            this, [done = std::move(done), error] { done(BackgroundEnd { false, error }); }, Qt::QueuedConnection);
    };
    const bool inMemory = m_path == QLatin1String(":memory:");
    int pageSize = 0;
    try {
        confirmPages();
        save();
        if (!inMemory)
            pageSize = static_cast<int>(pragmaValue("page_size"));
    } catch (const StoreError &) {
        return refuse(std::current_exception());
    }
    auto swap = std::make_shared<Swap>();
    swap->since = std::move(since);
    swap->wanted = std::move(wanted);
    swap->done = std::move(done);
    swap->beforeSwap = std::move(beforeSwap);
    runOffThread(
        this,
        [produce = std::move(produce), path = inMemory ? QString() : replacementPath(m_path), schema = m_schema,
         hook = m_faultHook, serial = m_lastSerial, owner = this, stop = m_goingAway, pageSize]() mutable {
            Built built;
            built.image = std::make_shared<Image>();
            try {
                // Written as a restore writes a store, the making of the records on a thread of
                // its own; each record goes once written.
                built.image->file = path;
                if (!path.isEmpty())
                    makeReplacementFile(path, pageSize);
                std::unique_ptr<ModelContext> fresh = path.isEmpty() ? openInMemory(schema) : open(path, schema);
                fresh->m_faultHook = hook;
                fresh->m_lastSerial = serial;
                fresh->m_stop = stop.get();
                fresh->m_madeForReplacement = true;
                fresh->replaceAllFrom(produce);
                // What the records were made of (a snapshot's text) goes, and the memory of the
                // writing with it, before the records are made again from the file's rows, as an
                // open makes them: the two never stand side by side.
                produce = nullptr;
                giveBackFreedMemory();
                fresh->loadAll();
                fresh->handOver(*built.image, owner);
            } catch (...) {
                built.error = std::current_exception();
                built.image.reset();
            }
            giveBackFreedMemory();
            return built;
        },
        [this, swap](const Built &built) {
            swap->image = built.image;
            swap->error = built.error;
            trySwap(swap);
        });
}

void ModelContext::trySwap(const std::shared_ptr<Swap> &swap)
{
    BackgroundEnd end { false, swap->error };
    // An edit made meanwhile does not send the work back to its start: the records it changed
    // go over into the new content.
    if (!end.error && (!swap->wanted || swap->wanted())) {
        if (swap->beforeSwap) {
            QSet<RecordUuid> at;
            std::shared_ptr<const RecordSource> overridden = overriddenBy(*swap->since, *swap->image, at);
            // Asked once, and again only when more of the new content is at stake than it was told.
            if (!swap->asked || !(at - swap->overridden).isEmpty()) {
                swap->asked = true;
                swap->overridden.unite(at);
                QPointer<ModelContext> self(this);
                swap->beforeSwap(std::move(overridden), [self, swap](bool go) {
                    if (!self)
                        return;
                    if (go)
                        return self->trySwap(swap);
                    self->endSwap(*swap, BackgroundEnd {});
                });
                return;
            }
        }
        // Copied first: the carry's own changes are seen by the watches, `since` among them.
        const std::vector<ChangeWatch::Entry> changed = swap->since->entries();
        try {
            swapCarrying(changed, *swap->image, end);
            end.replaced = true;
        } catch (const StoreError &) {
            end = BackgroundEnd { false, std::current_exception() };
        }
    }
    endSwap(*swap, end);
}

void ModelContext::endSwap(Swap &swap, const BackgroundEnd &end)
{
    if (swap.image) {
        // The records it leaves, the old ones or the refused ones, are freed elsewhere once
        // this turn is over; a refused file goes now, before another is made.
        if (!swap.image->file.isEmpty())
            store::removeStoreFiles(std::exchange(swap.image->file, QString()));
        m_replacedImages.push_back(std::move(swap.image));
        scheduleTurnEnd();
    }
    if (swap.done)
        std::exchange(swap.done, nullptr)(end);
}

void ModelContext::handOver(Image &image, ModelContext *owner)
{
    // The instants are made here too, so the store's first walk finds them.
    for (const EntitySpec *entity : m_schema.entities)
        (void)instantColumn(entity->kind);
    for (std::size_t k = 0; k < m_records.size(); ++k) {
        for (Record *record : m_records[k])
            record->m_context = owner;
        image.records[k] = std::move(m_records[k]);
        m_records[k].clear();
        image.byUuid[k] = std::move(m_byUuid[k]);
        image.instants[k] = std::move(m_instants[k]);
    }
    image.texts = std::move(m_texts);
    image.lastSerial = m_lastSerial;
    if (image.file.isEmpty()) {
        // In memory the connection is the store: it goes with the records.
        for (sqlite3_stmt *s : std::as_const(m_statements))
            sqlite3_finalize(s);
        m_statements.clear();
        m_insertStatements.fill(nullptr);
        image.db = std::exchange(m_db, nullptr);
    }
}

void ModelContext::finalizeStatements()
{
    for (sqlite3_stmt *s : std::as_const(m_statements))
        sqlite3_finalize(s);
    m_statements.clear();
    m_insertStatements.fill(nullptr);
}

void ModelContext::swapRecords(Image &image)
{
    std::swap(m_records, image.records);
    std::swap(m_byUuid, image.byUuid);
    std::swap(m_instants, image.instants);
    std::swap(m_texts, image.texts);
    // Never lowered: a serial tells apart every record the store ever held.
    m_lastSerial = std::max(m_lastSerial, image.lastSerial);
}

void ModelContext::swapCarrying(const std::vector<ChangeWatch::Entry> &since, Image &image, BackgroundEnd &end)
{
    // Every change made up to now is in the old file first: should the new one fail, the store
    // goes on as it was.
    save();
    finalizeStatements();
    sqlite3 *const old = m_db;
    sqlite3 *fresh = image.db;
    const auto cannotPlace = [this](const QString &reason, int code = 0, int systemError = 0,
                                    StoreError::Cause cause = StoreError::Cause::Other) {
        return StoreError(QStringLiteral("cannot put the replacement of %1 in place: %2").arg(m_path, reason), cause,
                          code, systemError);
    };
    if (!fresh) {
        try {
            fresh = store::openWriting(image.file, false);
        } catch (const StoreError &error) {
            throw cannotPlace(error.message(), error.code(), error.systemError(), error.cause());
        }
    } else {
        image.db = nullptr;
    }
    m_db = fresh;
    swapRecords(image);
    m_instantsStale.fill(false);
    const std::shared_ptr<ChangeWatch> journalBefore = std::make_shared<ChangeWatch>(*m_journal);
    const std::size_t journalSavedBefore = m_journalSaved;
    // The journal keeps what is carried, with what the new content held of it; the new file's
    // journal is empty so far.
    m_journal->clear();
    m_journalSaved = 0;
    m_journalRewrite = false;
    // Back to the old content, which the old file holds whole: the new records go with the image.
    const auto revert = [&](sqlite3 *db) {
        finalizeStatements();
        swapRecords(image);
        m_inserted.clear();
        m_updated.clear();
        m_deleted.clear();
        *m_journal = *journalBefore;
        m_journalSaved = journalSavedBefore;
        m_journalRewrite = false;
        m_instantsStale.fill(true);
        m_db = db;
    };
    try {
        carryOver(since, image, end);
        save();
    } catch (const StoreError &) {
        // Its statements go first: a connection with statements left does not close.
        finalizeStatements();
        if (image.file.isEmpty())
            image.db = fresh;
        else
            sqlite3_close(fresh);
        revert(old);
        throw;
    }
    finalizeStatements();
    if (image.file.isEmpty()) {
        sqlite3_close(old);
    } else {
        // The new content goes into the store's own file through SQLite, one transaction of the
        // store's connection. Another connection on the file (a backup tool, a reader of this
        // process) goes on reading the old content until its read ends and then meets the new one
        // whole, where a file renamed over the store would meet the log and its index that such a
        // connection keeps open.
        const QString failed = copyPages(fresh, old);
        const StoreError::Cause cause = store::isDiskFull(old) ? StoreError::Cause::DiskFull : StoreError::Cause::Other;
        const int code = sqlite3_extended_errcode(old);
        const int systemError = sqlite3_system_errno(old);
        sqlite3_close(fresh);
        if (!failed.isEmpty()) {
            revert(old);
            throw cannotPlace(failed, code, systemError, cause);
        }
        m_db = old;
        foldLogElsewhere(m_path);
        // The new file's last reference goes elsewhere: dropping a file of a household's size
        // from the system's cache takes time in proportion.
        const QString copied = std::exchange(image.file, QString());
        const int held = ::open(QFile::encodeName(copied).constData(), O_RDONLY | O_CLOEXEC);
        store::removeStoreFiles(copied);
        if (held >= 0)
            QThreadPool::globalInstance()->start([held] { ::close(held); });
    }
    // Whoever still holds one of the old records this turn sees it gone.
    for (std::vector<Record *> &kind : image.records)
        for (Record *gone : kind) {
            gone->m_deleted = true;
            gone->m_context = nullptr;
        }
    m_failedSaves = 0;
    m_saveFailure.reset();
    m_retryTimer.stop();
    m_changedKinds.fill(true);
    ++m_commitCount;
    scheduleTurnEnd();
}

std::shared_ptr<const RecordSource> ModelContext::overriddenBy(const ChangeWatch &since, const Image &image,
                                                               QSet<RecordUuid> &at) const
{
    std::vector<const Record *> theirs;
    for (const ChangeWatch::Entry &entry : since.entries()) {
        const Record *other = image.byUuid[static_cast<std::size_t>(entry.kind)].value(entry.uuid);
        if (!other)
            continue;
        if (store::mergeRecord(m_schema.entity(entry.kind), entry.base, byUuid(entry.kind, entry.uuid), other).overrides) {
            at.insert(entry.uuid);
            theirs.push_back(other);
        }
    }
    return theirs.empty() ? nullptr : std::make_shared<StoreCopy>(theirs);
}

void ModelContext::carryOver(const std::vector<ChangeWatch::Entry> &since, Image &image, BackgroundEnd &end)
{
    // Worked out before anything changes here: what each side holds, and what its records feed.
    // The store holds the new content now, the image this side's.
    const FeedScope mineContent { image.records, m_calendar };
    const FeedScope theirContent { m_records, m_calendar };
    store::RunningTotals totals;
    std::vector<store::Merge> merges;
    merges.reserve(since.size());
    for (const ChangeWatch::Entry &entry : since) {
        const EntitySpec &entity = m_schema.entity(entry.kind);
        const Record *mine = image.byUuid[static_cast<std::size_t>(entry.kind)].value(entry.uuid);
        const Record *theirs = byUuid(entry.kind, entry.uuid);
        merges.push_back(store::mergeRecord(entity, entry.base, mine, theirs));
        totals.before(entity, entry.uuid, entry.base, mine, theirs, mineContent, theirContent,
                      merges.back().action == store::Merge::Action::Keep);
    }
    for (std::size_t n = 0; n < since.size(); ++n) {
        const ChangeWatch::Entry &entry = since[n];
        const store::Merge &merge = merges[n];
        const EntitySpec &entity = m_schema.entity(entry.kind);
        Record *theirs = byUuid(entry.kind, entry.uuid);
        switch (merge.action) {
        case store::Merge::Action::Keep:
            break;
        case store::Merge::Action::Remove:
            remove(theirs);
            break;
        case store::Merge::Action::Insert: {
            std::unique_ptr<Record> copy = entity.make();
            for (std::size_t i = 0; i < entity.fields.size(); ++i)
                entity.fields[i].write(*copy, merge.values[i]);
            const QString identity = entity.className + QLatin1Char('/') + entry.uuid.toHex();
            insertRecord(std::move(copy), identity);
            if (!entry.base)
                end.insertedHere.push_back(identity);
            break;
        }
        case store::Merge::Action::Update:
            for (std::size_t i = 0; i < entity.fields.size(); ++i)
                writeMerged(*theirs, static_cast<int>(i), merge.values[i]);
            break;
        }
    }
    // The totals follow the records as merged.
    const FeedScope mergedContent { m_records, m_calendar };
    for (std::size_t n = 0; n < since.size(); ++n)
        if (merges[n].action != store::Merge::Action::Keep)
            totals.merged(m_schema.entity(since[n].kind), byUuid(since[n].kind, since[n].uuid), mergedContent);
    // A feed may name a record that went, or a field that keeps no total: nothing to move there.
    const auto amountOf = [](const Record &record, int field) -> std::optional<Decimal> {
        const std::vector<FieldSpec> &fields = record.entitySpec().fields;
        if (field < 0 || std::size_t(field) >= fields.size() || !fields[std::size_t(field)].runningTotal)
            return std::nullopt;
        const FieldValue value = fields[std::size_t(field)].read(record);
        const auto *amount = std::get_if<Decimal>(&value);
        return amount ? std::optional(*amount) : std::nullopt;
    };
    const auto totalHere = [&image, &amountOf](const store::TotalKey &key) -> std::optional<Decimal> {
        const Record *mine = image.byUuid[static_cast<std::size_t>(key.kind)].value(key.uuid);
        return mine ? amountOf(*mine, key.field) : std::nullopt;
    };
    for (const store::RunningTotals::Shift &shift : totals.shifts(totalHere)) {
        Record *record = byUuid(shift.key.kind, shift.key.uuid);
        if (const std::optional<Decimal> now = record ? amountOf(*record, shift.key.field) : std::nullopt)
            writeMerged(*record, shift.key.field, FieldValue(*now + shift.by));
    }
    end.carried = since.size();
}

void ModelContext::writeMerged(Record &record, int field, FieldValue value)
{
    const FieldSpec &spec = m_schema.entity(record.recordKind()).fields[static_cast<std::size_t>(field)];
    if (value == spec.read(record))
        return;
    recordTouching(record);
    if (auto *text = std::get_if<QString>(&value); text && !text->isEmpty())
        value = sharedText(*text);
    spec.write(record, value);
    recordTouched(&record, field);
}

} // namespace tarvelo
