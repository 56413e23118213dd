/*
 * Runs the plan tab's own QML in a ScreenHarness and checks which chip, section file and plus
 * button it shows. A test stores its section order first and then calls show(), because the screen
 * is built there and every check reads the item it returned. Chips are looked up by object name
 * and tapped after the row is scrolled to them, while the view model is asked which section it
 * holds. TearDown() fails a test that left warnings behind.
 */
#include "finance/plan/host/PlanViewModel.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/FinanceSettings.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/theme/Theme.h"

#include <QQuickItem>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

using S = PlanSectionID;

/// The plan tab in the screen harness over its fixture store, in both colour schemes.
class PlanScreenTest : public ::testing::TestWithParam<bool> {
protected:
    // The theme object is shared and outlives the test, so TearDown() turns it back to light.
    void SetUp() override { Theme::shared()->setDark(GetParam()); }
    void TearDown() override
    {
        Theme::shared()->setDark(false);
        endTurn();
        // Checked last, so that warnings raised by the theme change or by endTurn() fail the test
        // too.
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    }
    QString scheme() const { return GetParam() ? QStringLiteral("dark-") : QString(); }

    void show()
    {
        // The harness deletes the item of an earlier show() here, so chips found before a second
        // call must not be used after it.
        root = harness.show(QStringLiteral("Finance/Plan/PlanView.qml"));
        ASSERT_NE(root, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
    }
    PlanViewModel &vm() const { return *root->property("viewModel").value<PlanViewModel *>(); }
    QQuickItem *find(const QString &name) const { return findItem(root, name); }
    /// Walks the visual tree, which also holds the chips a Repeater made.
    static QQuickItem *findItem(QQuickItem *item, const QString &name)
    {
        // Tests the item itself before its children, so the first match in tree order wins. Hidden
        // items are found too, unlike with harness.named(), which is why plusShown() asks about
        // visibility itself.
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findItem(child, name))
                return found;
        return nullptr;
    }
    QQuickItem *chip(PlanSectionID section) const { return find(QStringLiteral("planChip-") + rawValue(section)); }
    bool plusShown() const
    {
        QQuickItem *plus = find(QStringLiteral("plusButton"));
        return plus && plus->isVisible();
    }
    /// The file the section loader shows, by its name.
    QString loadedFile() const
    {
        const QUrl source = find(QStringLiteral("planSection"))->property("source").toUrl();
        return source.fileName();
    }
    /// Scrolls the chip row to a chip, as a finger would, and taps it.
    void tapChip(PlanSectionID section) const
    {
        QQuickItem *item = chip(section);
        ASSERT_NE(item, nullptr) << rawValue(section).toStdString();
        QQuickItem *row = find(QStringLiteral("planChips"));
        // The largest scroll position, never below 0, since std::clamp needs its bounds in order.
        // With 600 px of chips in a 390 px row it is 210: a chip at x 300 scrolls the row to 210,
        // one at x 100 scrolls it to 100.
        const qreal maxX = std::max(0.0, row->property("contentWidth").toReal() - row->width());
        row->setProperty("contentX", std::clamp(item->x(), 0.0, maxX));
        harness.settle();
        tap(item);
    }
    void tap(QQuickItem *item) const { harness.tap(item); }

    mutable ScreenHarness harness;
    // Owned by the harness, which deletes it on the next show() or in its destructor.
    QQuickItem *root = nullptr;
};

TEST_P(PlanScreenTest, EveryChipShowsItsSectionAndOnlyReservesLoseThePlus)
{
    harness.settings().finance().setPlanSectionOrder({ allPlanSections.begin(), allPlanSections.end() });
    show();
    EXPECT_EQ(loadedFile(), "IncomesView.qml");
    EXPECT_TRUE(plusShown());
    for (PlanSectionID section : allPlanSections) {
        SCOPED_TRACE(rawValue(section).toStdString());
        tapChip(section);
        harness.settle();
        EXPECT_EQ(vm().section(), section);
        EXPECT_EQ(loadedFile(), PlanViewModel::sourceOf(section));
        // The next check calls through this pointer, so a missing section has to end the test
        // here.
        ASSERT_NE(root->property("sectionItem").value<QQuickItem *>(), nullptr);
        EXPECT_EQ(root->property("sectionItem").value<QQuickItem *>()->property("modelContext").value<QObject *>(),
                  &harness.store());
        EXPECT_EQ(plusShown(), section != S::reserves);
        harness.render(scheme() + QStringLiteral("finance-plan-") + rawValue(section));
    }
}

// A chip selected while it sits past the edge of the row (a tap on its visible part, a section
// chosen from elsewhere) is scrolled whole into view.
TEST_P(PlanScreenTest, TheSelectedChipShowsWhole)
{
    harness.settings().finance().setPlanSectionOrder({ allPlanSections.begin(), allPlanSections.end() });
    show();
    QQuickItem *row = find(QStringLiteral("planChips"));
    // Measured once for the whole loop: scrolling changes the row's contentX, not the rectangle it
    // takes in the scene.
    const QRectF shown = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
    for (PlanSectionID section : { S::shopping, S::incomes, S::installments }) {
        SCOPED_TRACE(rawValue(section).toStdString());
        // Selects through the view model, since tapChip() would scroll the row itself and the
        // check would pass without the screen doing anything.
        vm().select(rawValue(section));
        harness.settle();
        QQuickItem *selected = chip(section);
        EXPECT_TRUE(shown.contains(selected->mapRectToScene(QRectF(0, 0, selected->width(), selected->height()))));
    }
    harness.render(scheme() + QStringLiteral("finance-plan-selected-chip"));
}

TEST_P(PlanScreenTest, APartialOrderShowsItsChipsAloneAndItsFirstSectionOnEveryShow)
{
    harness.settings().finance().setPlanSectionOrder({ S::budgets, S::shopping });
    show();
    EXPECT_NE(chip(S::budgets), nullptr);
    EXPECT_NE(chip(S::shopping), nullptr);
    for (PlanSectionID absent : { S::incomes, S::expenses, S::reserves, S::installments })
        EXPECT_EQ(chip(absent), nullptr) << rawValue(absent).toStdString();
    EXPECT_EQ(loadedFile(), "BudgetsView.qml");
    tapChip(S::shopping);
    harness.settle();
    EXPECT_EQ(loadedFile(), "ShoppingView.qml");
    harness.render(scheme() + QStringLiteral("finance-plan-partial"));

    show(); // leaving the tab and coming back builds the screen again
    // The tap on shopping is not remembered across shows: the first section of the stored order is
    // back.
    EXPECT_EQ(loadedFile(), "BudgetsView.qml");
    EXPECT_TRUE(chip(S::budgets)->property("selected").toBool());
}

INSTANTIATE_TEST_SUITE_P(Schemes, PlanScreenTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "dark" : "light");
                         });

} // namespace
} // namespace tarvelo::test
