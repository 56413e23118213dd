/*
 * Tests the view models behind the settings screens: look, interface, order and visibility of
 * tabs, the settings of a single calendar, and the root with its update notice. Apart from the
 * root, which asks an update service, they work on one shared settings store and write changes to
 * it at once. A test acts through one model and reads the store, or writes the store and checks
 * that a model made earlier follows. Switches are addressed by key, moves by row index.
 */
#include "model/contexts/work/WorkVacation.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/FinanceSettings.h"
#include "model/settings/LookSettings.h"
#include "model/settings/NotificationSettings.h"
#include "model/settings/WorkSettings.h"
#include "settings/CalendarsListViewModel.h"
#include "settings/ContextCalendarSettingsViewModel.h"
#include "settings/DesignSettingsViewModel.h"
#include "settings/InterfaceSettingsViewModel.h"
#include "settings/OrderSettingsViewModel.h"
#include "settings/SettingsViewModel.h"
#include "settings/SettingsWorld.h"
#include "settings/TabVisibilityViewModel.h"
#include "notifications/AppUpdateService.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

// Keys stay the same when a context gives its tabs other names, so they suit comparisons of order;
// titles are for the shown wording.
QStringList keysOf(const SettingsRowListModel &rows)
{
    QStringList keys;
    for (const SettingsRow &row : rows.rows())
        keys << row.key;
    return keys;
}

QStringList titlesOf(const SettingsRowListModel &rows)
{
    QStringList titles;
    for (const SettingsRow &row : rows.rows())
        titles << row.title;
    return titles;
}

class SettingsScreens : public ::testing::Test, public SettingsWorld {};

// --- Design and interface ---------------------------------------------------------------------

TEST_F(SettingsScreens, ResettingTheLookTouchesOnlyTheLook)
{
    DesignSettingsViewModel design(settings);
    design.chooseScheme(QStringLiteral("dark"));
    design.chooseAccent(QStringLiteral("rose"));
    // These two are set past the design model. The compact tab bar belongs to the look and is
    // reset with it, while the first day of the week does not and has to be kept.
    settings.look().setCompactTabBar(false);
    settings.look().setWeekStartsOnMonday(false);
    EXPECT_EQ(design.schemeId(), QStringLiteral("dark"));
    EXPECT_EQ(design.accentId(), QStringLiteral("rose"));
    design.chooseScheme(QStringLiteral("sepia")); // no such scheme: ignored
    EXPECT_EQ(settings.look().colorSchemeOption(), ColorSchemeOption::dark);

    design.resetLook();
    EXPECT_EQ(settings.look().colorSchemeOption(), ColorSchemeOption::system);
    EXPECT_EQ(settings.look().accentPreset(), AccentPreset::velt);
    EXPECT_TRUE(settings.look().compactTabBar());
    EXPECT_FALSE(settings.look().weekStartsOnMonday());
}

TEST_F(SettingsScreens, InterfaceSwitchesReachTheirSettings)
{
    InterfaceSettingsViewModel ui(settings);
    QAbstractItemModelTester display(ui.displaySwitches());
    EXPECT_EQ(titlesOf(*ui.displaySwitches()), QStringList({ "Компактные подписи", "Пульс недели в Обзоре",
                                                            "Рассрочка в Пульсе", "Прогноз в Обзоре" }));
    EXPECT_EQ(titlesOf(*ui.behaviourSwitches()),
              QStringList({ "Вибрация", "Автобэкап", "Неделя с понедельника" }));
    // The screen gathers switches from different groups: this key ends up in the finance settings,
    // the next one in the account settings.
    ui.setSwitch(QStringLiteral("showWeekPulse"), false);
    ui.setSwitch(QStringLiteral("cloudSyncEnabled"), true);
    EXPECT_FALSE(settings.finance().showWeekPulse());
    EXPECT_TRUE(settings.account().cloudSyncEnabled());
    // The installments switch stays while the pulse is off.
    ASSERT_NE(ui.displaySwitches()->find(QStringLiteral("pulseIncludeInstallments")), nullptr);
    EXPECT_FALSE(ui.displaySwitches()->find(QStringLiteral("showWeekPulse"))->on);
}

