#include "LunarFixture.h"

#include "contexts/mood/LunarNoteDaySheetModel.h"
#include "support/StoredContent.h"
#include "ui/forms/TextAreaEdit.h"

#include <functional>

namespace tarvelo::test {
namespace {

/// The lunar note sheet over a store file: a day's note as another writer or an older build may
/// have left it, opened and saved without a change, leaves the file as it was.
class LunarUnchangedSaveTest : public LunarFixture {
protected:
    [[nodiscard]] QString storePath() const { return dir.filePath(QStringLiteral("lunar.store")); }
    [[nodiscard]] StoredContent stored() { return StoredContent::read(*store, defaults); }
    void freshStore() { reopenEmpty(store, storePath()); }
};

TEST_P(LunarUnchangedSaveTest, ANoteSavedUnchangedStaysAsStored)
{
    struct Case {
        const char *name;
        std::function<void()> plant;
    };
    const Case cases[] = {
        { "ordinary", [&] { insertNote(at(2026, 3, 14), QStringLiteral("Полнолуние — не начинать дел")); } },
        { "blanks around", [&] { insertNote(at(2026, 3, 14), QStringLiteral("  Полнолуние\t")); } },
        { "empty", [&] { insertNote(at(2026, 3, 14), QString()); } },
        { "line breaks of every kind and a no-break space",
          [&] { insertNote(at(2026, 3, 14), QStringLiteral("Не\r\nстричься\rи\u2028не\u2029сеять\u00A0до 20-го")); } },
        { "5 MB", [&] { insertNote(at(2026, 3, 14), QStringLiteral("Растущая луна, сажать.\n").repeated(230'000)); } },
        { "dated at a time of day", [&] { insertNote(at(2026, 3, 14, 21, 5), QStringLiteral("Полнолуние")); } },
        { "a note beside the text",
          [&] { insertNote(at(2026, 3, 14), QStringLiteral("Полнолуние"))->setNote(QStringLiteral("с другого телефона")); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshStore();
        c.plant();
        const auto vm = screen(AppTab::calendar);
        const StoredContent before = stored();

        vm->openDay(at(2026, 3, 14, 12));
        ASSERT_NE(vm->daySheet(), nullptr);
        // The note's text area hands back what it shows.
        vm->daySheet()->setNote(shownInTextArea(vm->daySheet()->note()));
        EXPECT_FALSE(vm->daySheet()->hasChanges());
        vm->daySheet()->save();
        const std::string changes = stored().changesSince(before);
        EXPECT_TRUE(changes.empty()) << changes;
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, LunarUnchangedSaveTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
