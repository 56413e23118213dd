#include "QmlHarness.h"
#include "ui/theme/Theme.h"

#include <QDir>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QMetaObject>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <string_view>
#include <vector>

namespace tarvelo::test {
namespace {

/// One kit control on a screen, and the text whose contrast with what is drawn behind it counts.
struct ControlCase {
    const char *name;
    const char *body;       ///< QML placed on a screen-coloured page
    const char *shownText;  ///< the text item checked for contrast
    const char *openMethod = nullptr; ///< invoked on the object named "subject" before checking
};

const ControlCase controls[] = {
    { "FormTextField",
      R"(FormSection { width: 358; header: "Трата"
            FormTextField { Layout.fillWidth: true; label: "На что"; placeholderText: "Продукты"; text: "Кофе" } })",
      "Кофе" },
    { "FormTextArea",
      R"(FormSection { width: 358
            FormTextArea { Layout.fillWidth: true; label: "Заметка"; text: "Купить молоко" } })",
      "Купить молоко" },
    { "MoneyTextField",
      R"(FormSection { width: 358
            MoneyTextField { Layout.fillWidth: true; title: "Сумма"; prompt: "2 000"; text: "12,50" } })",
      "12,50" },
    { "MenuPicker",
      R"qml(FormSection { width: 358
            MenuPicker { objectName: "subject"; Layout.fillWidth: true; label: "Бюджет"
                         model: ["Продукты (2 000 ₽ ост.)", "Кино"]; currentIndex: 0 } })qml",
      "Бюджет" },
    { "MenuPickerEntry",
      R"(FormSection { width: 358
            MenuPicker { objectName: "subject"; Layout.fillWidth: true; label: "Бюджет"
                         model: ["Продукты", "Кино"]; currentIndex: 0 } })",
      "Кино", "popup.open" },
    { "SegmentedControl",
      R"(FormSection { width: 358
            SegmentedControl { Layout.fillWidth: true; model: ["Из бюджета", "Вне плана"]; currentIndex: 0 } })",
      "Из бюджета" },
    { "FormSwitch",
      R"(FormSection { width: 358
            FormSwitch { Layout.fillWidth: true; text: "Напоминания"; checked: true } })",
      "Напоминания" },
    { "FormStepper",
      R"(FormSection { width: 358
            FormStepper { label: "Длительность"; value: 5; from: 1; to: 60; valueText: "5 дн." } })",
      "Длительность" },
    { "DateField",
      R"(FormSection { width: 358
            DateField { Layout.fillWidth: true; title: "Дата"; isoDate: "2026-03-05" } })",
      "Дата" },
    { "TimeField",
      R"(FormSection { width: 358
            TimeField { objectName: "subject"; label: "Напоминание"; hour: 9; minute: 30 } })",
      "09:30" },
    { "FormRow",
      R"(FormSection { width: 358; header: "После траты"
            FormRow { label: "Останется в бюджете"; value: "850 ₽"; valueColor: Theme.label } })",
      "Останется в бюджете" },
    { "AmountRow",
      R"(CardModifier { width: 358
            AmountRow { width: parent.width; caption: "План из бюджетов"; amount: "7 459,18 ₽"; amountColor: Theme.accent
                        Text { text: "Потрачено"; color: Theme.secondaryLabel } } })",
      "План из бюджетов" },
    { "FormSectionHeader", R"(FormSection { width: 358; header: "Из плана?"; FormRow { label: "Тип" } })",
      "Из плана?" },
    { "PlainButton", R"(ActionButton { text: "Подробнее" })", "Подробнее" },
    { "BorderedButton", R"(ActionButton { kind: ActionButton.Bordered; text: "Добавить" })", "Добавить" },
    { "ProminentButton", R"(ActionButton { kind: ActionButton.Prominent; width: 358; text: "Продолжить" })",
      "Продолжить" },
    { "DestructiveButton",
      R"(FormSection { width: 358
            ActionButton { Layout.fillWidth: true; destructive: true; text: "Удалить трату" } })",
      "Удалить трату" },
    { "DestructiveProminentButton",
      R"(ActionButton { kind: ActionButton.Prominent; destructive: true; text: "Удалить всё" })", "Удалить всё" },
    { "SheetTitleRow",
      R"(SheetTitleRow { width: 390; title: "Изменить трату"; confirmText: "Сохранить" })", "Изменить трату" },
    { "ContextMenu",
      R"(Item { width: 358; height: 100
            ContextMenu { objectName: "subject"
                ContextMenuItem { text: "Изменить"; symbol: "pencil" }
                ContextMenuItem { text: "Удалить"; destructive: true } } })",
      "Изменить", "open" },
    { "ContextMenuDestructive",
      R"(Item { width: 358; height: 100
            ContextMenu { objectName: "subject"
                ContextMenuItem { text: "Изменить" }
                ContextMenuItem { text: "Удалить"; destructive: true } } })",
      "Удалить", "open" },
    { "AlertDialogMessage",
      R"(Item { width: 358; height: 400
            AlertDialog { objectName: "subject"; title: "Не удалось войти"; message: "Профиль не найден" } })",
      "Профиль не найден", "open" },
    { "AlertDialogButton",
      R"(Item { width: 358; height: 400
            AlertDialog { objectName: "subject"; title: "Не удалось войти"; message: "Профиль не найден" } })",
      "OK", "open" },
};

