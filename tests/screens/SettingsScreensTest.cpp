/*
 * Walks the settings tab the way a user does, through named rows, switches, sheets and drag
 * handles, and checks, as each case needs, the stored settings, what the page shows and the
 * collected QML warnings. SettingsScreens wraps one ScreenHarness with the steps the tests share:
 * show() or showInShell() comes first, then open() and back(), which have to pair up because they
 * move one page deeper and one page up. The parameterized tests repeat in light and dark, and
 * their fixture resets the process-wide theme and update service. The SettingsScreensRun tests
 * each play one long session.
 */
#include "model/ContextEntry.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/FinanceSettings.h"
#include "model/settings/LookSettings.h"
#include "model/settings/CycleSettings.h"
#include "model/settings/DatesSettings.h"
#include "model/settings/NotificationSettings.h"
#include "model/settings/WorkSettings.h"
#include "notifications/AppNotifications.h"
#include "notifications/AppUpdateService.h"
#include "notifications/NotificationCenter.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "screens/LayoutCheck.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/theme/Theme.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tarvelo::test {
namespace {

/// An update check that announces a newer build with notes of two lines.
class AnnouncingUpdateService final : public AppUpdateService {
public:
    // Holds from the start, without a check() before it, so the page can show the update as soon
    // as it asks.
    bool hasUpdate() const override { return true; }
    QString updateVersion() const override { return QStringLiteral("1.4"); }
    int updateBuild() const override { return 27; }
    QUrl updateInstallUrl() const override { return QUrl(QStringLiteral("https://example.org/tarvelo")); }
    QString updateReleaseNotes() const override
    {
        return QStringLiteral("Новые настройки календарей.\nИсправлены напоминания о настроении.");
    }
    // Answers at once, inside the call, so the callback has already run when check() returns; an
    // empty callback is allowed. The count is what the tests read to see when the page asks.
    void check(std::function<void()> done) override
    {
        ++checks;
        if (done)
            done();
    }
    int checks = 0;
};

/// The settings tab and every screen it opens, as a user walks through them.
class SettingsScreens {
public:
    ScreenHarness harness;
    // Null until show() or showInShell() has run; the two are alternatives, and a later call
    // replaces the value.
    QQuickItem *root = nullptr;