TEST_F(SettingsScreens, TheResetsRestoreOnlyTheirOrders)
{
    InterfaceSettingsViewModel ui(settings);
    LookSettings &look = settings.look();
    // Work has a plan tab and notes has none, so the order to restore differs between contexts.
    const QList<AppTab> workDefault { AppTab::home, AppTab::calendar, AppTab::plan, AppTab::overview, AppTab::settings };
    look.setTabOrder({ AppTab::settings, AppTab::home, AppTab::calendar, AppTab::overview }, AppContextID::notes);
    look.setTabOrder({ AppTab::overview, AppTab::plan, AppTab::home, AppTab::calendar, AppTab::settings },
                     AppContextID::work);
    // Whether a tab is shown is kept apart from its place. The tab is hidden here to prove that
    // resetting the orders does not bring it back.
    look.setTab(AppTab::calendar, false, AppContextID::notes);
    look.setActiveContextID(AppContextID::work);

    // Applies to the active context, which is work, so the order stored for notes still begins
    // with settings.
    ui.resetTabOrder();
    EXPECT_EQ(look.contextTabOrders().value(AppContextID::work), workDefault);
    EXPECT_EQ(look.contextTabOrders().value(AppContextID::notes).first(), AppTab::settings);

    ui.resetAllTabOrders();
    EXPECT_EQ(look.contextTabOrders().value(AppContextID::notes), defaultTabOrder(AppContextID::notes));
    EXPECT_TRUE(look.disabledTabsByContext().value(AppContextID::notes).contains(AppTab::calendar));

    // Index 7 is the last of eight contexts. Moving it to the front makes milestones first, until
    // the reset sends it back to the end.
    look.moveContexts({ 7 }, 0);
    ASSERT_EQ(look.contextOrder().first(), AppContextID::milestones);
    ui.resetContextOrder();
    EXPECT_EQ(look.contextOrder().first(), AppContextID::finance);
    EXPECT_EQ(look.contextOrder().last(), AppContextID::milestones);

    // Index 5 is the last of the six plan sections. After the reset the whole list is compared, as
    // a look at one end would miss a swap in the middle.
    settings.finance().movePlanSections({ 5 }, 0);
    ui.resetPlanOrder();
    EXPECT_EQ(settings.finance().planSectionOrder(), QList<PlanSectionID>(allPlanSections.begin(), allPlanSections.end()));
}

// --- Order and visibility ---------------------------------------------------------------------

TEST_F(SettingsScreens, MovingShoppingToTheTopOfThePlanIsStoredAtOnce)
{
    OrderSettingsViewModel plan(settings, OrderSettingsViewModel::PlanSections);
    QAbstractItemModelTester tester(plan.rows());
    EXPECT_EQ(titlesOf(*plan.rows()),
              QStringList({ "Доходы", "Расходы", "Накопл.", "Рассроч.", "Бюджеты", "Покупки" }));
    plan.move(5, 0);
    EXPECT_EQ(settings.finance().planSectionOrder().first(), PlanSectionID::shopping);
    EXPECT_EQ(plan.rows()->row(0).key, QStringLiteral("shopping"));

    // Read back from the file as the next start would.
    AppSettingsStore reread(defaults, clock, cal);
    // The second store shares just the defaults with the first, so it can know the new order only
    // if that has been written already.
    EXPECT_EQ(reread.finance().planSectionOrder().first(), PlanSectionID::shopping);

    // A drag down ends where the row was let go.
    plan.move(0, 2);
    // The target is the row's final index: shopping leaves index 0, the other two move up, and it
    // ends at index 2. Taking the target as the row to insert before would put it at index 1.
    EXPECT_EQ(keysOf(*plan.rows()).mid(0, 3), QStringList({ "incomes", "expenses", "shopping" }));
    plan.move(0, 9); // past the end: nothing
    EXPECT_EQ(keysOf(*plan.rows()).mid(0, 3), QStringList({ "incomes", "expenses", "shopping" }));
}

TEST_F(SettingsScreens, ReorderingTabsChangesOnlyTheActiveContext)
{
    settings.look().setActiveContextID(AppContextID::work);
    const ContextTabOrders before = settings.look().contextTabOrders();
    OrderSettingsViewModel tabs(settings, OrderSettingsViewModel::Tabs);
    EXPECT_EQ(tabs.caption(), QStringLiteral("Календарь: Работа"));
    EXPECT_EQ(keysOf(*tabs.rows()), QStringList({ "home", "calendar", "plan", "overview", "settings" }));

    tabs.move(3, 0);
    ContextTabOrders after = settings.look().contextTabOrders();
    EXPECT_EQ(after.value(AppContextID::work).first(), AppTab::overview);
    // Work is taken out of both maps and the rest compared, so a change to any other context would
    // show. Both are copies, and removing from them leaves the settings alone.
    after.remove(AppContextID::work);
    ContextTabOrders others = before;
    others.remove(AppContextID::work);
    EXPECT_EQ(after, others);

    // The list follows a switch of context.
    settings.look().setActiveContextID(AppContextID::mood);
    EXPECT_EQ(tabs.caption(), QStringLiteral("Календарь: Настроение"));
    // The model made for work is still in use here: its five rows have become four without
    // building a new one.
    EXPECT_EQ(tabs.rows()->count(), 4);

    OrderSettingsViewModel contexts(settings, OrderSettingsViewModel::Contexts);
    contexts.move(7, 0);
    EXPECT_EQ(settings.look().contextOrder().first(), AppContextID::milestones);
    EXPECT_EQ(contexts.rows()->row(0).title, QStringLiteral("Важные даты"));
}