struct Scheme {
    const char *name;
    bool dark;
};
const Scheme schemes[] = { { "light", false }, { "dark", true } };

struct ControlInScheme {
    ControlCase control;
    Scheme scheme;
};

void PrintTo(const ControlInScheme &c, std::ostream *os)
{
    *os << c.control.name << " (" << c.scheme.name << ")";
}

std::vector<ControlInScheme> everyControlInEveryScheme()
{
    std::vector<ControlInScheme> out;
    for (const ControlCase &control : controls)
        for (const Scheme &scheme : schemes)
            out.push_back({ control, scheme });
    return out;
}

/// The visible text item (Text, TextInput or TextEdit) showing exactly `text`.
QQuickItem *findText(QQuickItem *item, const QString &text)
{
    if (!item->isVisible() || item->opacity() == 0)
        return nullptr;
    const bool isText = item->inherits("QQuickText") || item->inherits("QQuickTextInput")
        || item->inherits("QQuickTextEdit");
    if (isText && item->property("text").toString() == text)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findText(child, text))
            return found;
    return nullptr;
}

double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

/// The contrast ratio of two opaque colours, 1 (same) to 21 (black on white).
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor over(const QColor &top, const QColor &bottom)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

/// What is drawn behind a text: the most frequent colour inside its box (glyphs cover little of it).
QColor backgroundBehind(const QImage &image, const QRect &box)
{
    std::map<QRgb, int> counts;
    const QRect inside = box.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    if (counts.empty())
        return {};
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto &a, const auto &b) { return a.second < b.second; });
    return QColor::fromRgb(most->first);
}

class KitControlsTest : public ::testing::TestWithParam<ControlInScheme> {
protected:
    void SetUp() override { Theme::shared()->setDark(GetParam().scheme.dark); }
    void TearDown() override { Theme::shared()->setDark(false); }
};

// Each control renders in the scheme without a QML warning, and its text stands out from what
// is drawn behind it (contrast ratio at least 3, the floor for large text and controls).
TEST_P(KitControlsTest, RendersWithReadableText)
{
    const ControlInScheme &c = GetParam();
    QmlHarness harness;
    const QByteArray body = QByteArray("Rectangle { anchors.fill: parent; color: Theme.screenBackground\n"
                                       "  Item { x: 16; y: 60; width: 358; height: 700\n")
        + c.control.body + "\n} }";
    ASSERT_NE(harness.load(body), nullptr) << harness.warnings().join(u'\n').toStdString();
    if (c.control.openMethod) {
        QObject *subject = harness.find(QStringLiteral("subject"));
        ASSERT_NE(subject, nullptr);
        const QString method = QString::fromLatin1(c.control.openMethod);
        if (method.contains(u'.'))
            subject = subject->property(method.section(u'.', 0, 0).toLatin1()).value<QObject *>();
        ASSERT_NE(subject, nullptr);
        EXPECT_TRUE(QMetaObject::invokeMethod(subject, method.section(u'.', -1).toLatin1().constData()));
        QTest::qWait(400); // let the opening transition finish
    }
    const QImage picture = harness.render();
    ASSERT_FALSE(picture.isNull());
    QDir().mkpath(QStringLiteral(TARVELO_TEST_OUTPUT_DIR "/kit"));
    picture.save(QStringLiteral(TARVELO_TEST_OUTPUT_DIR "/kit/%1-%2.png")
                     .arg(QLatin1String(c.control.name), QLatin1String(c.scheme.name)));

    QQuickItem *text = findText(harness.window()->contentItem(), QString::fromUtf8(c.control.shownText));
    ASSERT_NE(text, nullptr) << c.control.shownText;
    const QRect box = text->mapRectToScene(QRectF(0, 0, text->width(), text->height())).toAlignedRect();
    const QColor background = backgroundBehind(picture, box);
    const QColor ink = over(text->property("color").value<QColor>(), background);
    EXPECT_GE(contrast(ink, background), 3.0)
        << "text " << ink.name().toStdString() << " on " << background.name().toStdString();
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kit, KitControlsTest, ::testing::ValuesIn(everyControlInEveryScheme()),
                         [](const ::testing::TestParamInfo<ControlInScheme> &info) {
                             return std::string(info.param.control.name) + "_" + info.param.scheme.name;
                         });

