/*
 * Tests the layout checks against small QML screens written inline. A body from the fault table
 * goes through screenWith() to the harness, which shows it; render() then has to report the fault
 * as a test failure, which the test catches and compares with the expected text. Two larger
 * screens hold only correct or deliberately hidden content and must come through render() with an
 * empty problem list, which guards against false reports. The last test skips render() and calls
 * textCuts() directly on the settled window. A screen is shown in a harness of its own, so nothing
 * carries over from one body to the next.
 */
#include "screens/LayoutCheck.h"
#include "screens/ScreenHarness.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

namespace tarvelo::test {
namespace {

/// One small screen with a single fault, and the start of the message the check gives for it.
struct Fault {
    // Used twice: as the last part of the gtest name and in the name given to render(), such as
    // "layout-check-overlap". gtest accepts only ASCII letters, digits and underscores here, and
    // two entries with the same name would clash.
    const char *name;
    // Quick, the Basic controls, Layouts and Tarvelo.Kit are already imported by screenWith(), so
    // a body holds only items, several side by side if needed. QML strings are in single quotes so
    // that the C++ literals need no escapes.
    const char *body; ///< QML inside a white 390x844 Rectangle
    // Looked for anywhere in the failure text, not only at its start, so it can be as loose or as
    // exact as the case needs. "contrast 2." accepts 2.0 to 2.9, while "(shows 80 of" pins a
    // measured width: the view is 200 wide and the text starts at x 120, which leaves 80 px in
    // sight. With the text at x 170 in a view 160 wide, the message becomes "shows nothing of".
    const char *message;
};

// The numbers in a body are chosen so that one rule is broken by a clear margin. In "outside_card"
// the text starts at y 48 in a card 40 high, 8 px below its edge. In "in_card_padding" a Pane 288
// wide with 16 px padding leaves 256 px, and a row 12 px wider pushes its last text into the right
// padding. In "grid_squeezed" six gaps of 8 px take 48 of the 110 px, so seven columns share 62
// px, under 9 px each, too little for two digits at 13 px. Changing a size or font can remove the
// fault.
const Fault faults[] = {
    { "overlap",
      "Text { x: 20; y: 100; text: '80 000 ₽'; font.pixelSize: 17 }\n"
      "Text { x: 30; y: 104; text: '960 000 ₽'; font.pixelSize: 17 }",
      "overlap: \"80 000 ₽\"" },
    { "outside_card",
      "Rectangle { x: 16; y: 100; width: 358; height: 40; radius: 12; color: '#eeeeee'\n"
      "  Text { y: 48; text: '700 ₽'; font.pixelSize: 17 } }",
      "outside its card" },
    { "in_card_padding",
      "Pane { x: 16; y: 100; width: 288; padding: 16; background: Rectangle { radius: 16; color: '#eeeeee' }\n"
      "  RowLayout { width: parent.width + 12\n"
      "    Item { Layout.fillWidth: true }\n"
      "    Text { text: 'План из бюджетов'; font.pixelSize: 12 } } }",
      "in its card's padding Inline/Pane/Rectangle: \"План из бюджетов\"" },
    { "outside_window",
      "Text { x: 40; y: 836; text: 'Сегодня'; font.pixelSize: 17 }",
      "outside the window: \"Сегодня\"" },
    { "cut_with_room",
      "RowLayout { x: 16; y: 100; width: 358\n"
      "  Text { Layout.preferredWidth: 60; elide: Text.ElideRight; text: 'День рождения'; font.pixelSize: 17 }\n"
      "  Text { text: 'через 3 дня'; font.pixelSize: 13 } }",
      "cut while its row has" },
    { "wrapped_with_room",
      "RowLayout { x: 16; y: 100; width: 358\n"
      "  Text { Layout.preferredWidth: 70; wrapMode: Text.WordWrap; text: 'День рождения'; font.pixelSize: 17 }\n"
      "  Text { Layout.preferredWidth: 200; text: '3 дня'; font.pixelSize: 13 } }",
      "wrapped while its row has" },
    { "cut_in_fixed_box",
      "Rectangle { x: 16; y: 100; width: 358; height: 44; radius: 12; color: '#eeeeee'\n"
      "  Text { x: 16; y: 12; width: 120; elide: Text.ElideRight; text: 'Склад на Заречной улице'; font.pixelSize: 17 } }",
      "cut beside" },
    { "cut_in_capped_row",
      "ColumnLayout { x: 16; y: 100; width: 358\n"
      "  RowLayout { Layout.fillWidth: true; Layout.maximumWidth: 200\n"
      "    Text { Layout.fillWidth: true; elide: Text.ElideRight; text: 'Порядок разделов в Плане'; font.pixelSize: 17 }\n"
      "    Text { text: '45 %'; font.pixelSize: 15 } } }",
      "cut beside" },
    { "cut_beside_spacer",
      "RowLayout { x: 16; y: 100; width: 358\n"
      "  Text { Layout.preferredWidth: 110; elide: Text.ElideRight; text: 'График действует'; font.pixelSize: 17 }\n"
      "  Item { Layout.fillWidth: true }\n"
      "  Text { text: 'с 1 марта'; font.pixelSize: 15 } }",
      "cut beside" },
    { "cut_in_narrow_menu",
      "Popup { x: 200; y: 100; width: 160; height: 60; visible: true\n"
      "  background: Rectangle { radius: 12; color: '#eeeeee' }\n"
      "  Text { width: parent.width; elide: Text.ElideRight; text: 'Таблетки (каждый день)'; font.pixelSize: 17 } }",
      "cut beside" },
    { "cut_by_clipping_box",
      "Rectangle { x: 16; y: 100; width: 358; height: 44; radius: 12; color: '#eeeeee'\n"
      "  Item { x: 16; y: 10; width: 60; height: 24; clip: true\n"
      "    Text { text: 'Склад на Заречной улице'; font.pixelSize: 17 } } }",
      "cut by a clipping box Inline/Rectangle/Item (shows 60 of" },
    { "hidden_by_clipping_box",
      "Rectangle { x: 16; y: 100; width: 358; height: 44; radius: 12; color: '#eeeeee'\n"
      "  Item { width: 60; clip: true; Text { text: 'Склад на Заречной улице' } } }",
      "cut by a clipping box Inline/Rectangle/Item (shows nothing of" },
    { "word_broken_inside",
      "RowLayout { x: 16; y: 100; width: 358\n"
      "  Text { Layout.preferredWidth: 60; wrapMode: Text.Wrap; text: 'Категория'; font.pixelSize: 17 }\n"
      "  Rectangle { Layout.fillWidth: true; implicitHeight: 20; color: '#dddddd' } }",
      "word broken inside (Катег" },
    { "value_of_zero_width",
      "RowLayout { x: 16; y: 100; width: 358\n"
      "  Text { Layout.fillWidth: true; text: 'День смены пластыря'; font.pixelSize: 17 }\n"
      "  Text { Layout.preferredWidth: 0; elide: Text.ElideRight; text: 'Среда'; font.pixelSize: 17 } }",
      "zero width: \"Среда\" at Inline/RowLayout/Text shows nothing beside \"День смены пластыря\"" },
    { "pale_pink_on_white",
      "Text { x: 20; y: 100; text: 'Овуляция'; color: '#F9A8D4'; font.pixelSize: 17 }",
      "(needs 3.0:1), #f9a8d4" },
    { "emoji_in_outline",
      "Text { x: 20; y: 100; text: '😡'; font.family: 'DejaVu Sans'; font.pixelSize: 22 }",
      "emoji 😡 drawn as an outline of DejaVu Sans" },
    { "emoji_in_outline_in_a_sentence",
      "Text { x: 20; y: 100; text: 'Настроение: 😡 Ужасно'; font.family: 'DejaVu Sans'; font.pixelSize: 17 }",
      "emoji 😡 drawn as an outline of DejaVu Sans" },
    { "edge",
      "Text { x: 2; y: 100; text: 'Нажми день'; font.pixelSize: 13 }",
      "at the window's edge: \"Нажми день\"" },
    { "white_on_white",
      "Text { x: 20; y: 100; text: 'Такси до вокзала'; color: '#fafafa'; font.pixelSize: 17 }",
      "contrast 1.0" },
    { "faint_small_text",
      "Text { x: 20; y: 100; text: 'Осталось на сегодня'; color: '#aaaaaa'; font.pixelSize: 15 }",
      "contrast 2." },
    { "grid_squeezed",
      "ColumnLayout { x: 16; y: 100; width: 358\n"
      "  GridLayout { Layout.fillWidth: true; Layout.maximumWidth: 110; columns: 7; columnSpacing: 8\n"
      "    Repeater { model: 7\n"
      "      delegate: Text { Layout.fillWidth: true; Layout.preferredWidth: 10; horizontalAlignment: Text.AlignHCenter\n"
      "        text: 10 + index; font.pixelSize: 13 } } } }",
      "run together in Inline/ColumnLayout/GridLayout (laid out 110 px wide of the 358 px" },
    { "row_run_together",
      "RowLayout { x: 16; y: 100; spacing: 0\n"
      "  Text { text: 'Сегодня'; font.pixelSize: 15 }\n"
      "  Text { text: '15 декабря'; font.pixelSize: 15 } }",
      "run together in Inline/RowLayout: \"Сегодня\"" },
    { "icon_outside_window",
      "RowLayout { x: 16; y: 100; width: 358\n"
      "  Text { Layout.fillWidth: true; text: 'Инвентаризация'; font.pixelSize: 17 } }\n"
      "SymbolIcon { x: 410; y: 100; name: 'trash'; color: Theme.appRed; size: 20 }",
      "outside the window: \"trash\"" },
    { "switch_outside_card",
      "Rectangle { x: 16; y: 100; width: 300; height: 44; radius: 12; color: '#eeeeee'\n"
      "  Switch { x: 260; y: 2; height: 40; checked: true } }",
      "outside its card Inline/Rectangle: \"Switch\"" },
    { "switch_mark_outside_card",
      "Rectangle { x: 16; y: 100; width: 358; height: 44; radius: 12; color: '#eeeeee'\n"
      "  Switch { x: 200; y: 2; width: 100; height: 40; checked: true\n"
      "    indicator: Rectangle { x: parent.width + 20; y: 6; width: 51; height: 28; radius: 14; color: 'green' } } }",
      "outside its card Inline/Rectangle: \"mark of Switch\"" },
    { "check_mark_outside_card",
      "Rectangle { x: 16; y: 100; width: 358; height: 44; radius: 12; color: '#eeeeee'\n"
      "  SymbolIcon { x: 8; y: 40; name: 'checkmark'; color: Theme.accent; size: 16 } }",
      "outside its card Inline/Rectangle: \"checkmark\"" },
    { "icon_button_outside_card",
      "Rectangle { x: 16; y: 100; width: 358; height: 44; radius: 12; color: '#eeeeee'\n"
      "  ToolButton { x: 320; y: 4\n"
      "    background: Item {}\n"
      "    contentItem: SymbolIcon { name: 'pencil' } } }",
      "outside its card Inline/Rectangle: \"pencil\"" },
    { "tappable_mark_outside_card",
      "Rectangle { x: 16; y: 100; width: 358; height: 44; radius: 12; color: '#eeeeee'\n"
      "  Rectangle { objectName: 'quickMark'; x: -10; y: 8; width: 28; height: 28; radius: 14; color: '#7350EB'\n"
      "    TapHandler {} } }",
      "outside its card Inline/Rectangle: \"quickMark\"" },
    // A scrolling view or a clipping box cuts at a side it does not scroll along: the control or
    // text was pushed out, not scrolled out. The screen scrolls in a clipping ScrollView, the
    // shell clips the screen's area.
    { "button_cut_at_a_list_side",
      "ScrollView { id: scroll; anchors.fill: parent; clip: true; contentWidth: availableWidth\n"
      "  ColumnLayout { x: 16; y: 100; width: scroll.availableWidth - 32\n"
      "    AbstractButton { Layout.fillWidth: true; padding: 16; text: 'Потратил сегодня'\n"
      "      transform: Translate { x: 120 }\n"
      "      background: Rectangle { color: Theme.appRed; radius: 16 }\n"
      "      contentItem: Text { text: parent.text; color: 'white'; font.pixelSize: 17 } } } }",
      "outside the window: \"Потратил сегодня\"" },
    { "button_pushed_out_of_a_list",
      "ScrollView { id: scroll; anchors.fill: parent; clip: true; contentWidth: availableWidth\n"
      "  ColumnLayout { x: 16; y: 100; width: scroll.availableWidth - 32\n"
      "    AbstractButton { Layout.fillWidth: true; padding: 16; text: 'Потратил сегодня'\n"
      "      transform: Translate { x: 400 }\n"
      "      background: Rectangle { color: Theme.appRed; radius: 16 }\n"
      "      contentItem: Text { text: parent.text; color: 'white'; font.pixelSize: 17 } } } }",
      "outside the window: \"Потратил сегодня\"" },
    { "text_cut_at_a_list_side",
      "ScrollView { x: 16; y: 100; width: 200; height: 400; clip: true; contentWidth: availableWidth\n"
      "  Text { x: 120; text: 'Потрачено 4 000 ₽'; font.pixelSize: 17 } }",
      "cut by a clipping box Inline/ScrollView/Flickable (shows 80 of" },
    { "text_pushed_out_of_a_list",
      "ScrollView { x: 16; y: 100; width: 160; height: 400; clip: true; contentWidth: availableWidth\n"
      "  Text { x: 170; text: 'Потрачено 4 000 ₽'; font.pixelSize: 17 } }",
      "cut by a clipping box Inline/ScrollView/Flickable (shows nothing of" },
    { "chip_below_a_sideways_strip",
      "ListView { x: 16; y: 100; width: 358; height: 40; clip: true; orientation: ListView.Horizontal; model: 1\n"
      "  delegate: Button { y: 24; text: 'Отпуск ' + index } }",
      "cut by a clipping box Inline/ListView (shows " },
    { "switch_beyond_a_clipping_card",
      "Rectangle { x: 16; y: 100; width: 250; height: 44; radius: 12; color: '#eeeeee'; clip: true\n"
      "  Switch { x: 260; y: 2; height: 40; checked: true } }",
      "cut by a clipping box Inline/Rectangle (shows nothing of" },
    { "plus_beyond_a_clipping_screen_area",
      "Item { anchors.fill: parent; clip: true\n"
      "  Text { x: 16; y: 20; text: 'План'; font.pixelSize: 34; font.bold: true }\n"
      "  AbstractButton { objectName: 'plusButton'; x: 458; y: 20; width: 32; height: 32\n"
      "    contentItem: SymbolIcon { name: 'plus.circle.fill'; size: 24 } } }",
      "outside the window: \"plusButton\"" },
    { "swipe_only",
      "SwipeDelegate { x: 16; y: 100; width: 358; height: 60\n"
      "  property string deleteText: 'Удалить'\n"
      "  contentItem: Text { text: 'Отпуск'; font.pixelSize: 17 } }",
      "only by a swipe: \"Удалить\"" },
};

// Pastes `body` as it is before the closing brace, so its own braces must balance; otherwise the
// QML does not load and showInline() returns null. The root sets a colour but no width or height.
// White is the ground that contrast is measured against wherever a body draws nothing under its
// text.
QByteArray screenWith(const char *body)
{
    // The explicit QByteArray makes the + below join bytes; two plain C strings cannot be added.
    // Importing Controls.Basic fixes the style, so bodies may replace a background, contentItem or
    // indicator, which native platform styles do not support, and default control sizes do not
    // vary with the platform's style.
    return QByteArray("import QtQuick\nimport QtQuick.Controls.Basic\nimport QtQuick.Layouts\nimport Tarvelo.Kit\n"
                      "Rectangle { color: 'white'\n")
        + body + "\n}";
}

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Fault.
// Without it a failing case would be described by the raw bytes of the struct, which are pointer
// values.
void PrintTo(const Fault &fault, std::ostream *os)
{
    *os << fault.name;
}

// Carries only the parameter. The harness is a local of the test body, so a window lives no longer
// than the check of its one fault.
class LayoutCheckTest : public ::testing::TestWithParam<Fault> {};

// Each fault is found, and named by the text it concerns.
TEST_P(LayoutCheckTest, FindsTheFault)
{
    const Fault &fault = GetParam();
    ScreenHarness harness;
    // Fatal on purpose: a body with a QML mistake gives no screen, and going on would blame the
    // layout check for a typing error. The warnings printed here carry what the QML engine said.
    ASSERT_NE(harness.showInline(screenWith(fault.body)), nullptr) << harness.warningText();
    // The macro passes only if render() raises exactly one non-fatal failure containing the
    // message, and it swallows that failure so the test itself stays green. render() therefore has
    // to put its findings for a screen into a single failure: a second one would fail the case
    // even if the right text were among them. A fatal failure does not count either.
    EXPECT_NONFATAL_FAILURE(harness.render(QStringLiteral("layout-check-") + QLatin1String(fault.name)),
                            fault.message);
    // The macro above looks only at the failure text. This shows that the list is filled too,
    // which gives weight to the tests below that expect the same list to be empty.
    ASSERT_FALSE(harness.layoutProblems().isEmpty());
}

// Names the cases after their fault, as in Faults/LayoutCheckTest.FindsTheFault/overlap, instead
// of by index, so inserting an entry does not rename the others. ValuesIn takes the whole array: a
// new fault needs only a new entry in the table.
INSTANTIATE_TEST_SUITE_P(Faults, LayoutCheckTest, ::testing::ValuesIn(faults),
                         [](const ::testing::TestParamInfo<Fault> &info) { return std::string(info.param.name); });

// What is right passes: large faint figures at 3:1, coloured text at 3:1, a cut text whose row is full, a text in a
// scrolled list partly out of view, a screen under a modal popup, a disabled control, a grid
// of day numbers at the width it is given, a check mark and a switch on their card, icons of
// a scrolled list partly out of view, an icon out of its card under a modal popup.
TEST(LayoutCheckPasses, WhatIsRight)
{
    ScreenHarness harness;
    // Several items are near twins of a fault, kept just on the right side. '#888888' on white is
    // about 3.5:1, enough for a 34 px figure. The grid has the squeezed grid's cells but 358 px:
    // less 48 px of gaps, about 44 px a column. Both lists are scrolled by 25 px, so 15 px of a
    // first row 40 high still shows. The pale text at y 500 and the icon reaching 10 px past its
    // 100 px card would be faults in the open; they pass because the modal popup covers y 480 to
    // 680. Moving the popup brings them back.
    ASSERT_NE(harness.showInline(screenWith(
                  "Text { x: 20; y: 40; text: '12 500 ₽'; color: '#888888'; font.pixelSize: 34 }\n"
                  "RowLayout { x: 16; y: 100; width: 200\n"
                  "  Text { Layout.fillWidth: true; elide: Text.ElideRight; text: 'Очень длинное название цели'; font.pixelSize: 17 }\n"
                  "  Text { text: '45 %'; font.pixelSize: 15 } }\n"
                  "ListView { x: 0; y: 200; width: 390; height: 100; clip: true; contentY: 25; model: 10\n"
                  "  delegate: Text { height: 40; text: 'Строка ' + index; font.pixelSize: 17 } }\n"
                  "Button { y: 400; text: 'Сохранить'; enabled: false }\n"
                  "ColumnLayout { x: 16; y: 300; width: 358\n"
                  "  GridLayout { Layout.fillWidth: true; columns: 7; columnSpacing: 8\n"
                  "    Repeater { model: 7\n"
                  "      delegate: Text { Layout.fillWidth: true; Layout.preferredWidth: 10; horizontalAlignment: Text.AlignHCenter\n"
                  "        text: 10 + index; font.pixelSize: 13 } } } }\n"
                  "Text { x: 20; y: 70; text: 'Овуляция'; color: '#E11D48'; font.pixelSize: 15 }\n"
                  "Text { x: 200; y: 70; text: 'Цель'; color: '#7350EB'; font.pixelSize: 15 }\n"
                  "Text { x: 300; y: 40; text: '😡 ☀'; font.family: Theme.emojiFamily; font.pixelSize: 22 }\n"
                  "Text { x: 230; y: 100; text: '😄 Отлично ♌ ✈'; font.pixelSize: 17 }\n"
                  "Text { x: 20; y: 500; text: 'Под листом'; color: '#eeeeee'; font.pixelSize: 17 }\n"
                  "Rectangle { x: 16; y: 720; width: 358; height: 44; radius: 12; color: '#eeeeee'\n"
                  "  SymbolIcon { x: 16; y: 14; name: 'checkmark'; size: 16 }\n"
                  "  Switch { x: 280; y: 2; height: 40; checked: true } }\n"
                  "ListView { x: 0; y: 770; width: 390; height: 60; clip: true; contentY: 25; model: 4\n"
                  "  delegate: SymbolIcon { x: 20; name: 'star'; size: 40 } }\n"
                  "Rectangle { x: 16; y: 600; width: 100; height: 30; radius: 8; color: '#eeeeee'\n"
                  "  SymbolIcon { x: 90; y: 5; name: 'trash'; size: 20 } }\n"
                  "Popup { y: 480; width: 390; height: 200; modal: true; visible: true\n"
                  "  background: Rectangle { color: 'white' }\n"
                  "  Text { text: 'Заметка'; font.pixelSize: 17 } }")),
              nullptr)
        << harness.warningText();
    // Nothing catches failures here, unlike in FindsTheFault, so a layout fault reported by
    // render() fails this test at once.
    harness.render(QStringLiteral("layout-check-right"));
    // Prints the problems one to a line, with the item's path, which tells which part of this
    // crowded screen was wrongly reported.
    EXPECT_TRUE(harness.layoutProblems().isEmpty()) << harness.layoutProblems().join(u'\n').toStdString();
}

// What a view scrolls out of sight, or what is hidden on purpose, is no fault: in the shell's
// clipping screen area, rows of a list scrolled past its top and below its bottom, chips of a
// strip scrolled past its sides (on a card too, as far as the strip shows them), a switch and a
// button beyond a clipping card but not visible or fully transparent, a text elided inside a
// clipping row.
TEST(LayoutCheckPasses, WhatIsScrolledOutOrHidden)
{
    ScreenHarness harness;
    // The outer Item fills the screen and clips, so content past a view's edge is cut by two
    // nested clips. The strip starts 70 px along and the list 30 px down, which leaves 14 px of
    // the first 44 px card. Twenty cards with 16 px gaps make 1184 px in a view 500 high, so rows
    // are also hidden below. The switch at x 370 and the button at x 400 lie beyond their 358 px
    // clipping card, a fault if they could be seen; `visible: false` and `opacity: 0` excuse them.
    // The last strip ends flush with its card, at 8 + 350 = 358.
    ASSERT_NE(harness.showInline(screenWith(
                  "Item { anchors.fill: parent; clip: true\n"
                  "  ListView { x: 16; y: 16; width: 358; height: 44; clip: true; orientation: ListView.Horizontal\n"
                  "    spacing: 8; model: 12; Component.onCompleted: contentX = 70\n"
                  "    delegate: Button { text: 'Отпуск ' + index } }\n"
                  "  ScrollView { id: scroll; x: 0; y: 80; width: 390; height: 500; clip: true; contentWidth: availableWidth\n"
                  "    Component.onCompleted: contentItem.contentY = 30\n"
                  "    ColumnLayout { x: 16; width: scroll.availableWidth - 32; spacing: 16\n"
                  "      Repeater { model: 20\n"
                  "        delegate: Rectangle { Layout.fillWidth: true; implicitHeight: 44; radius: 12; color: '#eeeeee'\n"
                  "          Text { x: 16; y: 12; text: 'Запись ' + index; font.pixelSize: 17 }\n"
                  "          Switch { x: 280; y: 2; height: 40; checked: index % 2 } } } } }\n"
                  "  Rectangle { x: 16; y: 600; width: 358; height: 44; radius: 12; color: '#eeeeee'; clip: true\n"
                  "    Text { x: 16; y: 12; text: 'Уведомления'; font.pixelSize: 17 }\n"
                  "    Switch { x: 370; y: 2; height: 40; visible: false }\n"
                  "    Button { x: 400; y: 2; text: 'Удалить'; opacity: 0 } }\n"
                  "  RowLayout { x: 16; y: 660; width: 358; clip: true\n"
                  "    Text { Layout.fillWidth: true; elide: Text.ElideRight; font.pixelSize: 17\n"
                  "      text: 'Склад на Заречной улице, второй этаж, дальняя комната у окна' }\n"
                  "    Text { text: '12 500 ₽'; font.pixelSize: 17 } }\n"
                  "  Rectangle { x: 16; y: 720; width: 358; height: 44; radius: 12; color: '#eeeeee'\n"
                  "    Flickable { x: 8; width: 350; height: 44; contentWidth: chips.implicitWidth; clip: true\n"
                  "      Row { id: chips; spacing: 12\n"
                  "        Repeater { model: 12; delegate: Text { text: 'Тип ' + index; font.pixelSize: 17 } } } } } }")),
              nullptr)
        << harness.warningText();
    harness.render(QStringLiteral("layout-check-scrolled-or-hidden"));
    // The whole list must be empty, so one false report from the strips, the cards or the hidden
    // controls is enough to fail.
    EXPECT_TRUE(harness.layoutProblems().isEmpty()) << harness.layoutProblems().join(u'\n').toStdString();
}

// On a narrow window no amount or number is cut, no text is cut to nothing, none is cut or
// broken inside a word or inside an amount's phrase, and no sheet's title wraps between the
// buttons while it fits a line of its own: each such text is told; one wrapped between words
// (before its amount), cut after a whole word, or whole is not.
TEST(TextCuts, FindsAmountsAndWordsCutShort)
{
    const struct {
        // Shown only in the failure trace, so it is free of the limits gtest sets on Fault::name.
        const char *name;
        const char *body;
        // Has to open the line, unlike Fault::message, which may match in the middle. The kind of
        // cut comes first in a line, so a text reported under the wrong kind fails the case.
        const char *cut; ///< the start of the line told; null: none
    } cases[] = {
        { "amount_cut", "Text { x: 16; y: 100; width: 110; elide: Text.ElideRight; text: 'Лимит 63 903,90 ₽'; font.pixelSize: 13 }",
          "amount cut: \"63 903,90 ₽\"" },
        { "label_cut_inside_a_word",
          "Text { x: 16; y: 100; width: 120; elide: Text.ElideRight; text: 'Была менструация сегодня'; font.pixelSize: 17 }",
          "cut inside a word" },
        { "word_broken_on_to_the_next_line",
          "Text { x: 16; y: 100; width: 100; wrapMode: Text.Wrap; text: 'Фолликулярная'; font.pixelSize: 20 }",
          "broken inside a word" },
        { "title_cut_inside_its_second_line",
          "Text { x: 16; y: 100; width: 90; wrapMode: Text.WordWrap; maximumLineCount: 2; elide: Text.ElideRight\n"
          "  text: 'Платёж за новый холодильник'; font.pixelSize: 17 }",
          "cut inside a word" },
        { "number_cut_away",
          "Text { x: 16; y: 100; width: 150; elide: Text.ElideRight; text: 'Число месяца: 15'; font.pixelSize: 17 }",
          "number cut" },
        { "cut_beside_its_bracket",
          "Text { x: 16; y: 100; width: 140; elide: Text.ElideRight; text: 'Раз в месяц (число)'; font.pixelSize: 17 }",
          "cut inside a word" },
        { "cut_to_nothing",
          "Text { x: 16; y: 100; width: 10; elide: Text.ElideRight; text: 'Продукты'; font.pixelSize: 17 }",
          "cut to nothing" },
        { "wrapped_between_words",
          "Text { x: 16; y: 100; width: 120; wrapMode: Text.WordWrap; text: 'Была менструация сегодня'; font.pixelSize: 17 }",
          nullptr },
        { "amount_broken_inside_its_brackets",
          "Text { x: 16; y: 100; width: 150; wrapMode: Text.WordWrap\n"
          "  text: '(8\\u00A0230\\u00A0453,85\\u00A0₽ ост.)'; font.pixelSize: 17 }",
          "amount broken on to its next line" },
        { "wrapped_before_its_amount",
          "Text { x: 16; y: 100; width: 150; wrapMode: Text.WordWrap\n"
          "  text: 'Осталось 8\\u00A0230\\u00A0453,85\\u00A0₽'; font.pixelSize: 17 }",
          nullptr },
        { "title_wrapped_between_buttons",
          "Item { width: 320; height: 52\n"
          "  Text { objectName: 'sheetTitle'; x: 110; width: 90; wrapMode: Text.WordWrap; text: 'Новая цель'; font.pixelSize: 16 } }",
          "title on 2 lines between the buttons" },
        { "whole", "Text { x: 16; y: 100; text: 'Лимит 63 903,90 ₽'; font.pixelSize: 13 }", nullptr },
    };
    // The cases share one TEST, so an ASSERT that fails in the loop leaves the whole function and
    // the cases after it do not run. Fix the first one reported before judging the rest.
    for (const auto &c : cases) {
        // Adds the case's name to failures raised until the end of this pass; without it they
        // would all point at the same few lines.
        SCOPED_TRACE(c.name);
        ScreenHarness harness;
        ASSERT_NE(harness.showInline(screenWith(c.body)), nullptr) << harness.warningText();
        // textCuts() reads the live items and needs no picture, so letting the layout settle is
        // enough. render() would bring in the general layout check as well, whose own failures on
        // texts cut on purpose would mix with the result tested here.
        harness.settle();
        const QStringList cuts = textCuts(*harness.window());
        if (c.cut) {
            // One text must give one line, though several rules may fit it: the cut 'Лимит 63
            // 903,90 ₽' is told as an amount and not a second time as a word cut short. Being
            // fatal, this also keeps first() below from being called on an empty list.
            ASSERT_EQ(cuts.size(), 1) << cuts.join(u'\n').toStdString();
            // The expected text may hold '₽', several bytes in UTF-8, so it is decoded as UTF-8;
            // reading it as Latin-1 would never match.
            EXPECT_TRUE(cuts.first().startsWith(QString::fromUtf8(c.cut))) << cuts.first().toStdString();
        } else {
            // Reached by the cases with a null `cut`: wrapped between words, wrapped before the
            // amount, and whole. A report here means that a rule has grown too strict.
            EXPECT_TRUE(cuts.isEmpty()) << cuts.join(u'\n').toStdString();
        }
    }
}

} // namespace
} // namespace tarvelo::test