TEST_F(SettingsScreens, TheLastShownTabStaysOn)
{
    LookSettings &look = settings.look();
    // Two of the four tabs are hidden before the model is made. Its rows list them all the same,
    // switched off, as they could not be switched on again from here otherwise.
    look.setTab(AppTab::calendar, false, AppContextID::notes);
    look.setTab(AppTab::overview, false, AppContextID::notes);
    TabVisibilityViewModel notes(settings, AppContextID::notes);
    QAbstractItemModelTester tester(notes.rows());
    EXPECT_EQ(keysOf(*notes.rows()), QStringList({ "home", "calendar", "overview", "settings" }));
    EXPECT_FALSE(notes.rows()->find(QStringLiteral("calendar"))->on);

    // The settings tab is how one gets back here: the store keeps it shown.
    notes.setVisible(QStringLiteral("settings"), false);
    // The request is refused, and the row has to show the state that is stored, not the one asked
    // for.
    EXPECT_TRUE(notes.rows()->find(QStringLiteral("settings"))->on);

    // Home may be hidden although it is the only other tab left, because settings is still shown
    // after it.
    notes.setVisible(QStringLiteral("home"), false);
    EXPECT_FALSE(notes.rows()->find(QStringLiteral("home"))->on);
    EXPECT_EQ(look.visibleTabs(AppContextID::notes), QList<AppTab>({ AppTab::settings }));

    notes.setVisible(QStringLiteral("home"), true);
    EXPECT_TRUE(notes.rows()->find(QStringLiteral("home"))->on);
}

TEST_F(SettingsScreens, TitlesAndTintsOfTheCalendars)
{
    TabVisibilityViewModel milestones(settings, AppContextID::milestones);
    EXPECT_EQ(milestones.title(), QStringLiteral("Вкладки · Даты"));
    // Milestones has its own names for its first three tabs, so titles are compared here, whereas
    // work is checked by key below.
    EXPECT_EQ(titlesOf(*milestones.rows()).mid(0, 3), QStringList({ "Скоро", "События", "Таймеры" }));
    TabVisibilityViewModel finance(settings, AppContextID::finance);
    EXPECT_EQ(finance.rows()->count(), 6);
    TabVisibilityViewModel work(settings, AppContextID::work);
    EXPECT_EQ(keysOf(*work.rows()), QStringList({ "home", "calendar", "plan", "overview", "settings" }));

    CalendarsListViewModel list(settings);
    EXPECT_EQ(list.rows()->row(7).title, QStringLiteral("Важные даты"));
    EXPECT_EQ(list.rows()->row(3).color, QColor(QStringLiteral("#3B82F6")));

    // A colour text that does not parse gives the accent colour, everywhere it tints.
    settings.look().setAccentPreset(AccentPreset::ocean);
    // G is not a hex digit, so no colour can be made of this text. The settings keep it as
    // written, and the accent stands in wherever a colour is needed.
    settings.look().setContextColorHex(QStringLiteral("12345G"), AppContextID::work);
    const QColor accent = settings.look().accentColor();
    // The list and the tab model were made before the accent and the text changed, so they have to
    // follow. The calendar model below is made afterwards.
    EXPECT_EQ(list.rows()->row(3).color, accent);
    EXPECT_EQ(work.tint(), accent);
    EXPECT_EQ(work.rows()->row(0).color, accent);
    ContextCalendarSettingsViewModel calendar(env(), AppContextID::work, &service, &center);
    EXPECT_EQ(calendar.tint(), accent);
    EXPECT_EQ(calendar.colorHex(), QStringLiteral("12345G"));
}

// --- A calendar's settings --------------------------------------------------------------------

struct CalendarCase {
    AppContextID context;
    const char *title;
    const char *sections;      ///< ids joined by ","
    const char *notifySwitches; ///< titles joined by ","
};

