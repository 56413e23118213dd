#include "account/AccountMembersModel.h"
#include "account/AccountSheetModel.h"
#include "account/AccountWorld.h"
#include "account/VeltAccountPickerModel.h"
#include "account/SyncRecoveryFile.h"
#include "account/SyncWorld.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/LookSettings.h"
#include "screens/LayoutCheck.h"
#include "screens/ScreenHarness.h"
#include "settings/SettingsAccountRowModel.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"
#include "ui/theme/Theme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace tarvelo::test {
namespace {

/// The settings tab's account row and the account sheet in the screen harness, over a real
/// account service against the loopback server ("7" Анна Петрова, "8" a second account).
class AccountScreens {
public:
    ScreenHarness harness;
    AccountWorld world;
    std::unique_ptr<VeltAuthService> service;

    AccountScreens()
    {
        world.addAccount(QStringLiteral("8"));
        startService();
    }
    /// The account service made afresh over the files the last one left, as a start makes it.
    void startService()
    {
        AccountService::setShared(nullptr);
        service = std::make_unique<VeltAuthService>(*world.defaults, harness.settings(), world.network, world.secrets,
                                                    world.clock, VeltEndpoints::at(world.server.origin()));
        AccountService::setShared(service.get());
    }
    ~AccountScreens()
    {
        // The screen goes before the service it reads.
        harness.showInline(QByteArrayLiteral("import QtQuick\nItem {}"));
        AccountService::setShared(nullptr);
    }
    AccountScreens(const AccountScreens &) = delete;
    AccountScreens &operator=(const AccountScreens &) = delete;

    /// The account sheet on its own, as the settings row opens it.
    QQuickItem *showSheet()
    {
        QQuickItem *root = harness.show(QStringLiteral("Account/AccountSheetView.qml"));
        EXPECT_NE(root, nullptr) << harness.warningText();
        EXPECT_TRUE(harness.waitForSheet(QStringLiteral("accountSheet"), true));
        return root;
    }
    static AccountSheetModel *sheetModel(QQuickItem *root)
    {
        return ScreenHarness::objectProperty<AccountSheetModel>(root, "viewModel");
    }

    /// The visible text item showing `text` inside the popup named `popup` below `screen` (a
    /// dialog over the sheet repeats a text of the sheet).
    static QQuickItem *textIn(QObject *screen, const QString &popup, const QString &text)
    {
        QObject *dialog = screen ? screen->findChild<QObject *>(popup) : nullptr;
        QQuickItem *content = ScreenHarness::objectProperty<QQuickItem>(dialog, "contentItem");
        return content ? findText(content, text) : nullptr;
    }

    static QQuickItem *findText(QQuickItem *item, const QString &text)
    {
        if (!item->isVisible())
            return nullptr;
        if (item->inherits("QQuickText") && item->property("text").toString() == text)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findText(child, text))
                return found;
        return nullptr;
    }

    bool shows(const QString &text) const { return harness.textItem(text) != nullptr; }
};

// --- Each state in both colour schemes ---------------------------------------------------------

enum class Viewer { SignedOut, OwnerWithMembers, Member, OwnerWithCopies };

struct StateCase {
    const char *name;
    Viewer viewer;
    bool dark;
    /// On the narrowest phone the app is made for, 320 px wide.
    bool narrow = false;
};

void PrintTo(const StateCase &c, std::ostream *os)
{
    *os << c.name;
}

class AccountSheetScreenTest : public ::testing::TestWithParam<StateCase> {
protected:
    void SetUp() override { Theme::shared()->setDark(GetParam().dark); }
    void TearDown() override { Theme::shared()->setDark(false); }
};

