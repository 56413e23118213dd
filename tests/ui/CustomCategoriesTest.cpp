#include "model/settings/FinanceSettings.h"
#include "ScopedSettings.h"
#include "ui/categories/CategoryPickerModel.h"
#include "ui/categories/CustomCategories.h"
#include "ui/forms/TextFieldEdit.h"
#include "ui/screen/TextStart.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

using K = CustomCategoryKind;
namespace cc = customcategories;

/// The text of the last selection edit `edits` heard, taken from it; "<none>" when it heard none,
/// so a missing edit fails its expectation instead of ending the program.
QString lastEdit(QSignalSpy &edits)
{
    return edits.isEmpty() ? QStringLiteral("<none>") : edits.takeLast().at(0).toString();
}

TEST(CustomCategoryKind, RawValuesAndPresets)
{
    for (K kind : allCustomCategoryKinds) {
        EXPECT_EQ(customCategoryKindFromRaw(rawValue(kind)), kind);
        EXPECT_EQ(categoryPresets(kind).last(), QStringLiteral("Другое"));
    }
    EXPECT_EQ(customCategoryKindFromRaw(QStringLiteral("Spend")), std::nullopt);
    EXPECT_EQ(rawValue(K::oneTimeExpense), QStringLiteral("oneTimeExpense"));
    EXPECT_EQ(categoryPresets(K::expense),
              (QStringList{ "Жильё", "Связь", "Кредиты", "Подписки", "Страховка", "Другое" }));
}

class CustomCategoriesTest : public ::testing::Test {
protected:
    test::ScopedSettings settings;
    AppSettingsStore &store = settings.store();
};

TEST_F(CustomCategoriesTest, AddTrimsAndRefusesEmptyOtherAndDuplicates)
{
    EXPECT_FALSE(store.finance().customCategoriesByKind().contains(QStringLiteral("budget")));
    cc::add(store, QStringLiteral("  Кафе \n"), K::budget);
    EXPECT_EQ(cc::list(store, K::budget), QStringList{ "Кафе" });

    QSignalSpy changes(&store.finance(), &FinanceSettings::customCategoriesByKindChanged);
    for (const char *refused : { "   ", "", "Другое", " кафе", "КАФЕ" })
        cc::add(store, QString::fromUtf8(refused), K::budget);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(cc::list(store, K::budget), QStringList{ "Кафе" });

    // A preset name is a valid own category; kinds are separate lists.
    cc::add(store, QStringLiteral("Еда"), K::budget);
    cc::add(store, QStringLiteral("кафе"), K::spend);
    EXPECT_EQ(cc::list(store, K::budget), (QStringList{ "Кафе", "Еда" }));
    EXPECT_EQ(cc::list(store, K::spend), QStringList{ "кафе" });
}

TEST_F(CustomCategoriesTest, RenameRules)
{
    cc::add(store, QStringLiteral("Кафе"), K::expense);
    cc::add(store, QStringLiteral("Спорт"), K::expense);

    cc::rename(store, QStringLiteral("Кафе"), QStringLiteral("КАФЕ"), K::expense); // letter case only
    EXPECT_EQ(cc::list(store, K::expense), (QStringList{ "КАФЕ", "Спорт" }));
    for (const char *refused : { "спорт", "СПОРТ ", "", "  ", "Другое" })
        cc::rename(store, QStringLiteral("КАФЕ"), QString::fromUtf8(refused), K::expense);
    cc::rename(store, QStringLiteral("Нет такой"), QStringLiteral("Новая"), K::expense);
    EXPECT_EQ(cc::list(store, K::expense), (QStringList{ "КАФЕ", "Спорт" }));
    cc::rename(store, QStringLiteral("Спорт"), QStringLiteral(" Фитнес "), K::expense);
    EXPECT_EQ(cc::list(store, K::expense), (QStringList{ "КАФЕ", "Фитнес" }));
}

TEST_F(CustomCategoriesTest, RemoveKeepsOrderAndAnEmptyEntry)
{
    cc::add(store, QStringLiteral("А"), K::shopping);
    cc::add(store, QStringLiteral("Б"), K::shopping);
    cc::remove(store, QStringLiteral("А"), K::shopping);
    EXPECT_EQ(cc::list(store, K::shopping), QStringList{ "Б" });
    cc::remove(store, QStringLiteral("Б"), K::shopping);
    EXPECT_TRUE(store.finance().customCategoriesByKind().contains(QStringLiteral("shopping")));
    EXPECT_TRUE(cc::list(store, K::shopping).isEmpty());
}