// GoogleTest finds this through the argument's type, so it has to stay in the namespace of
// CalendarCase. Failure messages then give the context's name and not a dump of the struct's
// bytes.
void PrintTo(const CalendarCase &c, std::ostream *os)
{
    *os << rawValue(c.context).toStdString();
}

class CalendarSections : public ::testing::TestWithParam<CalendarCase>, public SettingsWorld {};

TEST_P(CalendarSections, ShowTheirContextsSectionsInOrder)
{
    const CalendarCase &c = GetParam();
    ContextCalendarSettingsViewModel vm(env(), c.context, &service, &center);
    EXPECT_EQ(vm.title(), QString::fromUtf8(c.title));
    // The ids are joined into one text, so a missing, extra or misplaced section shows up in a
    // single comparison.
    EXPECT_EQ(vm.sections().join(QLatin1Char(',')), QString::fromUtf8(c.sections));
    EXPECT_EQ(titlesOf(*vm.notifySwitches()).join(QLatin1Char(',')), QString::fromUtf8(c.notifySwitches));
    EXPECT_EQ(vm.showsMoodHour(), c.context == AppContextID::mood);
    // Untouched, the calendar's own switch is on.
    EXPECT_TRUE(vm.switchList(QStringLiteral("notifications")).isOn(QStringLiteral("contextNotifyEnabled")));
}

// The calendar's own switch comes first, followed by its category where it has one. Finance keeps
// its categories in a separate section and lunar has none, so both list a single switch. Work
// shows no vacations because none is stored yet. The function at the end names each test after its
// context; GoogleTest needs such names to be distinct and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, CalendarSections,
    ::testing::Values(
        CalendarCase { AppContextID::finance, "Финансы", "color,notifications,money,shopping,financeNotifications,tabs",
                       "Вкл. для этого календаря" },
        CalendarCase { AppContextID::notes, "Заметки", "color,notifications,holidays,tabs",
                       "Вкл. для этого календаря,Заметки" },
        CalendarCase { AppContextID::cycle, "Цикл", "color,notifications,cycle,contraception,tabs",
                       "Вкл. для этого календаря,Напоминание о цикле" },
        CalendarCase { AppContextID::work, "Работа", "color,notifications,jobs,tabs", "Вкл. для этого календаря,Смены" },
        CalendarCase { AppContextID::mood, "Настроение", "color,notifications,tabs",
                       "Вкл. для этого календаря,Напоминание о настроении" },
        CalendarCase { AppContextID::lunar, "Луна", "color,notifications,zodiac,tabs", "Вкл. для этого календаря" },
        CalendarCase { AppContextID::intimate, "Интим", "color,notifications,intimateTypes,tabs",
                       "Вкл. для этого календаря,Интим" },
        CalendarCase { AppContextID::milestones, "Важные даты", "color,notifications,milestoneReminders,tabs",
                       "Вкл. для этого календаря,Важные даты" }),
    [](const ::testing::TestParamInfo<CalendarCase> &info) { return rawValue(info.param.context).toStdString(); });

TEST_F(SettingsScreens, TheCalendarSwitchLeavesTheOtherSwitchesAlone)
{
    ContextCalendarSettingsViewModel cycle(env(), AppContextID::cycle, &service, &center);
    cycle.setSwitch(QStringLiteral("contextNotifyEnabled"), false);
    EXPECT_FALSE(settings.notifications().isContextNotifyEnabled(AppContextID::cycle));
    EXPECT_TRUE(settings.notifications().isContextNotifyEnabled(AppContextID::work));
    // Switching the calendar off does not take away the category's row, and the category can still
    // be changed on its own.
    EXPECT_EQ(cycle.notifySwitches()->count(), 2);
    cycle.setSwitch(QStringLiteral("notifyCycle"), false);
    EXPECT_FALSE(settings.notifications().notifyCycle());
}

