/*
 * Checks in every test zone how work tasks are kept in the store and how the vacation sheet turns
 * its fields into a vacation. A task is a context entry whose note string carries the done flag,
 * the day and the deadline. The task tests read a RowState from that entry, change it, and write
 * it back through persist() or toggleDone(). The vacation test needs no store, because the sheet
 * hands its result to a callback. Steps inside a test build on one another, so their order
 * matters.
 */
#include "WorkFixture.h"

#include "contexts/work/WorkTaskNote.h"
#include "contexts/work/WorkTasks.h"
#include "contexts/work/WorkVacationSheetModel.h"

#include <QRegularExpression>
#include <QSignalSpy>

using namespace tarvelo;

namespace tarvelo::test {
namespace {

// Ties the task functions to the fixture: add() writes through scope(), and titles() reads back in
// the order workTasks() gives, which is the order under test.
class WorkTasksTest : public WorkFixture {
protected:
    [[nodiscard]] ContextEntry *add(const QString &typed)
    {
        return WorkTasks::addWorkTask(typed, scope());
    }
    [[nodiscard]] QStringList titles() const
    {
        QStringList out;
        for (const ContextEntry *task : WorkTasks::workTasks(entries()))
            out.append(task->value());
        return out;
    }
};

// Each title goes through trimmedTitle() alone and then through the whole add, so the two must
// agree. A title that trims to nothing returns null and stores nothing, while a trailing line
// break is kept.
TEST_P(WorkTasksTest, TitlesAreTrimmedOfSpacesAndTabsOnly)
{
    struct Case {
        QString typed;
        QString stored; ///< empty: nothing added
    };
    const Case cases[] = {
        { "  Отчёт  ", "Отчёт" },
        { "\tСверка\t ", "Сверка" },
        { "Звонок\n", "Звонок\n" },
        { "   ", "" },
        { "", "" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WorkTasks::trimmedTitle(c.typed), c.stored) << c.typed.toStdString();
        const ContextEntry *task = add(c.typed);
        EXPECT_EQ(task != nullptr, !c.stored.isEmpty()) << c.typed.toStdString();
        if (task) {
            EXPECT_EQ(task->value(), c.stored);
        }
    }
    // Three of the five cases leave a title, and only those store an entry and request a push.
    EXPECT_EQ(entries().size(), 3u);
    EXPECT_EQ(push.requests, 3);

    const ContextEntry *first = entries().front();
    EXPECT_EQ(first->contextRaw(), QStringLiteral("work"));
    EXPECT_EQ(first->kind(), QStringLiteral("work_task"));
    EXPECT_EQ(first->note(), QStringLiteral("done=0"));
    EXPECT_EQ(first->date(), now); // the moment, not the day's start
    EXPECT_EQ(first->createdAt(), now);
}

TEST_P(WorkTasksTest, NewestFirstAndTiesKeepTheStoreOrder)
{
    (void)add("Первая");
    (void)add("Вторая"); // same moment as the first
    // Later tasks take their moment from the fixture's clock, so moving it makes the third task
    // newer than the tied pair.
    now = now.addSecs(60);
    (void)add("Третья");
    mark(now, WorkShiftKind::day); // shifts are no tasks
    EXPECT_EQ(titles(), (QStringList { "Третья", "Первая", "Вторая" }));
}

TEST_P(WorkTasksTest, RowSwitchesRewriteTheNoteAndMoveTheDate)
{
    ContextEntry *task = add("Отчёт");
    WorkTasks::RowState state = WorkTasks::initialRowState(*task, now, cal);
    EXPECT_FALSE(state.hasAssigned);
    EXPECT_FALSE(state.hasDeadline);
    EXPECT_EQ(state.assigned, now);
    // The deadline is filled in while its switch is still off: 10 March plus seven days gives 17
    // March, which is what gets written once the switch goes on.
    EXPECT_EQ(state.deadline, cal.addingDays(7, now));
    EXPECT_FALSE(WorkTasks::isDone(*task, cal));

    state.hasAssigned = true;
    WorkTasks::persist(*task, state, scope());
    EXPECT_EQ(task->note(), QStringLiteral("done=0;day=2026-03-10"));
    EXPECT_EQ(task->date(), cal.startOfDay(now));

    // The hour is dropped: 16:00 on the 12th is written as day=2026-03-12, and the entry's date
    // becomes the start of that day.
    state.assigned = at(3, 12, 16);
    WorkTasks::persist(*task, state, scope());
    EXPECT_EQ(task->note(), QStringLiteral("done=0;day=2026-03-12"));
    EXPECT_EQ(task->date(), at(3, 12));

    state.hasAssigned = false;
    state.hasDeadline = true;
    WorkTasks::persist(*task, state, scope());
    EXPECT_EQ(task->note(), QStringLiteral("done=0;deadline=2026-03-17"));
    EXPECT_EQ(task->date(), at(3, 12)); // left where it was

    // toggleDone() writes the row state along with the flipped flag, so the deadline survives both
    // toggles.
    WorkTasks::toggleDone(*task, state, scope());
    EXPECT_TRUE(WorkTasks::isDone(*task, cal));
    EXPECT_EQ(task->note(), QStringLiteral("done=1;deadline=2026-03-17"));
    WorkTasks::toggleDone(*task, state, scope());
    EXPECT_FALSE(WorkTasks::isDone(*task, cal));

    // A row built again reads what was stored.
    state.hasAssigned = true;
    // The assigned day was switched back on only in the row state, so this toggle is what puts it
    // into the note for the reread below.
    WorkTasks::toggleDone(*task, state, scope());
    const WorkTasks::RowState reread = WorkTasks::initialRowState(*task, now, cal);
    EXPECT_TRUE(reread.hasAssigned);
    EXPECT_TRUE(reread.hasDeadline);
    EXPECT_EQ(reread.assigned, at(3, 12));
    EXPECT_EQ(reread.deadline, at(3, 17));

    push.requests = 0;
    EXPECT_TRUE(WorkTasks::deleteTask(task->identity(), scope()));
    EXPECT_FALSE(WorkTasks::deleteTask(task->identity(), scope()));
    EXPECT_EQ(push.requests, 1);
    EXPECT_TRUE(titles().isEmpty());
}

using WorkVacationSheetTest = WorkFixture;

// The sheet puts the two days in order, replaces an empty emoji with the default, and gives each
// saved vacation an id of its own.
TEST_P(WorkVacationSheetTest, SaveOrdersTheDaysAndFillsTheEmoji)
{
    // Collects what each sheet passes to its save callback. The sheets hold it by reference, so
    // the cases clear it before they save.
    QList<WorkVacation> saved;
    auto sheet = [&] {
        return std::make_unique<WorkVacationSheetModel>(
            "J", [&saved](const WorkVacation &v) { saved.append(v); }, now, cal);
    };
    // The vacation's startMillis and endMillis are compared with seconds since the epoch, whatever
    // their names say.
    const auto secs = [this](int month, int day) { return static_cast<double>(at(month, day).toSecsSinceEpoch()); };

    auto plain = sheet();
    QSignalSpy closed(plain.get(), &WorkVacationSheetModel::closeRequested);
    EXPECT_EQ(plain->presetIndex(), 0);
    // Saving twice shows that a save delivers a vacation and a close request each time, and that
    // the id is made anew by the save, not once per sheet.
    plain->save();
    plain->save();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(closed.count(), 2);
    EXPECT_EQ(saved[0].startMillis, secs(3, 10));
    // An untouched sheet covers seven days counting both ends: 10 to 16 March.
    EXPECT_EQ(saved[0].endMillis, secs(3, 16));
    EXPECT_EQ(saved[0].emoji, QStringLiteral("🏖️"));
    EXPECT_EQ(saved[0].jobId, QStringLiteral("J"));
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(saved[0].id)
                    .hasMatch());
    EXPECT_NE(saved[0].id, saved[1].id);

