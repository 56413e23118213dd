// Another program writes the settings file over the app's in place with fewer jobs, and the
// app reads it again at its next write: the work screen goes on with the jobs the file holds,
// and no shift mark is saved to a job that is gone.

#include "WorkFixture.h"

#include "contexts/common/ContextFrame.h"
#include "contexts/work/WorkScreenRules.h"
#include "contexts/work/WorkShiftDaySheetModel.h"
#include "contexts/work/WorkViewModel.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"
#include "model/settings/WorkSettings.h"
#include "platform/Defaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace tarvelo::test {
namespace {

constexpr int nightKind = 1; // «Ночная» in the sheet's kinds

class WorkSettingsRereadTest : public WorkScreenFixture {
protected:
    WorkSettingsRereadTest()
    {
        for (int i = 1; i <= 100; ++i) {
            WorkJob numbered = job;
            numbered.id = QStringLiteral("W%1").arg(i);
            numbered.name = QStringLiteral("Работа %1").arg(i);
            hundred.append(numbered);
        }
        settings.work().setWorkJobs(hundred);
        settings.work().setActiveWorkJobId(QStringLiteral("W1"));
    }

    WorkViewModel &screen(AppTab tab)
    {
        vm.reset();
        frame = std::make_unique<ContextFrame>(AppContextID::work, tab, clock);
        vm = std::make_unique<WorkViewModel>(env(), tab, frame.get());
        return *vm;
    }

    /// Another program writes `bytes` over the app's settings file in place.
    void writtenInPlace(const QByteArray &bytes)
    {
        QFile file(defaults.filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    /// Another program writes a settings file of the first five jobs, "W2" active, over the
    /// app's in place.
    void fiveJobsWrittenInPlace()
    {
        QTemporaryDir other;
        ASSERT_TRUE(other.isValid());
        const QString otherPath = other.filePath(QStringLiteral("defaults.json"));
        {
            Defaults otherDefaults(otherPath);
            AppSettingsStore otherSettings(otherDefaults, clock, cal);
            otherSettings.work().setWorkJobs(hundred.first(5));
            otherSettings.work().setActiveWorkJobId(QStringLiteral("W2"));
        }
        QFile written(otherPath);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        writtenInPlace(written.readAll());
    }

    /// The app changes a setting of its own: its write finds the file changed and reads it again.
    void appWritesASetting(qsizetype jobsThen = 5)
    {
        settings.look().setHapticsEnabled(!settings.look().hapticsEnabled());
        ASSERT_TRUE(defaults.flush());
        QCoreApplication::processEvents();
        ASSERT_EQ(settings.work().workJobs().size(), jobsThen);
    }

    [[nodiscard]] std::optional<QString> markValue(const QString &jobId, const QDateTime &day) const
    {
        const std::optional<WorkShiftDayMark> mark = WorkScreen::markOn(entries(), jobId, day, cal);
        return mark ? std::optional(mark->value) : std::nullopt;
    }

    QList<WorkJob> hundred;
    std::unique_ptr<ContextFrame> frame;
    std::unique_ptr<WorkViewModel> vm;
};

// "Работа 100" picked, the file read again: the screen shows the file's five jobs and its
// active one, whose month it fills; a night shift marked from the day sheet is that job's, and
// a start over the same files shows it.
TEST_P(WorkSettingsRereadTest, TheScreenGoesOnWithTheJobsTheFileHolds)
{
    WorkViewModel &s = screen(AppTab::calendar);
    s.selectJob(99);
    ASSERT_EQ(s.currentJob()->id, QStringLiteral("W100"));
    ASSERT_TRUE(defaults.flush());
    ASSERT_NO_FATAL_FAILURE(fiveJobsWrittenInPlace());
    ASSERT_NO_FATAL_FAILURE(appWritesASetting());

    EXPECT_EQ(s.jobNames().size(), 5);
    ASSERT_NE(s.currentJob(), nullptr);
    EXPECT_EQ(s.currentJob()->id, QStringLiteral("W2"));
    EXPECT_EQ(s.jobIndex(), 1);
    EXPECT_GT(WorkScreen::jobMarksBetween(*store, s.currentJob(), at(3, 1).toMSecsSinceEpoch(),
                                          at(4, 1).toMSecsSinceEpoch())
                  .size(),
              0u)
        << "the month of the job now shown is filled";

    const QDateTime day = at(3, 11);
    s.openDay(day);
    WorkShiftDaySheetModel *sheet = s.daySheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->selectedJobId(), QStringLiteral("W2"));
    EXPECT_EQ(sheet->jobNames().size(), 5);
    sheet->selectKind(nightKind);
    sheet->save();
    EXPECT_EQ(markValue(QStringLiteral("W2"), day), QStringLiteral("night"));
    EXPECT_NE(markValue(QStringLiteral("W100"), day), QStringLiteral("night"));

    // Another tab, built afresh, reads the same.
    WorkViewModel &home = screen(AppTab::home);
    EXPECT_EQ(home.jobNames().size(), 5);
    EXPECT_EQ(home.currentJob()->id, QStringLiteral("W2"));

    // A start over the same files.
    vm.reset();
    Defaults restartedDefaults(defaults.filePath());
    AppSettingsStore restartedSettings(restartedDefaults, clock, cal);
    ScreenEnvironment e = env();
    e.settings = &restartedSettings;
    ContextFrame restartedFrame(AppContextID::work, AppTab::calendar, clock);
    WorkViewModel restarted(e, AppTab::calendar, &restartedFrame);
    EXPECT_EQ(restarted.jobNames().size(), 5);
    restarted.openDay(day);
    ASSERT_NE(restarted.daySheet(), nullptr);
    EXPECT_EQ(restarted.daySheet()->selectedJobId(), QStringLiteral("W2"));
    EXPECT_EQ(restarted.daySheet()->kind(), WorkShiftKind::night);
    EXPECT_TRUE(restarted.daySheet()->showsClear());
}

// A day sheet of "Работа 100" open as the file is read again saves nothing to that job.
TEST_P(WorkSettingsRereadTest, ASheetOfAJobThatWentSavesNoMark)
{
    WorkViewModel &s = screen(AppTab::calendar);
    s.selectJob(99);
    ASSERT_TRUE(defaults.flush());
    const QDateTime day = at(3, 11);
    s.openDay(day);
    WorkShiftDaySheetModel *sheet = s.daySheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->selectedJobId(), QStringLiteral("W100"));
    const std::optional<QString> before = markValue(QStringLiteral("W100"), day);
    ASSERT_NE(before, QStringLiteral("night"));