TEST_F(SettingsScreens, FinanceSectionsInOrder)
{
    ContextCalendarSettingsViewModel finance(env(), AppContextID::finance, &service, &center);
    // Two sections share this heading, so the id has to tell them apart: one holds the calendar's
    // own switch, the other the three finance categories.
    EXPECT_EQ(finance.headerOf(QStringLiteral("notifications")), QStringLiteral("Уведомления"));
    EXPECT_EQ(finance.headerOf(QStringLiteral("financeNotifications")), QStringLiteral("Уведомления"));
    EXPECT_EQ(titlesOf(*finance.moneySwitches()), QStringList({ "Округлять суммы", "Подтверждать покупку" }));
    EXPECT_EQ(titlesOf(*finance.shoppingSwitches()), QStringList({ "Скрывать купленное" }));
    EXPECT_EQ(titlesOf(*finance.financeNotifySwitches()),
              QStringList({ "Обязательные платежи", "Рассрочки", "Ожидаемые доходы" }));
    finance.setSwitch(QStringLiteral("roundMoney"), true);
    finance.setSwitch(QStringLiteral("hidePurchasedItems"), true);
    EXPECT_TRUE(settings.finance().roundMoney());
    EXPECT_TRUE(settings.finance().hidePurchasedItems());
    EXPECT_EQ(service.runCount(), 0) << "money switches reschedule nothing";
}

TEST_F(SettingsScreens, VacationsShowOnceOneIsStored)
{
    ContextCalendarSettingsViewModel work(env(), AppContextID::work, &service, &center);
    QSignalSpy changed(&work, &ContextCalendarSettingsViewModel::changed);
    EXPECT_FALSE(work.sections().contains(QStringLiteral("vacations")));
    // Both ends are given in seconds since the epoch, so adding 86400 makes the vacation end one
    // day after it starts. It refers to an existing job by that job's id.
    settings.work().upsertWorkVacation(WorkVacation { .id = QStringLiteral("v1"),
                                                      .jobId = settings.work().workJobs().first().id,
                                                      .startMillis = double(now().toSecsSinceEpoch()),
                                                      .endMillis = double(now().toSecsSinceEpoch() + 86400),
                                                      .emoji = QStringLiteral("🏖") });
    EXPECT_GT(changed.count(), 0);
    // The model made before the vacation was stored shows the new section, placed between the jobs
    // and the tabs.
    EXPECT_EQ(work.sections(), QStringList({ "color", "notifications", "jobs", "vacations", "tabs" }));
}

TEST_F(SettingsScreens, TheColourPickerWritesTheContextsColour)
{
    ContextCalendarSettingsViewModel notes(env(), AppContextID::notes, &service, &center);
    // A context's colour is stored as six hex digits without the number sign, which QColor needs
    // in front of them.
    EXPECT_EQ(notes.colorHex(), QStringLiteral("F59E0B"));
    notes.setColorHex(QStringLiteral("10B981"));
    EXPECT_EQ(settings.look().contextColorHex(AppContextID::notes), QStringLiteral("10B981"));
    EXPECT_EQ(notes.tint(), QColor(QStringLiteral("#10B981")));
}

// --- The tab's root -----------------------------------------------------------------------------

class AnnouncedUpdate final : public AppUpdateService {
public:
    bool available = true;
    QString notes;
    int checks = 0;
    bool hasUpdate() const override { return available; }
    QString updateVersion() const override { return QStringLiteral("1.4"); }
    int updateBuild() const override { return 27; }
    QUrl updateInstallUrl() const override { return QUrl(QStringLiteral("https://example.org/install")); }
    QString updateReleaseNotes() const override { return notes; }
    void check(std::function<void()> done) override
    {
        // Counts the call and answers before returning, so a test needs no event loop. Calling an
        // empty std::function throws, which is why it is tested first.
        ++checks;
        if (done)
            done();
    }
};

TEST(SettingsRoot, AnnouncesTheUpdateWithItsNotes)
{
    AnnouncedUpdate updates;
    SettingsViewModel vm(updates);
    vm.appeared();
    // Coming back to the tab has to ask for updates again, not just the first arrival.
    vm.appeared();
    EXPECT_EQ(updates.checks, 2);
    EXPECT_TRUE(vm.hasUpdate());
    EXPECT_EQ(vm.updateTitle(), QStringLiteral("Доступно обновление 1.4 (27)"));
    EXPECT_EQ(vm.releaseNotes(), QString());
    // Changed without a signal: the model has to read the notes from the service when asked and
    // not keep those of an earlier check.
    updates.notes = QStringLiteral("Новое:\n— быстрее\n— удобнее");
    EXPECT_EQ(vm.releaseNotes(), updates.notes);

    QSignalSpy changed(&vm, &SettingsViewModel::changed);
    updates.available = false;
    // Changing the field tells nobody, so the signal is sent by hand and the model has to pass it
    // on exactly once. With no update the title is empty, although the service still returns a
    // version and a build.
    emit updates.availableUpdateChanged();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(vm.hasUpdate());
    EXPECT_EQ(vm.updateTitle(), QString());
}

} // namespace
} // namespace tarvelo::test
