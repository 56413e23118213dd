#include "QmlHarness.h"
#include "ui/theme/Theme.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

namespace tarvelo::test {
namespace {

/// A screen that counts every kind of pointer input it takes, under the popups of a case.
const char *const countingScreen = R"qml(
    Item {
        id: screen
        objectName: "screen"
        anchors.fill: parent
        property int taps: 0
        property int longPresses: 0
        property int drags: 0
        property int hovers: 0
        property int wheels: 0
        TapHandler {
            longPressThreshold: 0.3
            onTapped: screen.taps++
            onLongPressed: screen.longPresses++
        }
        DragHandler {
            target: null
            xAxis.enabled: true
            yAxis.enabled: false
            onActiveChanged: if (active) screen.drags++
        }
        HoverHandler {
            id: hover
            onHoveredChanged: if (hovered) screen.hovers++
        }
        readonly property bool hovered: hover.hovered
        WheelHandler {
            onWheel: screen.wheels++
        }
    }
)qml";

QPoint centreOf(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

/// A point near the top of a popup's item, on its title or plain background, where no
/// button or entry of the popup takes the press.
QPoint plainPointOf(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, 14)).toPoint();
}

/// The item a popup shows on the overlay.
QQuickItem *popupItemOf(QObject *popup)
{
    return popup ? popup->property("contentItem").value<QQuickItem *>()->parentItem() : nullptr;
}

bool waitOpened(QObject *popup)
{
    return QTest::qWaitFor([&] { return popup->property("opened").toBool(); }, 3000);
}

bool waitClosed(QObject *popup)
{
    return QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }, 3000);
}

void wheel(QQuickWindow *window, QPoint at, int notches)
{
    // A list reads the speed of the turn from the event's time: each turn comes a moment later.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    event.setTimestamp(ulong(clock.elapsed()) + 1000);
    QCoreApplication::sendEvent(window, &event);
    // A list turns a wheel step into a short flick.
    QTest::qWait(250);
}

void drag(QQuickWindow *window, QPoint from, QPoint by)
{
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(window, from + by * step / 10, 16);
    QTest::mouseRelease(window, Qt::LeftButton, {}, from + by, 16);
    QCoreApplication::processEvents();
}

struct PopupScheme {
    const char *name;
    bool dark;
};
const PopupScheme popupSchemes[] = { { "light", false }, { "dark", true } };

void PrintTo(const PopupScheme &scheme, std::ostream *os)
{
    *os << scheme.name;
}

class PopupInputShieldTest : public ::testing::TestWithParam<PopupScheme> {
protected:
    void SetUp() override { Theme::shared()->setDark(GetParam().dark); }
    void TearDown() override { Theme::shared()->setDark(false); }
};

// In a window where nothing has opened yet, a finger that presses an entry of an open menu
// picker and slides sideways stays on the menu: the screen's swipe under it (the context
// switch) never starts, and the screen takes no tap.
TEST_P(PopupInputShieldTest, ADragOnAnOpenMenuInAFreshWindowStaysOnTheMenu)
{
    QmlHarness harness;
    QQuickWindow *window = harness.load(QByteArray(countingScreen) + R"qml(
        MenuPicker {
            objectName: "picker"
            x: 16; y: 160; width: 358
            label: "Знак"
            model: ["♈ Овен", "♉ Телец", "♊ Близнецы", "♋ Рак", "♌ Лев"]
            currentIndex: 0
        })qml");
    ASSERT_NE(window, nullptr) << harness.warnings().join(u'\n').toStdString();
    auto *picker = qobject_cast<QQuickItem *>(harness.find(QStringLiteral("picker")));
    auto *screen = harness.find(QStringLiteral("screen"));
    ASSERT_TRUE(picker && screen);
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(picker));
    QObject *popup = picker->property("popup").value<QObject *>();
    ASSERT_TRUE(waitOpened(popup));

    const auto *list = popup->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(list, nullptr);
    QQuickItem *cancer = nullptr;
    QMetaObject::invokeMethod(const_cast<QQuickItem *>(list), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, cancer), Q_ARG(int, 3));
    ASSERT_NE(cancer, nullptr);
    drag(window, centreOf(cancer), QPoint(-150, 0));
    QTest::qWait(100);
    EXPECT_EQ(screen->property("drags").toInt(), 0) << "the screen's swipe took a drag that began on the menu";
    EXPECT_EQ(screen->property("taps").toInt(), 0);
    EXPECT_EQ(picker->property("currentIndex").toInt(), 0) << "a drag off an entry chose it";
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
}