/// A form row with a long label or a long chosen value, as a settings screen shows them.
struct LongRowCase {
    const char *name;
    const char *body;    ///< the row, named "subject", in a 358 px wide form section
    const char *label;
    int maxLines; ///< a short label stays whole on one line, never broken inside its word
    bool labelFits;
};

const LongRowCase longRows[] = {
    { "DateFieldLongTitleKeepsTheDate",
      R"qml(DateField { objectName: "subject"; Layout.fillWidth: true; title: "Якорь прогноза (последнее начало)"
                     isoDate: "2026-03-05" })qml",
      "Якорь прогноза (последнее начало)", 1, true },
    { "MenuPickerLongLabel",
      R"qml(MenuPicker { objectName: "subject"; Layout.fillWidth: true; label: "День смены пластыря"
                      model: ["Воскресенье", "Понедельник"]; currentIndex: 1 })qml",
      "День смены пластыря", 2, true },
    { "MenuPickerLongEntry",
      R"qml(MenuPicker { objectName: "subject"; Layout.fillWidth: true; label: "Метод"
                      model: ["Не использую", "Пластырь (раз в неделю)"]; currentIndex: 1 })qml",
      "Метод", 1, true },
    { "MenuPickerLabelBeyondThreeLines",
      R"qml(MenuPicker { objectName: "subject"; Layout.fillWidth: true
                      label: "Напоминать о смене пластыря в выбранный день недели каждую неделю, даже если цикл ещё не начался"
                      model: ["Понедельник"]; currentIndex: 0 })qml",
      "Напоминать о смене пластыря в выбранный день недели каждую неделю, даже если цикл ещё не начался", 3, false },
};

void collectTexts(QQuickItem *item, std::vector<QQuickItem *> &out)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickText"))
        out.push_back(item);
    for (QQuickItem *child : item->childItems())
        collectTexts(child, out);
}

// A row's chosen value shows whole; a picker's label wraps and is cut only past three lines (a
// date field's title keeps one line), and stays inside the row, in both schemes.
TEST(KitFormRows, LongLabelsWrapAndValuesShowWhole)
{
    for (const Scheme &scheme : schemes) {
        for (const LongRowCase &c : longRows) {
            const std::string where = std::string(c.name) + " " + scheme.name;
            Theme::shared()->setDark(scheme.dark);
            QmlHarness harness;
            const QByteArray body = QByteArray("Rectangle { anchors.fill: parent; color: Theme.screenBackground\n"
                                               "  FormSection { x: 16; y: 60; width: 358\n")
                + c.body + "\n} }";
            ASSERT_NE(harness.load(body), nullptr) << harness.warnings().join(u'\n').toStdString();
            const QImage picture = harness.render();
            QDir().mkpath(QStringLiteral(TARVELO_TEST_OUTPUT_DIR "/kit"));
            picture.save(QStringLiteral(TARVELO_TEST_OUTPUT_DIR "/kit/%1-%2.png")
                             .arg(QLatin1String(c.name), QLatin1String(scheme.name)));

            auto *row = qobject_cast<QQuickItem *>(harness.find(QStringLiteral("subject")));
            ASSERT_NE(row, nullptr) << where;
            QQuickItem *label = findText(row, QString::fromUtf8(c.label));
            ASSERT_NE(label, nullptr) << where;
            EXPECT_LE(label->property("lineCount").toInt(), c.maxLines) << where;
            EXPECT_EQ(label->property("truncated").toBool(), !c.labelFits) << where;
            const QRectF rowBox = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
            const QRectF labelBox = label->mapRectToScene(QRectF(0, 0, label->width(), label->height()));
            EXPECT_TRUE(rowBox.adjusted(-0.5, -0.5, 0.5, 0.5).contains(labelBox)) << where;

            std::vector<QQuickItem *> texts;
            collectTexts(row, texts);
            for (QQuickItem *text : texts) {
                if (text == label)
                    continue;
                EXPECT_FALSE(text->property("truncated").toBool())
                    << where << ": " << text->property("text").toString().toStdString();
            }
            EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
        }
    }
    Theme::shared()->setDark(false);
}

