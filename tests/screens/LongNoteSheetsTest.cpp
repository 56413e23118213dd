#include "contexts/common/ContextFrame.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/ColorSchemeOption.h"
#include "screens/EditorTexts.h"
#include "screens/ScreenHarness.h"
#include "support/StoredContent.h"
#include "support/TestSupport.h"
#include "ui/forms/TextAreaEdit.h"
#include "ui/forms/TextFieldEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace tarvelo::test {
namespace {

/// A megabyte of one note, as a household member's device may send it; its lines are long
/// enough to wrap.
const QString &megabyteNote()
{
    static const QString text = QStringLiteral("Длинная строка заметки, которую переносит ширина листа. Ещё слова.\n")
                                    .repeated(1000 * 1000 / 68);
    return text;
}

/// A note longer than a text area holds, in each sheet that edits one: the area is given its
/// start and says so, a save without a change keeps the note whole, and an edit saves what the
/// area shows.
class LongNoteSheet : public ::testing::TestWithParam<EditorText> {
protected:
    void TearDown() override
    {
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
    }

    QQuickItem *openSheet() { return openEditor(harness, frame, GetParam()); }
    void save() { confirmSheet(harness, GetParam()); }

    ScreenHarness harness { { .storeInFile = true } };
    std::unique_ptr<ContextFrame> frame;
};

TEST_P(LongNoteSheet, ShowsTheStartAndKeepsTheWholeNoteUnlessEdited)
{
    const EditorText &c = GetParam();
    c.plant(harness, megabyteNote());
    QQuickItem *field = openSheet();
    ASSERT_NE(field, nullptr) << harness.warningText();

    // No text item lays out the note whole, and none that shows its start (the day sheet's row
    // under the editor) runs past its box at the note's own line breaks.
    EXPECT_LE(harness.longestText(), textAreaLimit);
    for (QQuickItem *text : harness.visibleTexts()) {
        if (text != field && text->property("text").toString().startsWith(megabyteNote().left(20))) {
            EXPECT_LE(text->property("contentWidth").toReal(), text->width() + 1) << text->objectName().toStdString();
        }
    }
    EXPECT_EQ(field->property("text").toString(), megabyteNote().first(textAreaLimit));
    harness.render(QStringLiteral("long-note-") + QString::fromLatin1(c.name));
    harness.useScheme(ColorSchemeOption::dark);
    harness.render(QStringLiteral("long-note-dark-") + QString::fromLatin1(c.name));
    QQuickItem *notice = harness.named(QStringLiteral("textShownInPartNotice"));
    ASSERT_TRUE(seen(harness, notice));
    EXPECT_TRUE(notice->property("text").toString().startsWith(QStringLiteral("Показаны первые 3\u00A0000 знаков")))
        << notice->property("text").toString().toStdString();
    EXPECT_EQ(harness.named(QStringLiteral("textOverflowNotice")), nullptr);

    const StoredContent before = StoredContent::read(harness.store(), harness.defaults());
    save();
    EXPECT_EQ(StoredContent::read(harness.store(), harness.defaults()).changesSince(before), "");

    // An edit saves the start as edited: the user was told so. The area is full, so a letter
    // typed at its end is left out, and the line that says so stands beside the first.
    field = openSheet();
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    QTest::keyClick(harness.window(), Qt::Key_End, Qt::ControlModifier);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ж"));
    QGuiApplication::sendEvent(harness.window(), &letter);
    EXPECT_EQ(field->property("text").toString(), megabyteNote().first(textAreaLimit));
    EXPECT_TRUE(seen(harness, harness.named(QStringLiteral("textShownInPartNotice"))));
    EXPECT_TRUE(seen(harness, harness.named(QStringLiteral("textOverflowNotice"))));
    harness.render(QStringLiteral("long-note-refused-") + QString::fromLatin1(c.name));
    QTest::keyClick(harness.window(), Qt::Key_Backspace);
    harness.render(QStringLiteral("long-note-edited-") + QString::fromLatin1(c.name));
    EXPECT_TRUE(seen(harness, harness.named(QStringLiteral("textShownInPartNotice"))));
    EXPECT_EQ(harness.named(QStringLiteral("textOverflowNotice")), nullptr);
    save();
    EXPECT_EQ(c.stored(harness), megabyteNote().first(textAreaLimit - 1));
}

INSTANTIATE_TEST_SUITE_P(Sheets, LongNoteSheet, ::testing::ValuesIn(areasOverStoredNotes()),
                         [](const auto &info) { return std::string(info.param.name); });

/// A form's input that holds a bounded number of characters.
struct BoundedInput {
    const char *name;
    const char *qml; ///< the input named "input", keeping in `saved` what it last handed back
    qsizetype limit;
    /// A megabyte of what the input takes: lines for an area, one line for a field.
    const QString &(*pasted)();
};

void PrintTo(const BoundedInput &c, std::ostream *os)
{
    *os << c.name;
}

const QString &megabyteLine()
{
    static const QString text = QStringLiteral("Длинное название без конца строки, ещё слова. ").repeated(1000 * 1000 / 46);
    return text;
}

const BoundedInput boundedInputs[] = {
    { "TextArea", R"(
        import QtQuick
        import Tarvelo.Kit
        FormTextArea { objectName: "input"; width: 300; label: "Заметка"; property string saved
                       onEdited: saved = text })",
      textAreaLimit, megabyteNote },
    { "TextField", R"(
        import QtQuick
        import Tarvelo.Kit
        FormTextField { objectName: "input"; width: 300; label: "Название"; property string saved
                        onTextEdited: saved = text })",
      textFieldLimit, megabyteLine },
};