    // Must come before open(), back() or drag(). An ASSERT inside a helper returns from the helper
    // alone, so callers follow this with ASSERT_FALSE(HasFatalFailure()) to stop the test as well.
    void show()
    {
        root = harness.show(QStringLiteral("Settings/SettingsView.qml"));
        ASSERT_NE(root, nullptr) << harness.warningText();
        // Waits for the window to be exposed, since the taps that follow are sent to it as mouse
        // events.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
        harness.settle();
    }
    /// The settings tab inside the shell, under its context swipe, as the app shows it.
    void showInShell()
    {
        root = harness.show(QStringLiteral("App/RootView.qml"));
        ASSERT_NE(root, nullptr) << harness.warningText();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
        ScreenHarness::objectProperty(ScreenHarness::objectProperty(root, "content"), "model")
            ->setProperty("selectedTab", QStringLiteral("settings"));
        harness.settle();
    }
    /// Taps the row named `name`, once it shows.
    void open(const QString &name) const
    {
        // named() returns null while the row is hidden or not yet loaded, so the wait covers a
        // page that is still coming up. After the default five seconds it fails and prints the
        // name.
        ASSERT_TRUE(QTest::qWaitFor([&] { return harness.named(name) != nullptr; })) << name.toStdString();
        harness.tap(harness.named(name));
        harness.settle();
    }
    // Goes up one page. The button is kept from inside the wait, so the one tapped is the one that
    // ended it.
    void back() const
    {
        QQuickItem *button = nullptr;
        // The back button of the page on top: the only one visible.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (button = harness.named(QStringLiteral("backButton"))) != nullptr; }));
        harness.tap(button);
        harness.settle();
    }
    // Looks for a visible text that matches exactly: a longer one that merely contains `text` does
    // not count.
    [[nodiscard]] bool shows(const QString &text) const { return harness.textItem(text) != nullptr; }
    /// Waits for the sheet, renders it and closes it with "Отмена".
    void renderSheet(const char *sheet, const QString &name)
    {
        // Waiting at the end until the sheet is gone keeps the caller's next tap from landing on
        // it. Callers check HasFatalFailure(), since an ASSERT here ends just this method.
        ASSERT_TRUE(harness.waitForSheet(QString::fromLatin1(sheet), true)) << sheet;
        harness.render(name);
        harness.tap(harness.named(QStringLiteral("sheetCancel")));
        ASSERT_TRUE(harness.waitForSheet(QString::fromLatin1(sheet), false)) << sheet;
    }
    /// Drags the row's handle by `rows` rows (negative: up), in steps of a few points as a
    /// finger or mouse does; `held` runs before the finger lifts, with the distance moved.
    void drag(QQuickItem *handle, int rows, const std::function<void(int moved)> &held = {}) const
    {
        ASSERT_NE(handle, nullptr);
        (void)harness.window()->grabWindow();
        // Scroll first, measure second: the scroll can move the handle, and a start point taken
        // earlier would then press beside it.
        harness.scrollIntoView(handle);
        const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        QTest::mousePress(harness.window(), Qt::LeftButton, {}, start);
        // A row counts as 44 points. Three rows make 132 points in 33 steps of 4, seven rows up
        // make -308 in 77 steps, and zero rows would still take the minimum of 10 steps.
        const int distance = rows * 44;
        const int steps = std::max(10, std::abs(distance) / 4);
        for (int step = 1; step <= steps; ++step) {
            // Each position is computed from the start, not from the step before, so integer
            // division adds up no error and the last step lands exactly on `distance`.
            QTest::mouseMove(harness.window(), start + QPoint(0, distance * step / steps));
            QTest::qWait(2);
        }
        // Runs with the button still down, the moment when the row's live drag offset can be
        // compared with the distance moved.
        if (held)
            held(distance);
        QTest::mouseRelease(harness.window(), Qt::LeftButton, {}, start + QPoint(0, distance));
        harness.settle();
    }
    /// The keys of the order screen's rows, top to bottom as drawn.
    [[nodiscard]] QStringList orderShown() const
    {
        QList<QQuickItem *> rows;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            // A hidden item cuts off its whole subtree, so rows on pages that are not showing are
            // left out.
            if (!item->isVisible())
                return;
            if (item->objectName().startsWith(QStringLiteral("orderRow-")))
                rows << item;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(harness.window()->contentItem());
        // Sorted by position on screen, because the order of child items need not follow the order
        // drawn once rows have moved.
        std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        QStringList keys;
        // Strips the prefix from the object name: orderRow-milestones yields milestones.
        for (QQuickItem *row : rows)
            keys << row->objectName().mid(QStringLiteral("orderRow-").size());
        return keys;
    }
};

// Runs its tests once per colour scheme. The cleaning up sits in the teardown because that also
// runs when an ASSERT has cut a test short.
class SettingsScreensInScheme : public ::testing::TestWithParam<ColorSchemeOption> {
protected:
    void TearDown() override
    {
        // Both are shared by the process. A dark theme would carry into the next test, and the
        // update service is a local of the test body that set it, gone by now, so the pointer to
        // it must not stay.
        Theme::shared()->setDark(false);
        AppUpdateService::setShared(nullptr);
    }
};

TEST_P(SettingsScreensInScheme, EveryScreenRendersCleanly)
{
    const QString scheme = rawValue(GetParam());
    SettingsScreens s;
    AnnouncingUpdateService updates;
    // Installed before show(), since the page asks for updates as it appears and must find this
    // service.
    AppUpdateService::setShared(&updates);
    s.harness.settings().look().setColorSchemeOption(GetParam());
    Theme::shared()->setDark(GetParam() == ColorSchemeOption::dark);
    s.harness.settings().look().setActiveContextID(AppContextID::work);
    s.harness.settings().cycle().setCycleContraceptiveKind(CycleContraceptiveKind::patch);
    WorkSettings &work = s.harness.settings().work();
    // Puts a vacation on the first job, so the work calendar has one to draw when its page is
    // rendered.
    work.upsertWorkVacation({ .id = QStringLiteral("v1"), .jobId = work.workJobs().first().id,
                              .startMillis = 1741132800, .endMillis = 1741737600, .emoji = QStringLiteral("🏖") });
    s.show();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GE(updates.checks, 1) << "the version is checked when the tab appears";
    EXPECT_TRUE(s.shows(QStringLiteral("Профиль")));
    // Composed from updateVersion() and updateBuild() of the service above: 1.4 and 27.
    EXPECT_TRUE(s.shows(QStringLiteral("Доступно обновление 1.4 (27)")));
    EXPECT_TRUE(s.shows(QStringLiteral("Новые настройки календарей.\nИсправлены напоминания о настроении.")));
    s.harness.render(QStringLiteral("settings-root-update-") + scheme);

    s.open(QStringLiteral("settingsLink"));
    EXPECT_TRUE(s.shows(QStringLiteral("О приложении")));
    s.harness.render(QStringLiteral("settings-app-") + scheme);
    // Counted after leaving the root page; the end of the test compares with it once the root is
    // showing again.
    const int checksBefore = updates.checks;

    // Pages that need nothing but open, render and back. The first value is the link's object
    // name, the second becomes part of the PNG name.
    const QList<std::pair<QString, QString>> pages {
        { QStringLiteral("link-AboutSettingsView.qml"), QStringLiteral("about") },
        { QStringLiteral("link-NotificationsSettingsView.qml"), QStringLiteral("notifications") },
        { QStringLiteral("link-DesignSettingsView.qml"), QStringLiteral("design") },
    };
    for (const auto &[link, name] : pages) {
        s.open(link);
        s.harness.render(QStringLiteral("settings-") + name + QLatin1Char('-') + scheme);
        s.back();
    }

    s.open(QStringLiteral("link-InterfaceSettingsView.qml"));
    s.harness.render(QStringLiteral("settings-interface-") + scheme);
    // The picture holds only what is in the window, so the lower end of the page needs a scroll
    // and a render of its own.
    s.harness.scrollIntoView(s.harness.named(QStringLiteral("resetPlanOrder")));
    s.harness.render(QStringLiteral("settings-interface-resets-") + scheme);
    for (const QString &order : { QStringLiteral("contextOrder"), QStringLiteral("tabOrder"), QStringLiteral("planOrder") }) {
        s.open(QStringLiteral("link-") + order);
        s.harness.render(QStringLiteral("settings-") + order + QLatin1Char('-') + scheme);
        // The trailing button switches the page to editing, so each order page is pictured in both
        // states.
        s.harness.tap(s.harness.named(QStringLiteral("trailingButton")));
        s.harness.render(QStringLiteral("settings-") + order + QStringLiteral("-editing-") + scheme);
        s.back();
    }
    s.back();

    s.open(QStringLiteral("link-CalendarsListSettingsView.qml"));
    s.harness.render(QStringLiteral("settings-calendars-") + scheme);
    // Each pass starts and ends on the list of calendars. A step that opens a page or sheet must
    // close it again, or the back() at the end of the pass leaves the wrong page.
    for (AppContextID context : allAppContexts) {
        s.open(QStringLiteral("calendar-") + rawValue(context));
        s.harness.render(QStringLiteral("settings-calendar-") + rawValue(context) + QLatin1Char('-') + scheme);
        if (context == AppContextID::finance || context == AppContextID::mood) {
            s.harness.scrollIntoView(s.harness.named(QStringLiteral("link-tabs")));
            s.harness.render(QStringLiteral("settings-calendar-") + rawValue(context) + QStringLiteral("-end-") + scheme);
        }
        if (context == AppContextID::cycle) {
            // The patch shows every row of "Контрацепция".
            s.harness.scrollIntoView(s.harness.named(QStringLiteral("link-tabs")));
            EXPECT_TRUE(s.shows(QStringLiteral("День смены пластыря")));
            s.harness.render(QStringLiteral("settings-calendar-cycle-contraception-") + scheme);
            QQuickItem *anchor = s.harness.named(QStringLiteral("cycleAnchor"));
            // The button is looked up below the anchor row, so a date button elsewhere on the page
            // cannot be hit instead.
            s.harness.tap(s.harness.named(anchor, QStringLiteral("dateButton")));
            // Fetched with findChild() as a plain QObject: named() returns visible items only, and
            // the test reads just the picker's properties.
            QObject *picker = anchor->findChild<QObject *>(QStringLiteral("datePicker"));
            ASSERT_NE(picker, nullptr);
            EXPECT_TRUE(QTest::qWaitFor([&] { return picker->property("opened").toBool(); }));
            s.harness.render(QStringLiteral("settings-calendar-cycle-anchor-") + scheme);
            s.harness.tapAt(QPoint(195, 30)); // beside the picker: nothing picked
            EXPECT_TRUE(QTest::qWaitFor([&] { return !picker->property("visible").toBool(); }));
            // This test has set no anchor, so closing the picker without a choice must leave the
            // optional empty.
            EXPECT_FALSE(s.harness.settings().cycle().cyclePeriodStart().has_value());
        }
        if (context == AppContextID::work) {
            EXPECT_TRUE(s.shows(QStringLiteral("Отпуска")));
            s.harness.render(QStringLiteral("settings-calendar-work-vacations-") + scheme);
            // The row is found by the job's stored id, so it does not matter what the fixture
            // calls the job.
            s.open(QStringLiteral("job-") + work.workJobs().first().id);
            s.renderSheet("workJobSheet", QStringLiteral("settings-job-editor-") + scheme);
            ASSERT_FALSE(HasFatalFailure());
        }
        if (context == AppContextID::intimate) {
            // Two lookups, one inside the other: the type's row, then the edit button within it,
            // so the button of another type is not hit.
            s.harness.tap(s.harness.named(s.harness.named(QStringLiteral("intimateType-solo")), QStringLiteral("editType")));
            s.renderSheet("intimateTypeSheet", QStringLiteral("settings-type-editor-") + scheme);
            ASSERT_FALSE(HasFatalFailure());
        }
        if (context == AppContextID::notes || context == AppContextID::intimate) {
            s.harness.scrollIntoView(s.harness.named(QStringLiteral("link-tabs")));
            s.harness.render(QStringLiteral("settings-calendar-") + rawValue(context) + QStringLiteral("-end-") + scheme);
        }
        if (context == AppContextID::milestones) {
            s.open(QStringLiteral("link-tabs"));
            EXPECT_TRUE(s.shows(QStringLiteral("Вкладки · Даты")));
            s.harness.render(QStringLiteral("settings-tabs-milestones-") + scheme);
            s.back();
        }
        s.back();
    }
    // Two pages up: from the list of calendars to the settings page, then to the root, where the
    // version is checked anew.
    s.back();
    s.back();
    EXPECT_TRUE(s.shows(QStringLiteral("Профиль")));
    EXPECT_GT(updates.checks, checksBefore) << "coming back to the root checks again";
    EXPECT_TRUE(s.harness.warnings().isEmpty()) << s.harness.warningText();
}

INSTANTIATE_TEST_SUITE_P(Schemes, SettingsScreensInScheme,
                         ::testing::Values(ColorSchemeOption::light, ColorSchemeOption::dark),
                         [](const ::testing::TestParamInfo<ColorSchemeOption> &info) {
                             // The raw value becomes the test name without any replacement, so it
                             // has to consist of characters GoogleTest accepts there.
                             return rawValue(info.param).toStdString();
                         });

// The patch's change day shows the stored day before the chevron, inside the card, and opens
// on a tap anywhere on its row; the day chosen shows there and again when the page is opened
// anew. The forecast anchor's long title stands whole on one line above its day.
TEST_P(SettingsScreensInScheme, ThePatchDayShowsItsDayAndTheWholeRowOpensIt)
{
    const QString scheme = rawValue(GetParam());
    SettingsScreens s;
    s.harness.settings().look().setColorSchemeOption(GetParam());
    Theme::shared()->setDark(GetParam() == ColorSchemeOption::dark);
    // A reference to the live settings, so the read after the menu choice sees what the page has
    // stored.
    CycleSettings &cycle = s.harness.settings().cycle();
    cycle.setCycleContraceptiveKind(CycleContraceptiveKind::patch);
    // Days count from Sunday as 1, which makes Wednesday 4 and Friday, chosen further down, 6.
    cycle.setCyclePatchWeekday(4); // Wednesday
    s.show();
    ASSERT_FALSE(HasFatalFailure());
    s.open(QStringLiteral("settingsLink"));
    s.open(QStringLiteral("link-CalendarsListSettingsView.qml"));
    s.open(QStringLiteral("calendar-cycle"));

    QQuickItem *anchorTitle = s.harness.textItem(QStringLiteral("Якорь прогноза (последнее начало)"));
    ASSERT_NE(anchorTitle, nullptr);
    // A title that wraps would report two lines and one that is cut short would be truncated, so
    // it takes both checks to prove it whole on one line.
    EXPECT_EQ(anchorTitle->property("lineCount").toInt(), 1);
    EXPECT_FALSE(anchorTitle->property("truncated").toBool());

    // Returns an AssertionResult instead of a bool, so that a failed expectation says which
    // condition broke. Both items are looked up on each call, since leaving and reopening the page
    // may make earlier pointers stale.
    const auto dayShows = [&](const QString &day) {
        QQuickItem *picker = s.harness.named(QStringLiteral("patchDay"));
        QQuickItem *value = s.harness.textItem(day);
        if (!value || !picker)
            return testing::AssertionFailure() << day.toStdString() << " is not shown";
        const QRectF shown = value->mapRectToScene(value->boundingRect());
        const QRectF row = picker->mapRectToScene(QRectF(0, 0, picker->width(), picker->height()));
        // Half a pixel of tolerance absorbs rounding: with an implicit width of 60, a width of
        // 59.6 passes and 59.4 counts as cut.
        if (value->width() < value->implicitWidth() - 0.5 || value->property("truncated").toBool())
            return testing::AssertionFailure() << day.toStdString() << " is " << value->width() << " px of "
                                               << value->implicitWidth();
        if (!row.contains(shown))
            return testing::AssertionFailure() << day.toStdString() << " runs out of its row";
        return testing::AssertionSuccess();
    };
    s.harness.scrollIntoView(s.harness.named(QStringLiteral("patchDay")));
    EXPECT_TRUE(dayShows(QStringLiteral("Среда")));
    s.harness.render(QStringLiteral("settings-patch-day-") + scheme);

    // A tap on the row's title opens the days.
    s.harness.tapText(QStringLiteral("День смены пластыря"));
    // The closed row shows just the chosen day, so Sunday becoming visible means that the list is
    // open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.harness.textItem(QStringLiteral("Воскресенье")) != nullptr; }))
        << "the days did not open";
    s.harness.render(QStringLiteral("settings-patch-day-menu-") + scheme);
    s.harness.tapText(QStringLiteral("Пятница"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cycle.cyclePatchWeekday() == 6; }));
    (void)QTest::qWaitFor([&] { return bool(dayShows(QStringLiteral("Пятница"))); }); // the menu closes
    // The wait above only gives the menu time to close and drops its result; asserting once more
    // makes a failure print its reason.
    EXPECT_TRUE(dayShows(QStringLiteral("Пятница")));
    s.harness.render(QStringLiteral("settings-patch-day-chosen-") + scheme);

