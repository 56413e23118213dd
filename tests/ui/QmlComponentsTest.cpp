/*
 * Loads QML components offscreen and fails on any warning they raise. Each snippet runs in the
 * light and the dark scheme: the theme is set, the snippet loaded, its popup opened if it has one,
 * and the picture rendered and saved to the output directory. A separate test gives a segmented
 * control labels of different number and length, and checks when it calls itself crowded and stops
 * making segments.
 */
#include "QmlHarness.h"
#include "ui/theme/Theme.h"

#include <QDir>
#include <QMetaObject>
#include <QTest>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace tarvelo::test {
namespace {

// A snippet with an open method must also carry the object name "subject", since that is how the
// test finds the object to call.
struct Snippet {
    const char *name;
    const char *body;
    /// Called after the first render (opens popups, flips state); may be null.
    const char *openMethod = nullptr;
};


// Every shared component, created with typical values, rendered offscreen; popups are opened
// as well so their content is built and drawn.
const Snippet snippets[] = {
    { "SymbolIcon", R"(SymbolIcon { name: "plus.circle.fill"; color: Theme.accent; size: 22 })" },
    { "CardModifier", R"(CardModifier { width: 300; Text { text: "Карточка" } })" },
    { "EmptyState", R"(EmptyState { width: 300; symbol: "cart"; title: "Пусто"; description: "Добавьте покупку" })" },
    { "SegmentedControl", R"(SegmentedControl { width: 300; model: ["Расход", "Доход"]; currentIndex: 1 })" },
    { "ConfirmDialog",
      R"(ConfirmDialog { objectName: "subject"; title: "Удалить?"; message: "Запись исчезнет"; destructiveText: "Удалить" })",
      "open" },
    { "ConfirmDialogNotDestructive",
      R"(ConfirmDialog { objectName: "subject"; title: "Отметить как купленное?"; message: "Молоко — 120 ₽"
                         destructiveText: "Куплено"; destructive: false })",
      "open" },
    { "Sheet",
      R"(Sheet { objectName: "subject"; title: "Новый расход"; confirmText: "Сохранить"
                 ColumnLayout { Text { text: "Поле" } } })",
      "open" },
    { "MoneyTextField", R"(MoneyTextField { width: 300; title: "Сумма"; prompt: "0"; text: "12,50" })" },
    { "FormListMenu",
      R"(FormListMenu { objectName: "subject"; width: 300; title: "Длина цикла"; from: 21; to: 35; unit: "дн."; value: 28 })" },
    { "DateField",
      R"(DateField { width: 300; title: "Дата"; isoDate: "2026-03-05"; minimumIsoDate: "2026-03-01" })" },
    { "ColorSwatchPicker", R"(ColorSwatchPicker { width: 380; options: Colors.calendarPresets; hex: "3b82f6" })" },
    { "AccentSegmentedPicker",
      R"(AccentSegmentedPicker { width: 360; title: "Тема"; selectedId: "light"
            options: [{ id: "system", label: "Системная" }, { id: "light", label: "Светлая" },
                      { id: "dark", label: "Тёмная, очень длинное название" }] })" },
    { "AccentPeriodPicker", R"(AccentPeriodPicker { width: 360; period: "year" })" },
    { "FeedbackToastBanner", R"(FeedbackToastBanner { width: 390 })" },
    { "InAppNotificationBanner", R"(InAppNotificationBanner { width: 390 })" },
    { "AppStatusBanners",
      R"(AppStatusBanners { width: 390; syncStatus: "Офлайн — профиль сохранён"; hasUpdate: true
            updateVersion: "1.4"; updateBuild: 27; updateInstallUrl: "https://example.org/install" })" },
    { "VeltProfileAvatar", R"(VeltProfileAvatar { size: 56; cornerRadius: 14; avatarURL: null })" },
    { "AccentColorPicker", R"(AccentColorPicker { width: 380; selectedId: "ocean" })" },
    { "CategoryPickerSection",
      R"(CategoryPickerSection { width: 380; kind: "budget"; selection: "Другое"
            presets: ["Еда", "Развлечения", "Транспорт", "Другое"]
            Component.onCompleted: { model.draft = "Кафе"; model.add(); model.startRename("Кафе") } })" },
    { "CalendarColorPicker",
      R"(CalendarColorPicker { objectName: "subject"; width: 380; context: "work"; hex: "84CC16" })",
      "openCustomColor" },
};

// The scheme is part of the parameter, so a failure names the scheme it happened in.
struct SnippetInScheme {
    Snippet snippet;
    bool dark;
};

void PrintTo(const SnippetInScheme &c, std::ostream *os)
{
    *os << c.snippet.name << (c.dark ? " (dark)" : " (light)");
}

// Gives two entries for each snippet, light before dark.
std::vector<SnippetInScheme> inBothSchemes()
{
    std::vector<SnippetInScheme> out;
    for (const Snippet &snippet : snippets)
        for (bool dark : { false, true })
            out.push_back({ snippet, dark });
    return out;
}