TEST_P(AccountSheetScreenTest, SheetShowsItsStateWithoutWarnings)
{
    const StateCase &c = GetParam();
    AccountScreens s;
    s.harness.settings().look().setColorSchemeOption(c.dark ? ColorSchemeOption::dark : ColorSchemeOption::light);
    if (c.narrow)
        s.harness.window()->resize(320, s.harness.window()->height());
    switch (c.viewer) {
    case Viewer::SignedOut:
        s.harness.settings().account().setVeltSessionActive(true);
        break;
    case Viewer::OwnerWithMembers: {
        s.world.server.addMember(QStringLiteral("7"), QStringLiteral("8"), true, true, false);
        AccountWorld::signIn(*s.service, QStringLiteral("7"));
        s.service->recordSync(2, QStringLiteral("Данные актуальны"));
        break;
    }
    case Viewer::Member:
        s.world.server.addMember(QStringLiteral("7"), QStringLiteral("8"), true, false, false);
        AccountWorld::signIn(*s.service, QStringLiteral("8"));
        break;
    case Viewer::OwnerWithCopies: {
        // An earlier run let three copies go for the size bound; this start reads it.
        {
            const QString folder = s.service->sync().copies().folder();
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile index(QDir(folder).filePath(QStringLiteral("tarvelo-sync-copies.json")));
            ASSERT_TRUE(index.open(QIODevice::WriteOnly));
            index.write(R"({"copies":[],"dropped":3})");
            index.close();
            // And another member's version of a spending a merge set aside.
            SyncCopies copies(folder);
            ASSERT_TRUE(copies.add(QStringLiteral("7"), SyncCopy::Reason::SetAside,
                                   R"({"spending":[{"title":"Сыр","amount":"70"}]})", s.world.clock.now()));
        }
        s.startService();
        // Two pulls, each replacing records the server never had: two copies.
        AccountWorld::signIn(*s.service, QStringLiteral("7"));
        s.service->accountStore().upsert(QStringLiteral("7"), QStringLiteral("tok-7"), QStringLiteral("Анна Петрова"),
                                         QStringLiteral("anna@example.org"), std::nullopt);
        for (int round = 1; round <= 2; ++round) {
            for (int i = 0; i < round + 1; ++i)
                addItem(s.harness.store(), QStringLiteral("Своё %1-%2").arg(round).arg(i), s.world.clock);
            s.world.server.setSnapshot(QStringLiteral("7"), round, snapshotOf({ QStringLiteral("Облако") }, s.world.clock));
            std::optional<std::optional<QString>> pulled;
            s.service->pullSnapshot(s.harness.store(), false, [&](const std::optional<QString> &e) { pulled = e; });
            ASSERT_TRUE(QTest::qWaitFor([&] { return pulled.has_value(); }));
            ASSERT_FALSE(*pulled) << pulled->value_or(QString()).toStdString();
            s.world.clock.advanceSeconds(3600);
        }
        break;
    }
    }

    QQuickItem *root = s.showSheet();
    ASSERT_NE(root, nullptr);
    AccountSheetModel *vm = AccountScreens::sheetModel(root);
    ASSERT_NE(vm, nullptr);
    switch (c.viewer) {
    case Viewer::SignedOut:
        EXPECT_TRUE(s.shows(QStringLiteral("Войти с VeltID")));
        EXPECT_TRUE(s.shows(QStringLiteral("Локальный режим")));
        EXPECT_FALSE(s.shows(QStringLiteral("Выйти")));
        break;
    case Viewer::OwnerWithMembers:
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.shows(QStringLiteral("user8@example.org")); }));
        EXPECT_TRUE(s.shows(QStringLiteral("Владелец")));
        EXPECT_NE(s.harness.named(QStringLiteral("memberCanEdit")), nullptr);
        EXPECT_FALSE(s.shows(QStringLiteral("Пригласить второго человека")));
        EXPECT_FALSE(s.shows(QStringLiteral("Распустить семью")));
        EXPECT_TRUE(s.shows(QStringLiteral("Сохранить в облако")));
        EXPECT_TRUE(s.shows(vm->lastSyncText()));
        // The label stands whole; the value goes under it when both do not fit one line.
        ASSERT_NE(s.harness.textItem(QStringLiteral("Обновлено")), nullptr);
        EXPECT_FALSE(s.harness.textItem(QStringLiteral("Обновлено"))->property("truncated").toBool());
        break;
    case Viewer::Member:
        ASSERT_TRUE(QTest::qWaitFor([&] { return vm->members()->count() == 2; }));
        EXPECT_TRUE(s.shows(QStringLiteral("Выйти из семьи")));
        EXPECT_TRUE(s.shows(QStringLiteral("Только просмотр")));
        EXPECT_EQ(s.harness.named(QStringLiteral("memberCanEdit")), nullptr);
        EXPECT_EQ(s.harness.named(QStringLiteral("removeMember")), nullptr);
        break;
    case Viewer::OwnerWithCopies:
        ASSERT_EQ(vm->copies()->count(), 3);
        EXPECT_EQ(vm->copies()->rows()[2].account, QStringLiteral("Версия другого участника"));
        EXPECT_TRUE(s.shows(QStringLiteral("1 трата")));
        EXPECT_TRUE(s.shows(QStringLiteral("Сохранённые копии")));
        // Newest first; the harness's own eleven records went with the first pull.
        EXPECT_TRUE(s.shows(QStringLiteral("4 покупки")));
        EXPECT_EQ(vm->copies()->rows()[0].contents, QStringLiteral("4 покупки"));
        EXPECT_EQ(vm->copies()->rows()[0].caption, QStringLiteral("Перед заменой из облака"));
        EXPECT_EQ(vm->copies()->rows()[0].account, QStringLiteral("Ваши данные"));
        EXPECT_TRUE(s.shows(QStringLiteral("Ваши данные")));
        EXPECT_TRUE(s.shows(QStringLiteral("Удалено старых копий: 3")));
        // The sync card is at the bottom: scrolled down for the picture.
        if (QQuickItem *scroll = s.harness.named(QStringLiteral("accountScroll")))
            scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toDouble()
                                                              - scroll->height()));
        break;
    }
    s.harness.render(QStringLiteral("account-sheet-") + QString::fromUtf8(c.name));
    if (c.viewer == Viewer::OwnerWithCopies) {
        // Each copy's buttons read whole, side by side or one above the other.
        EXPECT_EQ(textCuts(*s.harness.window()).join(u'\n'), QString());
        // Both copies' buttons are drawn.
        int buttons = 0;
        std::function<void(QQuickItem *)> count = [&count, &buttons](QQuickItem *item) {
            buttons += item->objectName() == u"restoreCopy" || item->objectName() == u"removeCopy";
            for (QQuickItem *child : item->childItems())
                count(child);
        };
        count(s.harness.window()->contentItem());
        EXPECT_EQ(buttons, 6);
    }
    if (c.viewer == Viewer::OwnerWithMembers) {
        // The sync card with its "Обновлено" row, at the bottom.
        QQuickItem *scroll = s.harness.named(QStringLiteral("accountScroll"));
        ASSERT_NE(scroll, nullptr);
        scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height()));
        s.harness.render(QStringLiteral("account-sheet-sync-") + QString::fromUtf8(c.name));
    }
    EXPECT_TRUE(s.harness.warnings().isEmpty()) << s.harness.warningText();
}