// A popup that holds no shield of its own (one that Qt makes, a colour dialog) is shielded
// as soon as a kit popup is made in its window, before that one has ever opened.
TEST_P(PopupInputShieldTest, APopupWithoutAShieldIsShieldedBeforeAnyKitPopupOpens)
{
    QmlHarness harness;
    QQuickWindow *window = harness.load(QByteArray(countingScreen) + R"qml(
        ConfirmDialog { title: "Удалить запись?"; destructiveText: "Удалить" }
        Popup {
            objectName: "bare"
            x: 40; y: 300; width: 300; height: 200
            modal: true
            Text { text: "Без своего щита" }
        })qml");
    ASSERT_NE(window, nullptr) << harness.warnings().join(u'\n').toStdString();
    QObject *screen = harness.find(QStringLiteral("screen"));
    QObject *bare = harness.find(QStringLiteral("bare"));
    ASSERT_TRUE(screen && bare);
    QMetaObject::invokeMethod(bare, "open");
    ASSERT_TRUE(waitOpened(bare));
    const QPoint on = centreOf(popupItemOf(bare));
    drag(window, on, QPoint(-150, 0));
    QTest::mousePress(window, Qt::LeftButton, {}, on);
    QTest::qWait(600);
    QTest::mouseRelease(window, Qt::LeftButton, {}, on);
    EXPECT_EQ(screen->property("drags").toInt(), 0);
    EXPECT_EQ(screen->property("longPresses").toInt(), 0);
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
}

/// A popup of the kit, opened over the counting screen, and where a finger lands on it.
struct ShieldCase {
    const char *name;
    const char *qml;
    /// Opens it (invoked on the object named "subject").
    const char *openMethod;
    /// The popup object: the subject itself, or its property of this name.
    const char *popupProperty;
};

const ShieldCase shieldCases[] = {
    { "sheet", R"qml(Sheet { objectName: "subject"; title: "Расход"; Text { text: "Сумма"; y: 40 } })qml", "open", nullptr },
    { "menuPicker", R"qml(MenuPicker { objectName: "subject"; x: 16; y: 160; width: 358; label: "Бюджет"
                              model: ["Продукты", "Кино", "Такси"]; currentIndex: 0 })qml",
      "popup.open", "popup" },
    { "confirmDialog", R"qml(ConfirmDialog { objectName: "subject"; title: "Удалить запись?"; destructiveText: "Удалить" })qml",
      "open", nullptr },
    { "contextMenu", R"qml(SwipeDeleteRow { objectName: "subject"; y: 300; width: 390
                              CardModifier { width: parent.width; Text { text: "Строка" } } })qml",
      "openMenu", nullptr },
};

QObject *openCase(QmlHarness &harness, const ShieldCase &c)
{
    QObject *subject = harness.find(QStringLiteral("subject"));
    if (!subject)
        return nullptr;
    QObject *popup = subject;
    if (QByteArray(c.openMethod) == "openMenu") {
        auto *row = qobject_cast<QQuickItem *>(subject);
        QMetaObject::invokeMethod(row, "openMenu", Q_ARG(QVariant, QVariant::fromValue(row->mapToScene(QPointF(40, 10)))));
        QCoreApplication::processEvents();
        popup = nullptr;
        for (QQuickItem *layer : harness.window()->contentItem()->childItems())
            for (QQuickItem *item : layer->childItems())
                if (item->parent() && item->parent()->inherits("QQuickMenu"))
                    popup = item->parent();
    } else if (c.popupProperty) {
        popup = subject->property(c.popupProperty).value<QObject *>();
        QMetaObject::invokeMethod(popup, "open");
    } else {
        QMetaObject::invokeMethod(popup, "open");
    }
    return popup && waitOpened(popup) ? popup : nullptr;
}

