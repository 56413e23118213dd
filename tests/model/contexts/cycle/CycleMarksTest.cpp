/*
 * Checks how marks of a cycle are written to the entry store, read back for a day and removed,
 * with the anchor in the settings kept in step. Each operation gets a scope holding the store,
 * calendar, current time and push scheduler. The tests then look at the raw entries through
 * listed, at the day's view through marks, and at the stored anchor. A push counter shows whether
 * an operation asked for an upload. Moments are given with varying hours because marks belong to a
 * local day.
 */
#include "contexts/cycle/CycleFixture.h"
#include "model/PushScheduler.h"
#include "model/contexts/cycle/CycleMarks.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/CycleSettings.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"

using namespace tarvelo;

namespace tarvelo::test {
namespace {

/// Records push requests instead of uploading.
class RecordingPush final : public PushScheduler {
public:
    // The context is ignored; the tests compare the count before and after an operation.
    void schedulePush(ModelContext &) override { ++requests; }
    int requests = 0;
};

/// The cycle fixture with settings over a scratch file and a push recorder.
class CycleMarksTest : public CycleFixture {
protected:
    // The base class is built first, so its time, directory and calendar are ready for these
    // members.
    CycleMarksTest() : clock(now), defaults(dir.filePath(QStringLiteral("defaults.json"))), settings(defaults, clock, cal) {}

    // A new scope is built for each call, so a test that advances now gets the new time in its
    // next operation. The push recorder is shared between the scopes, which lets its count add up.
    [[nodiscard]] LedgerScope scope() const { return { .context = *store, .calendar = cal, .now = now, .push = push }; }
    /// The entries of a kind as "day value" texts, in store order.
    [[nodiscard]] QStringList listed(const QString &kind) const
    {
        QStringList out;
        for (const ContextEntry *e : entries())
            if (e->kind() == kind)
                out << QStringLiteral("%1 %2").arg(cal.dateOf(e->date()).toString(u"d.MM"), e->value());
        return out;
    }
    [[nodiscard]] CycleMarks::DayMarks marks(const QDateTime &day) const
    {
        // Passes the entries of the whole store, so choosing those of the right day and context is
        // left to marksOn.
        return CycleMarks::marksOn(day, entries(), cal);
    }

