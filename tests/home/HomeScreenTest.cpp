/*
 * Drives the real QML home screen through a fixture that owns an in-memory store, a settings store
 * and a window. Each test fills the store, calls show(), then checks the view model and the texts
 * on screen, using clicks and key events for most of the user's steps. The helpers depend on the
 * window that show() makes, so store data may come before it but lookups may not. Warnings logged
 * at any point between SetUp() and the end of TearDown() fail the test, even when its own checks
 * pass.
 */
#include "app/settings/AppSettingsStore.h"
#include "finance/home/HomeViewModel.h"
#include "finance/home/RowsModel.h"
#include "finance/home/SpendTodayViewModel.h"
#include "home/HomeFixtureData.h"
#include "model/FlexibleBudget.h"
#include "platform/Defaults.h"
#include "support/TestSupport.h"
#include "ui/SymbolImageProvider.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

// Lives at namespace scope because Qt takes a plain function pointer as message handler, which
// cannot carry fixture state. SetUp() empties it so that one test's warnings do not fail the next.
QStringList capturedWarnings;

void captureWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug and info output is dropped; a QML binding error arrives as a warning and is kept.
    if (type != QtDebugMsg && type != QtInfoMsg)
        capturedWarnings.append(message);
}

/// The finance home screen loaded offscreen over a real in-memory store, with the app's
/// clock and calendar (the screen shows today as the machine sees it).
class HomeScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        capturedWarnings.clear();
        previousHandler = qInstallMessageHandler(captureWarnings);
        AppSettingsStore::setShared(&settings);
    }
    void TearDown() override
    {
        // The window goes first, while the shared settings and the capturing handler are still in
        // place. QML that reads settings during destruction still finds them, and a warning logged
        // then is counted below.
        view.reset();
        endTurn();
        AppSettingsStore::setShared(nullptr);
        qInstallMessageHandler(previousHandler);
        EXPECT_TRUE(capturedWarnings.isEmpty()) << capturedWarnings.join(QLatin1Char('\n')).toStdString();
    }

    void show()
    {
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/"));
        // The import path, image provider and initial properties must be in place before
        // setSource(), which creates the root object at once. The engine takes ownership of the
        // provider; the store stays with the fixture and is passed as a bare pointer.
        view->engine()->addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(390, 844);
        view->setInitialProperties({ { QStringLiteral("modelContext"), QVariant::fromValue<QObject *>(store.get()) } });
        view->setSource(QUrl(QStringLiteral("qrc:/Tarvelo/finance/home/HomeView.qml")));
        ASSERT_EQ(view->status(), QQuickView::Ready) << capturedWarnings.join(QLatin1Char('\n')).toStdString();
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // Looked up afresh on each call and dereferenced unchecked, so it needs a loaded view. Don't
    // keep the reference past TearDown(), which destroys the view.
    HomeViewModel &vm() const { return *view->rootObject()->property("viewModel").value<HomeViewModel *>(); }

    void render(const QString &name) const
    {
        // The directory macro has to be a string literal, since it is joined to "/" at compile
        // time. Only an empty grab fails the test; the picture is for people to look at and is
        // compared with nothing.
        QDir().mkpath(QStringLiteral(TARVELO_TEST_OUTPUT_DIR));
        const QImage image = view->grabWindow();
        EXPECT_FALSE(image.isNull());
        image.save(QStringLiteral(TARVELO_TEST_OUTPUT_DIR "/") + name + QStringLiteral(".png"));
    }

    /// The visible text item showing exactly `text`, anywhere in the window (sheets included).
    QQuickItem *textItem(const QString &text) const { return findText(view->contentItem(), text); }
    // Depth-first search that returns the first match. A hidden item ends the search of its whole
    // subtree, but scroll position and clipping are not considered, so a text scrolled out of
    // sight still counts as found.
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
    void tap(QQuickItem *item) const
    {
        ASSERT_NE(item, nullptr);
        // The centre is mapped to scene coordinates because the click goes to the window, not to
        // the item. Whatever lies on top at that point receives it, as with a real tap.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre.toPoint());
    }
    void tapText(const QString &text) const
    {
        QQuickItem *item = textItem(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        tap(item);
    }
    QObject *sheet() const { return view->rootObject()->findChild<QObject *>(QStringLiteral("spendSheet")); }
    void waitForSheet(bool open) const
    {
        // Opening waits for the "opened" property, not just for the object to exist. Closing waits
        // until the object can no longer be found, so a sheet that is merely hidden does not count
        // as closed. qWaitFor() keeps events running meanwhile.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            QObject *s = sheet();
            return open ? s && s->property("opened").toBool() : !s;
        })) << (open ? "sheet did not open" : "sheet did not close");
    }
    void typeInto(const char *objectName, const QString &text) const
    {
        auto *field = view->rootObject()->findChild<QQuickItem *>(QString::fromLatin1(objectName));
        ASSERT_NE(field, nullptr) << objectName;
        field->forceActiveFocus();
        // Select all and delete first, so the new text replaces the old: typing 50 over 150 must
        // give 50, not 15050.
        QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view.get(), Qt::Key_Backspace);
        for (const QChar c : text) {
            // Cyrillic letters have no Qt::Key value that keyClick() could turn into text, so each
            // character is sent as the text of an otherwise unknown key.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QGuiApplication::sendEvent(view.get(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QGuiApplication::sendEvent(view.get(), &release);
        }
    }

    QtMessageHandler previousHandler = nullptr;
    // Declaration order matters here: defaults takes its path from dir, and settings is built on
    // defaults. Destruction runs in reverse, so view goes before the store its QML points to.
    QTemporaryDir dir;
    Defaults defaults { dir.filePath(QStringLiteral("defaults.json")) };
    AppSettingsStore settings { defaults };
    std::unique_ptr<ModelContext> store = memoryStore();
    std::unique_ptr<QQuickView> view;
};