INSTANTIATE_TEST_SUITE_P(
    States, AccountSheetScreenTest,
    ::testing::Values(StateCase { "signed-out", Viewer::SignedOut, false },
                      StateCase { "signed-out-dark", Viewer::SignedOut, true },
                      StateCase { "owner", Viewer::OwnerWithMembers, false },
                      StateCase { "owner-dark", Viewer::OwnerWithMembers, true },
                      StateCase { "member", Viewer::Member, false },
                      StateCase { "member-dark", Viewer::Member, true },
                      StateCase { "copies", Viewer::OwnerWithCopies, false },
                      StateCase { "copies-dark", Viewer::OwnerWithCopies, true },
                      StateCase { "copies-narrow", Viewer::OwnerWithCopies, false, true },
                      StateCase { "copies-narrow-dark", Viewer::OwnerWithCopies, true, true }),
    [](const ::testing::TestParamInfo<StateCase> &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// A long name of the signed-in account takes two lines over the row's width, whole, and its
// "Текущий" badge goes under it, in both schemes.
TEST(AccountPickerScreenTest, ALongCurrentNameWrapsAboveItsBadge)
{
    const QString name = QStringLiteral("Александра Виноградова");
    for (const bool dark : { false, true }) {
        Theme::shared()->setDark(dark);
        AccountScreens s;
        AccountWorld::signIn(*s.service, QStringLiteral("7"));
        s.service->accountStore().upsert(QStringLiteral("7"), QStringLiteral("tok-7"), name,
                                         QStringLiteral("anna@example.org"), std::nullopt);
        VeltAccountPickerModel picker(s.service.get());
        QQuickItem *root = s.harness.showInline(
            QByteArrayLiteral("import QtQuick\nimport Tarvelo.Kit\nimport Tarvelo.Account\n"
                              "Item { required property VeltAccountPickerModel picker\n"
                              "  VeltAccountPickerView { x: 16; y: 60; width: 358; model: parent.picker } }"),
            { { QStringLiteral("picker"), QVariant::fromValue(&picker) } });
        ASSERT_NE(root, nullptr) << s.harness.warningText();
        s.harness.render(QStringLiteral("account-picker-long-name") + (dark ? QStringLiteral("-dark") : QString()));

        QQuickItem *nameText = s.harness.textItem(name);
        QQuickItem *badge = s.harness.named(QStringLiteral("currentBadge"));
        ASSERT_NE(nameText, nullptr);
        ASSERT_NE(badge, nullptr);
        EXPECT_TRUE(badge->isVisible());
        EXPECT_EQ(nameText->property("lineCount").toInt(), 2);
        EXPECT_FALSE(nameText->property("truncated").toBool());
        EXPECT_FALSE(s.harness.textItem(QStringLiteral("Текущий"))->property("truncated").toBool());
        const QRectF nameBox = nameText->mapRectToScene(QRectF(0, 0, nameText->width(), nameText->height()));
        const QRectF badgeBox = badge->mapRectToScene(QRectF(0, 0, badge->width(), badge->height()));
        EXPECT_LE(nameBox.bottom(), badgeBox.top());
        EXPECT_TRUE(s.harness.warnings().isEmpty()) << s.harness.warningText();
    }
    Theme::shared()->setDark(false);
}

// --- The store refusing a pull --------------------------------------------------------------

// The device's own data meets a newer version on the server, which the store takes with the data
// merged into it; when a full disk refuses that, the status and the push's error say why in the
// user's words, naming no path (the log has the store's own message), and the sheet shows the
// sentence whole, wrapped. The store keeps what it held, and the data stays owed.
TEST(AccountSheetStoreRefusalTest, AFullDiskIsToldInRussianWithoutAPathAndShownWhole)
{
    SmallDisk disk(1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no disk of its own: " << disk.whyNot().toStdString();
    AccountScreens s;
    const std::unique_ptr<ModelContext> store
        = ModelContext::open(disk.filePath(QStringLiteral("default.store")), modelSchema());
    AccountWorld::signIn(*s.service, QStringLiteral("7"));
    s.service->persistSession();
    addItem(*store, QStringLiteral("Своё"), s.world.clock);
    Completion<SyncOutcome> pulled;
    s.service->firstPull(*store, pulled.callback());
    ASSERT_TRUE(pulled.wait());
    ASSERT_FALSE(*pulled.value) << outcomeText(*pulled.value).toStdString();
    // Another member pushes first.
    s.world.server.setSnapshot(QStringLiteral("7"), 1, snapshotOf({ QStringLiteral("Облако") }, s.world.clock));
    ASSERT_TRUE(disk.fill(0));

    QQuickItem *root = s.showSheet();
    ASSERT_NE(root, nullptr);
    root->setProperty("modelContext", QVariant::fromValue<QObject *>(store.get()));
    AccountSheetModel *vm = AccountScreens::sheetModel(root);
    ASSERT_NE(vm, nullptr);
    // The button waits for the household the sheet loads on opening: until then nobody knows
    // the rights.
    ASSERT_TRUE(QTest::qWaitFor([&] { return vm->pushEnabled(); }));
    s.harness.tapText(QStringLiteral("Сохранить в облако"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return vm->hasSyncError() && !vm->isPushing(); }));

    const QString status = s.service->syncStatus();
    EXPECT_TRUE(status.startsWith(QStringLiteral("Не удалось сохранить данные на устройстве: "))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("на диске нет свободного места"))) << status.toStdString();
    EXPECT_FALSE(status.contains(u'/')) << status.toStdString();
    EXPECT_FALSE(status.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << status.toStdString();
    EXPECT_EQ(vm->syncError(), status);
    EXPECT_EQ(namesIn(*store), QStringList { QStringLiteral("Своё") });
    EXPECT_TRUE(s.service->sync().hasPendingChanges());
    // Only the log names the file, in the store's own words.
    EXPECT_FALSE(s.harness.warnings().filter(store->path()).isEmpty()) << s.harness.warningText();

    QQuickItem *scroll = s.harness.named(QStringLiteral("accountScroll"));
    ASSERT_NE(scroll, nullptr);
    scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height()));
    // The layout check fails a text cut, or pushed out of its card.
    s.harness.render(QStringLiteral("account-sheet-disk-full"));
    // The status row's value and the error under it.
    int shown = 0;
    for (QQuickItem *text : s.harness.visibleTexts()) {
        if (text->property("text").toString() != status)
            continue;
        ++shown;
        EXPECT_FALSE(text->property("truncated").toBool());
        EXPECT_GT(text->property("lineCount").toInt(), 1);
    }
    EXPECT_EQ(shown, 2);
    disk.makeRoom();
}