// What lies under an open popup takes none of the input that lands on the popup: no tap, long
// press, drag, wheel turn or hover; once the popup is closed, the screen takes all of them again.
TEST_P(PopupInputShieldTest, NothingUnderAnOpenPopupTakesInputThatLandsOnIt)
{
    for (const ShieldCase &c : shieldCases) {
        SCOPED_TRACE(c.name);
        QmlHarness harness;
        QQuickWindow *window = harness.load(QByteArray(countingScreen) + c.qml);
        ASSERT_NE(window, nullptr) << harness.warnings().join(u'\n').toStdString();
        QObject *screen = harness.find(QStringLiteral("screen"));
        QObject *popup = openCase(harness, c);
        ASSERT_NE(popup, nullptr);
        // Each kind of input on the open popup; one that closes it (a long press on an entry
        // chooses it) opens it again for the next.
        const struct {
            const char *kind;
            const char *count;
            std::function<void(QQuickWindow *, QPoint)> give;
        } inputs[] = {
            { "hover", "hovers", [](QQuickWindow *w, QPoint at) { QTest::mouseMove(w, at + QPoint(5, 5)); QTest::mouseMove(w, at); } },
            { "wheel", "wheels", [](QQuickWindow *w, QPoint at) { wheel(w, at, 3); } },
            { "drag", "drags", [](QQuickWindow *w, QPoint at) { drag(w, at, QPoint(-150, 0)); } },
            { "long press", "longPresses", [](QQuickWindow *w, QPoint at) {
                  QTest::mousePress(w, Qt::LeftButton, {}, at);
                  QTest::qWait(600);
                  QTest::mouseRelease(w, Qt::LeftButton, {}, at);
              } },
            { "tap", "taps", [](QQuickWindow *w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, {}, at); } },
        };
        for (const auto &input : inputs) {
            if (!popup->property("visible").toBool()) {
                ASSERT_EQ(openCase(harness, c), popup) << input.kind;
            }
            const QPoint on = plainPointOf(popupItemOf(popup));
            const int before = screen->property(input.count).toInt();
            input.give(window, on);
            QTest::qWait(50);
            EXPECT_EQ(screen->property(input.count).toInt(), before) << "the screen under the popup took a " << input.kind;
        }

        QMetaObject::invokeMethod(popup, "close");
        ASSERT_TRUE(waitClosed(popup));
        QTest::qWait(50);
        const QPoint free(195, 60);
        QTest::mouseMove(window, free);
        QTest::mouseClick(window, Qt::LeftButton, {}, free);
        wheel(window, free, 3);
        drag(window, free + QPoint(100, 0), QPoint(-150, 0));
        EXPECT_EQ(screen->property("taps").toInt(), 1) << "the screen takes no tap after the popup closed";
        EXPECT_TRUE(screen->property("hovered").toBool());
        EXPECT_GT(screen->property("wheels").toInt(), 0);
        EXPECT_EQ(screen->property("drags").toInt(), 1);
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
    }
}

