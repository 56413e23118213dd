/*
 * Checks how context entries are tagged with a job, written, matched, filtered by month and
 * deleted. The first cases are pure: they split a stored note into job and user note, and compose
 * it again. The others write through a LedgerScope, which joins a store, a calendar, the current
 * moment and a counting push, then read the entries back and compare the push count. Entries
 * planted directly in the store set up states such as times inside the day or duplicates. The last
 * fixture keeps its store in a temporary file, so a test can close it and see what is read back.
 */
#include "model/ContextEntry.h"
#include "model/PushScheduler.h"
#include "model/contexts/ContextEntries.h"
#include "support/StoreFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarvelo;
using namespace tarvelo::ContextEntries;

namespace {

// ---- The job tag of a note ----

struct NoteCase {
    const char *name;
    const char *note;
    // Expected job id. Qt treats a null and an empty QString as equal, so an empty string here
    // does not tell a missing tag from a tag with nothing after it.
    const char *jobID;
    const char *userNote;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NoteCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const NoteCase &c, std::ostream *os) { *os << c.name; }

class NoteTagTest : public ::testing::TestWithParam<NoteCase> {};

// Splits one stored note and compares both parts. The entry's other fields are fixed, so the note
// alone decides the result.
TEST_P(NoteTagTest, ReadsJobAndUserNote)
{
    const NoteCase &c = GetParam();
    const QDateTime t(QDate(2026, 3, 10), QTime(9, 0), QTimeZone::utc());
    auto entry = ContextEntry::create({ .contextRaw = "work", .date = t, .kind = "shift", .value = "day",
                                        .note = QString::fromUtf8(c.note) },
                                      t);
    EXPECT_EQ(entry->jobID(), QString::fromUtf8(c.jobID));
    EXPECT_EQ(entry->userNote(), QString::fromUtf8(c.userNote));
    // The view and the copy must agree on where the user note begins, also when it is empty.
    EXPECT_EQ(entry->userNoteView(), entry->userNote());
}

// The tag counts when the note begins with exactly "job:". The id runs to the first line feed, and
// everything after that feed is the user note, further feeds included: "job:7\nодин\nдва" gives
// "7" and "один\nдва". An untagged note comes back whole, with its spaces. The case names become
// part of the test names, so they must be unique and hold nothing but letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Notes, NoteTagTest,
                         ::testing::Values(NoteCase { "empty", "", "", "" },
                                           NoteCase { "plain", "в ночь", "", "в ночь" },
                                           NoteCase { "untagged_kept_untrimmed", "  слово \n", "", "  слово \n" },
                                           NoteCase { "tag_only", "job:", "", "" },
                                           NoteCase { "tag_and_feed", "job:\nзаметка", "", "заметка" },
                                           NoteCase { "job_without_note", "job:7", "7", "" },
                                           NoteCase { "job_and_two_lines", "job:7\nодин\nдва", "7", "один\nдва" },
                                           NoteCase { "job_and_empty_line", "job:abc\n", "abc", "" },
                                           NoteCase { "other_case_is_no_tag", "Job:7\nx", "", "Job:7\nx" }),
                         [](const auto &info) { return std::string(info.param.name); });