// --- One run as a returning user would go through it -------------------------------------------

TEST(AccountSheetScriptedRunTest, AReturningUserSignsInInvitesChangesARightPushesPullsAndSignsOut)
{
    AccountScreens s;
    s.harness.settings().account().setVeltSessionActive(true);
    s.service->accountStore().upsert(QStringLiteral("7"), QStringLiteral("tok-7"), QStringLiteral("Анна Петрова"),
                                     QStringLiteral("anna@example.org"), std::nullopt);

    QQuickItem *settingsTab = s.harness.show(QStringLiteral("Settings/SettingsView.qml"));
    ASSERT_NE(settingsTab, nullptr) << s.harness.warningText();
    EXPECT_TRUE(s.shows(QStringLiteral("Гость")));
    EXPECT_TRUE(s.shows(QStringLiteral("Локальный режим")));

    // The settings row opens the sheet.
    s.harness.tap(s.harness.named(QStringLiteral("accountRow")));
    ASSERT_TRUE(s.harness.waitForSheet(QStringLiteral("accountSheet"), true));
    s.harness.tapText(QStringLiteral("Войти с VeltID"));
    AccountSheetModel *vm = settingsTab->findChild<AccountSheetModel *>();
    ASSERT_NE(vm, nullptr);
    EXPECT_EQ(vm->authFlow(), VeltAuthFlow::Login);

    // The sign-in sheet opens on the saved accounts; tapping one switches to it.
    ASSERT_TRUE(s.harness.waitForSheet(QStringLiteral("authSheet"), true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.harness.named(QStringLiteral("savedAccount-7")) != nullptr; }));
    s.harness.render(QStringLiteral("account-run-picker"));
    s.harness.tap(s.harness.named(s.harness.named(QStringLiteral("savedAccount-7")), QStringLiteral("selectAccount")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.service->isSignedIn(); }));
    ASSERT_TRUE(s.harness.waitForSheet(QStringLiteral("authSheet"), false));
    EXPECT_FALSE(vm->showingAuth());
    EXPECT_NE(settingsTab->findChild<QObject *>(QStringLiteral("accountSheet")), nullptr);

    // Signed in, the sheet stays and shows the account and the household.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.shows(QStringLiteral("Пригласить второго человека")); }));
    EXPECT_TRUE(s.shows(QStringLiteral("anna@example.org")));
    EXPECT_TRUE(s.shows(QStringLiteral("Анна Петрова")));
    s.harness.render(QStringLiteral("account-run-signed-in"));

    // Invites the second account.
    s.harness.typeInto(QStringLiteral("inviteEmail"), QStringLiteral("  user8@example.org "));
    s.harness.tapText(QStringLiteral("Отправить приглашение"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.shows(QStringLiteral("Приглашение отправлено")); }));
    EXPECT_TRUE(s.shows(QStringLiteral("Ожидает входа")));
    EXPECT_EQ(vm->inviteEmail(), QString());

    // The invited account signs in on its own device and joins; reopening the sheet shows it.
    Device other(s.world.server, QStringLiteral("8"), s.world.clock);
    s.harness.tapText(QStringLiteral("Закрыть"));
    ASSERT_TRUE(s.harness.waitForSheet(QStringLiteral("accountSheet"), false));
    s.harness.tap(s.harness.named(QStringLiteral("accountRow")));
    ASSERT_TRUE(s.harness.waitForSheet(QStringLiteral("accountSheet"), true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.harness.named(QStringLiteral("memberCanDelete")) != nullptr; }));
    EXPECT_FALSE(s.shows(QStringLiteral("Пригласить второго человека")));
    vm = settingsTab->findChild<AccountSheetModel *>();
    ASSERT_NE(vm, nullptr);

    // Gives the member the delete right; the toggle moves once the household comes back.
    QQuickItem *deleteToggle = s.harness.named(QStringLiteral("memberCanDelete"));
    EXPECT_FALSE(deleteToggle->property("checked").toBool());
    s.harness.tap(deleteToggle);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto members = s.world.server.members(QStringLiteral("7"));
        return std::any_of(members.begin(), members.end(), [](const auto &m) { return m.userId == u"8" && m.canDelete; });
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.harness.named(QStringLiteral("memberCanDelete"))->property("checked").toBool(); }));
    EXPECT_FALSE(vm->hasHouseholdActionError()) << vm->householdActionError().toStdString();

    // Pushes this device's data.
    addItem(s.harness.store(), QStringLiteral("Хлеб"), s.world.clock);
    s.harness.tapText(QStringLiteral("Сохранить в облако"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.world.server.snapshotVersion(QStringLiteral("7")) == 1 && !vm->isPushing(); }));
    EXPECT_FALSE(vm->hasSyncError()) << vm->syncError().toStdString();
    EXPECT_TRUE(namesIn(s.world.server.snapshot(QStringLiteral("7"))).contains(QStringLiteral("Хлеб")));

    // Pulls the cloud's data through the confirmation.
    const QStringList beforePull = namesIn(s.harness.store());
    s.world.server.setSnapshot(QStringLiteral("7"), 2, snapshotOf({ QStringLiteral("Сыр") }, s.world.clock));
    s.harness.tapText(QStringLiteral("Получить из облака"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.shows(QStringLiteral("Заменить локальные данные?")); }));
    s.harness.render(QStringLiteral("account-run-pull-confirm"));
    QQuickItem *confirm = AccountScreens::textIn(settingsTab, QStringLiteral("pullConfirm"), QStringLiteral("Получить из облака"));
    ASSERT_NE(confirm, nullptr);
    s.harness.tap(confirm);
    ASSERT_TRUE(QTest::qWaitFor([&] { return namesIn(s.harness.store()) == QStringList { QStringLiteral("Сыр") }; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vm->isPulling(); }));
    EXPECT_FALSE(vm->hasSyncError()) << vm->syncError().toStdString();

    // What the pull replaced is kept; restoring it, through its confirmation, brings it back
    // and keeps the cloud's data as a copy in turn.
    ASSERT_EQ(vm->copies()->count(), 1);
    EXPECT_EQ(vm->copies()->rows()[0].caption, QStringLiteral("Перед заменой из облака"));
    s.harness.tap(s.harness.named(QStringLiteral("restoreCopy")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.shows(QStringLiteral("Заменить данные копией?")); }));
    s.harness.render(QStringLiteral("account-run-restore-confirm"));
    QQuickItem *restore = AccountScreens::textIn(settingsTab, QStringLiteral("restoreConfirm"), QStringLiteral("Заменить"));
    ASSERT_NE(restore, nullptr);
    s.harness.tap(restore);
    ASSERT_TRUE(QTest::qWaitFor([&] { return namesIn(s.harness.store()) == beforePull; }))
        << vm->syncError().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return vm->copies()->count() == 2; }));
    EXPECT_EQ(vm->copies()->rows()[0].caption, QStringLiteral("Перед восстановлением копии"));
    EXPECT_FALSE(vm->hasSyncError()) << vm->syncError().toStdString();
    // The restored data goes to the household like any other change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return namesIn(s.world.server.snapshot(QStringLiteral("7"))) == beforePull; }));
    s.harness.render(QStringLiteral("account-run-restored"));
    // Deleting a copy takes it off the list.
    s.harness.tap(s.harness.named(QStringLiteral("removeCopy")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return vm->copies()->count() == 1; }));

    // Signs out: the sheet closes and the row reads signed out.
    s.harness.tapText(QStringLiteral("Выйти"));
    ASSERT_TRUE(s.harness.waitForSheet(QStringLiteral("accountSheet"), false));
    EXPECT_FALSE(s.service->isSignedIn());
    EXPECT_TRUE(s.shows(QStringLiteral("Гость")));
    EXPECT_TRUE(s.shows(QStringLiteral("Нажми, чтобы войти")));
    s.harness.render(QStringLiteral("account-run-signed-out"));
    EXPECT_TRUE(s.harness.warnings().isEmpty()) << s.harness.warningText();
}

} // namespace
} // namespace tarvelo::test