    // Leaves and enters the page again, so that the day shown has to come from the stored setting.
    s.back();
    s.open(QStringLiteral("calendar-cycle"));
    s.harness.scrollIntoView(s.harness.named(QStringLiteral("patchDay")));
    EXPECT_TRUE(dayShows(QStringLiteral("Пятница")));
    s.harness.render(QStringLiteral("settings-patch-day-reopened-") + scheme);
    EXPECT_TRUE(s.harness.warnings().isEmpty()) << s.harness.warningText();
}

// On every order screen, inside the shell, a row dragged by its handle follows the finger all
// the way and lands where it is let go: three rows down in one long drag is three places, not
// one (the shell's context swipe took the drag over 36 points in).
// Without the switcher bar above it, the settings tab's title keeps clear of the window's top:
// its letters stand twice the side margin below it (they stood as close to it as to the side).
TEST_P(SettingsScreensInScheme, TheProfileTitleKeepsOffTheWindowTop)
{
    SettingsScreens s;
    s.harness.useScheme(GetParam());
    s.showInShell();
    ASSERT_FALSE(HasFatalFailure());
    // The title is found by its pixels rather than by an item's rectangle, so empty space inside
    // the text item does not count as title.
    const QImage image = s.harness.render(QStringLiteral("settings-profile-title-") + rawValue(GetParam()));
    // The theme's own background is the reference, which lets the same scan work in both schemes.
    const QColor ground = Theme::shared()->screenBackground();
    int firstInk = -1;
    // Goes down row by row and stops at the first pixel whose contrast with the ground exceeds 3,
    // which passes over faint edges of letters. Columns begin at 16, the side margin. If the first
    // 80 rows hold no such pixel, firstInk stays -1 and the check below fails.
    for (int y = 0; y < 80 && firstInk < 0; ++y)
        for (int x = 16; x < 200 && firstInk < 0; ++x)
            if (contrastRatio(image.pixelColor(x, y), ground) > 3)
                firstInk = y;
    // 32 is twice the side margin of 16: letters first met in row 31 fail, in row 32 they pass.
    EXPECT_GE(firstInk, 32) << "the title's letters start " << firstInk << " px below the window's top";
    Theme::shared()->setDark(false);
}