// Two popups open, one over the other (a dialog over a sheet), closed in either order or
// destroyed while open: the one left keeps what is under it from the input on it, and once
// none is left the screen takes taps everywhere and its own clipping is what it was.
TEST_P(PopupInputShieldTest, PopupsClosedInEitherOrderOrDestroyedGiveTheScreenBack)
{
    enum class End { TopFirst, BottomFirst, DestroyTop, DestroyBottom };
    const struct { const char *name; End end; } ends[] = {
        { "top first", End::TopFirst },
        { "bottom first", End::BottomFirst },
        { "top destroyed", End::DestroyTop },
        { "bottom destroyed", End::DestroyBottom },
    };
    for (const auto &e : ends) {
        SCOPED_TRACE(e.name);
        QmlHarness harness;
        QQuickWindow *window = harness.load(QByteArray(countingScreen) + R"qml(
            Component {
                id: sheetMaker
                Sheet { title: "Расход"; Text { text: "Сумма"; y: 40 } }
            }
            Component {
                id: askMaker
                ConfirmDialog { title: "Удалить запись?"; destructiveText: "Удалить" }
            }
            property var sheet: sheetMaker.createObject(window.contentItem)
            property var ask: askMaker.createObject(window.contentItem)
            )qml");
        ASSERT_NE(window, nullptr) << harness.warnings().join(u'\n').toStdString();
        QObject *screen = harness.find(QStringLiteral("screen"));
        auto *screenItem = qobject_cast<QQuickItem *>(screen);
        QObject *sheet = window->property("sheet").value<QObject *>();
        QObject *ask = window->property("ask").value<QObject *>();
        ASSERT_TRUE(screen && sheet && ask);
        QMetaObject::invokeMethod(sheet, "open");
        ASSERT_TRUE(waitOpened(sheet));
        QMetaObject::invokeMethod(ask, "open");
        ASSERT_TRUE(waitOpened(ask));

        QObject *left = nullptr;
        switch (e.end) {
        case End::TopFirst:
            QMetaObject::invokeMethod(ask, "close");
            ASSERT_TRUE(waitClosed(ask));
            left = sheet;
            break;
        case End::BottomFirst:
            QMetaObject::invokeMethod(sheet, "close");
            ASSERT_TRUE(waitClosed(sheet));
            left = ask;
            break;
        case End::DestroyTop:
            delete ask;
            left = sheet;
            break;
        case End::DestroyBottom:
            delete sheet;
            left = ask;
            break;
        }
        QCoreApplication::processEvents();
        const QPoint onLeft = plainPointOf(popupItemOf(left));
        QTest::mousePress(window, Qt::LeftButton, {}, onLeft);
        QTest::qWait(600);
        QTest::mouseRelease(window, Qt::LeftButton, {}, onLeft);
        wheel(window, onLeft, 3);
        EXPECT_EQ(screen->property("longPresses").toInt(), 0) << "under the popup left open";
        EXPECT_EQ(screen->property("wheels").toInt(), 0) << "under the popup left open";

        if (e.end == End::DestroyTop || e.end == End::DestroyBottom)
            delete left;
        else
            QMetaObject::invokeMethod(left, "close");
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QList<QQuickItem *> layers = window->contentItem()->childItems();
            return std::none_of(layers.begin(), layers.end(), [](QQuickItem *layer) {
                const QList<QQuickItem *> shown = layer->childItems();
                return layer->inherits("QQuickOverlay") && std::any_of(shown.begin(), shown.end(), [](QQuickItem *i) {
                           return i->isVisible() && i->parent() && i->parent()->inherits("QQuickPopup");
                       });
            });
        }, 3000));
        EXPECT_FALSE(screenItem->clip()) << "the screen was left clipped";
        EXPECT_EQ(screenItem->containmentMask(), nullptr);
        for (const QPoint at : { QPoint(195, 60), QPoint(195, 500), QPoint(30, 800) })
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
        EXPECT_EQ(screen->property("taps").toInt(), 3) << "the screen takes taps again";
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
    }
}

/// The popup shown on top of the window's overlay now, if any.
QObject *topPopup(QQuickWindow *window)
{
    QObject *top = nullptr;
    for (QQuickItem *layer : window->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        for (QQuickItem *item : layer->childItems())
            if (item->isVisible() && item->parent() && item->parent()->inherits("QQuickPopup")
                && (!top || item->z() >= popupItemOf(top)->z()))
                top = item->parent();
    }
    return top;
}

/// A sheet whose form holds the kit's fields that open popups of their own.
const char *const sheetWithPickers = R"qml(
    Sheet {
        id: sheet
        objectName: "sheet"
        title: "Бюджет"
        property bool edited: false
        property int cancels: 0
        hasChanges: edited
        onCancelled: cancels++
        ColumnLayout {
            x: 16; y: 16; width: 358
            FormListMenu { objectName: "numberList"; Layout.fillWidth: true; title: "Длительность"
                           from: 1; to: 60; unit: "мес."; value: 1 }
            TimeField { objectName: "timeField"; label: "Напоминание"; hour: 9; minute: 0 }
            DateField { objectName: "dateField"; Layout.fillWidth: true; title: "Дата"; isoDate: "2026-03-05" }
            MenuPicker { objectName: "menuPicker"; Layout.fillWidth: true; label: "Периодичность"
                         model: ["Ежедневно", "Еженедельно", "Ежемесячно", "Ежеквартально", "Раз в полгода",
                                 "Ежегодно", "Раз в два года", "Раз в три года", "Раз в пять лет", "Раз в десять лет"]
                         currentIndex: 0 }
        }
    })qml";

/// One field of that sheet and how a finger opens its popup.
struct SheetField {
    const char *name;
    const char *field;
    /// The child of the field to tap; null: the field's right end (its value and chevron).
    const char *opener;
};

const SheetField sheetFields[] = {
    { "numberList", "numberList", nullptr },
    { "timePicker", "timeField", "timeButton" },
    { "datePicker", "dateField", "dateButton" },
    { "menuPicker", "menuPicker", nullptr },
};