class CategoryPickerModelTest : public CustomCategoriesTest {
protected:
    CategoryPickerModelTest()
    {
        model.setStore(&store);
        model.setKind(K::budget);
        model.setPresets(categoryPresets(K::budget));
        model.setSelection(QStringLiteral("Еда"));
    }
    CategoryPickerModel model;
};

TEST_F(CategoryPickerModelTest, OptionsListPresetsThenOwnCategoriesNotPresets)
{
    cc::add(store, QStringLiteral("Еда"), K::budget);
    cc::add(store, QStringLiteral("Кафе"), K::budget);
    EXPECT_EQ(model.options(), (QStringList{ "Еда", "Развлечения", "Транспорт", "Другое", "Кафе" }));
    EXPECT_EQ(model.customCategories(), (QStringList{ "Еда", "Кафе" }));
    EXPECT_EQ(model.selectedIndex(), 0);
    // A category added in another editor of the same kind is offered at once.
    CategoryPickerModel other;
    other.setStore(&store);
    other.setKind(K::budget);
    QSignalSpy changes(&model, &CategoryPickerModel::changed);
    cc::add(store, QStringLiteral("Спорт"), K::budget);
    EXPECT_GE(changes.count(), 1);
    EXPECT_TRUE(model.options().contains(QStringLiteral("Спорт")));
}

TEST_F(CategoryPickerModelTest, BlockShowsForOtherAndOwnCategories)
{
    EXPECT_FALSE(model.showsCustomCategories());
    model.choose(QStringLiteral("Другое"));
    EXPECT_TRUE(model.showsCustomCategories());
    cc::add(store, QStringLiteral("Кафе"), K::budget);
    model.choose(QStringLiteral("Кафе"));
    EXPECT_TRUE(model.showsCustomCategories());
    EXPECT_TRUE(model.isSelected(QStringLiteral("Кафе")));
}

TEST_F(CategoryPickerModelTest, ChoosingAPresetEmptiesTheDraft)
{
    model.choose(QStringLiteral("Другое"));
    model.setDraft(QStringLiteral("Кин"));
    cc::add(store, QStringLiteral("Кафе"), K::budget);
    model.choose(QStringLiteral("Кафе"));
    EXPECT_EQ(model.draft(), QStringLiteral("Кин"));
    model.choose(QStringLiteral("Другое"));
    EXPECT_EQ(model.draft(), QStringLiteral("Кин"));
    model.choose(QStringLiteral("Транспорт"));
    EXPECT_TRUE(model.draft().isEmpty());
}

TEST_F(CategoryPickerModelTest, AddSelectsTheTypedNameEvenWhenRefused)
{
    model.choose(QStringLiteral("Другое"));
    QSignalSpy edits(&model, &CategoryPickerModel::selectionEdited);

    model.setDraft(QStringLiteral("  "));
    EXPECT_FALSE(model.canAdd());
    model.add();
    EXPECT_EQ(edits.count(), 0);

    model.setDraft(QStringLiteral(" Кафе "));
    model.add();
    EXPECT_EQ(model.selection(), QStringLiteral("Кафе"));
    EXPECT_TRUE(model.draft().isEmpty());
    EXPECT_EQ(lastEdit(edits), QStringLiteral("Кафе"));

    // A duplicate in other letter case: list unchanged, selection is the typed text, block hides.
    model.setDraft(QStringLiteral("КАФЕ"));
    model.add();
    EXPECT_EQ(model.customCategories(), QStringList{ "Кафе" });
    EXPECT_EQ(model.selection(), QStringLiteral("КАФЕ"));
    EXPECT_EQ(model.selectedIndex(), -1);
    EXPECT_FALSE(model.showsCustomCategories());

    // "Другое" is refused by the store but selected; the block stays.
    model.setDraft(QStringLiteral("Другое"));
    model.add();
    EXPECT_EQ(model.customCategories(), QStringList{ "Кафе" });
    EXPECT_TRUE(model.showsCustomCategories());
}

TEST_F(CategoryPickerModelTest, DeletingTheSelectedCategoryFallsBackToOther)
{
    cc::add(store, QStringLiteral("Кафе"), K::budget);
    cc::add(store, QStringLiteral("Спорт"), K::budget);
    model.choose(QStringLiteral("Кафе"));
    model.remove(QStringLiteral("Спорт"));
    EXPECT_EQ(model.selection(), QStringLiteral("Кафе"));
    model.remove(QStringLiteral("Кафе"));
    EXPECT_EQ(model.selection(), QStringLiteral("Другое"));
    EXPECT_TRUE(model.customCategories().isEmpty());
}