/// A kit control whose text is as wide as it is on one line while that fits, then goes on to a
/// second line between words and is cut after it.
struct TwoLineCase {
    const char *name;
    const char *body; ///< the control, named "subject", at its full width
    const char *text; ///< the text item's text
    int lines;        ///< lines at the full width
    bool truncated;   ///< cut at the full width
};

const TwoLineCase twoLineCases[] = {
    { "ShortButton", R"qml(ActionButton { objectName: "subject"; width: 358; text: "Показать все (20)" })qml",
      "Показать все (20)", 1, false },
    { "ButtonWithSymbol",
      R"qml(ActionButton { objectName: "subject"; kind: ActionButton.Bordered; width: 358; symbol: "plus"
                        text: "Добавить категорию" })qml",
      "Добавить категорию", 1, false },
    { "LongButton",
      R"qml(ActionButton { objectName: "subject"; kind: ActionButton.Prominent; width: 358
                        text: "Сохранить изменения и вернуться к списку трат" })qml",
      "Сохранить изменения и вернуться к списку трат", 2, false },
    { "OverlongButton",
      R"qml(ActionButton { objectName: "subject"; width: 358
                        text: "Сохранить изменения, вернуться к списку трат и показать их за весь прошедший месяц" })qml",
      "Сохранить изменения, вернуться к списку трат и показать их за весь прошедший месяц", 2, true },
    { "SheetTitle",
      R"qml(SheetTitleRow { objectName: "subject"; width: 390; title: "Изменить трату из плана"; confirmText: "Сохранить" })qml",
      "Изменить трату из плана", 1, false }, // on a line of its own under the buttons
};

// The control keeps its text within its width at every width, and back at its full width lays
// the text out as before: a short one on one line, centred with its symbol; a long one on two
// lines, cut only past them. A width below a word once made the text's own width, bound to its
// implicit width, a binding loop (a word broken inside measures apart from the same word whole),
// as a list's first layout does with its "Показать все" button.
TEST(KitTwoLineText, FollowsEveryWidthWithoutABindingLoop)
{
    for (const TwoLineCase &c : twoLineCases) {
        QmlHarness harness;
        const QByteArray body = QByteArray("Rectangle { anchors.fill: parent; color: Theme.screenBackground\n"
                                           "  Item { y: 60; width: 390; height: 200\n")
            + c.body + "\n} }";
        ASSERT_NE(harness.load(body), nullptr) << harness.warnings().join(u'\n').toStdString();
        auto *control = qobject_cast<QQuickItem *>(harness.find(QStringLiteral("subject")));
        ASSERT_NE(control, nullptr) << c.name;
        QQuickItem *text = findText(control, QString::fromUtf8(c.text));
        ASSERT_NE(text, nullptr) << c.name;
        const qreal full = control->width();
        for (int width = 2; width <= int(full); width += 2) {
            control->setWidth(width);
            EXPECT_LE(text->width(), width) << c.name << " at " << width;
            control->setWidth(full);
        }
        EXPECT_TRUE(harness.warnings().isEmpty()) << c.name << "\n" << harness.warnings().join(u'\n').toStdString();

        const QImage picture = harness.render();
        QDir().mkpath(QStringLiteral(TARVELO_TEST_OUTPUT_DIR "/kit"));
        picture.save(QStringLiteral(TARVELO_TEST_OUTPUT_DIR "/kit/two-lines-%1.png").arg(QLatin1String(c.name)));
        EXPECT_EQ(text->property("lineCount").toInt(), c.lines) << c.name;
        EXPECT_EQ(text->property("truncated").toBool(), c.truncated) << c.name;
        const QRectF box = control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
        QRectF shown = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
        EXPECT_TRUE(box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(shown)) << c.name;
        if (c.lines == 1 && control->inherits("QQuickAbstractButton")) {
            for (QQuickItem *sibling : text->parentItem()->childItems())
                if (sibling != text && sibling->isVisible())
                    shown |= sibling->mapRectToScene(QRectF(0, 0, sibling->width(), sibling->height()));
            EXPECT_NEAR(shown.center().x(), box.center().x(), 1) << c.name;
        }
    }
}