    struct Case {
        const char *name;
        QString start;
        QString end;
        QString emoji;
        double startSecs;
        double endSecs;
        QString stored;
    };
    // 20 April to 2 April is stored as 2 to 20 April, and equal days stay a vacation of one day.
    // Only an empty emoji gets the default; a space is not empty and is stored as typed.
    const Case cases[] = {
        { "swapped", "2026-04-20", "2026-04-02", "🌴", secs(4, 2), secs(4, 20), "🌴" },
        { "one day", "2026-04-05", "2026-04-05", "", secs(4, 5), secs(4, 5), "🏖️" },
        { "a space stays", "2026-11-01", "2026-11-03", " ", secs(11, 1), secs(11, 3), " " },
    };
    for (const Case &c : cases) {
        saved.clear();
        auto s = sheet();
        s->setStart(c.start);
        s->setEnd(c.end);
        s->setEmoji(c.emoji);
        s->save();
        ASSERT_EQ(saved.size(), 1) << c.name;
        EXPECT_EQ(saved[0].startMillis, c.startSecs) << c.name;
        EXPECT_EQ(saved[0].endMillis, c.endSecs) << c.name;
        EXPECT_EQ(saved[0].emoji, c.stored) << c.name;
    }

    auto typed = sheet();
    // The preset index follows the text by exact match: the seventh preset typed out gives 6, and
    // one trailing space gives -1. Picking a preset then replaces the text.
    typed->setEmoji(QStringLiteral("⛰️"));
    EXPECT_EQ(typed->presetIndex(), 6);
    typed->setEmoji(QStringLiteral("⛰️ "));
    EXPECT_EQ(typed->presetIndex(), -1);
    typed->pickPreset(7);
    EXPECT_EQ(typed->emoji(), QStringLiteral("🎿"));
}

INSTANTIATE_TEST_SUITE_P(Zones, WorkTasksTest, ::testing::ValuesIn(testZones()), ZoneName());
INSTANTIATE_TEST_SUITE_P(Zones, WorkVacationSheetTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