TEST_F(CategoryPickerModelTest, RenameAlertFlow)
{
    cc::add(store, QStringLiteral("Кафе"), K::budget);
    cc::add(store, QStringLiteral("Спорт"), K::budget);
    model.choose(QStringLiteral("Кафе"));

    model.startRename(QStringLiteral("Кафе"));
    EXPECT_TRUE(model.isRenaming());
    EXPECT_EQ(model.renameText(), QStringLiteral("Кафе"));
    model.setRenameText(QStringLiteral(" Рестораны "));
    model.saveRename();
    EXPECT_FALSE(model.isRenaming());
    EXPECT_EQ(model.customCategories(), (QStringList{ "Рестораны", "Спорт" }));
    EXPECT_EQ(model.selection(), QStringLiteral("Рестораны"));

    // Refused by the store (another category's name), the selection still follows the text.
    model.startRename(QStringLiteral("Рестораны"));
    model.setRenameText(QStringLiteral("спорт"));
    model.saveRename();
    EXPECT_EQ(model.customCategories(), (QStringList{ "Рестораны", "Спорт" }));
    EXPECT_EQ(model.selection(), QStringLiteral("спорт"));

    // An empty text or "Отмена" only closes the alert.
    model.startRename(QStringLiteral("Спорт"));
    model.setRenameText(QStringLiteral("   "));
    model.saveRename();
    EXPECT_FALSE(model.isRenaming());
    model.startRename(QStringLiteral("Спорт"));
    model.cancelRename();
    EXPECT_FALSE(model.isRenaming());
    EXPECT_EQ(model.customCategories(), (QStringList{ "Рестораны", "Спорт" }));
}

// An editor hands its record's category in first. One in no list of the kind (another kind's,
// a household member's) is shown chosen and stays on offer, so the editor keeps it on save and
// the user can go back to it; an empty one or one already listed adds nothing.
TEST_F(CustomCategoriesTest, TheCategoryAnEditorOpensWithIsShownAndOffered)
{
    cc::add(store, QStringLiteral("Подарки"), K::spend);
    const QStringList presets = categoryPresets(K::spend); // Еда, Развлечения, Транспорт, Быт, Другое
    const struct {
        const char *opened;
        QStringList options;
        int index;
    } cases[] = {
        { "Кафе", { "Еда", "Развлечения", "Транспорт", "Быт", "Кафе", "Другое", "Подарки" }, 4 },
        { "Накопление", { "Еда", "Развлечения", "Транспорт", "Быт", "Накопление", "Другое", "Подарки" }, 4 },
        { "Транспорт", { "Еда", "Развлечения", "Транспорт", "Быт", "Другое", "Подарки" }, 2 },
        { "Подарки", { "Еда", "Развлечения", "Транспорт", "Быт", "Другое", "Подарки" }, 5 },
        { "", { "Еда", "Развлечения", "Транспорт", "Быт", "Другое", "Подарки" }, -1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.opened);
        CategoryPickerModel model;
        model.setStore(&store);
        model.setKind(K::spend);
        model.setPresets(presets);
        model.setSelection(QString::fromUtf8(c.opened));
        EXPECT_EQ(model.options(), c.options);
        EXPECT_EQ(model.selectedIndex(), c.index);
        EXPECT_EQ(model.selection(), QString::fromUtf8(c.opened));
        EXPECT_EQ(model.showsCustomCategories(), QString::fromUtf8(c.opened) == QStringLiteral("Подарки"));
    }

    CategoryPickerModel model;
    model.setStore(&store);
    model.setKind(K::oneTimeExpense);
    model.setPresets(categoryPresets(K::oneTimeExpense));
    model.setSelection(QStringLiteral("Кафе"));
    QSignalSpy edits(&model, &CategoryPickerModel::selectionEdited);
    // Chosen away and back.
    model.choose(QStringLiteral("Жильё"));
    EXPECT_TRUE(model.options().contains(QStringLiteral("Кафе")));
    model.choose(QStringLiteral("Кафе"));
    EXPECT_EQ(lastEdit(edits), QStringLiteral("Кафе"));
    // No choice shown (-1) fails here, never reads outside the list.
    EXPECT_EQ(model.options().value(model.selectedIndex()), QStringLiteral("Кафе"));
    // The one-time editor turned to income: other presets, the record's category still there.
    model.setKind(K::oneTimeIncome);
    model.setPresets(categoryPresets(K::oneTimeIncome));
    EXPECT_EQ(model.options(), (QStringList{ "Зарплата", "Фриланс", "Подарки", "Кафе", "Другое" }));
    // Once the user keeps it as an own category it is listed there, once.
    cc::add(store, QStringLiteral("Кафе"), K::oneTimeIncome);
    EXPECT_EQ(model.options(), (QStringList{ "Зарплата", "Фриланс", "Подарки", "Другое", "Кафе" }));
    // A name the user typed later is no record's category: refused as a duplicate, it is not offered.
    model.choose(QStringLiteral("Другое"));
    model.setDraft(QStringLiteral("КАФЕ"));
    model.add();
    EXPECT_EQ(model.selection(), QStringLiteral("КАФЕ"));
    EXPECT_EQ(model.selectedIndex(), -1);
}

