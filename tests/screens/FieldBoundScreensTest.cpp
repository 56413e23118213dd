#include "model/settings/ColorSchemeOption.h"
#include "screens/EditorTexts.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/forms/TextAreaEdit.h"
#include "ui/forms/TextFieldEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace tarvelo::test {
namespace {

/// A text field or area of an editor typed at at its bound.
struct BoundField {
    EditorText editor;
    /// A text area (else a single-line field).
    bool area = false;
    /// The editor opens over a stored text, of which the field shows the start; else the field
    /// opens empty or short and the long text is pasted into it.
    bool overStoredText = true;
    /// Keeps what the field holds; none: the sheet's confirm button.
    std::function<void(ScreenHarness &)> keep = {};
};

void PrintTo(const BoundField &c, std::ostream *os)
{
    *os << c.editor.name;
}

std::vector<BoundField> boundFields()
{
    std::vector<BoundField> fields;
    for (const EditorText &field : fieldsOverStoredTexts())
        fields.push_back({ field });
    for (const EditorText &area : areasOverStoredNotes())
        fields.push_back({ area, true });
    return fields;
}

/// Five thousand characters with no blank to trim: lines for an area, one line for a field.
QString longText(bool area)
{
    return (area ? QStringLiteral("Строка-заметки\n") : QStringLiteral("Длинное-название/")).repeated(400).first(5000);
}

/// Sends `text` key by key, as an on-screen keyboard sends it.
void typeKeys(ScreenHarness &h, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QGuiApplication::sendEvent(h.window(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QGuiApplication::sendEvent(h.window(), &release);
    }
}

/// Each editor's text field and area, full to its bound and typed at: what it leaves out, a
/// line above it says so at every refused letter, and what the store gets is what it shows.
class FieldAtItsBound : public ::testing::TestWithParam<BoundField> {
protected:
    void TearDown() override
    {
        harness.useScheme(ColorSchemeOption::light); // the theme is shared with the next case
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
    }

    /// A line above the field's text; it stands on the field's background, which a field in a
    /// scrolling view leaves outside the view's content.
    QQuickItem *notice(QQuickItem *field, const char *name) const
    {
        return harness.named(field->property("background").value<QQuickItem *>(), QString::fromLatin1(name));
    }

    ScreenHarness harness { { .storeInFile = true } };
    std::unique_ptr<ContextFrame> frame;
};

TEST_P(FieldAtItsBound, KeepsWhatItShowsAndSaysWhatItLeftOut)
{
    const BoundField &c = GetParam();
    const qsizetype limit = c.area ? textAreaLimit : textFieldLimit;
    const QString text = longText(c.area);
    harness.store().replaceAll({});
    if (c.overStoredText)
        c.editor.plant(harness, text);
    harness.store().save();
    QQuickItem *field = openEditor(harness, frame, c.editor);
    ASSERT_NE(field, nullptr) << harness.warningText();
    harness.scrollIntoView(field);
    field->forceActiveFocus();
    if (c.overStoredText) {
        EXPECT_TRUE(seen(harness, notice(field, "textShownInPartNotice")));
    } else {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(harness.window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(harness.window(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(seen(harness, notice(field, "textOverflowNotice"))) << "pasted past the bound";
    }
    EXPECT_TRUE(sameText(field->property("text").toString(), text.first(limit)));

    // Room for one letter: "q" goes in, "w" and "e" do not, and each is told.
    QTest::keyClick(harness.window(), Qt::Key_End, c.area ? Qt::ControlModifier : Qt::NoModifier);
    QTest::keyClick(harness.window(), Qt::Key_Backspace);
    EXPECT_EQ(notice(field, "textOverflowNotice"), nullptr) << "room again";
    const QString kept = text.first(limit - 1) + u'q';
    for (const QString &letter : { QStringLiteral("q"), QStringLiteral("w"), QStringLiteral("e") }) {
        typeKeys(harness, letter);
        EXPECT_TRUE(sameText(field->property("text").toString(), kept)) << "after " << letter.toStdString();
        if (letter != u'q') {
            EXPECT_TRUE(seen(harness, notice(field, "textOverflowNotice"))) << "after " << letter.toStdString();
        }
    }
    if (c.overStoredText) {
        EXPECT_TRUE(seen(harness, notice(field, "textShownInPartNotice")));
    }
    harness.render(QStringLiteral("field-bound-") + QString::fromLatin1(c.editor.name));
    harness.useScheme(ColorSchemeOption::dark);
    harness.render(QStringLiteral("field-bound-dark-") + QString::fromLatin1(c.editor.name));

    typeKeys(harness, QStringLiteral("!abc"));
    EXPECT_TRUE(sameText(field->property("text").toString(), kept));
    EXPECT_TRUE(seen(harness, notice(field, "textOverflowNotice")));

    if (c.keep)
        c.keep(harness);
    else
        confirmSheet(harness, c.editor);
    EXPECT_TRUE(sameText(c.editor.stored(harness), kept));
}

INSTANTIATE_TEST_SUITE_P(Editors, FieldAtItsBound, ::testing::ValuesIn(boundFields()),
                         [](const auto &info) { return std::string(info.param.editor.name); });

} // namespace
} // namespace tarvelo::test
