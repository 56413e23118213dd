/*
 * Checks when a store-bound view-model recomputes, over which store, and whether it holds a live
 * refresh. The probe logs the store pointer at each callback, so the tests can compare whole
 * sequences of pointers. They take it through construction, store switches, record writes and a
 * settings change, reading the log between steps. The suite runs once for each zone testZones()
 * yields.
 */
#include "ui/screen/StoreViewModel.h"

#include "finance/home/HomeFixture.h"
#include "ui/screen/LiveRefresh.h"
#include "model/settings/FinanceSettings.h"

#include <QSignalSpy>

namespace tarvelo::test {
namespace {

/// Records what the base asks of a screen's view-model, and which store it saw each time.
class Probe final : public StoreViewModel {
public:
    Probe(const ScreenEnvironment &env, WithoutStore withoutStore,
          std::vector<RecordKind> kinds = { RecordKind::FlexibleBudget })
        : StoreViewModel(env, std::move(kinds), nullptr, withoutStore)
    {
        // Has to run in this constructor's body: during the base's own construction virtual calls
        // would not reach the overrides below, and the vectors they append to would not exist yet.
        attach();
    }

    void recompute() override { recomputedOver.push_back(m_env.store); }
    void leaveStore() override { leftStores.push_back(m_env.store); }

    std::vector<ModelContext *> recomputedOver;
    std::vector<ModelContext *> leftStores;
};

class StoreViewModelTest : public HomeFixture {
protected:
    [[nodiscard]] ScreenEnvironment storeless()
    {
        ScreenEnvironment e = env();
        e.store = nullptr;
        return e;
    }
};

TEST_P(StoreViewModelTest, ANewStoreClosesTheOldSheetsThenRecomputesOverTheNewOne)
{
    Probe probe(env(), StoreViewModel::WithoutStore::recompute);
    QSignalSpy changed(&probe, &StoreViewModel::modelContextChanged);
    ASSERT_EQ(probe.recomputedOver, std::vector<ModelContext *>({ store.get() }));

    probe.setModelContext(store.get());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(probe.leftStores.empty());

    const std::unique_ptr<ModelContext> other = memoryStore();
    probe.setModelContext(other.get());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(probe.modelContext(), other.get());
    // leaveStore() runs while m_env.store still holds the old pointer, recompute() once it holds
    // the new one.
    EXPECT_EQ(probe.leftStores, std::vector<ModelContext *>({ store.get() }));
    EXPECT_EQ(probe.recomputedOver, std::vector<ModelContext *>({ store.get(), other.get() }));

    // Anything but a store context counts as none.
    probe.setModelContext(&probe);
    // The probe is a QObject but no ModelContext, so the property reads null and the change is
    // signalled.
    EXPECT_EQ(probe.modelContext(), nullptr);
    EXPECT_EQ(changed.count(), 2);
}

TEST_P(StoreViewModelTest, TheRefreshFollowsTheStoreInUse)
{
    Probe probe(env(), StoreViewModel::WithoutStore::recompute);
    const std::unique_ptr<ModelContext> other = memoryStore();
    probe.setModelContext(other.get());
    // Drops the entries from construction and the switch, so what follows counts refreshes alone.
    probe.recomputedOver.clear();

    budget("Продукты", "Еда", 1000, 0, 0, 9);
    endTurn();
    EXPECT_TRUE(probe.recomputedOver.empty()) << "a write to the store left behind";

    other->insert(FlexibleBudget::create({ .title = QStringLiteral("Кафе"), .totalAmount = 500, .spentAmount = 0,
                                           .startDate = day(0), .endDate = day(9), .category = QStringLiteral("Еда") },
                                         created()));
    endTurn();
    EXPECT_EQ(probe.recomputedOver, std::vector<ModelContext *>({ other.get() }));

    settings.finance().setRoundMoney(true);
    // One entry from the insert and one from the setting, the latter without another endTurn().
    EXPECT_EQ(probe.recomputedOver.size(), 2u);
}

TEST_P(StoreViewModelTest, WithoutAStoreItWaitsOrComputesEmptyAsAsked)
{
    Probe idle(storeless(), StoreViewModel::WithoutStore::idle);
    EXPECT_TRUE(idle.recomputedOver.empty());
    EXPECT_EQ(idle.liveRefresh(), nullptr);
    settings.finance().setRoundMoney(true);
    EXPECT_TRUE(idle.recomputedOver.empty());

    // Giving an idle view-model a store starts both the computing and the refresh; taking it away
    // ends the refresh.
    idle.setModelContext(store.get());
    EXPECT_EQ(idle.recomputedOver, std::vector<ModelContext *>({ store.get() }));
    EXPECT_NE(idle.liveRefresh(), nullptr);
    idle.setModelContext(nullptr);
    EXPECT_EQ(idle.liveRefresh(), nullptr);

    Probe eager(storeless(), StoreViewModel::WithoutStore::recompute);
    EXPECT_EQ(eager.recomputedOver, std::vector<ModelContext *>({ nullptr }));
    ASSERT_NE(eager.liveRefresh(), nullptr);
    // The setting was turned on above, so turning it off is a change; it adds a second entry to
    // the null one from construction.
    settings.finance().setRoundMoney(false);
    EXPECT_EQ(eager.recomputedOver.size(), 2u);
}

TEST_P(StoreViewModelTest, ReadingNoRecordKindNothingIsRefreshed)
{
    // The empty list replaces the default kind. The first recompute still happens, but with no
    // refresh object neither the setting nor the write adds another.
    Probe blind(env(), StoreViewModel::WithoutStore::recompute, {});
    EXPECT_EQ(blind.recomputedOver, std::vector<ModelContext *>({ store.get() }));
    EXPECT_EQ(blind.liveRefresh(), nullptr);
    settings.finance().setRoundMoney(true);
    budget("Продукты", "Еда", 1000, 0, 0, 9);
    endTurn();
    EXPECT_EQ(blind.recomputedOver.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Zones, StoreViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