// An amount stands beside its label while the two fit on one line, then goes under it, whole
// and at its own size, and is drawn smaller only where the row is narrower than its line: at
// every width down to half its line it stays inside the row, with its caption over it, and
// nothing loops.
TEST(KitAmountRow, BesideWhileBothFitThenUnderThenSmaller)
{
    QmlHarness harness;
    ASSERT_NE(harness.load("Rectangle { anchors.fill: parent; color: Theme.screenBackground\n"
                           "  AmountRow { objectName: 'subject'; x: 16; y: 60; width: 358; caption: 'Расходы'\n"
                           "    amount: '-27 406 407,33 ₽'; amountFont.pixelSize: Theme.title2; amountFont.bold: true\n"
                           "    Text { text: 'На руках'; font.pixelSize: Theme.headline }\n"
                           "    Text { text: 'с начала месяца'; font.pixelSize: Theme.caption } } }"),
              nullptr)
        << harness.warnings().join(u'\n').toStdString();
    auto *row = qobject_cast<QQuickItem *>(harness.find(QStringLiteral("subject")));
    ASSERT_NE(row, nullptr);
    QQuickItem *amount = findText(row, QStringLiteral("-27 406 407,33 ₽"));
    QQuickItem *caption = findText(row, QStringLiteral("Расходы"));
    QQuickItem *label = findText(row, QStringLiteral("с начала месяца"));
    ASSERT_TRUE(amount && caption && label);
    const qreal line = amount->implicitWidth();
    const qreal labels = std::max(findText(row, QStringLiteral("На руках"))->implicitWidth(), label->implicitWidth());
    const auto scene = [](QQuickItem *item) { return item->mapRectToScene(item->boundingRect()); };
    for (int width = 358; width >= 160; width -= 2) {
        const std::string at = "at " + std::to_string(width);
        row->setWidth(width);
        const QRectF box = scene(row).adjusted(-0.5, -0.5, 0.5, 0.5);
        const QRectF drawn = scene(amount);
        EXPECT_TRUE(box.contains(drawn)) << at;
        EXPECT_TRUE(box.contains(scene(caption))) << at;
        EXPECT_LE(scene(caption).bottom(), drawn.top() + 0.5) << at;
        const bool beside = labels + 12 + line <= width;
        EXPECT_EQ(row->property("beside").toBool(), beside) << at;
        if (!beside) {
            EXPECT_GE(scene(caption).top(), scene(label).bottom()) << at;
        }
        // Shrunk only where the row itself is narrower than the amount's line, by whole pixel sizes.
        const qreal shown = amount->property("contentWidth").toReal();
        if (width >= line) {
            EXPECT_NEAR(shown, line, 0.5) << at;
        } else {
            EXPECT_GT(shown, width - line / Theme::shared()->property("title2").toReal()) << at;
        }
        EXPECT_FALSE(amount->property("truncated").toBool()) << at;
    }
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
}

// A title too long to stand on one line beside the amount keeps it beside while it wraps between
// words on two lines, then lets it go under; at no width is a word broken or the title cut, and
// the two never overlap.
TEST(KitAmountRow, TitleWrapsBetweenWordsBesideTheAmount)
{
    QmlHarness harness;
    ASSERT_NE(harness.load("Rectangle { anchors.fill: parent; color: Theme.screenBackground\n"
                           "  AmountRow { objectName: 'subject'; x: 16; y: 60; width: 358; amount: '234 567,89 ₽'\n"
                           "    amountFont.pixelSize: Theme.headline; amountFont.weight: Font.DemiBold\n"
                           "    Text { Layout.fillWidth: true; text: 'Аренда квартиры 12'; wrapMode: Text.WordWrap\n"
                           "           maximumLineCount: 2; elide: Text.ElideRight\n"
                           "           font.pixelSize: Theme.headline; font.weight: Font.DemiBold } } }"),
              nullptr)
        << harness.warnings().join(u'\n').toStdString();
    auto *row = qobject_cast<QQuickItem *>(harness.find(QStringLiteral("subject")));
    ASSERT_NE(row, nullptr);
    QQuickItem *amount = findText(row, QStringLiteral("234 567,89 ₽"));
    QQuickItem *title = findText(row, QStringLiteral("Аренда квартиры 12"));
    ASSERT_TRUE(amount && title);
    const qreal line = amount->implicitWidth();
    const QFont font = title->property("font").value<QFont>();
    const QFontMetricsF metrics(font);
    const qreal widestWord = std::max({ metrics.horizontalAdvance(QStringLiteral("Аренда")),
                                        metrics.horizontalAdvance(QStringLiteral("квартиры")) });
    const qreal oneLine = metrics.horizontalAdvance(title->property("text").toString());
    const auto scene = [](QQuickItem *item) { return item->mapRectToScene(item->boundingRect()); };
    int wrappedBeside = 0;
    for (int width = 358; width >= 140; width -= 2) {
        const std::string at = "at " + std::to_string(width);
        row->setWidth(width);
        harness.render(); // the column lays out its title as drawn
        EXPECT_FALSE(title->property("truncated").toBool()) << at;
        EXPECT_GE(title->width() + 0.5, widestWord) << at << ": a word broken";
        const bool beside = row->property("beside").toBool();
        if (beside) {
            EXPECT_LE(scene(title).right(), scene(amount).left() + 0.5) << at;
            wrappedBeside += oneLine + 12 + line > width ? 1 : 0;
        } else {
            EXPECT_GE(scene(amount).top(), scene(title).bottom() - 0.5) << at;
            EXPECT_LT(width - 12 - line, metrics.horizontalAdvance(QStringLiteral("квартиры 12")) + 0.5) << at
                << ": under while the title would wrap beside it";
        }
    }
    EXPECT_GT(wrappedBeside, 0) << "never beside on two lines";
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
}

