#include "ui/forms/TextAreaEdit.h"
#include "ui/forms/TextFieldEdit.h"
#include "ui/screen/TextStart.h"

#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

TEST(TextStart, ShortNotesStayWholeAndLongOnesAreCutOnACharacterBoundary)
{
    const QString filler(textStartLength - 1, u'a');
    const QString flag = QStringLiteral("🇷🇺");             // two code points, four UTF-16 units
    const QString accented = QStringLiteral("e\u0301");     // a letter and its combining mark
    const QString family = QStringLiteral("👩‍👩‍👧"); // joined by zero-width joiners
    struct Case {
        const char *name;
        QString note;
        QString start;
    };
    const Case cases[] = {
        { "empty", QString(), QString() },
        { "exactly_the_length", filler + u'b', filler + u'b' },
        { "one_over", filler + QStringLiteral("bc"), filler + QStringLiteral("b…") },
        { "surrogate_pair_across_the_cut", filler + QStringLiteral("😀x"), filler + QStringLiteral("…") },
        { "flag_across_the_cut", QString(textStartLength - 2, u'a') + flag + flag,
          QString(textStartLength - 2, u'a') + QStringLiteral("…") },
        { "combining_mark_across_the_cut", filler + accented + u'x', filler + QStringLiteral("…") },
        { "joined_emoji_across_the_cut", QString(textStartLength - 3, u'a') + family,
          QString(textStartLength - 3, u'a') + QStringLiteral("…") },
        { "line_breaks_are_kept", QStringLiteral("a\nb") + QString(textStartLength, u'c'),
          QStringLiteral("a\nb") + QString(textStartLength - 3, u'c') + QStringLiteral("…") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(textStart(c.note), c.start) << c.name;
}

TEST(TextStart, AMegabyteNoteGivesOnlyItsStart)
{
    for (const QString &unit : { QStringLiteral("заметка "), QStringLiteral("😀"), QStringLiteral("\n") }) {
        QString note;
        while (note.size() < (1 << 20))
            note += unit;
        const QString start = textStart(note);
        EXPECT_LE(start.size(), textStartLength + 1);
        EXPECT_GE(start.size(), textStartLength - 8);
        EXPECT_TRUE(start.endsWith(u'…'));
        EXPECT_TRUE(note.startsWith(start.chopped(1)));
        EXPECT_FALSE(start.chopped(1).back().isHighSurrogate());
    }
    // One letter under a megabyte of marks has no boundary to cut at: the cut falls between
    // two code points.
    const QString marked = u'a' + QString(1 << 20, QChar(0x0301));
    EXPECT_EQ(textStart(marked), marked.left(textStartLength) + QStringLiteral("…"));
}

// A text area is given the start of a longer text; handed back unchanged, in the area's form of
// line breaks or not, it stands for the whole text, and anything else is the user's edit.
TEST(TextAreaEdit, TheStartHandedBackUnchangedIsTheWholeText)
{
    const QString line = QStringLiteral("строка\r\n");
    QString stored;
    while (stored.size() <= textAreaLimit * 3)
        stored += line;
    const QString start = TextAreaEdit::shown(stored);
    ASSERT_TRUE(TextAreaEdit::shownInPart(stored));
    ASSERT_LE(start.size(), textAreaLimit);
    EXPECT_TRUE(stored.startsWith(start));
    EXPECT_FALSE(start.endsWith(u'\r')) << "a line break is one character";

    const TextAreaEdit edit(stored);
    EXPECT_EQ(edit.edited(start), stored);
    EXPECT_EQ(edit.edited(shownInTextArea(start)), stored);
    EXPECT_EQ(edit.edited(stored), stored);
    EXPECT_EQ(edit.edited(start.chopped(1)), start.chopped(1));

    const QString shortText = QStringLiteral("коротко\r\n");
    EXPECT_FALSE(TextAreaEdit::shownInPart(shortText));
    EXPECT_EQ(TextAreaEdit::shown(shortText), shortText);
    EXPECT_EQ(TextAreaEdit(shortText).edited(QStringLiteral("коротко\n")), shortText);
}

// A single-line field is given the start of a longer text, never with a mark of its own; that
// start handed back stands for the whole text, and anything else typed is kept as typed, the
// text's own start left as it was included (its end deleted).
TEST(TextFieldEdit, TheStartHandedBackIsTheWholeTextAndAnEditKeepsWhatWasShown)
{
    const QString filler(textFieldLimit - 1, u'a');
    const struct {
        const char *name;
        QString stored;
        QString shown;
    } cases[] = {
        { "short", QStringLiteral("Кофе"), QStringLiteral("Кофе") },
        { "exactly_the_bound", filler + u'b', filler + u'b' },
        { "a_megabyte", QStringLiteral("Название ").repeated(120'000), QStringLiteral("Название ").repeated(120'000).first(textFieldLimit) },
        { "emoji_across_the_cut", filler + QStringLiteral("😀").repeated(10), filler },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TextFieldEdit edit(c.stored);
        EXPECT_EQ(TextFieldEdit::shown(c.stored), c.shown);
        EXPECT_EQ(edit.storedShownInPart(), c.shown != c.stored);
        EXPECT_FALSE(TextFieldEdit::shown(c.stored).contains(u'…'));
        EXPECT_EQ(edit.edited(c.shown), c.stored);
        EXPECT_EQ(edit.edited(c.stored), c.stored);
        EXPECT_EQ(edit.edited(c.shown.chopped(1)), c.shown.chopped(1));
        EXPECT_EQ(edit.edited(QStringLiteral("Чай")), QStringLiteral("Чай"));
    }
}

} // namespace
} // namespace tarvelo
