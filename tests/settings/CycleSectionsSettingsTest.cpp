/*
 * Exercises the model behind the cycle settings together with a store, the settings and a
 * notification service, repeated in several time zones. Setting an anchor writes the settings and
 * replaces the period marks in the store, while the lengths and the contraception choices go to
 * the settings. Reminders are rebuilt by the service afterwards, so tests that look at them wait
 * for a run count first. Those counts add up within a test, which makes the order of calls matter.
 */
#include "model/ContextEntry.h"
#include "model/settings/CycleSettings.h"
#include "notifications/LocalNotificationService.h"
#include "notifications/NotificationCenter.h"
#include "settings/CycleSectionsModel.h"
#include "support/ScreenWorld.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

/// The cycle sections at 14:00 on 10 March 2025, in each test zone.
class CycleSections : public StoreFixture {
protected:
    CycleSections() : StoreFixture(2025, 3, 10, 14)
    {
        center.setAuthorization(NotificationAuthorization::authorized);
        settings.setNotificationRemover(&service);
    }

    /// The first day the cycle reminder is set for, once the reminders were rebuilt `runs` times.
    [[nodiscard]] QString firstCycleReminderAfter(int runs) const
    {
        // The rebuild may finish after the setter has returned, so the count is polled for up to
        // two seconds. A timeout gives a text that equals no date, and the failed comparison then
        // names the cause.
        if (!QTest::qWaitFor([&] { return service.runCount() >= runs; }, 2000))
            return QStringLiteral("not rescheduled");
        QStringList ids;
        for (const NotificationRequest &r : center.pendingRequests())
            if (r.identifier.startsWith(QStringLiteral("tarvelo-cycle-")))
                ids << r.identifier.mid(14);
        // The prefix cut off above has 14 characters and leaves a date as yyyy-MM-dd, so sorting
        // as text puts the earliest day first. With nothing pending the result is an empty string.
        ids.sort();
        return ids.value(0);
    }

    // Declared first because the centre's file lies in it: members are destroyed in reverse order,
    // so the directory goes last. The service takes the centre's address and the model takes both,
    // so they need this order too.
    QTemporaryDir noteDir;
    NotificationCenter center { QDir(noteDir.path()).filePath(QStringLiteral("notes.json")), clock,
                                [this] { return cal; } };
    LocalNotificationService service { &center, &settings };
    CycleSectionsModel model { screenEnvironment(*this), &service, &center };

    // Puts a cycle entry straight into the store, past the model. Tests compare the returned
    // pointer with what the store fetches later.
    ContextEntry *mark(const char *kind, const char *value, QDateTime date, const QString &note = {})
    {
        return store->insert(ContextEntry::create({ .contextRaw = QStringLiteral("cycle"), .date = std::move(date),
                                                    .kind = QString::fromLatin1(kind),
                                                    .value = QString::fromLatin1(value), .note = note },
                                                  now()));
    }
    /// The local days of the live cycle entries of a kind, "d.MM", in store order.
    [[nodiscard]] QStringList days(const char *kind) const
    {
        QStringList out;
        for (const ContextEntry *e : store->fetch<ContextEntry>())
            if (!e->isDeleted() && e->contextRaw() == QStringLiteral("cycle") && e->kind() == QLatin1String(kind))
                out << cal.dateOf(e->date()).toString(u"d.MM");
        return out;
    }
};

TEST_P(CycleSections, WithoutAnAnchorThePickerShowsTodayAndNothingIsWritten)
{
    EXPECT_EQ(model.anchorIso(), QStringLiteral("2025-03-10"));
    model.recompute();
    EXPECT_FALSE(settings.cycle().cyclePeriodStart().has_value());
    EXPECT_TRUE(store->fetch<ContextEntry>().empty());
    EXPECT_EQ(push.requests, 0);
}