    // Keep clock and defaults above settings: members are built in declaration order, and settings
    // is constructed from both.
    FixedClock clock;
    Defaults defaults;
    AppSettingsStore settings;
    // Mutable because scope is const but hands out the recorder for calls that change it.
    mutable RecordingPush push;
};

TEST_P(CycleMarksTest, NewStartReplacesOtherStartsAndKeepsBleeding)
{
    // The hour is 18:00, while the stored entry and the anchor are expected at the start of that
    // day.
    CycleMarks::markCycleStart(at(3, 3, 18), CycleMarks::StartBleeding::write, settings.cycle(), scope());
    CycleMarks::markCycleStart(at(3, 31), CycleMarks::StartBleeding::write, settings.cycle(), scope());
    CycleMarks::markCycleStart(at(3, 31, 9), CycleMarks::StartBleeding::write, settings.cycle(), scope()); // again: still one
    EXPECT_EQ(listed("period"), QStringList { "31.03 start" });

    // Only growth is checked further down, since marking a start may request more than one push.
    const int pushes = push.requests;
    CycleMarks::markCycleStart(at(4, 28, 12), CycleMarks::StartBleeding::write, settings.cycle(), scope());
    EXPECT_EQ(listed("period"), QStringList { "28.04 start" });
    // Replacing a start removes the old start mark but keeps the bleeding already recorded: three
    // starts on different days leave three bleeding days.
    EXPECT_EQ(listed("period_day"), (QStringList { "3.03 yes", "31.03 yes", "28.04 yes" }));
    EXPECT_EQ(settings.cycle().cyclePeriodStart(), cal.startOfDay(at(4, 28)));
    for (const ContextEntry *e : entries())
        EXPECT_EQ(e->date(), cal.startOfDay(e->date()));
    EXPECT_GT(push.requests, pushes);

    // The settings' anchor update moves the start mark without touching bleeding.
    CycleMarks::markCycleStart(at(5, 20), CycleMarks::StartBleeding::leave, settings.cycle(), scope());
    EXPECT_EQ(listed("period"), QStringList { "20.05 start" });
    // Still three and not four: leave writes no bleeding for 20 May either.
    EXPECT_EQ(listed("period_day").size(), 3);
    EXPECT_EQ(settings.cycle().cyclePeriodStart(), cal.startOfDay(at(5, 20)));
}

TEST_P(CycleMarksTest, StartOnADayWithAnotherPeriodEntry)
{
    // A period entry with another value on the chosen day has to give way too, or the day would
    // hold both "yes" and "start".
    insertEntry(at(3, 5), "period", "yes");
    insertEntry(at(3, 1), "period", "start", "job:J"); // a start mark of any job goes as well
    CycleMarks::markCycleStart(at(3, 5, 10), CycleMarks::StartBleeding::write, settings.cycle(), scope());
    EXPECT_EQ(listed("period"), QStringList { "5.03 start" });
    EXPECT_TRUE(marks(at(3, 5)).periodStart);
}

TEST_P(CycleMarksTest, ClearingStartsMovesTheAnchor)
{
    // Two start days, as a restored store may hold them.
    insertEntry(cal.startOfDay(at(2, 3)), "period", "start");
    insertEntry(cal.startOfDay(at(3, 2)), "period", "start");
    insertEntry(cal.startOfDay(at(3, 2)), "period_day", "yes");
    settings.cycle().setCyclePeriodStart(cal.startOfDay(at(3, 2)));

    // The hour differs from the stored midnight, so the start is found by its day. The anchor then
    // falls back to the latest start that remains, 3 February.
    CycleMarks::clearCycleStart(at(3, 2, 15), settings.cycle(), scope());
    EXPECT_EQ(settings.cycle().cyclePeriodStart(), cal.startOfDay(at(2, 3)));
    EXPECT_EQ(listed("period_day"), QStringList { "2.03 yes" });
    EXPECT_FALSE(marks(at(3, 2)).periodStart);
    // Clearing a start leaves the bleeding of that day alone; the two are separate entries.
    EXPECT_TRUE(marks(at(3, 2)).bleeding);

    CycleMarks::clearCycleStart(at(2, 3), settings.cycle(), scope());
    // With the last start gone the anchor is emptied rather than left pointing at a removed mark.
    EXPECT_EQ(settings.cycle().cyclePeriodStart(), std::nullopt);
    EXPECT_TRUE(listed("period").isEmpty());
}

TEST_P(CycleMarksTest, BleedingAndOvulationKeepOneADay)
{
    CycleMarks::setBleeding(at(3, 8, 22), true, scope());
    // Setting the same day again at another hour must not add a second entry.
    CycleMarks::setBleeding(at(3, 8), true, scope());
    EXPECT_EQ(listed("period_day"), QStringList { "8.03 yes" });
    insertEntry(at(3, 8, 12), "period_day", "maybe"); // written elsewhere
    // A job-tagged mark is no bleeding of the cycle and stays when bleeding is turned off.
    insertEntry(at(3, 9), "period_day", "yes", "job:J");
    EXPECT_TRUE(marks(at(3, 8, 23, 59)).bleeding);
    EXPECT_FALSE(marks(at(3, 9)).bleeding);

    CycleMarks::setBleeding(at(3, 8, 1), false, scope());
    // Turning bleeding off clears that day's entries whatever their value, so "maybe" goes along
    // with "yes". The entry of 9 March belongs to another day.
    EXPECT_EQ(listed("period_day"), QStringList { "9.03 yes" });

    // Ovulation follows the same rule as bleeding: one entry a day, found again at any hour.
    CycleMarks::setOvulation(at(3, 17), true, scope());
    CycleMarks::setOvulation(at(3, 17, 5), true, scope());
    EXPECT_EQ(listed("ovulation"), QStringList { "17.03 yes" });
    EXPECT_TRUE(marks(at(3, 17, 12)).ovulation);
    CycleMarks::setOvulation(at(3, 17), false, scope());
    EXPECT_TRUE(listed("ovulation").isEmpty());
}

TEST_P(CycleMarksTest, SymptomsAndDischargeAreSeveralEntries)
{
    const QString cramps = QStringLiteral("Спазмы");
    // A mark here is identified by kind, value and day together, so different symptoms can stand
    // on one day and the same symptom on two days.
    CycleMarks::setMark(CycleMarks::kind::symptom, cramps, true, at(3, 10, 23, 30), scope());
    CycleMarks::setMark(CycleMarks::kind::symptom, cramps, true, at(3, 10, 8), scope());
    CycleMarks::setMark(CycleMarks::kind::symptom, QStringLiteral("Жар"), true, at(3, 10, 9), scope());
    CycleMarks::setMark(CycleMarks::kind::discharge, QStringLiteral("Липкие"), true, at(3, 10, 9), scope());
    CycleMarks::setMark(CycleMarks::kind::symptom, cramps, true, at(3, 11), scope());
    EXPECT_EQ(listed("cycle_symptom").size(), 4);
    // 23:30 belongs to its own day, not the next.
    EXPECT_EQ(marks(at(3, 10)).symptoms, (QSet<QString> { cramps, QStringLiteral("Жар") }));
    EXPECT_EQ(marks(at(3, 10)).discharge, QSet<QString> { QStringLiteral("Липкие") });
    EXPECT_EQ(marks(at(3, 11)).symptoms, QSet<QString> { cramps });
    // Symptom entries are read whatever their note.
    insertEntry(at(3, 12), "cycle_symptom", "Озноб", "job:J");
    EXPECT_EQ(marks(at(3, 12)).symptoms, QSet<QString> { QStringLiteral("Озноб") });

    const int pushes = push.requests;
    // Noon matches neither of the hours used when the symptom was set. The removal goes by day and
    // value, so the other symptom and the mark of 11 March remain.
    CycleMarks::setMark(CycleMarks::kind::symptom, cramps, false, at(3, 10, 12), scope());
    EXPECT_EQ(marks(at(3, 10)).symptoms, QSet<QString> { QStringLiteral("Жар") });
    EXPECT_EQ(marks(at(3, 11)).symptoms, QSet<QString> { cramps });
    // One removal asks for exactly one push.
    EXPECT_EQ(push.requests, pushes + 1);
    CycleMarks::setMark(CycleMarks::kind::symptom, cramps, false, at(3, 10), scope()); // nothing left: no push
    EXPECT_EQ(push.requests, pushes + 1);
}

TEST_P(CycleMarksTest, NotesOldestFirst)
{
    // The surrounding spaces, and the markup in the next notes, must come back unchanged: a note
    // is stored as typed.
    CycleMarks::addNote(at(3, 10, 9), QStringLiteral("  как есть "), scope());
    // Moving the time on by a minute gives the notes distinct creation times, which their order
    // depends on.
    now = now.addSecs(60);
    CycleMarks::addNote(at(3, 10, 9), QStringLiteral("<b>повтор</b>"), scope());
    now = now.addSecs(60);
    // This note has the earliest hour of the day but is created after the first two. Sorted by
    // hour it would come first.
    CycleMarks::addNote(at(3, 10, 7), QStringLiteral("<b>повтор</b>"), scope());
    // Created earlier, stored later: the order follows the creation time.
    store->insert(ContextEntry::create({ "cycle", at(3, 10, 20), "cycle_note", "note", "раньше всех" }, at(3, 1)));

    std::vector<const ContextEntry *> notes = marks(at(3, 10)).notes;
    ASSERT_EQ(notes.size(), 4U);
    EXPECT_EQ(notes[0]->note(), QStringLiteral("раньше всех"));
    EXPECT_EQ(notes[1]->note(), QStringLiteral("  как есть "));
    EXPECT_EQ(notes[2]->note(), QStringLiteral("<b>повтор</b>"));

    // Two notes share this text, so deletion has to go by identity; going by text could take both.
    EXPECT_TRUE(CycleMarks::deleteNote(notes[2]->identity(), scope()));
    EXPECT_FALSE(CycleMarks::deleteNote(notes[2]->identity(), scope()));
    // The vector is a snapshot, so the day is read again to see the deletion.
    notes = marks(at(3, 10)).notes;
    ASSERT_EQ(notes.size(), 3U);
    EXPECT_EQ(notes[2]->note(), QStringLiteral("<b>повтор</b>"));
}

TEST_P(CycleMarksTest, OtherContextsAreNeverRead)
{
    // Both entries have kinds and values that would count in the cycle's own context; the context
    // alone keeps them out.
    insertEntry(at(3, 10), "period_day", "yes", {}, "work");
    insertEntry(at(3, 10), "period", "start", {}, "intimate");
    EXPECT_FALSE(marks(at(3, 10)).bleeding);
    EXPECT_EQ(CycleMarks::latestCycleStart(entries(), cal), std::nullopt);
    CycleMarks::markCycleStart(at(3, 12), CycleMarks::StartBleeding::write, settings.cycle(), scope());
    // Four entries are the two foreign ones plus the new start and its bleeding, so marking a
    // start deleted nothing from the other contexts.
    EXPECT_EQ(entries().size(), 4U);
}

INSTANTIATE_TEST_SUITE_P(Zones, CycleMarksTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
