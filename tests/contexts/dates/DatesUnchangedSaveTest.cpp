/*
 * Guards one promise: opening and saving a note or an important date without a change must not
 * alter the store. Each case plants an unusual value directly in a record, takes a snapshot of the
 * stored content, runs the editor over it, and compares a second snapshot with the first. The
 * planted value has to be in place before the first snapshot, or it would itself show up as a
 * change. A last test does the same for day sheets that are only opened and closed.
 */
#include "NotesFixture.h"

#include "contexts/dates/ImportantDateEditorModel.h"
#include "contexts/dates/MilestoneDaySheetModel.h"
#include "contexts/dates/MilestonesViewModel.h"
#include "contexts/dates/NoteEventEditorModel.h"
#include "contexts/dates/NotesDaySheetModel.h"
#include "contexts/dates/NotesViewModel.h"
#include "support/StoredContent.h"
#include "ui/forms/TextAreaEdit.h"

#include <functional>

namespace tarvelo::test {
namespace {

/// About 5 MB of text: a pasted page kept whole.
QString longText(const QString &line)
{
    return line.repeated(5 * 1024 * 1024 / int(line.toUtf8().size()) + 1);
}

/// The notes and milestones editors over a store file: a record as another writer or an older
/// build may have left it, opened and saved without a change, leaves the file as it was.
class DatesUnchangedSaveTest : public NotesFixture {
protected:
    // The base fixture is built first, so this replaces its store with one kept in a file under
    // the fixture's directory.
    DatesUnchangedSaveTest() { store = ModelContext::open(storePath(), modelSchema()); }

    [[nodiscard]] QString storePath() const { return dir.filePath(QStringLiteral("dates.store")); }
    // Covers the settings in defaults as well as the records, so a stray write to either can show
    // up in the comparison.
    [[nodiscard]] StoredContent stored() { return StoredContent::read(*store, defaults); }
    /// A store file of its own for the next case.
    void freshStore() { reopenEmpty(store, storePath()); }
};

TEST_P(DatesUnchangedSaveTest, ANoteSavedUnchangedStaysAsStored)
{
    struct Case {
        const char *name;
        // Has to be a std::function, because some cases capture the fixture to reach its date
        // helpers and a plain function pointer cannot hold such a lambda.
        std::function<void(NoteEvent &)> plant;
    };
    // The values go through the record's own setters, past any trimming or limits in the editor.
    // The two extreme moments are given in UTC, so in a zone east of it the last one already falls
    // in year 10000, and in a zone west of it the first falls before year 1.
    const Case cases[] = {
        { "ordinary", [](NoteEvent &) {} },
        { "title with blanks around", [](NoteEvent &n) { n.setTitle(QStringLiteral("  Врач \t")); } },
        { "no emoji", [](NoteEvent &n) { n.setEmoji(QString()); } },
        { "emoji outside the choices", [](NoteEvent &n) { n.setEmoji(QStringLiteral("🦄")); } },
        { "5 MB note", [](NoteEvent &n) { n.setNote(longText(QStringLiteral("Взять паспорт и полис\n"))); } },
        { "line breaks of every kind and a no-break space",
          [](NoteEvent &n) { n.setNote(QStringLiteral("Взять\r\nполис\rи\u2028паспорт\u2029к\u00A09:00")); } },
        { "5 MB title", [](NoteEvent &n) { n.setTitle(longText(QStringLiteral("Врач/"))); } },
        { "moment with seconds and milliseconds",
          [this](NoteEvent &n) { n.setDate(at(2025, 3, 12, 10, 15, 42).addMSecs(789)); } },
        { "last moment of year 9999",
          [](NoteEvent &n) { n.setDate(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc())); } },
        { "first day of year 1",
          [](NoteEvent &n) { n.setDate(QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc())); } },
        { "a holiday's note", [](NoteEvent &n) { n.setHolidayId(QStringLiteral("newYear")); } },
        // Its important date was deleted since: saving it as it is makes no new one.
        { "sent to the dates", [](NoteEvent &n) { n.setLinkedToMilestones(true); } },
    };
    for (const Case &c : cases) {
        // Adds the case name to every failure reported in this pass of the loop.
        SCOPED_TRACE(c.name);
        freshStore();
        NoteEvent *n = note({ .title = QStringLiteral("Врач"), .date = at(2025, 3, 12, 10), .yearly = true,
                              .reminder = true, .note = QStringLiteral("Взять полис") });
        c.plant(*n);
        const StoredContent before = stored();

        // Opened by the note's date after planting, so the sheet is for the planted day, extreme
        // years included. It is built after the snapshot, so a write made while opening counts as
        // a change too.
        NotesDaySheetModel sheet(env(), n->date(), n->identity());
        ASSERT_NE(sheet.editor(), nullptr);
        // The note's text area hands back what it shows.
        sheet.editor()->setNote(shownInTextArea(sheet.editor()->note()));
        EXPECT_FALSE(sheet.editor()->hasChanges());
        // With nothing to write, save() still reports success.
        EXPECT_TRUE(sheet.editor()->save());
        const std::string changes = stored().changesSince(before);
        EXPECT_TRUE(changes.empty()) << changes;
    }
}