TEST_P(CycleSections, TheAnchorAndTheLengthsRescheduleTheCycleReminderAtOnce)
{
    model.setAnchor(QStringLiteral("2025-03-01"));
    EXPECT_EQ(firstCycleReminderAfter(1), QStringLiteral("2025-03-29")); // 28 days on
    // 35 days from 1 March is 5 April; once the anchor moves to 9 March below, it is 13 April.
    model.setCycleLength(35);
    EXPECT_EQ(firstCycleReminderAfter(2), QStringLiteral("2025-04-05"));
    model.setAnchor(QStringLiteral("2025-03-09"));
    EXPECT_EQ(firstCycleReminderAfter(3), QStringLiteral("2025-04-13"));
    // The period length does not move the first reminder, but it still counts as a change and
    // causes a fourth run.
    model.setPeriodLength(7);
    EXPECT_EQ(firstCycleReminderAfter(4), QStringLiteral("2025-04-13"));
    // A length the menu does not offer changes and reschedules nothing.
    model.setCycleLength(60);
    // Queued work gets its turn first, so that a rebuild caused by the refused length would show
    // in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(service.runCount(), 4);
    EXPECT_EQ(settings.cycle().cycleLengthDays(), 35);
}

TEST_P(CycleSections, ANewAnchorLeavesOneStartMarkOnItsDayAndTheBleedingDays)
{
    // The new anchor has to replace these three starts and leave the bleeding days and the
    // ovulation alone. The marks at 23:30 on 6 March lie half an hour before the anchor's day, so
    // they tell a match by calendar day from one by elapsed hours.
    mark("period", "start", at(2025, 1, 5, 8));
    mark("period", "start", at(2025, 2, 2, 8));
    mark("period", "start", at(2025, 3, 6, 23, 30)); // the evening before: another day
    mark("period_day", "yes", at(2025, 3, 6, 23, 30));
    mark("period_day", "yes", at(2025, 2, 2, 8));
    mark("ovulation", "yes", at(2025, 2, 16, 8));
    QSignalSpy changed(&model, &CycleSectionsModel::changed);

    model.setAnchor(QStringLiteral("2025-03-07"));

    EXPECT_EQ(days("period"), QStringList({ "7.03" }));
    EXPECT_EQ(days("period_day"), QStringList({ "6.03", "2.02" })) << "bleeding marks are neither removed nor written";
    EXPECT_EQ(days("ovulation"), QStringList({ "16.02" }));
    EXPECT_EQ(settings.cycle().cyclePeriodStart(), cal.startOfDay(QDate(2025, 3, 7)));
    EXPECT_EQ(model.anchorIso(), QStringLiteral("2025-03-07"));
    EXPECT_GE(changed.count(), 1);
    EXPECT_GT(push.requests, 0);
}

TEST_P(CycleSections, TheDayOfAnExistingMarkKeepsThatRecordAndClearsItsNote)
{
    // Half past midnight is not the start of the day that the anchor stores, so the mark has to be
    // found by its day.
    ContextEntry *kept = mark("period", "start", at(2025, 2, 2, 0, 30), QStringLiteral("заметка"));
    mark("period", "start", at(2025, 1, 5, 8));

    model.setAnchor(QStringLiteral("2025-02-02"));

    std::vector<ContextEntry *> left;
    for (ContextEntry *e : store->fetch<ContextEntry>())
        if (!e->isDeleted())
            left.push_back(e);
    ASSERT_EQ(left.size(), 1u);
    // The very same object has to survive: the mark of that day is reused, not deleted and created
    // again.
    EXPECT_EQ(left.front(), kept);
    EXPECT_TRUE(kept->note().isEmpty());
    EXPECT_EQ(days("period_day"), QStringList());
    EXPECT_EQ(settings.cycle().cyclePeriodStart(), cal.startOfDay(QDate(2025, 2, 2)));
}

