// A replacement of every record made off the store's thread: a new store file written beside
// this one by its own threads, then put in this one's place, with its records, in one turn.

#include "platform/store/ModelContext.h"

#include "platform/FreedMemory.h"
#include "platform/Logging.h"
#include "platform/OffThread.h"
#include "platform/store/RecordMerge.h"
#include "platform/store/StoreCommon.h"
#include "platform/store/StoreCopy.h"

#include <QFile>
#include <QPointer>
#include <QThreadPool>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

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
    try {
        confirmPages();
        save();
    } catch (const StoreError &) {
        return refuse(std::current_exception());
    }
    const bool inMemory = m_path == QLatin1String(":memory:");
    auto swap = std::make_shared<Swap>();
    swap->since = std::move(since);
    swap->wanted = std::move(wanted);
    swap->done = std::move(done);
    swap->beforeSwap = std::move(beforeSwap);
    runOffThread(
        this,
        [produce = std::move(produce), path = inMemory ? QString() : replacementPath(m_path), schema = m_schema,
         hook = m_faultHook, serial = m_lastSerial, owner = this, stop = m_goingAway]() mutable {
            Built built;
            built.image = std::make_shared<Image>();
            try {
                // Written as a restore writes a store, the making of the records on a thread of
                // its own; each record goes once written.
                built.image->file = path;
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
    const auto cannotPlace = [this](const QString &reason, int code = 0, int systemError = 0) {
        return StoreError(QStringLiteral("cannot put the replacement of %1 in place: %2").arg(m_path, reason),
                          StoreError::Cause::Other, code, systemError);
    };
    if (!fresh) {
        try {
            fresh = store::openWriting(image.file, false);
        } catch (const StoreError &error) {
            throw cannotPlace(error.message(), error.code(), error.systemError());
        }
        // The carried records go into the new file before it takes the store's place, through
        // a rollback journal: nothing of them may stay in a log named after the file they left.
        sqlite3_stmt *s = nullptr;
        const bool journalled = sqlite3_prepare_v2(fresh, "PRAGMA journal_mode = DELETE", -1, &s, nullptr) == SQLITE_OK
            && sqlite3_step(s) == SQLITE_ROW
            && qstricmp(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)), "delete") == 0;
        sqlite3_finalize(s);
        if (!journalled) {
            const QString reason = QString::fromUtf8(sqlite3_errmsg(fresh));
            sqlite3_close(fresh);
            throw cannotPlace(reason);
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
        sqlite3_close(fresh);
        // The old file's last reference goes elsewhere: dropping a file of a household's size
        // from the system's cache takes time in proportion.
        const int oldFile = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
        // Closed first, so its log is folded into the old file and goes: nothing of it may
        // meet the new one. A kill at any point finds the old file or the new one whole.
        sqlite3_close(old);
        const bool moved
            = std::rename(QFile::encodeName(image.file).constData(), QFile::encodeName(m_path).constData()) == 0;
        const int error = errno;
        if (moved)
            image.file.clear();
        if (oldFile >= 0)
            QThreadPool::globalInstance()->start([oldFile] { ::close(oldFile); });
        sqlite3 *now = store::openWriting(m_path);
        if (!moved) {
            revert(now);
            throw cannotPlace(QString::fromLocal8Bit(std::strerror(error)), 0, error);
        }
        m_db = now;
        if (!setJournalMode("wal"))
            qCWarning(lcStore).noquote() << "The store stays on its rollback journal until it is opened again:"
                                         << QString::fromUtf8(sqlite3_errmsg(m_db));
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