class KitSheetPopupsTest : public PopupInputShieldTest {
protected:
    /// Opens the sheet and, in it, the popup of `f`; returns that popup.
    QObject *openIn(QmlHarness &harness, const SheetField &f)
    {
        QObject *sheet = harness.find(QStringLiteral("sheet"));
        if (!sheet)
            return nullptr;
        QMetaObject::invokeMethod(sheet, "open");
        if (!waitOpened(sheet))
            return nullptr;
        auto *field = qobject_cast<QQuickItem *>(harness.find(QString::fromLatin1(f.field)));
        if (!field)
            return nullptr;
        QPoint at = field->mapToScene(QPointF(field->width() - 12, field->height() / 2)).toPoint();
        if (f.opener) {
            const QQuickItem *opener = field->findChild<QQuickItem *>(QString::fromLatin1(f.opener));
            if (!opener)
                return nullptr;
            at = centreOf(opener);
        }
        QTest::mouseClick(harness.window(), Qt::LeftButton, {}, at);
        QObject *popup = nullptr;
        if (!QTest::qWaitFor([&] { return (popup = topPopup(harness.window())) != sheet && popup; }, 3000))
            return nullptr;
        return waitOpened(popup) ? popup : nullptr;
    }
};

// The mouse wheel turns a number list and the hour and minute wheels of the time picker opened
// inside a sheet, as it does outside one; the sheet and its form stay where they are.
TEST_P(KitSheetPopupsTest, TheWheelTurnsTheListsOfAPopupInASheet)
{
    QmlHarness harness;
    QQuickWindow *window = harness.load(sheetWithPickers);
    ASSERT_NE(window, nullptr) << harness.warnings().join(u'\n').toStdString();

    // The number list and a menu picker's entries.
    for (const SheetField &f : { sheetFields[0], sheetFields[3] }) {
        SCOPED_TRACE(f.name);
        QObject *lists = openIn(harness, f);
        ASSERT_NE(lists, nullptr);
        auto *list = lists->property("contentItem").value<QQuickItem *>();
        ASSERT_NE(list, nullptr);
        const qreal top = list->property("contentY").toReal();
        wheel(window, centreOf(list), 3);
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->property("contentY").toReal() > top + 40; }, 1000))
            << "three turns down moved the list from " << top << " to " << list->property("contentY").toReal();
        QMetaObject::invokeMethod(lists, "close");
        ASSERT_TRUE(waitClosed(lists));
        QMetaObject::invokeMethod(harness.find(QStringLiteral("sheet")), "close");
        ASSERT_TRUE(waitClosed(harness.find(QStringLiteral("sheet"))));
    }

    QObject *time = openIn(harness, sheetFields[1]);
    ASSERT_NE(time, nullptr);
    const QList<QQuickItem *> wheels = [&] {
        QList<QQuickItem *> found;
        for (QQuickItem *item : time->findChildren<QQuickItem *>())
            if (item->inherits("QQuickTumbler"))
                found << item;
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF()).x() < b->mapToScene(QPointF()).x();
        });
        return found;
    }();
    ASSERT_EQ(wheels.size(), 2);
    wheel(window, centreOf(wheels[0]), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wheels[0]->property("currentIndex").toInt() == 10; }, 1000))
        << "one turn down on the hours from 09 shows " << wheels[0]->property("currentIndex").toInt();
    wheel(window, centreOf(wheels[1]), -2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wheels[1]->property("currentIndex").toInt() == 58; }, 1000))
        << "two turns up on the minutes from 00 show " << wheels[1]->property("currentIndex").toInt();
    EXPECT_TRUE(harness.find(QStringLiteral("sheet"))->property("opened").toBool());
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
}

// Escape closes the list, time or date popup open in a sheet, and only that: the sheet stays,
// with or without changes, and asks nothing; the next Escape is the sheet's own again.
TEST_P(KitSheetPopupsTest, EscapeClosesThePopupOpenInASheetNotTheSheet)
{
    for (const bool edited : { false, true }) {
        for (const SheetField &f : sheetFields) {
            SCOPED_TRACE(std::string(f.name) + (edited ? ", with changes" : ", unchanged"));
            QmlHarness harness;
            QQuickWindow *window = harness.load(sheetWithPickers);
            ASSERT_NE(window, nullptr) << harness.warnings().join(u'\n').toStdString();
            QObject *sheet = harness.find(QStringLiteral("sheet"));
            sheet->setProperty("edited", edited);
            QObject *popup = openIn(harness, f);
            ASSERT_NE(popup, nullptr);

            QTest::keyClick(window, Qt::Key_Escape);
            EXPECT_TRUE(waitClosed(popup)) << "Escape left the popup open";
            QTest::qWait(300);
            EXPECT_TRUE(sheet->property("opened").toBool()) << "Escape closed the sheet under the popup";
            EXPECT_EQ(sheet->property("cancels").toInt(), 0);
            EXPECT_EQ(topPopup(window), sheet) << "something else opened over the sheet";

            QTest::keyClick(window, Qt::Key_Escape);
            if (edited) {
                // The sheet asks before what was typed is dropped.
                QObject *ask = nullptr;
                EXPECT_TRUE(QTest::qWaitFor([&] { return (ask = topPopup(window)) != sheet && ask; }, 2000))
                    << "the next Escape did not ask about the changes";
            } else {
                EXPECT_TRUE(waitClosed(sheet)) << "the next Escape did not close the sheet";
                EXPECT_EQ(sheet->property("cancels").toInt(), 1);
            }
            EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
        }
    }
}

