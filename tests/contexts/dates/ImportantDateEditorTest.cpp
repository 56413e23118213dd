/*
 * Exercises the form for an important date from opening to its effect on the store. An editor made
 * with an empty identity creates a record and starts from the settings and the given moment; one
 * made with a record's identity loads that record. Form values stay in the editor until save(),
 * while stopping, restarting and deleting act on the record at once. The tests follow each path
 * through the return value, the close signal, the stored record and the number of push requests.
 * The last one covers a record removed while its form is open.
 */
#include "MilestonesFixture.h"

#include "contexts/dates/ImportantDateEditorModel.h"
#include "model/settings/DatesSettings.h"
#include "platform/store/ModelContext.h"

#include <QSignalSpy>

namespace tarvelo::test {
namespace {

class ImportantDateEditorTest : public MilestonesFixture {
protected:
    // The empty identity is what makes this an editor for a new date.
    std::unique_ptr<ImportantDateEditorModel> newEditor(const QDateTime &start)
    {
        return std::make_unique<ImportantDateEditorModel>(env(), QString(), start);
    }
    std::unique_ptr<ImportantDateEditorModel> editor(const ImportantDate *record)
    {
        return std::make_unique<ImportantDateEditorModel>(env(), record->identity(), now());
    }
    // Returns null both for an empty store and for several records, so a save that inserted twice
    // would not pass as one. The pointer needs a check before use where a save may have failed.
    ImportantDate *only()
    {
        const auto dates = store->fetch<ImportantDate>();
        return dates.size() == 1 ? dates.front() : nullptr;
    }
};

TEST_P(ImportantDateEditorTest, ANewDateStartsFromTheDefaults)
{
    // Offsets are minutes before the event: 10080 is 7 * 1440, a week, and 0 is the event itself.
    // That is why the second and fifth toggles start on below.
    settings.dates().setMilestoneReminderOffsets({ 10080, 0 });
    const auto e = newEditor(at(2025, 4, 2, 15, 45));
    EXPECT_FALSE(e->isEditing());
    EXPECT_EQ(e->navigationTitle(), "Важная дата");
    EXPECT_EQ(e->confirmText(), "Добавить");
    EXPECT_EQ(e->title(), "");
    EXPECT_EQ(e->emoji(), "⭐️");
    EXPECT_EQ(e->recurrence(), MilestoneRecurrence::yearly);
    EXPECT_EQ(e->recurrenceChoices(), (QStringList { "Один раз", "Каждый год", "Каждые N лет" }));
    // The index follows the order of the choices: 0 is once, 1 every year, 2 every N years.
    EXPECT_EQ(e->recurrenceIndex(), 1);
    EXPECT_FALSE(e->showsInterval());
    EXPECT_EQ(e->intervalYears(), 1);
    EXPECT_EQ(e->date(), at(2025, 4, 2, 15, 45));
    EXPECT_EQ(e->isoDate(), "2025-04-02");
    EXPECT_EQ(e->hour(), 15);
    EXPECT_EQ(e->minute(), 45);
    QStringList labels;
    std::vector<bool> on;
    for (const ReminderToggleRow &row : e->reminders()->rows()) {
        labels << row.label;
        on.push_back(row.on);
    }
    EXPECT_EQ(labels, (QStringList { "За месяц", "За неделю", "За день", "За 2 часа", "В момент события" }));
    EXPECT_EQ(on, (std::vector<bool> { false, true, false, false, true }));
}

// Only exactly 0:00 is taken as a day without a time and moved to 9:00. Half past midnight stays
// as it is, so the rule looks at the minutes as well as the hour.
TEST_P(ImportantDateEditorTest, MidnightStartsAtNineAndOtherTimesStay)
{
    const struct {
        const char *name;
        int hour, minute;
        int expectedHour, expectedMinute;
    } cases[] = {
        { "midnight", 0, 0, 9, 0 },
        { "half past midnight", 0, 30, 0, 30 },
        { "one in the morning", 1, 0, 1, 0 },
        { "afternoon", 14, 0, 14, 0 },
    };
    for (const auto &c : cases) {
        const auto e = newEditor(at(2025, 6, 1, c.hour, c.minute));
        EXPECT_EQ(e->date(), at(2025, 6, 1, c.expectedHour, c.expectedMinute)) << c.name;
    }
}

TEST_P(ImportantDateEditorTest, SaveTrimsTheTitleAndFallsBackToAStar)
{
    const auto e = newEditor(at(2025, 6, 1, 10));
    QSignalSpy closed(e.get(), &ImportantDateEditorModel::closeRequested);
    e->setTitle(QStringLiteral(" \t "));
    EXPECT_FALSE(e->canSave());
    // save() applies the same condition as canSave() by itself: a title of blanks trims to
    // nothing, so no record is inserted and the form is not asked to close.
    EXPECT_FALSE(e->save());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(store->fetch<ImportantDate>().empty());

    e->setTitle(QStringLiteral(" Отпуск "));
    e->setEmoji(QString());
    e->setIntervalYears(0); // the stepper never goes below 1
    EXPECT_TRUE(e->canSave());
    EXPECT_TRUE(e->save());
    EXPECT_EQ(closed.count(), 1);
    // Counts both attempts, so the refused save made no request.
    EXPECT_EQ(push.requests, 1);
    ImportantDate *saved = only();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->title(), "Отпуск");
    EXPECT_EQ(saved->emoji(), "⭐️");
    EXPECT_EQ(saved->date(), at(2025, 6, 1, 10));
    // Exact equality holds because the time comes from the fixture's clock, which moves only when
    // a test advances it.
    EXPECT_EQ(saved->createdAt(), now());
    EXPECT_EQ(saved->recurrenceRaw(), "yearly");
    EXPECT_EQ(saved->intervalYears(), 1);
    EXPECT_EQ(saved->reminderOffsetsRaw(), "1440,0");
    EXPECT_EQ(saved->linkedHolidayId(), "");
    EXPECT_FALSE(saved->isEnded());
}

// Unlike the title, the emoji is not trimmed. Only an empty string falls back to the star.
TEST_P(ImportantDateEditorTest, ALoneSpaceIsAnEmoji)
{
    const auto e = newEditor(at(2025, 6, 1, 10));
    e->setTitle(QStringLiteral("Пробел"));
    e->setEmoji(QStringLiteral(" "));
    e->save();
    EXPECT_EQ(only()->emoji(), " ");
}

TEST_P(ImportantDateEditorTest, RemindersAreStoredLargestFirst)
{
    const struct {
        const char *name;
        std::vector<int> on;
        const char *stored;
    } cases[] = {
        { "all off", {}, "" },
        { "month and at the event", { 0, 43200 }, "43200,0" },
        { "all five", { 120, 0, 43200, 1440, 10080 }, "43200,10080,1440,120,0" },
    };
    for (const auto &c : cases) {
        // Empties the store between cases, because only() returns null as soon as a second record
        // exists.
        store->replaceAll({});
        const auto e = newEditor(at(2025, 6, 1, 10));
        // A new editor starts with the default reminders on, so all toggles are cleared first to
        // leave just the case's own set.
        for (const auto &[minutes, label] : ImportantDateEditorModel::reminderChoices())
            e->setReminder(minutes, false);
        for (int minutes : c.on)
            e->setReminder(minutes, true);
        // Needed for the save to go through, as an empty title is refused.
        e->setTitle(QStringLiteral("Напоминания"));
        e->save();
        ASSERT_NE(only(), nullptr) << c.name;
        EXPECT_EQ(only()->reminderOffsetsRaw(), QString::fromLatin1(c.stored)) << c.name;
    }
}

TEST_P(ImportantDateEditorTest, EditingKeepsWhatTheFormDoesNotShow)
{
    // The record is planted with values the form cannot fully show: an unknown rule, an offset
    // without a toggle, an interval of 0 and a holiday link.
    ImportantDate *record = date(QStringLiteral("Старое"), at(2020, 5, 5, 8, 15), "everyDecade");
    record->setReminderOffsetsRaw(QStringLiteral("60,1440"));
    record->setIntervalYears(0);
    record->setLinkedHolidayId(QStringLiteral("victory"));
    const QDateTime created = record->createdAt();
    const auto e = editor(record);
    EXPECT_TRUE(e->isEditing());
    EXPECT_EQ(e->navigationTitle(), "Изменить");
    EXPECT_EQ(e->confirmText(), "Сохранить");
    EXPECT_EQ(e->recurrence(), MilestoneRecurrence::yearly); // an unknown rule opens as yearly
    EXPECT_EQ(e->intervalYears(), 0);
    EXPECT_EQ(e->date(), at(2020, 5, 5, 8, 15)); // the initial date is ignored
    e->setTitle(QStringLiteral("Новое"));
    // Adds one offset to the two stored ones. The save merges and sorts them, so "60,1440" with 0
    // becomes "1440,60,0".
    e->setReminder(0, true);
    e->save();
    EXPECT_EQ(record->title(), "Новое");
    // Once something has changed, the save writes the rule the form displayed, so the unknown text
    // is replaced here. An untouched save would have kept it.
    EXPECT_EQ(record->recurrenceRaw(), "yearly");
    EXPECT_EQ(record->intervalYears(), 0); // no lower bound when editing
    EXPECT_EQ(record->reminderOffsetsRaw(), "1440,60,0"); // 60 has no toggle but survives
    EXPECT_EQ(record->createdAt(), created);
    EXPECT_EQ(record->linkedHolidayId(), "victory");
}

TEST_P(ImportantDateEditorTest, TheIntervalShowsForEveryNYearsAndIsWrittenAnyway)
{
    const auto e = newEditor(at(2025, 6, 1, 10));
    e->setRecurrenceIndex(2);
    EXPECT_TRUE(e->showsInterval());
    e->setIntervalYears(3);
    EXPECT_EQ(e->intervalText(), "Каждые 3 лет");
    e->setIntervalYears(101);
    // The upper limit is 100, so 101 is cut back rather than refused.
    EXPECT_EQ(e->intervalYears(), 100);
    e->setIntervalYears(3);
    e->setRecurrenceIndex(0);
    EXPECT_FALSE(e->showsInterval());
    e->setTitle(QStringLiteral("Раз"));
    e->save();
    EXPECT_EQ(only()->recurrenceRaw(), "once");
    // The interval is stored even though the rule is now once and its field is hidden, so the
    // number is not lost when the user switches rules.
    EXPECT_EQ(only()->intervalYears(), 3);
}

TEST_P(ImportantDateEditorTest, PickingTheDayAndTheTime)
{
    const auto e = newEditor(at(2025, 6, 1, 10, 20));
    // Setting the day keeps the time, and setTime() below keeps the day. Text that is not a date
    // leaves both as they were.
    e->setIsoDate(QStringLiteral("2025-12-31"));
    EXPECT_EQ(e->date(), at(2025, 12, 31, 10, 20));
    e->setTime(23, 5);
    EXPECT_EQ(e->date(), at(2025, 12, 31, 23, 5));
    e->setIsoDate(QStringLiteral("not a day"));
    EXPECT_EQ(e->date(), at(2025, 12, 31, 23, 5));
}

// Each step opens a fresh editor on the same record, so the ended state is seen as loaded from the
// store and not as left over in the previous form.
TEST_P(ImportantDateEditorTest, StopRestartAndDeleteWriteNothingOfTheForm)
{
    ImportantDate *record = date(QStringLiteral("Таймер"), day(10));
    {
        const auto e = editor(record);
        EXPECT_FALSE(e->isEnded());
        e->setTitle(QStringLiteral("Не сохранится"));
        // Moves the clock on after opening, so the end time can only match if it is taken when the
        // timer is stopped.
        clock.advanceSeconds(30);
        e->stopTimer();
        EXPECT_TRUE(record->isEnded());
        EXPECT_EQ(record->endedAt(), std::optional<QDateTime>(now()));
        EXPECT_EQ(record->title(), "Таймер");
        EXPECT_EQ(record->date(), day(10));
    }
    {
        const auto e = editor(record);
        EXPECT_TRUE(e->isEnded());
        e->restartTimer();
        EXPECT_FALSE(record->isEnded());
        EXPECT_EQ(record->endedAt(), std::nullopt);
    }
    {
        const auto e = editor(record);
        QSignalSpy closed(e.get(), &ImportantDateEditorModel::closeRequested);
        e->deleteDate();
        EXPECT_TRUE(record->isDeleted());
        EXPECT_EQ(closed.count(), 1);
    }
    // One request each for stopping, restarting and deleting.
    EXPECT_EQ(push.requests, 3);
}

// Deleted elsewhere while open: a save writes nothing and stays open saying so; the sheet's
// version goes in as a new date only when the user asks.
TEST_P(ImportantDateEditorTest, AVanishedDateIsNotWrittenAndTheSheetSaysSo)
{
    ImportantDate *record = date(QStringLiteral("Исчезнет"), day(10));
    const auto e = editor(record);
    QSignalSpy closed(e.get(), &ImportantDateEditorModel::closeRequested);
    // Removed behind the editor's back. From here on the editor can find the record only by its
    // identity, and that lookup fails.
    store->remove(record);
    endTurn();
    e->setTitle(QStringLiteral("Новое"));
    EXPECT_FALSE(e->save());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(e->goneText(), recordgone::text());
    EXPECT_TRUE(store->fetch<ImportantDate>().empty());
    // With the record gone, both calls do nothing, which the unchanged request count confirms.
    e->stopTimer();
    e->deleteDate();
    EXPECT_EQ(push.requests, 0);

    const auto kept = editor(date(QStringLiteral("Тоже исчезнет"), day(12)));
    // The first record is already gone, so the front one is the record this second editor has
    // open.
    store->remove(store->fetch<ImportantDate>().front());
    endTurn();
    kept->setTitle(QStringLiteral("Сохранённое"));
    EXPECT_FALSE(kept->saveAsNew()) << "kept as new before the sheet said the record was gone";
    // The failed save is what unlocks saveAsNew(). The order keeps a record from being duplicated
    // before the user has been told that the original is missing.
    EXPECT_FALSE(kept->save());
    EXPECT_TRUE(kept->saveAsNew());
    const std::vector<ImportantDate *> dates = store->fetch<ImportantDate>();
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_EQ(dates.front()->title(), QStringLiteral("Сохранённое"));
    // The form still holds the date it loaded before the removal, so the new record gets that day
    // along with the edited title.
    EXPECT_EQ(dates.front()->date(), day(12));
}

// GoogleTest reports a parameterized suite that is never instantiated as a failure, so a new
// fixture of this kind needs its own line like this one.
INSTANTIATE_TEST_SUITE_P(Zones, ImportantDateEditorTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