// A row of a settings card takes a tap anywhere on its card (only the row's own rectangle
// did): in the padding at either end, and above the first row and below the last one. A link
// opens its screen (Профиль's "Настройки" too), a switch in a block of switch rows turns.
TEST_P(SettingsScreensInScheme, ARowTakesATapInItsCardsPadding)
{
    SettingsScreens s;
    s.harness.useScheme(GetParam());
    s.show();
    ASSERT_FALSE(HasFatalFailure());
    // "Настройки" on Профиль, the one row of its card: where a finger lands on the card, as a
    // fraction of the card's width and the pixel rows below its top or (negative) above its
    // bottom (0: its first row of pixels, -1: its last).
    struct CardPoint {
        const char *where;
        qreal across;
        int down;
    };
    const CardPoint cardPoints[] = {
        { "left padding", 0.02, 22 },  { "right padding", 0.98, 22 },  { "top edge", 0.5, 0 },
        { "bottom edge", 0.5, -1 },    { "top left corner", 0.04, 2 }, { "bottom right corner", 0.96, -3 },
    };
    for (const CardPoint &p : cardPoints) {
        // Each pass after the first may follow a back(), so the row is waited for and its pointer
        // fetched anew.
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.harness.named(QStringLiteral("settingsLink")) != nullptr; }));
        QQuickItem *settings = s.harness.named(QStringLiteral("settingsLink"));
        // The card is taken to be the row's grandparent. The height check below guards that
        // nesting, as the card has to be taller than its row.
        QQuickItem *card = settings->parentItem()->parentItem();
        const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        ASSERT_GT(box.height(), settings->height()) << "not the row's card";
        // Rounding up at the top and down at the bottom keeps the point inside when the card's
        // edges fall between pixels. For a card from y = 100.5 to 160.5, `down` 0 gives 101 and -1
        // gives 159; `across` 0.02 of a card 358 wide is about 7 pixels in from the left.
        const QPoint at(int(box.left() + box.width() * p.across),
                        p.down >= 0 ? int(std::ceil(box.top())) + p.down : int(std::floor(box.bottom())) + p.down);
        s.harness.tapAt(at);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return s.harness.named(QStringLiteral("link-CalendarsListSettingsView.qml")) != nullptr; }))
            << "a tap on the card's " << p.where << " at (" << at.x() << ", " << at.y() << ") did nothing";
        // Goes back only if the tap did open the page; otherwise there is none to leave, and the
        // loop carries on with the next point.
        if (s.harness.named(QStringLiteral("link-CalendarsListSettingsView.qml")))
            s.back();
    }
    s.open(QStringLiteral("settingsLink"));
    QQuickItem *link = s.harness.named(QStringLiteral("link-CalendarsListSettingsView.qml"));
    ASSERT_NE(link, nullptr);
    const QRectF box = link->mapRectToScene(QRectF(0, 0, link->width(), link->height()));
    // This point is left of the row's own rectangle but still on its card, so the row must answer
    // for the padding.
    s.harness.tapAt(QPointF(box.left() - 10, box.center().y()).toPoint());
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.harness.named(QStringLiteral("calendar-work")) != nullptr; }))
        << "a tap 10 px left of the row did nothing";
    s.open(QStringLiteral("calendar-finance"));
    QQuickItem *toggle = s.harness.named(QStringLiteral("switch-roundMoney"));
    ASSERT_NE(toggle, nullptr);
    s.harness.scrollIntoView(toggle);
    const QRectF toggleBox = toggle->mapRectToScene(QRectF(0, 0, toggle->width(), toggle->height()));
    // The value is read before the tap, so the check asks for a change and not for a fixed state
    // that depends on the fixture.
    const bool rounded = s.harness.settings().finance().roundMoney();
    s.harness.tapAt(QPointF(toggleBox.right() + 10, toggleBox.center().y()).toPoint());
    // Read without a further wait, so the setting has to change while the click is being handled.
    EXPECT_NE(s.harness.settings().finance().roundMoney(), rounded) << "a tap 10 px right of the switch did nothing";
    s.harness.render(QStringLiteral("settings-padding-tap-") + rawValue(GetParam()));
    Theme::shared()->setDark(false);
}