TEST(KitTheme, TheRoundedFaceIsBundled)
{
    EXPECT_EQ(Theme::roundedFamily(), "Comfortaa");
    QFont font(Theme::roundedFamily());
    EXPECT_EQ(QFontInfo(font).family(), "Comfortaa");
}

/// A sentence with emoji in it, as the screens show them: mood labels, a horoscope line, a
/// holiday, typed titles.
const char *const mixedTexts[] = {
    "😄 Отлично", "😡 Ужасно", "😔 Грустно · 😐 Нормально", "♌ Лев: день для смелых решений",
    "🃏 День смеха", "Отпуск ✈ у моря", "Поход: ☀ ✈ ⛰ и 3 дня", "☀️ Солнце ❤️",
};

/// The screen x of each emoji of a text item's line, as (from, to).
std::vector<std::pair<qreal, qreal>> emojiSpans(QQuickItem *item)
{
    const QString text = item->property("text").toString();
    QTextLayout layout(text, item->property("font").value<QFont>());
    QTextOption option;
    option.setUseDesignMetrics(true); // as Qt Quick lays out its own text
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(item->width());
    layout.endLayout();
    const qreal left = item->mapToScene(QPointF(item->property("leftPadding").toReal(), 0)).x();
    std::vector<std::pair<qreal, qreal>> spans;
    for (int i = 0; i < text.size(); i += text.at(i).isHighSurrogate() ? 2 : 1) {
        const char32_t c = QChar::isHighSurrogate(text.at(i).unicode()) && i + 1 < text.size()
            ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
            : text.at(i).unicode();
        if (!Theme::isEmoji(c))
            continue;
        const int next = i + (c > 0xFFFF ? 2 : 1);
        spans.emplace_back(left + line.cursorToX(i), left + line.cursorToX(next));
    }
    return spans;
}

/// Pixels of the box that are clearly coloured: an outline glyph of the label colour blends it
/// with the background, all of them grey (the light background's blue is 5 levels).
int colouredPixels(const QImage &picture, const QRect &box)
{
    int count = 0;
    for (int y = std::max(0, box.top()); y <= std::min(picture.height() - 1, box.bottom()); ++y)
        for (int x = std::max(0, box.left()); x <= std::min(picture.width() - 1, box.right()); ++x) {
            const QColor c = picture.pixelColor(x, y);
            count += std::max({ c.red(), c.green(), c.blue() }) - std::min({ c.red(), c.green(), c.blue() }) > 30;
        }
    return count;
}

/// The visible text items at or below `item` whose text has an emoji in it.
void collectEmojiTexts(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickText") || item->inherits("QQuickTextInput")) {
        const QList<uint> text = item->property("text").toString().toUcs4();
        if (std::any_of(text.begin(), text.end(), [](uint c) { return Theme::isEmoji(c); }))
            out << item;
    }
    for (QQuickItem *child : item->childItems())
        collectEmojiTexts(child, out);
}