// The theme is one object shared by the whole process. The scheme is set before anything loads,
// and light is put back afterwards so that a dark case does not leak into later tests.
class QmlComponentsTest : public ::testing::TestWithParam<SnippetInScheme> {
protected:
    void SetUp() override { Theme::shared()->setDark(GetParam().dark); }
    void TearDown() override { Theme::shared()->setDark(false); }
};

TEST_P(QmlComponentsTest, LoadsAndRendersWithoutWarnings)
{
    const Snippet &snippet = GetParam().snippet;
    QmlHarness harness;
    // The rectangle comes first, so it is drawn beneath the snippet and the component is seen on
    // the screen colour of the current scheme.
    ASSERT_NE(harness.load(QByteArray("Rectangle { anchors.fill: parent; color: Theme.screenBackground }\n") + snippet.body),
              nullptr)
        << harness.warnings().join(u'\n').toStdString();
    if (snippet.openMethod) {
        QObject *subject = harness.find(QStringLiteral("subject"));
        ASSERT_NE(subject, nullptr);
        // The method is looked up by name at run time; the call returns false if the object has no
        // such method, so a renamed one fails here.
        EXPECT_TRUE(QMetaObject::invokeMethod(subject, snippet.openMethod));
        // The wait keeps the event loop running, which the animation needs; a plain sleep would
        // freeze it.
        QTest::qWait(400); // let the opening transition finish
    }
    const QImage picture = harness.render();
    EXPECT_FALSE(picture.isNull());
    // Saving does not create missing directories, so the path is made first.
    QDir().mkpath(QStringLiteral(TARVELO_TEST_OUTPUT_DIR));
    // The dark picture gets a suffix so that it does not overwrite the light one: Sheet.png and
    // Sheet-dark.png.
    picture.save(QStringLiteral(TARVELO_TEST_OUTPUT_DIR "/%1%2.png")
                     .arg(QLatin1String(snippet.name), GetParam().dark ? QStringLiteral("-dark") : QString()));
    // Asked last, so that warnings from opening and drawing count as well as those from loading.
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Shared, QmlComponentsTest, ::testing::ValuesIn(inBothSchemes()),
                         [](const ::testing::TestParamInfo<SnippetInScheme> &info) {
                             // Test names must be unique and free of spaces, so the scheme is
                             // appended, as in Sheet_dark, and snippet names are written as single
                             // words.
                             return std::string(info.param.snippet.name) + (info.param.dark ? "_dark" : "_light");
                         });

// These names go only into the failure trace, so unlike the snippet names they may hold spaces.
struct SegmentsCase {
    const char *name;
    const char *labels; ///< a JavaScript array
    int width;
    bool crowded;
};

// Segments are made while each keeps a finger's width or its whole label, however small the
// labels have to shrink; past that the control is crowded and makes none, for its owner to
// offer a menu in its place.
TEST(SegmentedControlFit, IsCrowdedOnlyWhenASegmentWouldBeNarrowerThanAFingerAndItsLabel)
{
    // An even share of the width explains the outcomes: ten letters get 30 each, which still holds
    // a single letter, while seven jobs get about 43, too little for their longer labels. A
    // hundred jobs would get 3.
    const SegmentsCase cases[] = {
        { "two", R"(["Из бюджета", "Вне плана"])", 300, false },
        { "four kinds shrunk to fit", R"(["Дневная", "Ночная", "Своё время", "Замена"])", 240, false },
        { "ten letters, each whole", R"("АБВГДЕЖЗИК".split(""))", 300, false },
        { "seven jobs", R"(Array.from({ length: 7 }, (_, i) => "Работа " + (i + 1)))", 300, true },
        { "a hundred jobs", R"(Array.from({ length: 100 }, (_, i) => "Работа " + (i + 1)))", 300, true },
    };
    for (const SegmentsCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case keeps the objects and warnings of one out of the next.
        QmlHarness harness;
        ASSERT_NE(harness.load(QByteArray("SegmentedControl { objectName: \"subject\"; width: ")
                               + QByteArray::number(c.width) + "; currentIndex: 0; model: " + c.labels + " }"),
                  nullptr)
            << harness.warnings().join(u'\n').toStdString();
        QObject *control = harness.find(QStringLiteral("subject"));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->property("crowded").toBool(), c.crowded);
        // Segments are counted through the repeaters inside the control. The repeater class is not
        // part of Qt's public C++ API, so it is matched by its class name and its count read as a
        // property.
        int segments = 0;
        for (QObject *child : control->findChildren<QObject *>())
            if (child->inherits("QQuickRepeater"))
                segments += child->property("count").toInt();
        // Ties the flag to what was really built: a crowded control has no segments, any other has
        // at least one.
        EXPECT_EQ(segments > 0, !c.crowded) << segments;
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
    }
}

} // namespace
} // namespace tarvelo::test