// A job puts the tag on the first line and the trimmed note below it, so "J" with "  ночь  " is
// stored as "job:J\nночь". If nothing is left after trimming, the line feed is dropped too and the
// bare "job:J" remains. Line feeds inside the note stay.
TEST(ComposeJobNoteTest, TrimsTheUserNoteAndDropsABlankOne)
{
    const struct {
        const char *jobID, *note, *stored;
    } cases[] = {
        { "J", "", "job:J" },
        { "J", "  \n\t ", "job:J" },
        { "J", "  ночь  ", "job:J\nночь" },
        { "J", "a\nb", "job:J\na\nb" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(composeJobNote(QString::fromUtf8(c.jobID), QString::fromUtf8(c.note)), QString::fromUtf8(c.stored))
            << c.note;
        // With a job given, storedNote() has to give the same text as composeJobNote().
        EXPECT_EQ(storedNote(QString::fromUtf8(c.jobID), QString::fromUtf8(c.note)), QString::fromUtf8(c.stored));
    }
    // Without a job the note is stored exactly as passed.
    EXPECT_EQ(storedNote(std::nullopt, QStringLiteral("  ночь \n")), QStringLiteral("  ночь \n"));
    // A null string counts as no job, not as a job with an empty id. Otherwise the note would gain
    // an empty tag and lose its outer spaces.
    EXPECT_EQ(storedNote(QString(), QStringLiteral("  ночь \n")), QStringLiteral("  ночь \n"));
}

// ---- Writes on a real store, in each test zone ----

class EntryStoreTest : public test::StoreFixture {
protected:
    // The clock stands at 14:30 on 12 March 2026, well inside the day, so an entry dated now shows
    // whether a write moves it to the start of the day.
    EntryStoreTest() : StoreFixture(2026, 3, 12, 14, 30) {}

    // A copy that tests move by hand to tell an earlier write from a later one. The base class is
    // constructed first, so its clock can be read here.
    QDateTime now = clock.now();

    // Built afresh for each call, so a write after a change of now sees the new moment.
    [[nodiscard]] LedgerScope scope() { return { .context = *store, .calendar = cal, .now = now, .push = push }; }
    [[nodiscard]] std::vector<ContextEntry *> entries() const { return store->fetch<ContextEntry>(); }
    // Plants an entry without going through the functions under test. That allows what an upsert
    // would not leave behind: a time inside the day, a second entry of the same identity, or a
    // ready-made tag in the note. The default value "x" marks an entry that no upsert has touched.
    ContextEntry *insertRaw(const QString &context, const QDateTime &date, const QString &kind, const QString &note,
                            const QString &value = QStringLiteral("x"))
    {
        return store->insert(
            ContextEntry::create({ .contextRaw = context, .date = date, .kind = kind, .value = value, .note = note },
                                 now));
    }
    // Upserts into the work context. The defaults mean no note, no job and the kind "shift", so a
    // test names just the part of the identity it varies.
    void upsert(const QDateTime &date, const QString &value, const QString &note = {},
                const std::optional<QString> &job = std::nullopt, const QString &kind = QStringLiteral("shift"))
    {
        upsertContextEntry(AppContextID::work, date, kind, value, note, job, scope());
    }
};

// Context, kind, job and local day make up the identity; the time of day does not. The writes at
// 09:00 and 21:15 therefore meet in one entry, which takes the new value and note but keeps its
// first creation moment.
TEST_P(EntryStoreTest, SameIdentityTwiceKeepsOneEntryAndItsCreation)
{
    upsert(at(2026, 3, 12, 9), QStringLiteral("day"), QStringLiteral("первая"));
    const QDateTime created = entries().front()->createdAt();
    // An hour passes between the writes. If the second one set the creation moment again, the
    // comparison with created below would fail.
    now = now.addSecs(3600);
    upsert(at(2026, 3, 12, 21, 15), QStringLiteral("night"), QStringLiteral("вторая"));

    ASSERT_EQ(entries().size(), 1u);
    const ContextEntry &e = *entries().front();
    EXPECT_EQ(e.value(), QStringLiteral("night"));
    EXPECT_EQ(e.note(), QStringLiteral("вторая"));
    EXPECT_EQ(e.createdAt(), created);
    EXPECT_EQ(e.date(), cal.startOfDay(at(2026, 3, 12)));
    EXPECT_EQ(e.contextRaw(), QStringLiteral("work"));
    EXPECT_EQ(push.requests, 2); // each write asks for the household push
}

// The planted entry stands at 18:45 and the upsert comes with 14:30, so a search by exact moment
// would miss it and add a second entry. The same pointer afterwards shows that the existing entry
// was changed, not replaced.
TEST_P(EntryStoreTest, ADateWithATimeFindsTheSameDaysEntryAndMovesItToTheStartOfDay)
{
    ContextEntry *other = insertRaw("work", at(2026, 3, 12, 18, 45), "shift", {});
    upsert(now, QStringLiteral("day"));
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries().front(), other);
    EXPECT_EQ(other->date(), at(2026, 3, 12));
    EXPECT_EQ(other->value(), QStringLiteral("day"));
}