TEST_F(HomeScreenTest, ShowsEveryBlock)
{
    ASSERT_TRUE(loadHomeFixture(QStringLiteral("every-block.json"), *store, Calendar::system(), Clock::system().now()));
    show();
    EXPECT_EQ(vm().todayRecords()->count(), 6);
    EXPECT_EQ(vm().budgets()->count(), 2);
    EXPECT_EQ(vm().upcoming()->count(), 5);
    EXPECT_TRUE(vm().freeBalanceIsNegative());
    for (const char *word : { "из бюджета", "вне плана", "покупка", "календарь", "рассрочка", "накопление" })
        EXPECT_NE(textItem(QString::fromUtf8(word)), nullptr) << word;
    EXPECT_NE(textItem(QStringLiteral("Сумма по 2 активным бюджетам")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Ближайшие платежи")), nullptr);
    render(QStringLiteral("home-every-block"));
    auto *flick = view->rootObject()->findChild<QObject *>(QStringLiteral("homeScroll"))->property("contentItem").value<QObject *>();
    ASSERT_NE(flick, nullptr);
    // Scrolls to the very end: content 1500 high in a viewport of 800 gives a contentY of 700.
    // This brings the last block into the second picture.
    flick->setProperty("contentY", flick->property("contentHeight").toReal() - flick->property("height").toReal());
    EXPECT_NE(textItem(QStringLiteral("Свободно после обязательного")), nullptr);
    render(QStringLiteral("home-every-block-end"));

    vm().editSpending(vm().todayRecords()->row(0).value(QStringLiteral("key")).toString());
    waitForSheet(true);
    EXPECT_NE(textItem(QStringLiteral("После траты")), nullptr);
    render(QStringLiteral("spend-today-editing"));
}

TEST_F(HomeScreenTest, NewcomerRecordsEditsAndDeletesASpending)
{
    show();
    EXPECT_NE(textItem(QStringLiteral("Добавь бюджет в Плане или запиши трату")), nullptr);
    EXPECT_EQ(textItem(QStringLiteral("Активные бюджеты")), nullptr);

    // A budget made in the plan tab shows up at once.
    const Calendar calendar = Calendar::system();
    // Today through today + 9 is ten days with both ends counted, so 1000 with nothing spent
    // allows 100 ₽ a day.
    const QDate today = calendar.dateOf(Clock::system().now());
    store->insert(FlexibleBudget::create({ .title = QStringLiteral("Продукты"), .totalAmount = 1000,
                                           .spentAmount = 0, .startDate = calendar.startOfDay(today),
                                           .endDate = calendar.startOfDay(today.addDays(9)),
                                           .category = QStringLiteral("Еда") },
                                         Clock::system().now()));
    endTurn();
    EXPECT_EQ(vm().allowanceText(), "100 ₽");
    EXPECT_NE(textItem(QStringLiteral("Активные бюджеты")), nullptr);

    tap(view->rootObject()->findChild<QQuickItem *>(QStringLiteral("spendButton")));
    waitForSheet(true);
    EXPECT_NE(textItem(QStringLiteral("Потратил сегодня")), nullptr);
    typeInto("titleField", QStringLiteral("Кофе"));
    typeInto("amountField", QStringLiteral("150"));
    ASSERT_NE(vm().editor(), nullptr);
    EXPECT_EQ(vm().editor()->title(), "Кофе");
    EXPECT_TRUE(vm().editor()->canSave());
    // The sheet previews the result before anything is saved: 1000 − 150.
    EXPECT_NE(textItem(QStringLiteral("850 ₽")), nullptr); // "Останется в бюджете"
    render(QStringLiteral("spend-today-new"));
    tapText(QStringLiteral("Записать"));
    waitForSheet(false);
    endTurn();

    EXPECT_NE(textItem(QStringLiteral("Кофе")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("из бюджета")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Сегодня потрачено · 150 ₽")), nullptr);
    // The allowance stops at zero: 850 over 10 days is 85, and 85 − 150 would be −65.
    EXPECT_EQ(vm().allowanceText(), "0 ₽"); // 85 a day left, 150 spent today
    EXPECT_NE(textItem(QStringLiteral("85 ₽/день")), nullptr);

    tapText(QStringLiteral("Кофе"));
    waitForSheet(true);
    EXPECT_NE(textItem(QStringLiteral("Изменить трату")), nullptr);
    typeInto("amountField", QStringLiteral("50"));
    tapText(QStringLiteral("Сохранить"));
    waitForSheet(false);
    endTurn();
    EXPECT_NE(textItem(QStringLiteral("Сегодня потрачено · 50 ₽")), nullptr);
    EXPECT_EQ(vm().allowanceText(), "45 ₽"); // 950 over 10 days, less 50

    tapText(QStringLiteral("Кофе"));
    waitForSheet(true);
    tapText(QStringLiteral("Удалить трату"));
    // The confirmation has to appear before it can be tapped. Texts are matched whole, so
    // "Удалить" does not pick up the "Удалить трату" button.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textItem(QStringLiteral("Удалить")) != nullptr; }));
    tapText(QStringLiteral("Удалить"));
    waitForSheet(false);
    endTurn();
    EXPECT_EQ(textItem(QStringLiteral("Кофе")), nullptr);
    EXPECT_EQ(vm().todayRecords()->count(), 0);
    EXPECT_EQ(vm().allowanceText(), "100 ₽");
    // Deleting gives the money back to the budget: its spent amount went from 150 to 50 with the
    // edit and must end at 0, not just vanish from the list.
    EXPECT_EQ(store->fetch<FlexibleBudget>().front()->spentAmount(), Decimal(0));
}

} // namespace
} // namespace tarvelo::test
