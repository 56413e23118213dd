/*
 * Checks the editor for note events, the important date a note may be sent to, and the card that
 * shows a note. The editor works on a draft: setters change it, and save() writes the note and,
 * when it is linked, creates or updates a date. That date is found again by title and calendar
 * day, and the tests follow this through repeated saves, renames and moves. The card tests build a
 * NoteEventRow straight from a record and the clock.
 */
#include "NotesFixture.h"

#include "contexts/dates/NoteEventEditorModel.h"
#include "contexts/dates/NoteEventListModel.h"

#include <QSignalSpy>

namespace tarvelo::test {
namespace {

class NoteEventEditorTest : public NotesFixture {
protected:
    // An empty identity makes a new note. For an existing note the handed-in date does not replace
    // the note's own, as the repeated saves below show.
    std::unique_ptr<NoteEventEditorModel> editor(const NoteEvent *existing = nullptr,
                                                 const QDateTime &date = QDateTime())
    {
        return std::make_unique<NoteEventEditorModel>(env(), existing ? existing->identity() : QString(),
                                                      date.isValid() ? date : at(2025, 3, 12, 15, 30));
    }
    /// A new note sent to the dates.
    void saveSent(const QString &title, const QDateTime &when, const QString &emoji = QStringLiteral("🎉"))
    {
        auto e = editor(nullptr, when);
        e->setTitle(title);
        e->setEmoji(emoji);
        e->setLinkedToMilestones(true);
        // ASSERT_TRUE returns from this helper alone and the calling test goes on, so callers
        // check the resulting dates themselves.
        ASSERT_TRUE(e->save());
    }
    [[nodiscard]] std::vector<ImportantDate *> dates() const { return store->fetch<ImportantDate>(); }
};

TEST_P(NoteEventEditorTest, ANewNoteStartsOnTheHandedInMomentWithTheNotepad)
{
    auto e = editor();
    EXPECT_FALSE(e->isEditing());
    EXPECT_EQ(e->navigationTitle(), "Новое событие");
    EXPECT_EQ(e->eventDate(), at(2025, 3, 12, 15, 30));
    EXPECT_EQ(e->isoDate(), "2025-03-12");
    EXPECT_EQ(e->hour(), 15);
    EXPECT_EQ(e->minute(), 30);
    EXPECT_EQ(e->emoji(), "📝");
    EXPECT_EQ(e->selectedEmojiIndex(), 0);
    EXPECT_FALSE(e->isReminder());
    EXPECT_FALSE(e->isYearly());
    EXPECT_FALSE(e->linkedToMilestones());
    // The title is still blank; nothing else is missing for a save.
    EXPECT_FALSE(e->canSave());
    EXPECT_EQ(NoteEventEditorModel::emojiChoices(),
              (QStringList { "📝", "🎉", "🎂", "🎁", QStringLiteral("\u2B50\uFE0F"), "💊",
                             QStringLiteral("\u2708\uFE0F"), "💼" }));
}

TEST_P(NoteEventEditorTest, SavingANewNoteTrimsTheTitleAndKeepsTheNoteAsTyped)
{
    auto e = editor();
    QSignalSpy closed(e.get(), &NoteEventEditorModel::closeRequested);
    // A title of blanks counts as empty. The refused save leaves the store untouched and keeps the
    // sheet open, with no closeRequested.
    e->setTitle(QStringLiteral(" \t "));
    EXPECT_FALSE(e->canSave());
    EXPECT_FALSE(e->save());
    EXPECT_TRUE(store->fetch<NoteEvent>().empty());
    EXPECT_EQ(closed.count(), 0);

    e->setTitle(QStringLiteral("  Врач\t"));
    e->setNote(QStringLiteral(" кабинет 5 "));
    // An empty emoji is replaced by the notepad on saving, so a stored note is not left without
    // one.
    e->setEmoji(QString());
    e->setIsReminder(true);
    // Changes the time and keeps the day: 15:30 on 12 March becomes 09:45 on 12 March.
    e->setTime(9, 45);
    EXPECT_TRUE(e->save());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(push.requests, 1);
    const auto notes = store->fetch<NoteEvent>();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->title(), "Врач");
    EXPECT_EQ(notes[0]->note(), " кабинет 5 ");
    EXPECT_EQ(notes[0]->emoji(), "📝");
    EXPECT_TRUE(notes[0]->isReminder());
    EXPECT_EQ(notes[0]->date(), at(2025, 3, 12, 9, 45));
    EXPECT_EQ(notes[0]->createdAt(), now());
    EXPECT_TRUE(dates().empty()); // not sent
}

TEST_P(NoteEventEditorTest, ATypedEmojiOutsideTheChoicesHighlightsNone)
{
    auto e = editor();
    e->chooseEmoji(6);
    EXPECT_EQ(e->emoji(), QStringLiteral("\u2708\uFE0F"));
    EXPECT_EQ(e->selectedEmojiIndex(), 6);
    e->setEmoji(QStringLiteral("🐈"));
    // -1 means that no choice is highlighted; the typed emoji is still valid and is saved as it
    // is.
    EXPECT_EQ(e->selectedEmojiIndex(), -1);
    e->setTitle(QStringLiteral("Кот"));
    e->save();
    EXPECT_EQ(store->fetch<NoteEvent>().front()->emoji(), "🐈");
}

TEST_P(NoteEventEditorTest, ASentOneOffNoteBecomesAYearlyDateOnceAcrossSaves)
{
    saveSent(QStringLiteral("Концерт"), at(2025, 4, 2, 19));
    ASSERT_EQ(dates().size(), 1u);
    ImportantDate *date = dates().front();
    EXPECT_EQ(date->title(), "Концерт");
    EXPECT_EQ(date->date(), at(2025, 4, 2, 19));
    EXPECT_EQ(date->emoji(), "🎉");
    EXPECT_EQ(date->reminderOffsetsRaw(), "1440,0");
    EXPECT_EQ(date->recurrenceRaw(), "yearly");
    EXPECT_EQ(date->intervalYears(), 1);
    EXPECT_TRUE(date->linkedHolidayId().isEmpty());

    NoteEvent *sent = store->fetch<NoteEvent>().front();
    auto again = editor(sent);
    EXPECT_TRUE(again->isEditing());
    EXPECT_EQ(again->navigationTitle(), "Редактирование");
    // The title and the day stay the same, so the save finds the date made earlier and updates its
    // time and emoji. The link is not set again here, as the editor loads it from the note.
    again->setTime(20, 15);
    again->chooseEmoji(2);
    ASSERT_TRUE(again->save());
    ASSERT_EQ(dates().size(), 1u);
    EXPECT_EQ(date->date(), at(2025, 4, 2, 20, 15));
    EXPECT_EQ(date->emoji(), "🎂");
    // One push request for each save, although each save writes both a note and a date.
    EXPECT_EQ(push.requests, 2);
}

TEST_P(NoteEventEditorTest, RenamingOrMovingASentNoteMakesASecondDate)
{
    struct Case {
        const char *name;
        QString title;
        QDateTime date;
    };
    const Case cases[] = {
        { "renamed", QStringLiteral("Концерт в парке"), at(2025, 4, 2, 19) },
        { "moved", QStringLiteral("Концерт"), at(2025, 4, 3, 19) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store for each case, so the count of two dates is not inflated by the case
        // before.
        store = memoryStore();
        saveSent(QStringLiteral("Концерт"), at(2025, 4, 2, 19));
        auto e = editor(store->fetch<NoteEvent>().front());
        e->setTitle(c.title);
        // Replaces the day and keeps the time, so the moved note goes from 19:00 on 2 April to
        // 19:00 on 3 April.
        e->setIsoDate(c.date.isValid() ? cal.dateOf(c.date).toString(Qt::ISODate) : QString());
        ASSERT_TRUE(e->save());
        const auto all = dates();
        // Title and day together identify the date. Changing either one finds no match, so a
        // second date is made and the first stays as it was.
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0]->title(), "Концерт");
        EXPECT_EQ(all[0]->date(), at(2025, 4, 2, 19));
        EXPECT_EQ(all[1]->title(), c.title);
        EXPECT_EQ(all[1]->date(), c.date);
    }
}