// A missing job and an empty one select the same entries: those whose note yields an empty job id.
// A bare "job:" tag is among them, while "job:7" needs the id "7".
TEST_P(EntryStoreTest, NoJobAndTheEmptyJobMatchOnlyUntaggedEntries)
{
    ContextEntry *tagged = insertRaw("work", at(2026, 3, 12), "shift", "job:7");
    ContextEntry *bareTag = insertRaw("work", at(2026, 3, 12, 8), "shift", "job:\nзаметка");
    // This lands on bareTag, and its note becomes empty. The next upsert, with a null string for
    // the job, finds the same entry, so the count stays at two.
    upsert(at(2026, 3, 12), QStringLiteral("a"));
    upsert(at(2026, 3, 12), QStringLiteral("b"), {}, QString());
    EXPECT_EQ(entries().size(), 2u);
    EXPECT_EQ(tagged->value(), QStringLiteral("x"));
    EXPECT_EQ(bareTag->value(), QStringLiteral("b"));
    EXPECT_EQ(bareTag->note(), QString()); // the note passed without a job replaces it as is

    upsert(at(2026, 3, 12), QStringLiteral("c"), {}, QStringLiteral("7"));
    EXPECT_EQ(tagged->value(), QStringLiteral("c"));
    EXPECT_EQ(entries().size(), 2u);

    // The delete follows the same rule. It is asked for at 23:00, takes the entry without a job
    // and leaves the one tagged "7".
    EXPECT_EQ(deleteContextEntries(AppContextID::work, at(2026, 3, 12, 23), "shift", QString(), scope()), 1);
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries().front(), tagged);
}

// Trimming belongs to the tagged form. With job "J" a blank note shrinks to "job:J", while a note
// without a job keeps its outer spaces. The two writes fall on different days so that they do not
// replace each other, and the indexes rely on fetch() returning entries in the order they were
// inserted.
TEST_P(EntryStoreTest, AJobAndABlankNoteStoreTheBareTag)
{
    upsert(at(2026, 3, 12), QStringLiteral("day"), QStringLiteral("  \n "), QStringLiteral("J"));
    upsert(at(2026, 3, 13), QStringLiteral("day"), QStringLiteral("  с пробелами  "));
    ASSERT_EQ(entries().size(), 2u);
    EXPECT_EQ(entries()[0]->note(), QStringLiteral("job:J"));
    EXPECT_EQ(entries()[0]->userNote(), QString());
    EXPECT_EQ(entries()[0]->jobID(), QStringLiteral("J"));
    EXPECT_EQ(entries()[1]->note(), QStringLiteral("  с пробелами  "));
}

// The store may hold two entries of one identity. An upsert then changes the first one fetched and
// leaves the other as it was, whereas a delete takes them all. The three further entries each
// differ in one part, kind, context or day, and must survive.
TEST_P(EntryStoreTest, TwoEntriesOfOneIdentityUpsertChangesTheFirstDeleteRemovesBoth)
{
    ContextEntry *first = insertRaw("work", at(2026, 3, 12, 7), "shift", {}, "one");
    ContextEntry *second = insertRaw("work", at(2026, 3, 12, 19), "shift", {}, "two");
    ContextEntry *otherKind = insertRaw("work", at(2026, 3, 12), "work_task", {});
    ContextEntry *otherContext = insertRaw("cycle", at(2026, 3, 12), "shift", {});
    ContextEntry *otherDay = insertRaw("work", at(2026, 3, 13), "shift", {});

    upsert(at(2026, 3, 12, 12), QStringLiteral("new"));
    EXPECT_EQ(first->value(), QStringLiteral("new"));
    EXPECT_EQ(second->value(), QStringLiteral("two"));
    // The second duplicate keeps its 19:00, so the upsert did not even move it to the start of the
    // day.
    EXPECT_EQ(second->date(), at(2026, 3, 12, 19));

    // Counting starts again here, to show that a delete of two entries asks for one push and not
    // one for each entry.
    push.requests = 0;
    EXPECT_EQ(deleteContextEntries(AppContextID::work, at(2026, 3, 12, 12), "shift", std::nullopt, scope()), 2);
    EXPECT_EQ(push.requests, 1);
    EXPECT_EQ(entries(), (std::vector<ContextEntry *> { otherKind, otherContext, otherDay }));

    // Nothing left to delete: no write, no push.
    EXPECT_EQ(deleteContextEntries(AppContextID::work, at(2026, 3, 12), "shift", std::nullopt, scope()), 0);
    EXPECT_EQ(push.requests, 1);
}

// A day runs from its midnight up to, but not including, the next one. For 12 March the entry at
// 00:00 matches, while 23:59:59 on the 11th and 00:00 on the 13th do not. The upsert itself comes
// at 23:59:59, the last second that still belongs to the day.
TEST_P(EntryStoreTest, DayBoundariesOfTheZone)
{
    ContextEntry *lastSecond = insertRaw("work", at(2026, 3, 11, 23, 59, 59), "shift", {});
    ContextEntry *midnight = insertRaw("work", at(2026, 3, 12), "shift", {});
    ContextEntry *nextMidnight = insertRaw("work", at(2026, 3, 13), "shift", {});
    upsert(at(2026, 3, 12, 23, 59, 59), QStringLiteral("hit"));
    EXPECT_EQ(lastSecond->value(), QStringLiteral("x"));
    EXPECT_EQ(midnight->value(), QStringLiteral("hit"));
    EXPECT_EQ(nextMidnight->value(), QStringLiteral("x"));
    EXPECT_EQ(entries().size(), 3u);
}

