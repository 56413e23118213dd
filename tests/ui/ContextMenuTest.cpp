/*
 * Opens the context menu of SwipeDeleteRow in a loaded QML window and checks the resulting popup:
 * when it is made, its entries, place and width, and what a click on an entry does. The helpers
 * walk the window's objects to find popups and fetch a menu's entries. QML functions and
 * properties are reached by name, so renaming one in QML shows up when the tests run, not when
 * they compile. The waits after each opening, click or close let the event loop finish the
 * animation and layout that the next checks read.
 */
#include "QmlHarness.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

/// Every object under `item`, through the item tree (a Repeater's rows are no QObject children).
void collectUnder(QObject *object, QList<QObject *> &into)
{
    // An item is often both a QObject child and a child item of the same parent. Without this
    // check it would be walked and listed twice, and the tests that expect exactly one popup would
    // count wrong.
    if (into.contains(object))
        return;
    into << object;
    // A popup is a QObject but no QQuickItem, so this walk can reach it and the one over child
    // items can't.
    for (QObject *child : object->children())
        collectUnder(child, into);
    if (auto *item = qobject_cast<QQuickItem *>(object))
        for (QQuickItem *child : item->childItems())
            collectUnder(child, into);
}

QList<QObject *> popupsIn(const QQuickWindow &window)
{
    QList<QObject *> all;
    collectUnder(window.contentItem(), all);
    QList<QObject *> popups;
    // Matched by class name because QQuickPopup is not in Qt's public headers; a Menu counts too,
    // since it derives from it.
    for (QObject *o : all)
        if (o->inherits("QQuickPopup"))
            popups << o;
    return popups;
}

QQuickItem *menuEntryAt(QObject *popup, int index)
{
    // Stays null when the call fails or there is no such entry, so callers check it first.
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(popup, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
    return item;
}

} // namespace

// A list with a menu on every row makes no popup until one opens; the first opening makes it
// where the row was held, with the row's entries in order (a hidden one takes no room), and
// later openings reuse it.
TEST(KitContextMenu, ThePopupIsMadeAtTheFirstOpeningWithTheRowsEntries)
{
    QmlHarness harness;
    // The rows declare two entries each; the row adds its own delete entry after them, hence the
    // three counted below. The counters sit on the Column, so clicks from whichever row add up in
    // one place.
    QQuickWindow *window = harness.load(R"qml(
        Column {
            y: 100; width: 390
            property int edits: 0
            property int deletes: 0
            Repeater {
                model: 20
                SwipeDeleteRow {
                    id: row
                    required property int index
                    width: 390
                    onDeleteRequested: parent.deletes++
                    menuEntries: [
                        ContextMenuItem { text: "Изменить"; symbol: "pencil"; onTriggered: row.parent.edits++ },
                        ContextMenuItem { text: "Скрытый"; visible: false }
                    ]
                    CardModifier { width: parent.width; Text { text: "Строка " + row.index } }
                }
            }
            objectName: "rows"
        })qml");
    ASSERT_NE(window, nullptr) << harness.warnings().join(u'\n').toStdString();
    EXPECT_TRUE(popupsIn(*window).isEmpty()) << "menus were made before any opened";

    auto *rows = qobject_cast<QQuickItem *>(harness.find(QStringLiteral("rows")));
    ASSERT_NE(rows, nullptr);
    ASSERT_GT(rows->childItems().size(), 2);
    // The Repeater is itself a child item of the Column, so position 2 need not be the row whose
    // index is 2. The test only needs some row.
    QQuickItem *row = rows->childItems().at(2);
    const QPointF held = row->mapToScene(QPointF(40, 10));
    // An untyped parameter of a QML function is a QVariant, so the point must be wrapped in one
    // for the call to match. It is given in scene coordinates.
    QMetaObject::invokeMethod(row, "openMenu", Q_ARG(QVariant, QVariant::fromValue(held)));
    QTest::qWait(300);
    const QList<QObject *> popups = popupsIn(*window);
    ASSERT_EQ(popups.size(), 1);
    QObject *popup = popups.front();
    // "opened" turns true once the opening transition has ended, which the wait above allows for.
    EXPECT_TRUE(popup->property("opened").toBool());
    EXPECT_EQ(popup->property("parent").value<QQuickItem *>(), row);
    // The popup's place is relative to its parent, the row. The scene point mapped back must
    // therefore give the row's own (40, 10), although the Column starts 100 down the window.
    EXPECT_EQ(QPointF(popup->property("x").toReal(), popup->property("y").toReal()), QPointF(40, 10));

    // The hidden entry is still counted and keeps its index, so "Удалить" is at 2, not 1.
    ASSERT_EQ(popup->property("count").toInt(), 3);
    const struct { const char *text; bool shown; } entries[] = { { "Изменить", true }, { "Скрытый", false }, { "Удалить", true } };
    for (int i = 0; i < 3; ++i) {
        QQuickItem *entry = menuEntryAt(popup, i);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->property("text").toString(), QString::fromUtf8(entries[i].text)) << i;
        EXPECT_EQ(entry->isVisible(), entries[i].shown) << i;
        // Checked besides visibility because an invisible entry that kept its height would leave a
        // gap in the menu.
        EXPECT_EQ(entry->height() > 0, entries[i].shown) << i;
    }
    QQuickItem *remove = menuEntryAt(popup, 2);
    // mouseClick takes window coordinates, so the entry's centre is mapped out of the entry first.
    QTest::mouseClick(window, Qt::LeftButton, {}, remove->mapToScene(QPointF(remove->width() / 2, remove->height() / 2)).toPoint());
    QTest::qWait(300);
    EXPECT_EQ(rows->property("deletes").toInt(), 1);
    EXPECT_FALSE(popup->property("visible").toBool());

    // Again: the same popup, at the new place.
    QMetaObject::invokeMethod(row, "openMenu", Q_ARG(QVariant, QVariant::fromValue(row->mapToScene(QPointF(80, 20)))));
    QTest::qWait(300);
    // Compares pointers: there is one popup, and it is the object made at the first opening.
    EXPECT_EQ(popupsIn(*window), QList<QObject *> { popup });
    EXPECT_EQ(QPointF(popup->property("x").toReal(), popup->property("y").toReal()), QPointF(80, 20));
    QQuickItem *edit = menuEntryAt(popup, 0);
    QTest::mouseClick(window, Qt::LeftButton, {}, edit->mapToScene(QPointF(edit->width() / 2, edit->height() / 2)).toPoint());
    QTest::qWait(300);
    EXPECT_EQ(rows->property("edits").toInt(), 1);
    // Still 1 from the first click: choosing "Изменить" must not set off the delete entry of the
    // reused menu.
    EXPECT_EQ(rows->property("deletes").toInt(), 1);
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
}