// Emoji inside a sentence are drawn in colour by the colour emoji face (the text face holds none),
// in both schemes and weights, in controls, in a text naming `Theme.familyFor(text)` and in the
// rounded face, while words, digits and text symbols keep the glyphs of DejaVu Sans pixel for
// pixel.
TEST(KitTheme, EmojiInsideSentencesAreInColourAndWordsKeepTheirGlyphs)
{
    const QByteArray words = "Отлично 0123456789 #* ©®™ ✓ ✕ → № ₽ Qy";
    for (const Scheme &scheme : schemes) {
        Theme::shared()->setDark(scheme.dark);
        QmlHarness harness;
        QByteArray body = "Rectangle { anchors.fill: parent; color: Theme.screenBackground\n"
                          "  Column { x: 16; y: 16; spacing: 8\n";
        for (const char *text : mixedTexts)
            for (const char *weight : { "Font.Normal", "Font.DemiBold" })
                body += QByteArray("    Text { textFormat: Text.PlainText; font.pixelSize: 17; color: Theme.label; font.weight: ")
                    + weight + "; text: '" + text + "' }\n";
        body += "    Text { font.pixelSize: 17; color: Theme.label; font.family: Theme.familyFor(text); text: '♌ Лев' }\n"
                "    Text { font.pixelSize: 22; color: Theme.label; font.family: Theme.roundedFamily; text: '😄 Отлично' }\n"
                "    ActionButton { text: '☀ Лето' }\n"
                "    FormTextField { width: 358; text: 'Отпуск ✈ у моря' }\n";
        for (const char *weight : { "Font.Normal", "Font.Medium", "Font.DemiBold", "Font.Bold" })
            for (const char *family : { "", "font.family: 'DejaVu Sans';" })
                body += QByteArray("    Text { objectName: 'words'; font.pixelSize: 17; color: Theme.label; ") + family
                    + " font.weight: " + weight + "; text: '" + words + "' }\n";
        body += "} }";
        ASSERT_NE(harness.load(body), nullptr) << harness.warnings().join(u'\n').toStdString();
        const QImage picture = harness.render();
        QDir().mkpath(QStringLiteral(TARVELO_TEST_OUTPUT_DIR "/kit"));
        picture.save(QStringLiteral(TARVELO_TEST_OUTPUT_DIR "/kit/emoji-in-sentences-%1.png").arg(QLatin1String(scheme.name)));

        QList<QQuickItem *> mixed;
        collectEmojiTexts(harness.window()->contentItem(), mixed);
        ASSERT_EQ(mixed.size(), qsizetype(std::size(mixedTexts)) * 2 + 4);
        for (QQuickItem *item : mixed) {
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            const auto spans = emojiSpans(item);
            EXPECT_FALSE(spans.empty());
            for (const auto &[from, to] : spans)
                EXPECT_GT(colouredPixels(picture, QRectF(from, box.top(), to - from, box.height()).toAlignedRect()), 10)
                    << scheme.name << ": an emoji of \"" << item->property("text").toString().toStdString()
                    << "\" at x " << from << " is not in colour";
        }

        // Each weight: the text face's line, then DejaVu Sans's, the same pixels.
        const QList<QQuickItem *> lines = harness.window()->findChildren<QQuickItem *>(QStringLiteral("words"));
        ASSERT_EQ(lines.size(), 8);
        for (int i = 0; i < lines.size(); i += 2) {
            const QRect own = lines[i]->mapRectToScene(QRectF(0, 0, lines[i]->width(), lines[i]->height())).toAlignedRect();
            const QRect system = lines[i + 1]->mapRectToScene(QRectF(0, 0, lines[i + 1]->width(), lines[i + 1]->height())).toAlignedRect();
            EXPECT_EQ(own.size(), system.size()) << scheme.name << ", line " << i / 2;
            EXPECT_EQ(picture.copy(own), picture.copy(QRect(system.topLeft(), own.size())))
                << scheme.name << ": the words of weight line " << i / 2 << " differ from DejaVu Sans";
        }
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
    }
    Theme::shared()->setDark(false);
}

// A misspelt label name is a warning (which fails the screen harness), not a blank text.
TEST(KitLabels, AMisspeltLabelIsAWarning)
{
    {
        QmlHarness harness;
        ASSERT_NE(harness.load(R"(HomeViewModel { id: vm }
                                 Text { objectName: "shown"; text: vm.labels.allowanceHeading })",
                               "import Tarvelo.Finance.Home"),
                  nullptr);
        EXPECT_EQ(harness.find(QStringLiteral("shown"))->property("text").toString(), "Сегодня осталось");
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
    }
    QmlHarness harness;
    ASSERT_NE(harness.load(R"(HomeViewModel { id: vm }
                             Text { text: vm.labels.allowanceHeadin })",
                           "import Tarvelo.Finance.Home"),
              nullptr);
    EXPECT_FALSE(harness.warnings().isEmpty());
}