TEST_P(SettingsScreensInScheme, ADraggedRowFollowsTheFingerAndLandsWhereItIsDropped)
{
    // Each page gets a new harness, so a drag on one order cannot shape the starting order of the
    // next.
    for (const char *screen : { "link-contextOrder", "link-tabOrder", "link-planOrder" }) {
        SettingsScreens s;
        s.harness.settings().look().setColorSchemeOption(GetParam());
        Theme::shared()->setDark(GetParam() == ColorSchemeOption::dark);
        s.harness.settings().look().setActiveContextID(AppContextID::work);
        // Shown inside the shell because its context swipe can compete for the same press, which
        // the bare page could not bring out.
        s.showInShell();
        ASSERT_FALSE(HasFatalFailure());
        s.open(QStringLiteral("settingsLink"));
        s.open(QStringLiteral("link-InterfaceSettingsView.qml"));
        s.open(QString::fromLatin1(screen));
        s.harness.tap(s.harness.named(QStringLiteral("trailingButton")));
        s.harness.settle();
        const QStringList before = s.orderShown();
        // Moving the first row three places needs an index 3, hence at least four rows.
        ASSERT_GE(before.size(), 4) << screen;
        QQuickItem *row = s.harness.named(QStringLiteral("orderRow-") + before.first());
        // The callback reads the row's offset at the end of the move, before the release: three
        // rows must give 132, within 2 points.
        s.drag(s.harness.named(row, QStringLiteral("dragHandle")), 3, [&](int moved) {
            EXPECT_NEAR(row->property("dragOffset").toReal(), moved, 2) << screen << ": the row does not follow the finger";
        });
        QStringList expected = before;
        // move(0, 3) turns a, b, c, d into b, c, d, a, the order the drop has to produce.
        expected.move(0, 3);
        EXPECT_EQ(s.orderShown(), expected) << screen;
        s.harness.render(QStringLiteral("settings-order-dragged-%1-%2").arg(QString::fromLatin1(screen), rawValue(GetParam())));
        endTurn();
        EXPECT_TRUE(s.harness.warnings().isEmpty()) << s.harness.warningText();
    }
}

