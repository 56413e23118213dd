/*
 * Lays out four title rows, each 390 wide, and checks the title item inside each: not truncated,
 * and in the same font size as the others. The short title is also checked for its position. The
 * harness owns the window with the rows, so it has to stay alive while they are read.
 */
#include "QmlHarness.h"

#include <QFont>
#include <QQuickItem>

#include <optional>
#include <string_view>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

// Every sheet's title in the one size, whole between "Отмена" and the confirm button, centred
// on the bar while it fits there: the longest titles of the editors included.
TEST(SheetTitleTest, EveryTitleHasOneSizeAndShowsWhole)
{
    QmlHarness harness;
    QQuickWindow *window = harness.load(R"(
        Column {
            width: 390
            SheetTitleRow { objectName: "short"; width: 390; title: "Изменить"; confirmText: "Сохранить" }
            SheetTitleRow { objectName: "long"; width: 390; title: "Потратил сегодня"; confirmText: "Записать" }
            SheetTitleRow { objectName: "longest"; width: 390; title: "Изменить расход"; confirmText: "Сохранить" }
            SheetTitleRow { objectName: "bare"; width: 390; title: "Редактирование"; cancelText: "Закрыть" }
        })");
    ASSERT_NE(window, nullptr) << harness.warnings().join('\n').toStdString();
    std::optional<int> size;
    for (const char *name : { "short", "long", "longest", "bare" }) {
        SCOPED_TRACE(name);
        auto *row = qobject_cast<QQuickItem *>(harness.find(QString::fromLatin1(name)));
        ASSERT_NE(row, nullptr);
        QQuickItem *title = row->findChild<QQuickItem *>(QStringLiteral("sheetTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_FALSE(title->property("truncated").toBool());
        const int pixelSize = title->property("font").value<QFont>().pixelSize();
        // The first row has nothing to compare with, so value_or() compares its size with itself;
        // each later row is held to the one before.
        EXPECT_EQ(pixelSize, size.value_or(pixelSize));
        size = pixelSize;
        if (std::string_view(name) == "short") {
            // In a row 390 wide the middle is 195, so the title's centre may lie between 194 and
            // 196.
            EXPECT_NEAR(title->x() + title->width() / 2, row->width() / 2, 1.0) << "centred on the bar";
        }
    }
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join('\n').toStdString();
}

} // namespace
} // namespace tarvelo::test