TEST_P(CycleSections, WhatEachMethodShows)
{
    EXPECT_EQ(model.methodOptions(),
              QStringList({ "Не использую", "Таблетки (каждый день)", "Пластырь (раз в неделю)", "Кольцо (на цикл)" }));
    struct Case {
        int method;
        const char *raw;
        bool reminder;
        bool patchDay;
        const char *advice;
    };
    // None comes last, so the loop ends on it and the checks afterwards can tell whether giving up
    // a method drops the time or the patch day.
    const Case cases[] {
        { 1, "pill", true, false, "Отмечай приём в одно и то же время каждый день." },
        { 2, "patch", true, true, "Перед циклом снимай пластырь полностью — не меняй на новый." },
        { 3, "ring", true, false, "Ставь после менструации и извлекай до начала следующей." },
        { 0, "none", false, false, "" },
    };
    model.setReminderTime(8, 30);
    // The options begin with Sunday, so index 4 is Thursday. Stored weekdays count from 1, which
    // makes it 5 in the settings.
    model.choosePatchDay(4);
    for (const Case &c : cases) {
        model.chooseMethod(c.method);
        EXPECT_EQ(settings.cycle().cycleContraceptiveKindRaw(), QString::fromLatin1(c.raw));
        EXPECT_EQ(model.methodIndex(), c.method);
        EXPECT_EQ(model.showsReminder(), c.reminder) << c.raw;
        EXPECT_EQ(model.showsPatchDay(), c.patchDay) << c.raw;
        EXPECT_EQ(model.advice(), QString::fromUtf8(c.advice)) << c.raw;
    }
    // Back to none: the time and the patch day are kept for the next method.
    EXPECT_EQ(settings.cycle().contraceptiveTimeText(), QStringLiteral("08:30"));
    EXPECT_EQ(settings.cycle().cyclePatchWeekday(), 5);

    // A text that names no method shows as none until the user picks one.
    settings.cycle().setCycleContraceptiveKindRaw(QStringLiteral("implant"));
    EXPECT_EQ(model.methodIndex(), 0);
    EXPECT_FALSE(model.showsReminder());
    EXPECT_TRUE(model.advice().isEmpty());
    EXPECT_EQ(settings.cycle().cycleContraceptiveKindRaw(), QStringLiteral("implant"));
}

TEST_P(CycleSections, PatchDayAndReminderTime)
{
    EXPECT_EQ(model.weekdayOptions(), QStringList({ "Воскресенье", "Понедельник", "Вторник", "Среда", "Четверг",
                                                    "Пятница", "Суббота" }));
    EXPECT_EQ(model.patchDayIndex(), 1) << "Monday by default";
    model.choosePatchDay(0);
    EXPECT_EQ(settings.cycle().cyclePatchWeekday(), 1) << "Sunday is the calendar's weekday 1";
    // Weekday 9 would be index 8 in a list of seven, so the picker shows no choice and not a row
    // that does not exist.
    settings.cycle().setCyclePatchWeekday(9);
    EXPECT_EQ(model.patchDayIndex(), -1);

    EXPECT_EQ(std::pair(model.reminderHour(), model.reminderMinute()), std::pair(21, 0));
    model.setReminderTime(7, 45);
    EXPECT_EQ(std::pair(model.reminderHour(), model.reminderMinute()), std::pair(7, 45));
    model.setReminderTime(24, 0);
    EXPECT_EQ(settings.cycle().contraceptiveTimeText(), QStringLiteral("07:45")) << "no such time is stored";
    // A stored time beyond the clock rolls over as a calendar's time of day does.
    settings.cycle().setCycleContraceptiveHour(25);
    settings.cycle().setCycleContraceptiveMinute(70);
    // 25 hours and 70 minutes make 26:10, which is 02:10 on the next day.
    EXPECT_EQ(std::pair(model.reminderHour(), model.reminderMinute()), std::pair(2, 10));
}

TEST_P(CycleSections, AverageLengthsStayInTheirMenusRanges)
{
    struct Case {
        // Pointers to members let one loop serve both lengths. The getter's type has to match
        // exactly, its reference result included.
        void (CycleSectionsModel::*set)(int);
        const int &(CycleSettings::*stored)() const;
        int low;
        int high;
    };
    const Case cases[] {
        { &CycleSectionsModel::setCycleLength, &CycleSettings::cycleLengthDays, 21, 45 },
        { &CycleSectionsModel::setPeriodLength, &CycleSettings::cyclePeriodLengthDays, 2, 10 },
    };
    for (const Case &c : cases) {
        for (int days : { c.low, c.high }) {
            (model.*c.set)(days);
            EXPECT_EQ((settings.cycle().*c.stored)(), days);
        }
        (model.*c.set)(c.low - 1);
        (model.*c.set)(c.high + 1);
        // The upper bound was the last value accepted in the loop, so it is what the two values
        // just outside the range must leave stored.
        EXPECT_EQ((settings.cycle().*c.stored)(), c.high);
    }
    EXPECT_EQ(model.cycleLength(), 45);
    EXPECT_EQ(model.periodLength(), 10);
}

// Runs the suite once per test zone, since both the day of a mark and the start of a day depend on
// the zone.
INSTANTIATE_TEST_SUITE_P(Zones, CycleSections, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