// An entry's text stands whole: the menu is as wide as its widest shown entry, at least 220
// and at most the window's width less a margin; a hidden entry widens nothing.
TEST(KitContextMenu, IsAsWideAsItsWidestShownEntryWithinTheWindow)
{
    QmlHarness harness;
    // The long entry starts hidden, so the first width measured comes from the short text alone.
    QQuickWindow *window = harness.load(R"qml(
        SwipeDeleteRow {
            id: row
            objectName: "row"
            y: 100; width: 390
            property bool longShown: false
            menuEntries: [
                ContextMenuItem { text: "Внести другую сумму" },
                ContextMenuItem {
                    text: "Очень длинное название пункта меню, которое не поместится ни в какую ширину"
                    visible: row.longShown
                }
            ]
            CardModifier { width: parent.width; Text { text: "Строка" } }
        })qml");
    ASSERT_NE(window, nullptr) << harness.warnings().join(u'\n').toStdString();
    QQuickItem *row = qobject_cast<QQuickItem *>(harness.find(QStringLiteral("row")));
    ASSERT_NE(row, nullptr);
    QMetaObject::invokeMethod(row, "openMenu", Q_ARG(QVariant, QVariant::fromValue(row->mapToScene(QPointF(10, 10)))));
    QTest::qWait(300);
    const QList<QObject *> popups = popupsIn(*window);
    ASSERT_EQ(popups.size(), 1);
    QObject *popup = popups.front();
    QQuickItem *entry = menuEntryAt(popup, 0);
    ASSERT_NE(entry, nullptr);
    const auto *content = entry->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(content, nullptr);
    // Takes the label to be the first child of the entry's content; value(0) gives null when there
    // is none, and the assertion stops there.
    QQuickItem *text = content->childItems().value(0);
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->property("truncated").toBool()) << "the entry's text is cut at a menu width of "
                                                       << popup->property("width").toReal();
    const qreal shownWidth = popup->property("width").toReal();
    // Strictly above the minimum, so it is the text that sets this width and not the floor of 220.
    EXPECT_GT(shownWidth, 220);

    // Changed while the menu is open, so its width has to follow without a new opening.
    row->setProperty("longShown", true);
    QTest::qWait(100);
    // The margin is 16 on each side: a window 390 wide would allow a menu of 358.
    EXPECT_LE(popup->property("width").toReal(), window->width() - 32);
    EXPECT_GT(popup->property("width").toReal(), shownWidth);

    // Held at the window's right edge, it keeps clear of it.
    row->setProperty("longShown", false);
    // Closed first, so that the next openMenu places the menu afresh for the new point, with the
    // short entry's width again.
    QMetaObject::invokeMethod(popup, "close");
    QTest::qWait(300);
    // Held 5 short of the row's right end. A menu over 220 wide starting at 385 would run past
    // 605, so it has to be moved left.
    QMetaObject::invokeMethod(row, "openMenu", Q_ARG(QVariant, QVariant::fromValue(row->mapToScene(QPointF(385, 10)))));
    QTest::qWait(300);
    // x is in the row's coordinates, so the right edge is mapped to the scene before it is
    // compared with the window's width.
    const qreal right =
        row->mapToScene(QPointF(popup->property("x").toReal() + popup->property("width").toReal(), 0)).x();
    EXPECT_LE(right, window->width() - 16) << "the menu's right edge in a window " << window->width() << " wide";
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
}

} // namespace tarvelo::test