// Adoption overwrites the time and the emoji but leaves the reminders and the recurrence chosen by
// hand. A date made anew would have "1440,0" and "yearly" instead.
TEST_P(NoteEventEditorTest, AHandMadeDateOfTheSameTitleAndDayIsAdopted)
{
    ImportantDate *hand = date(QStringLiteral("Юбилей"), at(2025, 6, 1, 12), "once");
    hand->setReminderOffsetsRaw(QStringLiteral("10080"));
    saveSent(QStringLiteral("Юбилей"), at(2025, 6, 1, 18), QStringLiteral("🎁"));
    ASSERT_EQ(dates().size(), 1u);
    EXPECT_EQ(hand->date(), at(2025, 6, 1, 18));
    EXPECT_EQ(hand->emoji(), "🎁");
    EXPECT_EQ(hand->reminderOffsetsRaw(), "10080");
    EXPECT_EQ(hand->recurrenceRaw(), "once");
}

TEST_P(NoteEventEditorTest, UnsendingOrDeletingLeavesTheDate)
{
    saveSent(QStringLiteral("Концерт"), at(2025, 4, 2, 19));
    NoteEvent *sent = store->fetch<NoteEvent>().front();
    auto off = editor(sent);
    off->setLinkedToMilestones(false);
    // The note moves to 08:00 while the date stays at 19:00, which shows that an unlinked save no
    // longer reaches it.
    off->setTime(8, 0);
    ASSERT_TRUE(off->save());
    EXPECT_EQ(dates().front()->date(), at(2025, 4, 2, 19));

    auto del = editor(sent);
    QSignalSpy closed(del.get(), &NoteEventEditorModel::closeRequested);
    del->deleteNote();
    EXPECT_TRUE(sent->isDeleted());
    EXPECT_EQ(closed.count(), 1);
    // One request each for the first save, the save without the link and the deletion.
    EXPECT_EQ(push.requests, 3);
    EXPECT_EQ(dates().size(), 1u);
}

