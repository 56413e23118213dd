/*
 * Writes stored orders of plan sections, context tabs and contexts to a settings file, then checks
 * what the view models list from it. One Defaults object fills the file and is destroyed before a
 * second opens the same path, so the lists come from what reached the disk. The key of each case
 * decides which model supplies the shown items and which kind of order screen is compared with
 * them. Last, the stored value and the bytes of the whole file must equal those read before the
 * second start.
 */
#include "app/ContextSwitcherModel.h"
#include "app/TabBarModel.h"
#include "finance/plan/host/PlanSectionsModel.h"
#include "finance/plan/host/PlanViewModel.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/Defaults.h"
#include "settings/OrderSettingsViewModel.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace tarvelo::test {
namespace {

/// An order as a settings file holds it, and what a start over that file lists: the rows of
/// its order screen and the items of the screen it arranges (the plan's chips, the active
/// context's tab bar, the context switcher).
struct OrderCase {
    // Printed on a failure and used as the last part of the test's name.
    const char *name;
    // Also selects the branch in the test body: a key that is neither the plan's nor the tabs' is
    // handled as the contexts' order.
    const char *key;
    QByteArray stored;
    // Must not be empty in a plan case, because the test takes its first element as the expected
    // open section.
    QStringList listed;
    // Differs from `listed` in two cases: plan_repeated, where the second "budgets" goes, and
    // tabs_short_with_a_hidden_tab, where "savings" goes.
    QStringList shown;
    /// Hidden tabs, as the file holds them.
    std::optional<QByteArray> hiddenTabs = std::nullopt;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OrderCase.
void PrintTo(const OrderCase &c, std::ostream *os) { *os << c.name; }

// The default orders. They must stay above orderCases, which copies them while it is initialised:
// within one source file, such objects are initialised in order of definition.
const QStringList sectionKeys { "incomes", "expenses", "reserves", "installments", "budgets", "shopping" };
const QStringList financeTabKeys { "home", "calendar", "overview", "savings", "plan", "settings" };
const QStringList contextKeys { "finance", "notes", "cycle", "work", "mood", "lunar", "intimate", "milestones" };

// Expected lists hold the stored keys that are known, in stored order, then the missing ones in
// default order. For example, ["taxes","budgets"] drops "taxes", starts with "budgets" and goes on
// with incomes, expenses, reserves, installments, shopping.
const OrderCase orderCases[] = {
    // The plan's sections.
    { "plan_short", "planSectionOrder", R"(["shopping"])",
      { "shopping", "incomes", "expenses", "reserves", "installments", "budgets" },
      { "shopping", "incomes", "expenses", "reserves", "installments", "budgets" } },
    { "plan_before_a_new_section", "planSectionOrder", R"(["budgets","incomes","expenses","reserves","installments"])",
      { "budgets", "incomes", "expenses", "reserves", "installments", "shopping" },
      { "budgets", "incomes", "expenses", "reserves", "installments", "shopping" } },
    { "plan_empty", "planSectionOrder", R"([])", sectionKeys, sectionKeys },
    { "plan_unknown_section", "planSectionOrder", R"(["taxes","budgets"])",
      { "budgets", "incomes", "expenses", "reserves", "installments", "shopping" },
      { "budgets", "incomes", "expenses", "reserves", "installments", "shopping" } },
    { "plan_only_unknown", "planSectionOrder", R"(["taxes"])", sectionKeys, sectionKeys },
    // A repeat is listed as stored; the chips show each section once.
    { "plan_repeated", "planSectionOrder", R"(["budgets","budgets","incomes"])",
      { "budgets", "budgets", "incomes", "expenses", "reserves", "installments", "shopping" },
      { "budgets", "incomes", "expenses", "reserves", "installments", "shopping" } },
    // The active context's tabs (finance).
    { "tabs_short", "contextTabOrders", R"({"finance":["plan","home"]})",
      { "plan", "home", "calendar", "overview", "savings", "settings" },
      { "plan", "home", "calendar", "overview", "savings", "settings" } },
    { "tabs_short_with_a_hidden_tab", "contextTabOrders", R"({"finance":["plan","home"]})",
      { "plan", "home", "calendar", "overview", "savings", "settings" },
      { "plan", "home", "calendar", "overview", "settings" }, R"({"finance":["savings"]})" },
    // An empty order is no order: the default applies. (A map of empty orders alone is filled
    // with the defaults and written by the start.)
    { "tabs_empty", "contextTabOrders", R"({"finance":[],"work":["settings"]})", financeTabKeys, financeTabKeys },
    { "tabs_of_another_context", "contextTabOrders", R"({"work":["settings"]})", financeTabKeys, financeTabKeys },
    { "tabs_unknown_tab", "contextTabOrders", R"({"finance":["garden","settings"]})",
      { "settings", "home", "calendar", "overview", "savings", "plan" },
      { "settings", "home", "calendar", "overview", "savings", "plan" } },
    { "tabs_repeated", "contextTabOrders", R"({"finance":["home","home"]})",
      { "home", "home", "calendar", "overview", "savings", "plan", "settings" },
      { "home", "home", "calendar", "overview", "savings", "plan", "settings" } },
    // The contexts.
    { "contexts_short", "contextOrder", R"(["work","notes"])",
      { "work", "notes", "finance", "cycle", "mood", "lunar", "intimate", "milestones" },
      { "work", "notes", "finance", "cycle", "mood", "lunar", "intimate", "milestones" } },
    { "contexts_empty", "contextOrder", R"([])", contextKeys, contextKeys },
    { "contexts_unknown_context", "contextOrder", R"(["garden","mood"])",
      { "mood", "finance", "notes", "cycle", "work", "lunar", "intimate", "milestones" },
      { "mood", "finance", "notes", "cycle", "work", "lunar", "intimate", "milestones" } },
    { "contexts_repeated", "contextOrder", R"(["notes","notes"])",
      { "notes", "notes", "finance", "cycle", "work", "mood", "lunar", "intimate", "milestones" },
      { "notes", "notes", "finance", "cycle", "work", "mood", "lunar", "intimate", "milestones" } },
};

// GoogleTest builds a new fixture for each case, so no case sees the settings file of another.
class StoredOrdersTest : public ::testing::TestWithParam<OrderCase> {
protected:
    [[nodiscard]] QString path() const { return dir.filePath(QStringLiteral("defaults.json")); }
    // Empty when the file cannot be opened, just as for an empty file.
    [[nodiscard]] QByteArray fileBytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

QStringList listedKeys(const QAbstractItemModel &model, int role)
{
    QStringList keys;
    for (int row = 0; row < model.rowCount(); ++row)
        keys.append(model.data(model.index(row, 0), role).toString());
    return keys;
}

// Keeps repeats, so a key stored twice is compared as two rows.
QStringList listedKeys(const SettingsRowListModel &rows)
{
    QStringList keys;
    for (const SettingsRow &row : rows.rows())
        keys.append(row.key);
    return keys;
}

TEST_P(StoredOrdersTest, EveryMemberIsListedAfterTheStoredOnesAndTheFileIsLeftAsItWas)
{
    const OrderCase &c = GetParam();
    const QString key = QString::fromLatin1(c.key);
    {
        Defaults defaults(path());
        // Set before the first AppSettingsStore is built, so both stores start with the flag in
        // place.
        defaults.setBool(QStringLiteral("financeContextMigrationDone"), true);
        defaults.setData(key, c.stored);
        if (c.hiddenTabs)
            defaults.setData(QStringLiteral("disabledTabsByContext"), *c.hiddenTabs);
        // What every start writes: a work job and the active job.
        AppSettingsStore first(defaults);
        ASSERT_TRUE(defaults.flush());
    }
    // Read after the first store's writes are flushed, so the comparison at the end covers only
    // what the second start changes.
    const QByteArray before = fileBytes();

    Defaults defaults(path());
    AppSettingsStore settings(defaults);
    OrderSettingsViewModel::Kind kind = OrderSettingsViewModel::PlanSections;
    QStringList shown;
    if (key == QStringLiteral("planSectionOrder")) {
        ScreenEnvironment env;
        env.settings = &settings;
        const PlanViewModel plan(env);
        for (const PlanSectionRow &chip : plan.chips()->rows())
            shown.append(chip.key);
        EXPECT_EQ(rawValue(plan.section()), c.listed.first()) << "the first section listed is shown";
    } else if (key == QStringLiteral("contextTabOrders")) {
        kind = OrderSettingsViewModel::Tabs;
        // The temporary model lives until the end of the full expression, long enough for its rows
        // to be read.
        shown = listedKeys(TabBarModel(settings), TabBarModel::TabIdRole);
    } else {
        kind = OrderSettingsViewModel::Contexts;
        shown = listedKeys(ContextSwitcherModel(settings), ContextSwitcherModel::ContextIdRole);
    }
    EXPECT_EQ(listedKeys(*OrderSettingsViewModel(settings, kind).rows()), c.listed);
    EXPECT_EQ(shown, c.shown);

    // The completed order must not be written back: in plan_short six sections are listed, yet the
    // value stays ["shopping"].
    EXPECT_EQ(defaults.data(key), c.stored);
    // Pushes out anything still pending, which the byte comparison would otherwise miss.
    ASSERT_TRUE(defaults.flush());
    EXPECT_EQ(fileBytes(), before) << "a start writes nothing";
}

// GoogleTest needs these names to be unique and made of letters, digits and underscores, which
// binds the `name` of every case.
INSTANTIATE_TEST_SUITE_P(Files, StoredOrdersTest, ::testing::ValuesIn(orderCases),
                         [](const ::testing::TestParamInfo<OrderCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvelo::test
