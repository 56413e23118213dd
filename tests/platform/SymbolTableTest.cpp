/*
 * Checks the symbol table from two sides: names on a hand-kept list must resolve, and entries the
 * table itself lists must open as usable SVG resources. The first test goes from the list to the
 * table, the other two from SymbolTable::names() to the files, so an icon new to a screen is
 * covered here only once its name joins the list.
 */
#include "platform/SymbolTable.h"

#include <QFile>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

// The names the screens use; a name missing from the table fails here, not as a blank icon.
const char *const usedNames[] = {
    "minus.circle.fill", "chevron.right", "chevron.left", "chevron.left.circle.fill",
    "chevron.right.circle.fill", "chevron.up.chevron.down", "plus", "plus.circle.fill", "calendar",
    "arrow.down.circle", "arrow.down.circle.fill", "calendar.badge.exclamationmark", "banknote", "chart.pie",
    "cart", "creditcard", "target", "checkmark", "checkmark.circle.fill", "circle", "pencil", "trash",
    "waveform.path.ecg", "clock", "wifi.slash", "rublesign.circle", "note.text", "drop.fill", "briefcase.fill",
    "face.smiling", "face.smiling.fill", "moon.stars.fill", "heart.fill", "timer", "sun.max.fill",
    "chart.bar.fill", "list.bullet.rectangle", "person.crop.circle", "circle.circle",
    "chart.line.uptrend.xyaxis", "calendar.badge.clock", "chart.xyaxis.line", "checklist",
    "calendar.badge.plus", "moonphase.waxing.crescent", "sparkles", "heart.circle", "hourglass",
    "gearshape.fill", "info.circle", "bell.badge", "paintbrush", "rectangle.3.group",
};

TEST(SymbolTable, KnowsEveryNameTheScreensUse)
{
    for (const char *name : usedNames)
        EXPECT_TRUE(SymbolTable::resourcePath(QString::fromLatin1(name)).has_value()) << name;
    // Without an unknown name that must come back empty, a lookup answering any name with some
    // path would pass the loop above.
    EXPECT_FALSE(SymbolTable::resourcePath(QStringLiteral("no.such.symbol")).has_value());
}

TEST(SymbolTable, EveryEntryIsAValidVendoredSvg)
{
    const QStringList names = SymbolTable::names();
    // A loop over an empty list checks nothing and passes, so the lower bound has to come first.
    EXPECT_GE(names.size(), 70);
    for (const QString &name : names) {
        // The dereference holds only while names() and resourcePath() agree on each entry.
        const QString path = *SymbolTable::resourcePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray svg = file.readAll();
        EXPECT_TRUE(svg.contains("currentColor")) << path.toStdString();
        EXPECT_TRUE(QSvgRenderer(svg).isValid()) << path.toStdString();
    }
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/Tarvelo/resources/icons/LICENSE")));
}

// A ".fill" symbol must look filled: drawn with fill, not as an outline.
TEST(SymbolTable, FilledNamesAreFilledDrawings)
{
    for (const QString &name : SymbolTable::names()) {
        if (!name.endsWith(QLatin1String(".fill")))
            continue;
        QFile file(*SymbolTable::resourcePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray svg = file.readAll();
        EXPECT_TRUE(svg.contains("fill=\"currentColor\"")) << name.toStdString();
        // A drawing that both fills and strokes with currentColor fails too. The match is on the
        // literal attribute with double quotes, so a colour set through a style would not count as
        // filled.
        EXPECT_FALSE(svg.contains("stroke=\"currentColor\"")) << name.toStdString();
    }
}

} // namespace
} // namespace tarvelo