// A row swiped part way and sprung back shows no red at its card's rounded corners: the
// delete behind it shows only while the row is moved.
TEST(KitSwipeRow, ARowSprungBackKeepsNoRedAtItsCorners)
{
    QmlHarness harness;
    QQuickWindow *window = harness.load(R"qml(
        SwipeDeleteRow {
            objectName: "row"
            x: 16; y: 100; width: 358
            function openDelete() { swipe.open(SwipeDelegate.Right) }
            CardModifier { width: parent.width; Text { text: "Строка" } }
        })qml");
    ASSERT_NE(window, nullptr) << harness.warnings().join(u'\n').toStdString();
    auto *row = qobject_cast<QQuickItem *>(harness.find(QStringLiteral("row")));
    ASSERT_NE(row, nullptr);
    auto *swipe = row->property("swipe").value<QObject *>();
    ASSERT_NE(swipe, nullptr);
    const auto reddish = [&](const QImage &picture) {
        int count = 0;
        const QRect area = row->mapRectToScene(QRectF(0, 0, row->width(), row->height())).toAlignedRect();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                count += c.red() - c.green() > 40 && c.red() - c.blue() > 40;
            }
        return count;
    };
    QMetaObject::invokeMethod(row, "openDelete");
    QTest::qWait(400);
    EXPECT_GT(reddish(harness.render()), 1000) << "the delete shows while the row is open";
    QMetaObject::invokeMethod(swipe, "close");
    QTest::qWait(400);
    EXPECT_EQ(reddish(harness.render()), 0) << "red pixels at the corners of a row at rest";
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
}

// A picker shows the entry its bound index names, whichever of the index and the entries
// arrives first, and keeps it when new entries come with the same index (a new entries list
// made the box choose its first entry).
TEST(KitMenuPicker, ShowsTheEntryItsIndexNamesWhicheverArrivesFirst)
{
    struct Step {
        const char *what; ///< "entries" (a list, "|"-separated) or "index"
        const char *value;
    };
    struct PickerCase {
        const char *name;
        std::vector<Step> steps;
        int index;
        const char *shown;
    };
    const PickerCase cases[] = {
        { "index before entries", { { "index", "2" }, { "entries", "Еда|Дом|Кафе" } }, 2, "Кафе" },
        { "entries before index", { { "entries", "Еда|Дом|Кафе" }, { "index", "1" } }, 1, "Дом" },
        { "new entries, same index",
          { { "index", "2" }, { "entries", "Еда|Дом|Кафе" }, { "entries", "Еда|Дом|Кафе|Такси" } },
          2,
          "Кафе" },
        { "no choice before entries", { { "index", "-1" }, { "entries", "Еда|Дом" } }, -1, "" },
        { "index moved after entries",
          { { "index", "2" }, { "entries", "Еда|Дом|Кафе" }, { "index", "0" } },
          0,
          "Еда" },
    };
    for (const PickerCase &c : cases) {
        QmlHarness harness;
        ASSERT_NE(harness.load(R"qml(
            QtObject { id: holder; objectName: "holder"; property var entries: []; property int index: -1 }
            FormSection { width: 358
                MenuPicker { objectName: "picker"; Layout.fillWidth: true; label: "Категория"
                             model: holder.entries; currentIndex: holder.index } })qml"),
                  nullptr)
            << harness.warnings().join(u'\n').toStdString();
        QObject *holder = harness.find(QStringLiteral("holder"));
        QObject *picker = harness.find(QStringLiteral("picker"));
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(picker, nullptr);
        for (const Step &step : c.steps) {
            if (std::string_view(step.what) == "index")
                holder->setProperty("index", QString::fromUtf8(step.value).toInt());
            else
                holder->setProperty("entries", QString::fromUtf8(step.value).split(u'|'));
        }
        harness.render();
        EXPECT_EQ(picker->property("currentIndex").toInt(), c.index) << c.name;
        EXPECT_EQ(picker->property("displayText").toString(), QString::fromUtf8(c.shown)) << c.name;
        EXPECT_TRUE(harness.warnings().isEmpty()) << c.name << ": " << harness.warnings().join(u'\n').toStdString();
    }
}

} // namespace
} // namespace tarvelo::test