// Own categories of a few hundred kilobytes, as a settings file may hold them, and a record's
// category as long: the picker and the own-categories rows show only their start, a choice keeps
// the whole name, and the rename field shows the start, which left as it is renames nothing.
TEST_F(CustomCategoriesTest, ALongCategoryShowsItsStartAndIsKeptWhole)
{
    const QString own = QStringLiteral("Подарки/").repeated(40'000);
    const QString other = QStringLiteral("Кафе/").repeated(60'000);
    const QString opened = QStringLiteral("Ремонт/").repeated(45'000);
    cc::add(store, own, K::spend);
    cc::add(store, other, K::spend);
    CategoryPickerModel model;
    model.setStore(&store);
    model.setKind(K::spend);
    model.setPresets(categoryPresets(K::spend)); // Еда, Развлечения, Транспорт, Быт, Другое
    model.setSelection(opened);
    QSignalSpy edits(&model, &CategoryPickerModel::selectionEdited);
    QSignalSpy stored(&store.finance(), &FinanceSettings::customCategoriesByKindChanged);

    const struct {
        const char *where;
        QStringList shown;
        QStringList expected;
    } cases[] = {
        { "picker", model.optionTexts(),
          { "Еда", "Развлечения", "Транспорт", "Быт", textStart(opened), "Другое", textStart(own), textStart(other) } },
        { "own-categories rows", model.customCategoryTexts(), { textStart(own), textStart(other) } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(c.shown, c.expected);
    }
    EXPECT_EQ(model.options(), (QStringList { "Еда", "Развлечения", "Транспорт", "Быт", opened, "Другое", own, other }));
    EXPECT_EQ(model.selectedIndex(), 4);

    // The picker's row at a position chooses the whole name there.
    model.choose(model.options().value(6));
    EXPECT_EQ(lastEdit(edits), own);
    EXPECT_EQ(model.selectedIndex(), 6);
    EXPECT_TRUE(model.showsCustomCategories());

    // The rename field holds the name's start, with no mark of the cut, and says so; left as
    // it is, it renames nothing; edited, the start as shown is the new name.
    model.startRename(own);
    EXPECT_EQ(model.renameText(), own.first(textFieldLimit));
    EXPECT_TRUE(model.renameShownInPart());
    model.saveRename();
    EXPECT_EQ(stored.count(), 0);
    EXPECT_EQ(edits.count(), 0);
    EXPECT_EQ(cc::list(store, K::spend), (QStringList { own, other }));
    EXPECT_EQ(model.selection(), own);

    model.startRename(own);
    model.setRenameText(model.renameText() + QStringLiteral("!"));
    model.saveRename();
    const QString renamed = own.first(textFieldLimit) + QStringLiteral("!");
    EXPECT_EQ(cc::list(store, K::spend), (QStringList { renamed, other }));
    EXPECT_EQ(model.selection(), renamed);
    EXPECT_EQ(lastEdit(edits), renamed);
}

TEST(CategoryPickerTexts, ExactLabels)
{
    EXPECT_EQ(CategoryPickerModel::pickerLabel(), QStringLiteral("Категория"));
    EXPECT_EQ(CategoryPickerModel::blockCaption(), QStringLiteral("Свои для «Другое»"));
    EXPECT_EQ(CategoryPickerModel::draftPlaceholder(), QStringLiteral("Новая категория"));
    EXPECT_EQ(CategoryPickerModel::blockNote(), QStringLiteral("Сохраняется и доступна при следующем выборе «Другое»."));
    EXPECT_EQ(CategoryPickerModel::renameTitle(), QStringLiteral("Переименовать"));
}

} // namespace
} // namespace tarvelo
