#include "QmlHarness.h"

#include "finance/home/AddOneTimeTransactionViewModel.h"
#include "model/ModelSchema.h"
#include "model/OneTimeTransaction.h"
#include "model/SpendingTags.h"
#include "platform/store/ModelContext.h"
#include "support/ScreenWorld.h"
#include "support/StoreFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

bool holdsALineBreak(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\\n\\v\\f\\r\\x{0085}\\x{2028}\\x{2029}]"));
    return text.contains(lineBreak);
}

void paste(QQuickWindow *window, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
}

// A text of several lines pasted or inserted into a form's single-line field becomes the one
// line the field shows before anyone hears of it; a CR LF pair is one space, counted so
// against the bound, and the cursor stands after what was pasted.
TEST(SingleLineField, PastedAndInsertedLinesArriveAsTheLineItShows)
{
    QmlHarness harness;
    QQuickWindow *window = harness.load(R"(
        FormTextField {
            objectName: "field"
            width: 300
            limit: 10
            property var changes: []
            property var edits: []
            property string saved
            onTextChanged: changes.push(text)
            onTextEdited: { edits.push(text); saved = text }
        })");
    ASSERT_NE(window, nullptr) << harness.warnings().join(u'\n').toStdString();
    auto *field = qobject_cast<QQuickItem *>(harness.find(QStringLiteral("field")));
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    const auto told = [field](const char *list) { return field->property(list).toStringList(); };
    const auto overflowed = [field] { return field->property("overflowed").toBool(); };

    // Four lines, 13 characters as pasted, 10 on one line: all fit.
    paste(window, QStringLiteral("abc\r\ndef\r\ngh"));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("abc def gh"));
    EXPECT_EQ(field->property("saved").toString(), QStringLiteral("abc def gh"));
    EXPECT_EQ(field->property("cursorPosition").toInt(), 10);
    EXPECT_FALSE(overflowed());

    // Over a selection, each kind of line break; past the bound the pasted tail is left out.
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    paste(window, QStringLiteral("1\n2\r3\u20284\u20295\r\n678"));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("1 2 3 4 5 "));
    EXPECT_EQ(field->property("saved").toString(), QStringLiteral("1 2 3 4 5 "));
    EXPECT_TRUE(overflowed());

    // Given by the program rather than typed: textChanged alone tells, and it too of one line.
    QMetaObject::invokeMethod(field, "clear");
    QMetaObject::invokeMethod(field, "insert", Q_ARG(int, 0), Q_ARG(QString, QStringLiteral("x\r\ny\nz")));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("x y z"));

    ASSERT_FALSE(told("edits").isEmpty());
    ASSERT_FALSE(told("changes").isEmpty());
    for (const QString &text : told("edits"))
        EXPECT_FALSE(holdsALineBreak(text)) << "textEdited: " << text.toStdString();
    for (const QString &text : told("changes"))
        EXPECT_FALSE(holdsALineBreak(text)) << "textChanged: " << text.toStdString();
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
}

// A text area keeps the lines it is given.
TEST(SingleLineField, ATextAreaKeepsItsLines)
{
    QmlHarness harness;
    QQuickWindow *window = harness.load(R"(FormTextArea { objectName: "area"; width: 300 })");
    ASSERT_NE(window, nullptr) << harness.warnings().join(u'\n').toStdString();
    auto *area = qobject_cast<QQuickItem *>(harness.find(QStringLiteral("area")));
    ASSERT_NE(area, nullptr);
    area->forceActiveFocus();
    paste(window, QStringLiteral("первая\nвторая"));
    EXPECT_EQ(area->property("text").toString(), QStringLiteral("первая\nвторая"));
}

// The one-time editor's note, 80 short lines pasted at once: the store gets the line the
// field shows, cut to the field's bound, with no line break in it.
TEST(SingleLineField, APastedNoteIsSavedAsTheFieldShowsIt)
{
    StoreWorld world(QByteArrayLiteral("Europe/Moscow"), 2025, 3, 10, 14);
    const QString path = world.dir.filePath(QStringLiteral("notes.store"));
    world.store = ModelContext::open(path, modelSchema());
    QStringList lines;
    for (int i = 1; i <= 80; ++i)
        lines.append(QStringLiteral("пункт номер %1").arg(i));
    QString shown;
    {
        AddOneTimeTransactionViewModel editor(screenEnvironment(world), QString(), world.now());
        editor.setTitle(QStringLiteral("Ремонт"));
        editor.setAmountText(QStringLiteral("700"));
        QmlHarness harness;
        harness.engine().rootContext()->setContextProperty(QStringLiteral("oneTimeEditor"), &editor);
        QQuickWindow *window = harness.load("AddOneTimeTransactionView { viewModel: oneTimeEditor }",
                                            "import Tarvelo.Finance.Home");
        ASSERT_NE(window, nullptr) << harness.warnings().join(u'\n').toStdString();
        auto *note = qobject_cast<QQuickItem *>(harness.find(QStringLiteral("noteField")));
        ASSERT_NE(note, nullptr);
        note->forceActiveFocus();
        paste(window, lines.join(u'\n'));
        shown = note->property("text").toString();
        ASSERT_TRUE(editor.save());
        endTurn();
    }
    const QString oneLine = lines.join(u' ');
    EXPECT_EQ(shown, oneLine.first(1000));

    world.store.reset();
    world.store = ModelContext::open(path, modelSchema());
    const auto saved = world.store->fetch<OneTimeTransaction>();
    ASSERT_EQ(saved.size(), 1u);
    const QString note = SpendingTags::storedNoteBase(saved[0]->note());
    EXPECT_FALSE(holdsALineBreak(note));
    EXPECT_EQ(note, shown);
}

} // namespace
} // namespace tarvelo::test