TEST(SettingsScreensRun, ANewUserArrangesTheAppAndSwitchesOnTheMoodReminder)
{
    SettingsScreens s;
    AppSettingsStore &settings = s.harness.settings();
    settings.look().setActiveContextID(AppContextID::notes);
    s.show();
    ASSERT_FALSE(HasFatalFailure());
    // No announcing service is installed in this run, so the section must be absent; named() then
    // gives null, which reads as false.
    EXPECT_FALSE(s.harness.named(QStringLiteral("updateSection")));

    // Dark theme.
    s.open(QStringLiteral("settingsLink"));
    s.open(QStringLiteral("link-DesignSettingsView.qml"));
    s.harness.tapText(QStringLiteral("Тёмная"));
    // The setting is read without a wait: the choice has to be stored by the time the tap returns.
    EXPECT_EQ(settings.look().colorSchemeOption(), ColorSchemeOption::dark);
    s.back();

    // Milestones to the top of the contexts, by dragging its handle up.
    s.open(QStringLiteral("link-InterfaceSettingsView.qml"));
    s.open(QStringLiteral("link-contextOrder"));
    s.harness.tap(s.harness.named(QStringLiteral("trailingButton")));
    QQuickItem *milestones = s.harness.named(QStringLiteral("orderRow-milestones"));
    // Seven rows up is 308 points, enough to bring the row to the top of the order it starts in.
    s.drag(s.harness.named(milestones, QStringLiteral("dragHandle")), -7);
    EXPECT_EQ(settings.look().contextOrder().first(), AppContextID::milestones);
    s.harness.render(QStringLiteral("settings-run-context-moved"));
    s.back();
    s.back();

    // Hide the work calendar's plan tab.
    s.open(QStringLiteral("link-CalendarsListSettingsView.qml"));
    s.open(QStringLiteral("calendar-work"));
    s.open(QStringLiteral("link-tabs"));
    s.harness.tap(s.harness.named(QStringLiteral("switch-plan")));
    // Hidden tabs are stored per context, so the entry for work is the one looked at.
    EXPECT_TRUE(settings.look().disabledTabsByContext().value(AppContextID::work).contains(AppTab::plan));
    EXPECT_FALSE(s.harness.named(QStringLiteral("switch-plan"))->property("checked").toBool());
    // The settings tab stays: its switch springs back.
    s.harness.tap(s.harness.named(QStringLiteral("switch-settings")));
    // The switch is fetched again and asked for its own state, since a refused tap must leave it
    // drawn as on.
    EXPECT_TRUE(s.harness.named(QStringLiteral("switch-settings"))->property("checked").toBool());
    QTest::qWait(250); // the switches finish sliding
    s.harness.render(QStringLiteral("settings-run-tab-hidden"));
    // Three pages up: the tabs page, the work calendar and the list of calendars. The
    // notifications link is on the settings page.
    s.back();
    s.back();
    s.back();

    // The mood reminder, and the schedule it adds.
    s.open(QStringLiteral("link-NotificationsSettingsView.qml"));
    QQuickItem *count = s.harness.named(QStringLiteral("pendingCount"));
    ASSERT_NE(count, nullptr);
    // Remembered so that the change can be noticed, as the number shown depends on what is already
    // scheduled.
    const QString before = count->property("text").toString();
    s.harness.tap(s.harness.named(QStringLiteral("switch-notifyMood")));
    EXPECT_TRUE(settings.notifications().notifyMood());
    EXPECT_TRUE(QTest::qWaitFor([&] { return count->property("text").toString() != before; }))
        << "still " << before.toStdString();
    // Compared with the count taken from the notification center rather than a fixed number, so a
    // different schedule does not break the test as long as page and center agree.
    EXPECT_EQ(count->property("text").toString(),
              QString::number(pendingAppNotificationCount(NotificationCenter::shared())));
    QTest::qWait(250); // the switches finish sliding
    s.harness.render(QStringLiteral("settings-run-mood-reminder"));

    // Master off: one row left, nothing pending.
    s.harness.tap(s.harness.named(QStringLiteral("switch-notificationsEnabled")));
    // With the master switch off the mood row is no longer shown, so the lookup has to come back
    // null.
    EXPECT_FALSE(s.harness.named(QStringLiteral("switch-notifyMood")));
    // Waited for rather than read once, as the pending notifications may be withdrawn after the
    // tap has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pendingAppNotificationCount(NotificationCenter::shared()) == 0; }));
    QTest::qWait(250); // the switches finish sliding
    s.harness.render(QStringLiteral("settings-run-master-off"));
    EXPECT_TRUE(s.harness.warnings().isEmpty()) << s.harness.warningText();
}