TEST_P(NoteEventEditorTest, ANoteThatVanishedIsNotWrittenAndTheSheetSaysSo)
{
    NoteEvent *n = note(QStringLiteral("Врач"), at(2025, 3, 12, 10));
    auto e = editor(n);
    // Removed after the editor was opened, so the editor is left with the identity of a record
    // that is gone. The save must then write neither the note nor a linked date.
    store->remove(n);
    QSignalSpy closed(e.get(), &NoteEventEditorModel::closeRequested);
    e->setTitle(QStringLiteral("Стоматолог"));
    e->setLinkedToMilestones(true);
    EXPECT_FALSE(e->save());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(e->goneText(), recordgone::text());
    EXPECT_TRUE(store->fetch<NoteEvent>().empty() || store->fetch<NoteEvent>().front()->isDeleted());
    EXPECT_TRUE(dates().empty());
    EXPECT_EQ(push.requests, 0);
}

// The card of a note.
struct RowCase {
    const char *name;
    QDate today;
    bool yearly;
    QDate expected; // the day the card names
};


class NoteEventRowTest : public NotesFixture {};

TEST_P(NoteEventRowTest, TheCardNamesTheNextOccurrence)
{
    const RowCase cases[] = {
        { "yearly, day ahead", QDate(2025, 3, 1), true, QDate(2025, 3, 3) },
        { "yearly, on the day after its time", QDate(2025, 3, 3), true, QDate(2025, 3, 3) },
        { "yearly, day passed", QDate(2025, 3, 4), true, QDate(2026, 3, 3) },
        { "one-off in the past", QDate(2025, 3, 4), false, QDate(2021, 3, 3) },
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.name);
        store = memoryStore();
        // At 23:00 the note's 09:30 has already passed. On 3 March the card still names that day,
        // and the yearly note moves to 2026 only on 4 March.
        clock.set(at(c.today.year(), c.today.month(), c.today.day(), 23));
        NoteEvent *n = note(QStringLiteral("Годовщина"), at(2021, 3, 3, 9, 30), c.yearly);
        const NoteEventRow row = NoteEventRow::of(*n, now(), cal);
        // Checks the year, which the card's text leaves out: "3 мар., 09:30" is the same in all
        // four cases.
        EXPECT_EQ(n->nextOccurrence(now(), cal), at(c.expected.year(), c.expected.month(), c.expected.day(), 9, 30));
        EXPECT_EQ(row.occurrenceText, "3 мар., 09:30");
        EXPECT_EQ(row.isYearly, c.yearly);
    }
}

TEST_P(NoteEventRowTest, TheNoteLineAndTheMarks)
{
    NoteEvent *plain = note(QStringLiteral("Без заметки"), at(2025, 12, 31, 23, 5));
    const NoteEventRow bare = NoteEventRow::of(*plain, now(), cal);
    EXPECT_TRUE(bare.note.isEmpty());
    EXPECT_FALSE(bare.isReminder);
    EXPECT_FALSE(bare.linkedToMilestones);
    EXPECT_EQ(bare.occurrenceText, "31 дек., 23:05");
    // The markup must come through as typed, neither stripped nor escaped, when the row is built.
    NoteEvent *full = note({ .title = QStringLiteral("С метками"), .date = at(2025, 5, 9, 7),
                             .reminder = true, .linked = true, .note = QStringLiteral("<b>нет</b>") });
    const NoteEventRow marked = NoteEventRow::of(*full, now(), cal);
    EXPECT_TRUE(marked.isReminder);
    EXPECT_TRUE(marked.linkedToMilestones);
    EXPECT_EQ(marked.note, "<b>нет</b>");
    EXPECT_EQ(marked.emoji, "📝");
    EXPECT_EQ(marked.key, full->identity());
}

INSTANTIATE_TEST_SUITE_P(Zones, NoteEventEditorTest, ::testing::ValuesIn(testZones()), ZoneName());
// An instantiation covers one suite, so the card tests need their own to run in each zone.
INSTANTIATE_TEST_SUITE_P(Zones, NoteEventRowTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