// The month is half open as well: 1 March 00:00 is in, 1 April 00:00 is out. Any moment inside the
// month selects it, here the 20th at 17:00.
TEST_P(EntryStoreTest, MonthFilterKeepsTheFirstInstantAndDropsTheNextMonths)
{
    ContextEntry *first = insertRaw("mood", at(2026, 3, 1), "mood", {});
    insertRaw("mood", at(2026, 2, 28, 23, 59, 59), "mood", {});
    insertRaw("mood", at(2026, 4, 1), "mood", {});
    ContextEntry *last = insertRaw("mood", at(2026, 3, 31, 23, 59, 59), "mood_note", {});
    insertRaw("lunar", at(2026, 3, 15), "mood", {});
    ContextEntry *middle = insertRaw("mood", at(2026, 3, 15, 12), "mood", {});

    const std::vector<ContextEntry *> all = entries();
    // The result keeps the order of the input list and is not sorted by date, which is why the
    // entry of the 31st comes before that of the 15th.
    EXPECT_EQ(contextEntriesInMonth(AppContextID::mood, std::nullopt, at(2026, 3, 20, 17), all, cal),
              (std::vector<ContextEntry *> { first, last, middle }));
    // Naming a kind narrows the result: the entry of 31 March has the kind "mood_note" and drops
    // out.
    EXPECT_EQ(contextEntriesInMonth(AppContextID::mood, QStringLiteral("mood"), at(2026, 3, 31, 23), all, cal),
              (std::vector<ContextEntry *> { first, middle }));
    EXPECT_TRUE(contextEntriesInMonth(AppContextID::work, std::nullopt, at(2026, 3, 1), all, cal).empty());
    // An invalid month gives an empty list.
    EXPECT_TRUE(contextEntriesInMonth(AppContextID::mood, std::nullopt, QDateTime(), all, cal).empty());
}

// An insert does not look for an existing entry, so two with the same context, kind and moment
// stand side by side. They are told apart by identity(), which is what the single delete takes.
TEST_P(EntryStoreTest, KindsOfSeveralADayInsertBesideEachOtherAndDeleteOneByOne)
{
    ContextEntry *first = insertContextEntry(AppContextID::work, at(2026, 3, 12, 9, 5), "work_task", "todo",
                                             QStringLiteral("  купить  "), QStringLiteral("J"), scope());
    // The clock moves on so that the second entry's creation moment can be told from the first
    // one's.
    now = now.addSecs(60);
    ContextEntry *second = insertContextEntry(AppContextID::work, at(2026, 3, 12, 9, 5), "work_task", "done",
                                              QStringLiteral(" как есть "), std::nullopt, scope());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(entries(), (std::vector<ContextEntry *> { first, second }));
    // The moment is kept as given, and the note is tagged as an upsert tags it.
    EXPECT_EQ(first->date(), at(2026, 3, 12, 9, 5));
    EXPECT_EQ(first->note(), QStringLiteral("job:J\nкупить"));
    EXPECT_EQ(first->contextRaw(), QStringLiteral("work"));
    EXPECT_EQ(first->kind(), QStringLiteral("work_task"));
    EXPECT_EQ(second->note(), QStringLiteral(" как есть "));
    EXPECT_EQ(second->createdAt(), now);
    EXPECT_EQ(push.requests, 2);

    // An invalid date is refused: the call returns null, and since nothing is stored, no push is
    // asked for.
    EXPECT_EQ(insertContextEntry(AppContextID::mood, QDateTime(), "mood", "3", {}, std::nullopt, scope()), nullptr);
    EXPECT_EQ(push.requests, 2);

    // Taken before the delete, because the entry must not be read through first afterwards.
    const QString gone = first->identity();
    EXPECT_TRUE(deleteContextEntry(gone, scope()));
    EXPECT_EQ(entries(), (std::vector<ContextEntry *> { second }));
    EXPECT_EQ(push.requests, 3);
    // Gone already, or no entry at all: nothing written, no push.
    EXPECT_FALSE(deleteContextEntry(gone, scope()));
    EXPECT_FALSE(deleteContextEntry(QStringLiteral("ContextEntry/0123"), scope()));
    EXPECT_EQ(push.requests, 3);
}