TEST(SettingsScreensRun, AUserAddsASecondJobSetsTheCycleAnchorAndTurnsTwoHolidaysOff)
{
    SettingsScreens s;
    AppSettingsStore &settings = s.harness.settings();
    s.show();
    ASSERT_FALSE(HasFatalFailure());
    s.open(QStringLiteral("settingsLink"));
    s.open(QStringLiteral("link-CalendarsListSettingsView.qml"));

    // A second job with its own pattern becomes the active one.
    s.open(QStringLiteral("calendar-work"));
    s.open(QStringLiteral("addJob"));
    ASSERT_TRUE(s.harness.waitForSheet(QStringLiteral("workJobSheet"), true));
    s.harness.typeInto(QStringLiteral("jobName"), QStringLiteral("Кафе"));
    // Typed in lower case and shown in capitals once applied. Each р becomes true and the в false,
    // so ррв is stored as true, true, false.
    s.harness.typeInto(QStringLiteral("patternText"), QStringLiteral("ррв"));
    // The pattern text is applied by its own button first; the sheet's confirm button then saves
    // the job.
    s.harness.tap(s.harness.named(QStringLiteral("applyPattern")));
    EXPECT_TRUE(s.shows(QStringLiteral("Сейчас: РРВ")));
    s.harness.render(QStringLiteral("settings-run-new-job"));
    s.harness.tap(s.harness.named(QStringLiteral("sheetConfirm")));
    ASSERT_TRUE(s.harness.waitForSheet(QStringLiteral("workJobSheet"), false));
    const QList<WorkJob> jobs = settings.work().workJobs();
    // Asserted rather than expected, because the checks after it read the last job of the list.
    ASSERT_EQ(jobs.size(), 3); // the fixture's two and the new one
    EXPECT_EQ(jobs.last().name, QStringLiteral("Кафе"));
    EXPECT_EQ(jobs.last().pattern, QList<bool>({ true, true, false }));
    // Compared by id, which the app gave to the new job: adding it has to make it active as well.
    EXPECT_EQ(settings.work().activeWorkJobId(), jobs.last().id);
    EXPECT_TRUE(s.shows(QStringLiteral("РРВ · За смену")));
    s.back();

    // The cycle's last start, on the 18th of this month: the only start mark, no bleeding mark.
    s.open(QStringLiteral("calendar-cycle"));
    QQuickItem *anchor = s.harness.named(QStringLiteral("cycleAnchor"));
    ASSERT_NE(anchor, nullptr);
    // The picker exists before it is opened, so it can be fetched now and watched through both
    // waits.
    QObject *picker = anchor->findChild<QObject *>(QStringLiteral("datePicker"));
    ASSERT_NE(picker, nullptr);
    s.harness.tap(s.harness.named(anchor, QStringLiteral("dateButton")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->property("opened").toBool(); }));
    s.harness.tapText(QStringLiteral("18")); // days 15 to 22 are in the grid once
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->property("visible").toBool(); }));
    const Calendar calendar;
    const QDate today = calendar.dateOf(Clock::system().now());
    // The tap on 18 is taken to mean the current month, so the expected day is built from today's
    // year and month; early in the month it lies ahead of today.
    const QDate day(today.year(), today.month(), 18);
    // The anchor is kept as the start of the day, not as the moment of the tap.
    EXPECT_EQ(settings.cycle().cyclePeriodStart(), calendar.startOfDay(day));
    // Gathers the cycle entries that are not deleted as kind, value and day. The whole list is
    // compared, so a second mark, such as one for bleeding, would fail the test.
    QStringList marks;
    for (const ContextEntry *e : s.harness.store().fetch<ContextEntry>())
        if (!e->isDeleted() && e->contextRaw() == QStringLiteral("cycle"))
            marks << e->kind() + QLatin1Char(' ') + e->value() + QLatin1Char(' ') + calendar.dateOf(e->date()).toString(Qt::ISODate);
    EXPECT_EQ(marks, QStringList({ QStringLiteral("period start ") + day.toString(Qt::ISODate) }));
    // The date is spelled with a fixed Russian locale, so the expected text does not follow the
    // language of the machine.
    EXPECT_TRUE(s.shows(QLocale(QLocale::Russian).toString(day, QStringLiteral("d MMM yyyy 'г.'"))));
    s.harness.render(QStringLiteral("settings-run-cycle-anchor"));
    s.back();

    // Two holidays off.
    s.open(QStringLiteral("calendar-notes"));
    EXPECT_TRUE(settings.dates().disabledHolidayIds().isEmpty());
    s.harness.tap(s.harness.named(QStringLiteral("switch-new_year")));
    s.harness.tap(s.harness.named(QStringLiteral("switch-victory")));
    // The list was empty before the two taps, so it must now hold exactly these ids; QStringList
    // compares the order too.
    EXPECT_EQ(settings.dates().disabledHolidayIds(), QStringList({ "new_year", "victory" }));
    QTest::qWait(250); // the switches finish sliding
    s.harness.render(QStringLiteral("settings-run-holidays-off"));
    EXPECT_TRUE(s.harness.warnings().isEmpty()) << s.harness.warningText();
}

} // namespace
} // namespace tarvelo::test