TEST_P(DatesUnchangedSaveTest, AnImportantDateSavedUnchangedStaysAsStored)
{
    struct Case {
        const char *name;
        std::function<void(ImportantDate &)> plant;
    };
    // Raw setters store text that the editor may not be able to show, such as the rule "monthly"
    // or the reminder "soon". Reading these leniently is fine, but the editor must not store its
    // own reading of them in place of the original.
    const Case cases[] = {
        { "ordinary", [](ImportantDate &) {} },
        { "reminders stored shortest first", [](ImportantDate &d) { d.setReminderOffsetsRaw(QStringLiteral("0,1440")); } },
        { "a reminder outside the choices", [](ImportantDate &d) { d.setReminderOffsetsRaw(QStringLiteral("10080,5")); } },
        { "an unreadable reminder", [](ImportantDate &d) { d.setReminderOffsetsRaw(QStringLiteral("1440,soon")); } },
        { "a reminder twice", [](ImportantDate &d) { d.setReminderOffsetsRaw(QStringLiteral("1440,1440")); } },
        { "no reminders", [](ImportantDate &d) { d.setReminderOffsetsRaw(QString()); } },
        { "unknown repeat rule", [](ImportantDate &d) { d.setRecurrenceRaw(QStringLiteral("monthly")); } },
        { "interval of 0 years",
          [](ImportantDate &d) {
              d.setRecurrenceRaw(QStringLiteral("intervalYears"));
              // Below the minimum of 1 that the editor applies to a new date. Raising it on
              // opening would turn an untouched save into a change.
              d.setIntervalYears(0);
          } },
        { "interval beyond the stepper",
          [](ImportantDate &d) {
              d.setRecurrenceRaw(QStringLiteral("intervalYears"));
              // Far above the editor's limit of 100, and likewise kept until the user changes it.
              d.setIntervalYears(std::numeric_limits<int>::max());
          } },
        { "title with blanks around", [](ImportantDate &d) { d.setTitle(QStringLiteral(" Свадьба  ")); } },
        { "no emoji", [](ImportantDate &d) { d.setEmoji(QString()); } },
        { "5 MB title", [](ImportantDate &d) { d.setTitle(longText(QStringLiteral("Свадьба/"))); } },
        { "a holiday's date", [](ImportantDate &d) { d.setLinkedHolidayId(QStringLiteral("newYear")); } },
        { "a stopped timer", [this](ImportantDate &d) { d.markEnded(at(2025, 3, 1, 8, 0, 13)); } },
        { "last moment of year 9999",
          [](ImportantDate &d) {
              d.setDate(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc()));
          } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshStore();
        ImportantDate *d = date(QStringLiteral("Свадьба"), at(2025, 6, 14, 16));
        c.plant(*d);
        MilestonesViewModel vm(env(), AppTab::home);
        // Taken after the view model exists, so only what edit() and save() do is compared.
        const StoredContent before = stored();

        vm.edit(d->identity());
        ASSERT_NE(vm.editor(), nullptr);
        EXPECT_FALSE(vm.editor()->hasChanges());
        EXPECT_TRUE(vm.editor()->save());
        const std::string changes = stored().changesSince(before);
        EXPECT_TRUE(changes.empty()) << changes;
    }
}

// Both records carry oddities that a sheet could be tempted to tidy: blanks around a title, an
// empty emoji, an unknown rule and an unreadable reminder.
TEST_P(DatesUnchangedSaveTest, DaySheetsOpenedAndClosedWriteNothing)
{
    NoteEvent *n = note({ .title = QStringLiteral("  Врач "), .date = at(2025, 3, 12, 10),
                          .note = longText(QStringLiteral("Взять полис\n")) });
    n->setEmoji(QString());
    ImportantDate *d = date(QStringLiteral("Свадьба"), at(2025, 3, 12, 16), "monthly");
    d->setReminderOffsetsRaw(QStringLiteral("0,soon"));

    NotesViewModel notes(env(), AppTab::calendar);
    MilestonesViewModel milestones(env(), AppTab::calendar);
    const StoredContent before = stored();
    // Noon is neither record's time; the sheets are opened for the day, not for a moment.
    notes.openDay(at(2025, 3, 12, 12));
    ASSERT_NE(notes.daySheet(), nullptr);
    notes.daySheet()->close();
    milestones.openDay(at(2025, 3, 12, 12));
    ASSERT_NE(milestones.daySheet(), nullptr);
    milestones.daySheet()->close();
    // Comes before the second snapshot so that a write which only lands at the end of the turn is
    // counted as well.
    endTurn();
    const std::string changes = stored().changesSince(before);
    EXPECT_TRUE(changes.empty()) << changes;
}

// Every test above runs once per zone, since stored moments are shown and edited as local days and
// times.
INSTANTIATE_TEST_SUITE_P(Zones, DatesUnchangedSaveTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