// Day and month limits depend on the zone, so the whole fixture runs once for each zone that
// testZones() gives.
INSTANTIATE_TEST_SUITE_P(Zones, EntryStoreTest, ::testing::ValuesIn(tarvelo::test::testZones()),
                         tarvelo::test::ZoneName());

// A zone whose day begins at 01:00: São Paulo moved its clocks from 00:00 to 01:00 on
// 4 November 2018.
TEST(EntryStoreMidnightGapTest, TheDayStartsAtItsFirstInstant)
{
    std::unique_ptr<ModelContext> store = test::memoryStore();
    const Calendar cal = test::calendarIn("America/Sao_Paulo");
    test::CountingPush push;
    // One scope serves every write here, since no check depends on the creation moment.
    const LedgerScope scope { .context = *store, .calendar = cal, .now = cal.date(2018, 11, 4, 12), .push = push };

    upsertContextEntry(AppContextID::cycle, cal.date(2018, 11, 4, 15), "period_day", "1", {}, std::nullopt, scope);
    ASSERT_EQ(store->fetch<ContextEntry>().size(), 1u);
    ContextEntry *entry = store->fetch<ContextEntry>().front();
    // There is no 00:00 on this day, so the start of the day is 01:00, and the stored entry must
    // still fall on 4 November.
    EXPECT_EQ(cal.local(entry->date()).time(), QTime(1, 0));
    EXPECT_EQ(cal.dateOf(entry->date()), QDate(2018, 11, 4));

    // At 23:30 the search must reach back to the entry stored at 01:00. A second entry would mean
    // that the write and the search disagree on where the day starts.
    upsertContextEntry(AppContextID::cycle, cal.date(2018, 11, 4, 23, 30), "period_day", "2", {}, std::nullopt, scope);
    ASSERT_EQ(store->fetch<ContextEntry>().size(), 1u);
    EXPECT_EQ(entry->value(), QStringLiteral("2"));

    const std::vector<ContextEntry *> all = store->fetch<ContextEntry>();
    EXPECT_EQ(contextEntriesInMonth(AppContextID::cycle, std::nullopt, cal.date(2018, 11, 30), all, cal).size(), 1u);
    EXPECT_TRUE(contextEntriesInMonth(AppContextID::cycle, std::nullopt, cal.date(2018, 10, 31), all, cal).empty());
    // Asked for at 01:00, the day's very first instant, which must still select that day.
    EXPECT_EQ(deleteContextEntries(AppContextID::cycle, cal.date(2018, 11, 4, 1), "period_day", std::nullopt, scope), 1);
}

// ---- The single entry a day sheet shows, on a store file ----

class DayEntryFileTest : public ::testing::TestWithParam<QByteArray> {
protected:
    // The order of these members matters. The path needs the directory and the store needs the
    // path, and since members are destroyed in reverse, the store is closed before the directory
    // is removed.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("days.store"));
    // Held by pointer so that a test can close the store and open the same file again.
    std::unique_ptr<ModelContext> store = ModelContext::open(path, modelSchema());
    Calendar cal = test::calendarIn(GetParam());
    test::CountingPush push;

    [[nodiscard]] LedgerScope scope()
    {
        return { .context = *store, .calendar = cal, .now = cal.date(2026, 3, 12, 14, 30), .push = push };
    }
    [[nodiscard]] std::vector<ContextEntry *> entries() const { return store->fetch<ContextEntry>(); }
    // Plants an entry directly, with its own date as the creation moment. The text is read as
    // UTF-8, since the values hold emoji and Cyrillic.
    ContextEntry *insertRaw(const char *context, const QDateTime &date, const char *kind, const char *value,
                            const char *note = "")
    {
        return store->insert(ContextEntry::create({ .contextRaw = context, .date = date, .kind = kind,
                                                    .value = QString::fromUtf8(value), .note = note },
                                                  date));
    }
    [[nodiscard]] std::optional<QString> read(AppContextID context, const char *kind, const QDateTime &day) const
    {
        return dayEntryValue(entries(), context, kind, day, cal);
    }
};