/// Colour distance, summed over the channels.
int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// In dark a sheet and the date and time popups lie on a nearly black screen: a 1 px edge in
// the raised fill sets each off from what is around it, drawn sharp; in light there is none.
TEST_P(KitSheetPopupsTest, DarkSheetsAndDateAndTimePopupsHaveAOnePixelEdge)
{
    for (const SheetField &f : { SheetField { "sheet", nullptr, nullptr }, sheetFields[1], sheetFields[2] }) {
        SCOPED_TRACE(f.name);
        QmlHarness harness;
        QQuickWindow *window = harness.load(sheetWithPickers);
        ASSERT_NE(window, nullptr) << harness.warnings().join(u'\n').toStdString();
        QObject *popup = harness.find(QStringLiteral("sheet"));
        if (f.field) {
            popup = openIn(harness, f);
        } else {
            QMetaObject::invokeMethod(popup, "open");
            ASSERT_TRUE(waitOpened(popup));
        }
        ASSERT_NE(popup, nullptr);
        QTest::qWait(100);
        const QImage picture = harness.render().convertToFormat(QImage::Format_RGB32);
        const auto *background = popup->property("background").value<QQuickItem *>();
        ASSERT_NE(background, nullptr);
        const QRectF area = background->mapRectToScene(QRectF(0, 0, background->width(), background->height()));
        // Across the sheet's top edge in its middle; across a popup's left edge halfway down.
        const bool across = !f.field;
        const QPoint edge = across ? QPoint(qRound(area.center().x()), qRound(area.top()))
                                   : QPoint(qRound(area.left()), qRound(area.center().y()));
        const QPoint step = across ? QPoint(0, 1) : QPoint(1, 0);
        const QRgb outside = picture.pixel(edge - 3 * step);
        const QRgb line = picture.pixel(edge);
        const QRgb inside = picture.pixel(edge + 4 * step);
        const QRgb raised = Theme::shared()->raisedFill().rgb();
        if (GetParam().dark) {
            EXPECT_LE(distance(line, raised), 24) << "the edge is " << qPrintable(QColor(line).name()) << ", not the raised fill "
                                                  << qPrintable(QColor(raised).name());
            EXPECT_GE(distance(line, inside), 30) << "the edge does not stand out from the fill";
            EXPECT_GE(distance(line, outside), 30) << "the edge does not stand out from the screen around";
        } else {
            EXPECT_LE(distance(line, inside), 6) << "a light popup has an edge " << qPrintable(QColor(line).name());
        }
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, KitSheetPopupsTest, ::testing::ValuesIn(popupSchemes),
                         [](const ::testing::TestParamInfo<PopupScheme> &info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Schemes, PopupInputShieldTest, ::testing::ValuesIn(popupSchemes),
                         [](const ::testing::TestParamInfo<PopupScheme> &info) { return info.param.name; });

// The test list names every parameter in words: a parameter type without a printer shows
// as its raw bytes ("16-byte object <…>").
TEST(KitTestList, EveryParameterPrintsAsText)
{
    const ::testing::UnitTest &all = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < all.total_test_suite_count(); ++s) {
        const ::testing::TestSuite &suite = *all.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo &test = *suite.GetTestInfo(t);
            const std::string param = test.value_param() ? test.value_param() : "";
            EXPECT_EQ(param.find("-byte object"), std::string::npos)
                << suite.name() << "." << test.name() << ": " << param;
        }
    }
}

} // namespace
} // namespace tarvelo::test
