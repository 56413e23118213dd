/*
 * Checks, for seven context and settings sheets in the light and dark schemes, that a tap outside
 * dismisses an untouched sheet but not an edited one. A table row supplies two callables: one
 * shows the starting screen, the other taps through to the sheet. The single parameterised test
 * runs both against its own harness, calling the opener twice because the first sheet has been
 * closed by then. Rows therefore differ only in navigation, names and the field typed into, while
 * the expected behaviour stays in one place.
 */
#include "contexts/common/ContextFrame.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"
#include "model/settings/WorkSettings.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/theme/Theme.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <tuple>

namespace tarvelo::test {
namespace {

/// A context or settings sheet that edits something, how a user opens it and a field to type in.
struct EditedSheet {
    // Appears in failure messages and in the rendered image's name, so two rows with the same name
    // would be indistinguishable there.
    const char *name;
    const char *sheet;
    // Typing here has to count as a change to the sheet, otherwise the second outside tap would
    // bring up no question.
    const char *field;
    /// Shows the screen the sheet opens from; the frame is kept for a context view.
    std::function<QQuickItem *(ScreenHarness &, std::unique_ptr<ContextFrame> &)> show;
    /// Taps what opens the sheet on that screen.
    std::function<void(ScreenHarness &)> open;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing parameter
// would be printed as raw bytes.
void PrintTo(const EditedSheet &c, std::ostream *os)
{
    *os << c.name;
}

// Returns a closure that does its work only when the test calls it, so filling the static table
// builds no frame. The two pointers are captured as they are, not copied as text, so callers must
// pass strings that live as long as the closure, such as literals. The tab must be a raw value
// that appTabFromRaw knows, since its result is dereferenced unchecked.
std::function<QQuickItem *(ScreenHarness &, std::unique_ptr<ContextFrame> &)> contextView(AppContextID context,
                                                                                        const char *file,
                                                                                        const char *tab)
{
    return [=](ScreenHarness &harness, std::unique_ptr<ContextFrame> &frame) {
        // The caller's pointer owns the frame, which keeps it alive after this closure returns,
        // while the screen is being used.
        frame = std::make_unique<ContextFrame>(context, *appTabFromRaw(QString::fromLatin1(tab)), Clock::system());
        return harness.showOnFrame(QString::fromLatin1(file), tab, frame.get());
    };
}

/// Taps the items named, one after another, each once it shows.
void tapInTurn(ScreenHarness &harness, const QStringList &names)
{
    for (const QString &name : names) {
        // A failed ASSERT leaves only this function, so the remaining names are skipped but the
        // caller carries on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return harness.named(name) != nullptr; })) << name.toStdString();
        harness.tap(harness.named(name));
        harness.settle();
    }
}

void tapToday(ScreenHarness &harness)
{
    // The item name ends in the ISO date, so 9 March 2025 gives "day-2025-03-09". It is computed
    // at each tap from the same system clock the frame receives.
    tapInTurn(harness, { QStringLiteral("day-") + Calendar::system().dateOf(Clock::system().now()).toString(Qt::ISODate) });
}

/// The settings of a context's calendar, reached from the settings tab.
std::function<QQuickItem *(ScreenHarness &, std::unique_ptr<ContextFrame> &)> calendarSettings(const char *context)
{
    // The frame parameter goes unused here, so the caller's pointer stays empty for settings rows.
    return [=](ScreenHarness &harness, std::unique_ptr<ContextFrame> &) {
        QQuickItem *root = harness.show(QStringLiteral("Settings/SettingsView.qml"));
        if (root) {
            harness.settle();
            tapInTurn(harness, { QStringLiteral("settingsLink"), QStringLiteral("link-CalendarsListSettingsView.qml"),
                                 QStringLiteral("calendar-") + QString::fromLatin1(context) });
        }
        // Still non-null when one of the taps above failed, so the return value alone doesn't
        // prove the calendar's page was reached.
        return root;
    };
}

const EditedSheet editedSheets[] = {
    { "WorkShiftDay", "workShiftDaySheet", "shiftNote",
      contextView(AppContextID::work, "Contexts/Work/WorkContextView.qml", "calendar"), tapToday },
    { "WorkVacation", "workVacationSheet", "vacationEmoji",
      contextView(AppContextID::work, "Contexts/Work/WorkContextView.qml", "home"),
      [](ScreenHarness &harness) { tapInTurn(harness, { QStringLiteral("addVacation") }); } },
    { "CycleDay", "cycleDaySheet", "cycleNoteField",
      contextView(AppContextID::cycle, "Contexts/Cycle/CycleContextView.qml", "calendar"), tapToday },
    { "IntimateDay", "intimateDaySheet", "intimateNote",
      contextView(AppContextID::intimate, "Contexts/Cycle/IntimateContextView.qml", "calendar"), tapToday },
    { "MoodDay", "moodDaySheet", "dayMomentNote",
      contextView(AppContextID::mood, "Contexts/Mood/MoodContextView.qml", "calendar"), tapToday },
    { "WorkJobEditor", "workJobSheet", "jobName", calendarSettings("work"),
      [](ScreenHarness &harness) {
          // The id is read when the sheet is opened, because the harness and its settings don't
          // exist when the table is built. The job list must not be empty, as first() requires an
          // element.
          tapInTurn(harness, { QStringLiteral("job-") + harness.settings().work().workJobs().first().id });
      } },
    { "IntimateTypeEditor", "intimateTypeSheet", "intimateTypeName", calendarSettings("intimate"),
      [](ScreenHarness &harness) {
          // The inner lookup finds the type's own item, and the outer one looks for the edit
          // button starting from it.
          harness.tap(harness.named(harness.named(QStringLiteral("intimateType-solo")), QStringLiteral("editType")));
      } },
};

class EditedSheetOutside : public ::testing::TestWithParam<std::tuple<EditedSheet, ColorSchemeOption>> {
protected:
    // The shared theme outlives a single test, so a dark case would otherwise leave its setting to
    // whichever test runs next.
    void TearDown() override { Theme::shared()->setDark(false); }
};

// A press above the sheet closes it at once while nothing was changed; once a field is typed
// in, it asks "Отменить изменения?" first, and only "Отменить изменения" closes it.
TEST_P(EditedSheetOutside, ClosesUnchangedAndAsksFirstWhenChanged)
{
    const auto &[c, scheme] = GetParam();
    const QString sheet = QString::fromLatin1(c.sheet);
    // Only 4 units below the top edge, so a sheet must leave that strip uncovered for the tap to
    // land outside it.
    const QPoint aboveTheSheet(195, 4);
    ScreenHarness harness;
    harness.useScheme(scheme);
    std::unique_ptr<ContextFrame> frame;
    QQuickItem *root = c.show(harness, frame);
    ASSERT_NE(root, nullptr) << harness.warningText();
    // Catches a failed tap inside the show callable, which can't end this test by itself.
    ASSERT_FALSE(HasFatalFailure());
    harness.settle();

    c.open(harness);
    ASSERT_TRUE(harness.waitForSheet(sheet, true)) << c.name;
    harness.tapAt(aboveTheSheet);
    ASSERT_TRUE(harness.waitForSheet(sheet, false)) << "an unchanged sheet closes at once";

    // Reopens from the same screen, so an opener must work again after its sheet has closed.
    c.open(harness);
    ASSERT_TRUE(harness.waitForSheet(sheet, true)) << c.name;
    harness.typeInto(QString::fromLatin1(c.field), QStringLiteral("Черновик"));
    harness.tapAt(aboveTheSheet);
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.textItem(QStringLiteral("Отменить изменения?")) != nullptr; }))
        << c.name;
    harness.render(QStringLiteral("sheet-discard-") + QString::fromLatin1(c.name) + QLatin1Char('-') + rawValue(scheme));
    // Checked after the question appears, since a sheet that closed while asking would already
    // have lost the draft.
    EXPECT_TRUE(harness.waitForSheet(sheet, true)) << "the question keeps the sheet";
    // The button's text is the question without its question mark, so the two strings are easy to
    // mix up when editing.
    harness.tapText(QStringLiteral("Отменить изменения"));
    EXPECT_TRUE(harness.waitForSheet(sheet, false));
    endTurn();
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
}

// Combine pairs each of the 7 rows with both schemes, giving 14 cases; a new table row adds two
// without changes here.
INSTANTIATE_TEST_SUITE_P(Sheets, EditedSheetOutside,
                         ::testing::Combine(::testing::ValuesIn(editedSheets),
                                            ::testing::Values(ColorSchemeOption::light, ColorSchemeOption::dark)),
                         caseAndSchemeName);

} // namespace
} // namespace tarvelo::test