class InputBound : public ::testing::TestWithParam<BoundedInput> {};

// Typing or pasting past the bound: what does not fit is left out, the rest of the text stays,
// what the input hands back fits, and a line says so; over the start of a longer text the line
// that says what a save keeps stays beside it.
TEST_P(InputBound, LeavesOutWhatDoesNotFitAndSaysSo)
{
    const BoundedInput &c = GetParam();
    ScreenHarness harness;
    QQuickItem *input = harness.showInline(c.qml);
    ASSERT_NE(input, nullptr) << harness.warningText();
    const auto notice = [&](const char *name) { return harness.named(input, QString::fromLatin1(name)); };
    const QString limit = QLocale(QLocale::Russian).toString(c.limit);
    EXPECT_EQ(notice("textOverflowNotice"), nullptr);
    EXPECT_EQ(notice("textShownInPartNotice"), nullptr);

    harness.typeInto(QStringLiteral("input"), QStringLiteral("начало конец"));
    input->setProperty("cursorPosition", 7);
    QGuiApplication::clipboard()->setText(c.pasted());
    QTest::keyClick(harness.window(), Qt::Key_V, Qt::ControlModifier);
    const QString full = QStringLiteral("начало ") + c.pasted().first(c.limit - 12) + QStringLiteral("конец");
    EXPECT_EQ(input->property("text").toString(), full);
    EXPECT_EQ(input->property("saved").toString(), full);
    ASSERT_NE(notice("textOverflowNotice"), nullptr);
    EXPECT_EQ(notice("textOverflowNotice")->property("text").toString(),
              QStringLiteral("Не больше ") + limit + QStringLiteral(" знаков: лишнее не вставлено"));

    // Full: a typed letter is left out wherever the cursor stands, and over the start of a
    // longer text both lines show.
    input->setProperty("shownInPart", true);
    input->setProperty("cursorPosition", 3);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ж"));
    QGuiApplication::sendEvent(harness.window(), &press);
    EXPECT_EQ(input->property("text").toString(), full);
    EXPECT_EQ(input->property("saved").toString(), full);
    ASSERT_NE(notice("textOverflowNotice"), nullptr);
    ASSERT_NE(notice("textShownInPartNotice"), nullptr);
    EXPECT_EQ(notice("textShownInPartNotice")->property("text").toString(),
              QStringLiteral("Показаны первые ") + limit
                  + QStringLiteral(" знаков. Без правки сохранится весь текст, после правки — только показанный"));
    (void)harness.window()->grabWindow(); // lays the lines out
    EXPECT_GE(notice("textOverflowNotice")->mapToScene({}).y(),
              notice("textShownInPartNotice")->mapToScene({}).y() + notice("textShownInPartNotice")->height());
    const qreal textTop = input->property("topPadding").toReal();
    EXPECT_GE(textTop, notice("textOverflowNotice")->mapToItem(input, QPointF()).y()
                           + notice("textOverflowNotice")->height())
        << "the text starts below both lines";

    // Room again: the refusal goes.
    QTest::keyClick(harness.window(), Qt::Key_Backspace);
    EXPECT_EQ(input->property("text").toString().size(), c.limit - 1);
    EXPECT_EQ(input->property("saved").toString(), input->property("text").toString());
    EXPECT_EQ(notice("textOverflowNotice"), nullptr);
    EXPECT_NE(notice("textShownInPartNotice"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Inputs, InputBound, ::testing::ValuesIn(boundedInputs),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvelo::test