    ASSERT_NO_FATAL_FAILURE(fiveJobsWrittenInPlace());
    ASSERT_NO_FATAL_FAILURE(appWritesASetting());
    ASSERT_EQ(s.daySheet(), sheet);
    sheet->selectKind(nightKind);
    sheet->save();
    EXPECT_EQ(markValue(QStringLiteral("W100"), day), before);
}

// A file read again without any setting of the screen's is completed as a start completes it:
// a job of its own, active, written to the file; the tabs as they were; a mark goes to that job.
TEST_P(WorkSettingsRereadTest, AFileWithoutJobsGivesTheDefaultJobAsAStartDoes)
{
    WorkViewModel &s = screen(AppTab::calendar);
    s.selectJob(99);
    ASSERT_TRUE(defaults.flush());
    const auto tabOrders = settings.look().contextTabOrders();
    writtenInPlace(R"({"format":1,"values":{}})");
    ASSERT_NO_FATAL_FAILURE(appWritesASetting(1));

    EXPECT_EQ(settings.look().contextTabOrders(), tabOrders);
    const QString made = settings.work().workJobs().first().id;
    EXPECT_EQ(settings.work().activeWorkJobId(), made);
    ASSERT_NE(s.currentJob(), nullptr);
    EXPECT_EQ(s.currentJob()->id, made);
    const QDateTime day = at(3, 11);
    s.openDay(day);
    ASSERT_NE(s.daySheet(), nullptr);
    s.daySheet()->selectKind(nightKind);
    s.daySheet()->save();
    EXPECT_EQ(markValue(made, day), QStringLiteral("night"));

    ASSERT_TRUE(defaults.flush());
    Defaults restartedDefaults(defaults.filePath());
    const AppSettingsStore restartedSettings(restartedDefaults, clock, cal);
    ASSERT_EQ(restartedSettings.work().workJobs().size(), 1);
    EXPECT_EQ(restartedSettings.work().workJobs().first().id, made);
}

INSTANTIATE_TEST_SUITE_P(Zones, WorkSettingsRereadTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