// The first four entries each miss the query in one respect: context, kind, day or job tag. The
// read must therefore find nothing until an untagged entry of the pair is added.
TEST_P(DayEntryFileTest, ReadsTheFirstUntaggedEntryOfThePairOnTheDay)
{
    const QDateTime day = cal.date(2026, 3, 14, 19, 40);
    insertRaw("lunar", cal.date(2026, 3, 14), "mood_expected", "🙂");        // other context
    insertRaw("mood", cal.date(2026, 3, 14), "mood", "😔");                  // other kind
    insertRaw("mood", cal.date(2026, 3, 13, 23, 59, 59), "mood_expected", "😡"); // the day before
    insertRaw("mood", cal.date(2026, 3, 14, 8), "mood_expected", "😐", "job:7"); // tagged with a job
    EXPECT_EQ(read(AppContextID::mood, "mood_expected", day), std::nullopt);

    insertRaw("mood", cal.date(2026, 3, 14, 23, 59), "mood_expected", "😄");
    insertRaw("mood", cal.date(2026, 3, 14), "mood_expected", "🙂");
    // The entry at 23:59 was inserted before the one at 00:00 and wins, so the order of the list
    // decides and not the time of day.
    EXPECT_EQ(read(AppContextID::mood, "mood_expected", day), QStringLiteral("😄"));
    EXPECT_EQ(read(AppContextID::lunar, "mood_expected", day), QStringLiteral("🙂"));
    // An invalid day matches no entry.
    EXPECT_EQ(read(AppContextID::mood, "mood_expected", QDateTime()), std::nullopt);
}

// Writes at 21:05 and 06:00 of one day share a single entry dated at the start of that day. The
// text of the sheet goes into the value, and the note stays empty.
TEST_P(DayEntryFileTest, UpsertKeepsOneEntryAtTheStartOfTheDayAndRemoveTakesDuplicates)
{
    const QDateTime evening = cal.date(2026, 3, 14, 21, 5);
    upsertDayEntry(AppContextID::lunar, "lunar_note", QStringLiteral("  первая  "), evening, scope());
    upsertDayEntry(AppContextID::lunar, "lunar_note", QStringLiteral("вторая"), cal.date(2026, 3, 14, 6), scope());
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries().front()->date(), cal.date(2026, 3, 14));
    EXPECT_EQ(entries().front()->note(), QString());
    EXPECT_EQ(read(AppContextID::lunar, "lunar_note", evening), QStringLiteral("вторая"));
    EXPECT_EQ(push.requests, 2);

    // A duplicate (say from a merged household) and neighbours that must stay.
    insertRaw("lunar", cal.date(2026, 3, 14, 12), "lunar_note", "дубль");
    ContextEntry *nextDay = insertRaw("lunar", cal.date(2026, 3, 15), "lunar_note", "завтра");
    ContextEntry *tagged = insertRaw("lunar", cal.date(2026, 3, 14), "lunar_note", "с работой", "job:1");
    ContextEntry *otherContext = insertRaw("mood", cal.date(2026, 3, 14), "lunar_note", "чужая");
    store->save();

    // Takes the upserted entry and the duplicate at noon, with one push for both. The neighbours
    // stay because they differ in day, job tag or context.
    EXPECT_EQ(removeDayEntries(AppContextID::lunar, "lunar_note", evening, scope()), 2);
    EXPECT_EQ(push.requests, 3);
    EXPECT_EQ(entries(), (std::vector<ContextEntry *> { nextDay, tagged, otherContext }));
    EXPECT_EQ(removeDayEntries(AppContextID::lunar, "lunar_note", evening, scope()), 0);
    EXPECT_EQ(push.requests, 3);

    // What the file keeps after the store is opened again.
    upsertDayEntry(AppContextID::mood, "mood_expected", QStringLiteral("😄"), cal.date(2026, 3, 20, 9), scope());
    store->save();
    // Closes the file before it is opened again. The store owns its entries, so the pointers
    // fetched above must not be used from here on.
    store.reset();
    store = ModelContext::open(path, modelSchema());
    // The three neighbours and the mood entry just written.
    EXPECT_EQ(entries().size(), 4u);
    // The entry tagged "job:1" is still there on this day, but a tagged entry does not count as
    // the day's value.
    EXPECT_EQ(read(AppContextID::lunar, "lunar_note", evening), std::nullopt);
    EXPECT_EQ(read(AppContextID::lunar, "lunar_note", cal.date(2026, 3, 15, 22)), QStringLiteral("завтра"));
    EXPECT_EQ(read(AppContextID::mood, "mood_expected", cal.date(2026, 3, 20)), QStringLiteral("😄"));
}

INSTANTIATE_TEST_SUITE_P(Zones, DayEntryFileTest, ::testing::ValuesIn(tarvelo::test::testZones()),
                         tarvelo::test::ZoneName());

} // namespace
