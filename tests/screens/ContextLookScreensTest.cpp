#include "contexts/common/ChartGeometry.h"
#include "contexts/common/ChartModels.h"
#include "contexts/common/ContextFrame.h"
#include "contexts/cycle/FlowChipListModel.h"
#include "contexts/mood/MoodScale.h"
#include "contexts/work/WorkViewModel.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"
#include "model/settings/WorkSettings.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/feedback/FeedbackCenter.h"
#include "screens/LayoutCheck.h"
#include "screens/ScreenFixture.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/theme/Theme.h"

#include <QFile>
#include <QQuickItem>
#include <QRawFont>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tarvelo::test {
namespace {

/// Every visible item below `item` that `matches`, in tree order.
void collectVisible(QQuickItem *item, const std::function<bool(QQuickItem *)> &matches, QList<QQuickItem *> &out)
{
    if (!item || !item->isVisible())
        return;
    if (matches(item))
        out << item;
    for (QQuickItem *child : item->childItems())
        collectVisible(child, matches, out);
}

QList<QQuickItem *> textsBelow(QQuickItem *item)
{
    QList<QQuickItem *> out;
    collectVisible(item, [](QQuickItem *i) { return i->inherits("QQuickText"); }, out);
    return out;
}

/// The visible texts below `item` that read exactly `text`.
QList<QQuickItem *> textsReading(QQuickItem *item, const QString &text)
{
    QList<QQuickItem *> out;
    collectVisible(item, [&text](QQuickItem *i) { return i->inherits("QQuickText") && i->property("text").toString() == text; }, out);
    return out;
}

QRectF itemBox(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

qreal textPixels(QQuickItem *text)
{
    return text->property("font").value<QFont>().pixelSize();
}

/// The face a text item draws its first character in.
QString faceOf(QQuickItem *text)
{
    return QRawFont::fromFont(text->property("font").value<QFont>()).familyName();
}

/// The life-context screens in one colour scheme, each fault of the walk through them under
/// an X server checked where it showed.
class ContextLookTest : public ::testing::TestWithParam<ColorSchemeOption> {
protected:
    void SetUp() override
    {
        harness.settings().look().setColorSchemeOption(GetParam());
        Theme::shared()->setDark(dark());
    }
    void TearDown() override
    {
        FeedbackCenter::shared()->setHideDelaysForTesting(FeedbackCenter::toastHideMs, FeedbackCenter::notificationHideMs);
        FeedbackCenter::shared()->clearForTesting();
        Theme::shared()->setDark(false);
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
    }

    [[nodiscard]] bool dark() const { return GetParam() == ColorSchemeOption::dark; }
    QImage render(const QString &name) { return harness.render(QStringLiteral("look-%1-%2").arg(name, rawValue(GetParam()))); }

    void showContext(AppContextID context, const char *file, const char *tab)
    {
        frame = std::make_unique<ContextFrame>(context, *appTabFromRaw(QString::fromLatin1(tab)), Clock::system());
        root = harness.showOnFrame(QString::fromLatin1(file), tab, frame.get());
        ASSERT_NE(root, nullptr) << harness.warningText();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
    }
    void showInline(const QByteArray &body, const QVariantMap &properties)
    {
        root = harness.showInline("import QtQuick\nimport QtQuick.Layouts\nimport Tarvelo.Kit\n"
                                  "import Tarvelo.Contexts.Common\nimport Tarvelo.Contexts.Cycle\n"
                                  + body,
                                  properties);
        ASSERT_NE(root, nullptr) << harness.warningText();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
    }
    /// The pixel of the last render at a scene point.
    [[nodiscard]] QColor pixelAt(const QImage &image, QPointF at) const { return image.pixelColor(at.toPoint()); }

    /// Made by a test and kept until the harness has taken the screen down.
    template <class T> T &make()
    {
        owned.push_back(std::make_unique<T>());
        return static_cast<T &>(*owned.back());
    }

    std::vector<std::unique_ptr<QObject>> owned; // declared before the harness: outlives the screen
    ScreenHarness harness;
    std::unique_ptr<ContextFrame> frame;
    QQuickItem *root = nullptr;
};

// The mood trend's emoji axis: the best mood on the top line, each emoji centred on its own grid
// line, at a size that reads; a 😄 day plots on 😄's line.
TEST_P(ContextLookTest, MoodAxisBestOnTopEachOnItsLine)
{
    TrendLineChartModel &trend = make<TrendLineChartModel>();
    trend.setMarks(MoodScale::chartMarks());
    trend.setMaxValue(MoodScale::chartMaxValue);
    trend.setAccent(QColor(QStringLiteral("#34C759")));
    trend.setPoints({ { QStringLiteral("пн"), 5 }, { QStringLiteral("вт"), 1 }, { QStringLiteral("ср"), 3 } });
    showInline("Rectangle { required property TrendLineChartModel trend; color: Theme.screenBackground\n"
               "  TrendLineChart { x: 16; y: 100; width: 358; chart: trend } }",
               { { "trend", QVariant::fromValue<QObject *>(&trend) } });
    render(QStringLiteral("mood-trend"));
    QQuickItem *axis = harness.named(QStringLiteral("axis"));
    QQuickItem *plot = harness.named(QStringLiteral("plot"));
    ASSERT_NE(axis, nullptr);
    ASSERT_NE(plot, nullptr);
    QList<QQuickItem *> marks = textsBelow(axis);
    ASSERT_EQ(marks.size(), 5);
    std::sort(marks.begin(), marks.end(), [](QQuickItem *a, QQuickItem *b) { return itemBox(a).center().y() < itemBox(b).center().y(); });
    QStringList topDown;
    for (QQuickItem *mark : std::as_const(marks)) {
        topDown << mark->property("text").toString();
        EXPECT_GE(textPixels(mark), Theme::shared()->property("callout").toInt());
        EXPECT_EQ(faceOf(mark), Theme::emojiFamily());
    }
    EXPECT_EQ(topDown, (QStringList { "😄", "🙂", "😐", "😔", "😡" }));
    const qreal plotTop = itemBox(plot).top();
    for (int i = 0; i < trend.gridLines()->count(); ++i) {
        const TrendMarkRow &line = trend.gridLines()->row(i);
        const auto at = std::find_if(marks.begin(), marks.end(), [&](QQuickItem *m) { return m->property("text").toString() == line.text; });
        ASSERT_NE(at, marks.end());
        EXPECT_NEAR(itemBox(*at).center().y(), plotTop + line.y, 1.0) << line.text.toStdString();
    }
    // Monday's 😄 sits on 😄's line.
    EXPECT_DOUBLE_EQ(trend.points()->row(0).y, trend.gridLines()->row(0).y);
}

// Cycle chips grow a column at a time before their text wraps, and wrap between words: the
// symptoms that broke mid-word stay on one line, a long custom one takes the whole row and is
// no circle. A selected chip's text reads on its fill (the pink accent was 2.5:1 on its tint).
TEST_P(ContextLookTest, CycleChipsGrowBeforeTheyWrapAndReadWhenSelected)
{
    FlowChipListModel &chips = make<FlowChipListModel>();
    const QString longSymptom = QStringLiteral("Сильная тянущая боль внизу живота слева после обеда");
    chips.setOptions({ QStringLiteral("Спазмы"), QStringLiteral("Чувствительность груди"), QStringLiteral("Кремообразные"),
                       QStringLiteral("Творожистые"), longSymptom, QStringLiteral("Акне") },
                     { QStringLiteral("Кремообразные"), QStringLiteral("Акне") });
    showInline("Rectangle { required property FlowChipListModel chips; color: Theme.screenBackground\n"
               "  FlowChipGrid { x: 16; y: 100; width: 358; chips: parent.chips; accent: '#F43F5E' } }",
               { { "chips", QVariant::fromValue<QObject *>(&chips) } });
    const QImage image = harness.window()->grabWindow();
    render(QStringLiteral("cycle-chips"));
    for (const char *word : { "Чувствительность груди", "Кремообразные", "Творожистые", "Спазмы" }) {
        QQuickItem *text = harness.textItem(QString::fromUtf8(word));
        ASSERT_NE(text, nullptr) << word;
        EXPECT_EQ(text->property("lineCount").toInt(), 1) << word;
        EXPECT_FALSE(text->property("truncated").toBool()) << word;
    }
    QQuickItem *chip = harness.named(QStringLiteral("chip-") + longSymptom);
    ASSERT_NE(chip, nullptr);
    EXPECT_NEAR(chip->width(), 358, 1) << "a long chip takes the whole row before it wraps";
    EXPECT_LE(harness.textItem(longSymptom)->property("lineCount").toInt(), 2);
    EXPECT_LE(chip->property("background").value<QQuickItem *>()->property("radius").toReal(), 16);

    QQuickItem *selected = harness.textItem(QStringLiteral("Кремообразные"));
    const QColor ink = selected->property("color").value<QColor>();
    const QColor fill = pixelAt(image, itemBox(selected).topLeft() + QPointF(-4, 2));
    EXPECT_GE(contrastRatio(ink, fill), 4.5) << ink.name().toStdString() << " on " << fill.name().toStdString();
}

// A long job name in the shift sheet's "Работа" picker wraps inside the card, before the
// chevron, not run past the card and the screen's edge; the job rows of settings keep it too.
TEST_P(ContextLookTest, ALongJobNameStaysInsideThePickerAndTheCards)
{
    WorkSettings &work = harness.settings().work();
    ASSERT_EQ(work.workJobs().size(), 2);
    ASSERT_EQ(work.workJobs().first().name, longJobName());
    work.setActiveWorkJobId(work.workJobs().first().id);
    showContext(AppContextID::work, "Contexts/Work/WorkContextView.qml", "calendar");
    frame->setCalendarAddDate(Clock::system().now());
    frame->setCalendarAddRequested(true);
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("workShiftDaySheet"), true));
    QQuickItem *picker = harness.named(QStringLiteral("shiftDayJob"));
    ASSERT_NE(picker, nullptr);
    QQuickItem *name = nullptr;
    for (QQuickItem *text : textsBelow(picker))
        if (text->property("text").toString() == longJobName())
            name = text;
    ASSERT_NE(name, nullptr);
    harness.scrollIntoView(picker);
    render(QStringLiteral("work-long-job-picker"));
    EXPECT_FALSE(name->property("truncated").toBool()) << "whole on the picker's three lines";
    EXPECT_LE(itemBox(name).right(), itemBox(picker).right() - 14) << "the chevron keeps its place";
    EXPECT_GE(itemBox(name).left(), itemBox(picker).left());

    harness.tap(picker);
    EXPECT_TRUE(QTest::qWaitFor([&] { return textsBelow(harness.window()->contentItem()).size() > 0; }));
    QTest::qWait(300);
    render(QStringLiteral("work-long-job-menu"));
}

// Every emoji is drawn in colour: the mood picker's faces (😡 😔 😐 😄 came out as outlines of
// the text face), the vacation tiles' ✈ ☀ ⛰, the zodiac signs. The layout check finds any
// emoji the text face draws; the mood picker is checked by name as well.
TEST_P(ContextLookTest, EmojiAreDrawnInColour)
{
    ASSERT_FALSE(Theme::emojiFamily().isEmpty()) << "the colour emoji face is installed";
    showContext(AppContextID::mood, "Contexts/Mood/MoodContextView.qml", "home");
    render(QStringLiteral("mood-home"));
    const QList<QQuickItem *> faces = textsReading(harness.window()->contentItem(), QStringLiteral("😡"));
    ASSERT_FALSE(faces.isEmpty());
    for (QQuickItem *face : std::as_const(faces))
        EXPECT_EQ(faceOf(face), Theme::emojiFamily());

    showContext(AppContextID::lunar, "Contexts/Mood/LunarContextView.qml", "home");
    render(QStringLiteral("lunar-home"));
    showContext(AppContextID::lunar, "Contexts/Mood/LunarContextView.qml", "overview");
    harness.tap(harness.named(QStringLiteral("mySignPicker")));
    QTest::qWait(300);
    render(QStringLiteral("lunar-signs"));
}

/// What of the screen below `item` a box covers: each shown text (the part its glyphs take) and
/// control, as far as the views it scrolls in let it show, named by what it reads.
void coveredBy(QQuickItem *item, QRectF shown, const QRectF &box, QStringList &covered)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    const QRectF own = itemBox(item);
    if (item->clip())
        shown &= own;
    if (shown.isEmpty())
        return;
    const bool control = item->inherits("QQuickAbstractButton") || item->inherits("QQuickComboBox")
        || item->inherits("QQuickTextInput");
    QRectF taken;
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
        const qreal width = item->property("contentWidth").toReal();
        const int align = item->property("horizontalAlignment").toInt();
        const qreal x = align & Qt::AlignRight ? item->width() - width : align & Qt::AlignHCenter ? (item->width() - width) / 2 : 0;
        taken = item->mapRectToScene(QRectF(x, 0, width, item->height()));
    } else if (control) {
        taken = own;
    }
    if ((taken & shown).intersects(box))
        covered << QStringLiteral("%1 \"%2\" at y %3").arg(QString::fromLatin1(item->metaObject()->className()),
                                                           item->property("text").toString(), QString::number(taken.y()));
    for (QQuickItem *child : item->childItems())
        coveredBy(child, shown, box, covered);
}

/// A screen a toast showed over, and the toast it showed.
struct ToastCase {
    AppContextID context;
    const char *tab;
    const char *toast;
    /// A second job: the job picker stands at the top of the work screens.
    bool twoJobs = false;
};

// A toast stands where it covers no text or control of the screen: not on the large title, nor
// on the first card ("Выходной · сегодня" lay on the today card, "😄 Отлично" on the mood card,
// a toast on the job picker); and on a surface of its own: in dark the black capsule was lost on
// the black screen.
TEST_P(ContextLookTest, AToastCoversNothingOfTheScreenOnItsOwnSurface)
{
    const ToastCase cases[] = {
        { AppContextID::work, "home", "Выходной · сегодня" },
        { AppContextID::work, "home", "Дневная · сегодня", true },
        { AppContextID::mood, "home", "😄 Отлично" },
        { AppContextID::intimate, "home", "Запись добавлена" },
    };
    FeedbackCenter::shared()->setHideDelaysForTesting(60'000, 60'000);
    for (const ToastCase &c : cases) {
        const QString toastText = QString::fromUtf8(c.toast);
        SCOPED_TRACE(toastText.toStdString());
        FeedbackCenter::shared()->clearForTesting();
        harness.settings().look().setActiveContextID(c.context);
        if (c.twoJobs) {
            WorkJob second = harness.settings().work().workJobs().front();
            second.id = QStringLiteral("CAFE");
            second.name = QStringLiteral("Кафе");
            harness.settings().work().setWorkJobs({ harness.settings().work().workJobs().front(), second });
        }
        QQuickItem *rootView = harness.show(QStringLiteral("App/RootView.qml"));
        ASSERT_NE(rootView, nullptr) << harness.warningText();
        QObject *model = ScreenHarness::objectProperty(ScreenHarness::objectProperty(rootView, "content"), "model");
        model->setProperty("selectedTab", QString::fromLatin1(c.tab));
        harness.settle();
        if (c.twoJobs) {
            ASSERT_NE(harness.named(QStringLiteral("workJobPicker")), nullptr);
        }
        FeedbackCenter::shared()->showToast(toastText);
        // It slides in: looked at once it is in place, however long a busy machine takes.
        QQuickItem *toast = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                toast = harness.textItem(toastText);
                const QQuickItem *capsule = toast ? toast->parentItem() : nullptr;
                return capsule && capsule->opacity() == 1.0
                    && capsule->y() == capsule->parentItem()->property("capsuleTop").toReal();
            },
            60'000));
        // A toast lies over the screen by design: the picture is looked at, not laid out.
        const QImage image = harness.window()->grabWindow();
        image.save(ScreenHarness::outputDir() + QStringLiteral("/look-toast-%1-%2.png")
                                                     .arg(rawValue(c.context) + (c.twoJobs ? "-jobs" : ""), rawValue(GetParam())));
        QQuickItem *capsule = toast->parentItem();
        QQuickItem *screen = harness.named(QStringLiteral("contextTabRouter"));
        ASSERT_NE(screen, nullptr);
        QStringList covered;
        coveredBy(screen, itemBox(screen), itemBox(capsule), covered);
        EXPECT_TRUE(covered.isEmpty()) << "the toast at y " << itemBox(capsule).top() << " covers "
                                       << covered.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(itemBox(screen).contains(itemBox(capsule))) << "the toast leaves the screen";
        const QColor surface = pixelAt(image, itemBox(capsule).topLeft() + QPointF(8, capsule->height() / 2));
        const QColor screenColor = Theme::shared()->screenBackground();
        EXPECT_GE(contrastRatio(surface, screenColor), 2.0) << surface.name().toStdString() << " on " << screenColor.name().toStdString();
        EXPECT_GE(contrastRatio(toast->property("color").value<QColor>(), surface), 4.5);
    }
}

// The vacation sheet's emoji tiles: every tile on one faint fill (in light they had none), the
// chosen one ringed (in dark it was the darker one and read as unchosen), the emoji large and
// in colour, and the custom field captioned.
TEST_P(ContextLookTest, VacationTilesShowTheChoiceInBothSchemes)
{
    showContext(AppContextID::work, "Contexts/Work/WorkContextView.qml", "home");
    WorkViewModel *vm = ScreenHarness::objectProperty<WorkViewModel>(root, "viewModel");
    vm->openVacationSheet();
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("workVacationSheet"), true));
    harness.tap(harness.named(QStringLiteral("vacationPreset-2")));
    const QImage image = render(QStringLiteral("vacation-sheet"));
    for (int i = 0; i < 8; ++i) {
        QQuickItem *tile = harness.named(QStringLiteral("vacationPreset-") + QString::number(i));
        ASSERT_NE(tile, nullptr) << i;
        const bool chosen = i == 2;
        EXPECT_GT(tile->property("color").value<QColor>().alpha(), 0) << i;
        const qreal ring = tile->property("border").value<QObject *>()->property("width").toReal();
        EXPECT_EQ(ring > 0, chosen) << i;
        QQuickItem *emoji = textsBelow(tile).value(0);
        ASSERT_NE(emoji, nullptr);
        EXPECT_GE(textPixels(emoji), Theme::shared()->property("title").toInt());
        EXPECT_EQ(faceOf(emoji), Theme::emojiFamily());
        // The tile's fill stands off the card it lies on.
        const QColor fill = pixelAt(image, itemBox(tile).topLeft() + QPointF(5, 5));
        const QColor card = Theme::shared()->cardBackground();
        EXPECT_NE(fill.rgb(), card.rgb()) << i;
    }
    QQuickItem *field = harness.named(QStringLiteral("vacationEmoji"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->property("label").toString(), QStringLiteral("Свой смайлик"));
    EXPECT_NE(harness.textItem(QStringLiteral("Свой смайлик")), nullptr);
}

// Rows of a sheet read apart: the vacation's two date pills keep clear of each other and of the
// card's edges (they touched), the intimate entries of one day stand apart with a line between
// them (they ran together), and the emoji fields of the note and milestone editors carry a
// caption (their prompt never shows: the field always holds an emoji).
TEST_P(ContextLookTest, SheetRowsReadApartAndEmojiFieldsAreCaptioned)
{
    showContext(AppContextID::work, "Contexts/Work/WorkContextView.qml", "home");
    ScreenHarness::objectProperty<WorkViewModel>(root, "viewModel")->openVacationSheet();
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("workVacationSheet"), true));
    render(QStringLiteral("vacation-dates"));
    QQuickItem *startField = harness.named(QStringLiteral("vacationStart"));
    ASSERT_NE(startField, nullptr);
    QQuickItem *start = harness.named(startField, QStringLiteral("dateButton"));
    QQuickItem *end = harness.named(harness.named(QStringLiteral("vacationEnd")), QStringLiteral("dateButton"));
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    const QRectF card = itemBox(startField->parentItem()->parentItem());
    EXPECT_GE(itemBox(end).top() - itemBox(start).bottom(), 8) << "the pills touch";
    EXPECT_GE(itemBox(start).top() - card.top(), 8) << "the first pill touches the card's top";
    EXPECT_GE(card.bottom() - itemBox(end).bottom(), 8) << "the last pill touches the card's bottom";

    showContext(AppContextID::intimate, "Contexts/Cycle/IntimateContextView.qml", "calendar");
    harness.tap(harness.named(QStringLiteral("day-") + Calendar::system().dateOf(Clock::system().now()).toString(Qt::ISODate)));
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("intimateDaySheet"), true));
    harness.tap(harness.named(QStringLiteral("addIntimate")));
    harness.tap(harness.named(QStringLiteral("addIntimate")));
    endTurn();
    QList<QQuickItem *> entries;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        entries.clear();
        collectVisible(harness.window()->contentItem(),
                       [](QQuickItem *i) { return i->objectName().startsWith(QLatin1String("intimateDayEntry-")); }, entries);
        return entries.size() == 2;
    }));
    render(QStringLiteral("intimate-day-entries"));
    std::sort(entries.begin(), entries.end(), [](QQuickItem *a, QQuickItem *b) { return itemBox(a).top() < itemBox(b).top(); });
    const qreal gapTop = itemBox(entries[0]).bottom();
    const qreal gapBottom = itemBox(entries[1]).top();
    EXPECT_GE(gapBottom - gapTop, 8) << "the entries run together";
    QList<QQuickItem *> lines;
    collectVisible(harness.window()->contentItem(), [&](QQuickItem *i) {
        const QRectF box = itemBox(i);
        return i->inherits("QQuickRectangle") && box.height() <= 1.5 && box.top() >= gapTop && box.bottom() <= gapBottom
            && box.width() >= itemBox(entries[0]).width() / 2;
    }, lines);
    EXPECT_FALSE(lines.isEmpty()) << "no line between the entries";

    const QDate tomorrow = Calendar::system().dateOf(Clock::system().now()).addDays(1);
    showContext(AppContextID::notes, "Contexts/Dates/NotesContextView.qml", "calendar");
    harness.tap(harness.named(QStringLiteral("day-") + tomorrow.toString(Qt::ISODate)));
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("notesDaySheet"), true));
    harness.tap(harness.named(QStringLiteral("addNote")));
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("noteEventSheet"), true));
    render(QStringLiteral("note-editor-emoji"));
    QQuickItem *noteEmoji = harness.named(QStringLiteral("noteEmojiField"));
    ASSERT_NE(noteEmoji, nullptr);
    EXPECT_FALSE(noteEmoji->property("text").toString().isEmpty());
    EXPECT_EQ(textsReading(noteEmoji, QStringLiteral("Эмодзи")).size(), 1) << "the note's emoji field has no caption";

    showContext(AppContextID::milestones, "Contexts/Dates/MilestonesContextView.qml", "home");
    QMetaObject::invokeMethod(ScreenHarness::objectProperty(root, "viewModel"), "addNew",
                              Q_ARG(QDateTime, Clock::system().now()));
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("importantDateSheet"), true));
    render(QStringLiteral("milestone-editor-emoji"));
    QQuickItem *milestoneEmoji = harness.named(QStringLiteral("emojiField"));
    ASSERT_NE(milestoneEmoji, nullptr);
    EXPECT_FALSE(milestoneEmoji->property("text").toString().isEmpty());
    EXPECT_EQ(textsReading(milestoneEmoji, QStringLiteral("Эмодзи")).size(), 1) << "the milestone's emoji field has no caption";
}

// Menus and titles use the room they have: the contraception "Метод" entries are whole, the
// order screen's title is whole beside its buttons. The job editor's payday reads once ("Число месяца: 10", no second grey "10"), and the
// rotation typed in lower case shows in the capitals it is read in.
TEST_P(ContextLookTest, MenusTitlesAndTheJobEditorUseTheRoomBesideThem)
{
    root = harness.show(QStringLiteral("Settings/SettingsView.qml"));
    ASSERT_NE(root, nullptr) << harness.warningText();
    const auto open = [&](const QString &name) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return harness.named(name) != nullptr; })) << name.toStdString();
        harness.tap(harness.named(name));
        harness.settle();
    };
    const auto back = [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return harness.named(QStringLiteral("backButton")) != nullptr; }));
        harness.tap(harness.named(QStringLiteral("backButton")));
        harness.settle();
    };
    const QList<QQuickItem *> titles = textsReading(harness.window()->contentItem(), QStringLiteral("Профиль"));
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_GE(itemBox(titles.first()).top(), 8) << "the title keeps off the window's top";

    open(QStringLiteral("settingsLink"));
    open(QStringLiteral("link-InterfaceSettingsView.qml"));
    open(QStringLiteral("link-planOrder"));
    harness.tap(harness.named(QStringLiteral("trailingButton")));
    render(QStringLiteral("plan-order-editing"));
    QQuickItem *orderTitle = harness.textItem(QStringLiteral("Порядок в Плане"));
    ASSERT_NE(orderTitle, nullptr);
    EXPECT_FALSE(orderTitle->property("truncated").toBool());
    back();
    back();

    open(QStringLiteral("link-CalendarsListSettingsView.qml"));
    open(QStringLiteral("calendar-cycle"));
    open(QStringLiteral("contraceptionMethod"));
    QTest::qWait(300);
    render(QStringLiteral("contraception-methods"));
    QList<QQuickItem *> entries;
    collectVisible(
        harness.window()->contentItem(),
        [](QQuickItem *i) { return i->inherits("QQuickText") && i->property("text").toString().startsWith(QStringLiteral("Таблетки")); },
        entries);
    ASSERT_FALSE(entries.isEmpty());
    for (QQuickItem *entry : std::as_const(entries))
        EXPECT_FALSE(entry->property("truncated").toBool()) << entry->property("text").toString().toStdString();
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    harness.settle();
    back();

    open(QStringLiteral("calendar-work"));
    open(QStringLiteral("job-") + harness.settings().work().workJobs().first().id);
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("workJobSheet"), true));
    QQuickItem *stepper = harness.named(QStringLiteral("paydayStepper"));
    ASSERT_NE(stepper, nullptr);
    QStringList stepperTexts;
    for (QQuickItem *text : textsBelow(stepper))
        stepperTexts << text->property("text").toString();
    EXPECT_EQ(stepperTexts.filter(QStringLiteral("10")), QStringList { QStringLiteral("Число месяца: 10") });
    harness.typeInto(QStringLiteral("patternText"), QStringLiteral("ррв"));
    harness.settle();
    EXPECT_EQ(harness.named(QStringLiteral("patternText"))->property("text").toString(), QStringLiteral("РРВ"));
    harness.scrollIntoView(harness.named(QStringLiteral("applyFrom")));
    render(QStringLiteral("job-editor"));
    // Too long to stand beside the day, the date row's title goes above it, whole.
    const QList<QQuickItem *> applyFromTitle = textsReading(harness.named(QStringLiteral("applyFrom")), QStringLiteral("График действует с"));
    ASSERT_EQ(applyFromTitle.size(), 1);
    EXPECT_FALSE(applyFromTitle.first()->property("truncated").toBool());
}

// The kit's segmented control draws every label at one size, the selected one too (it was bold
// and shrunk by its own fit); the work task row's labels are of one size.
TEST_P(ContextLookTest, SegmentsAndTaskRowsKeepOneTextSize)
{
    showInline("Rectangle { color: Theme.screenBackground\n"
               "  SegmentedControl { x: 16; y: 100; width: 240; currentIndex: 2\n"
               "    model: ['Дневная', 'Ночная', 'Своё время', 'Замена'] } }",
               {});
    render(QStringLiteral("segments"));
    QList<qreal> sizes;
    for (QQuickItem *label : textsBelow(root))
        sizes << textPixels(label);
    ASSERT_EQ(sizes.size(), 4);
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), sizes.first()), 4) << "sizes differ";

    showContext(AppContextID::work, "Contexts/Work/WorkContextView.qml", "plan");
    harness.typeInto(QStringLiteral("newTaskField"), QStringLiteral("Инвентаризация"));
    harness.tapText(QStringLiteral("Добавить"));
    endTurn();
    QQuickItem *row = harness.named(QStringLiteral("task-Инвентаризация"));
    ASSERT_NE(row, nullptr);
    harness.tap(harness.named(row, QStringLiteral("taskAssign")));
    harness.settle();
    render(QStringLiteral("task-row"));
    QSet<qreal> rowSizes;
    for (QQuickItem *label : textsBelow(row))
        rowSizes << textPixels(label);
    EXPECT_EQ(rowSizes.size(), 1) << "labels of " << rowSizes.size() << " sizes";
}

// Today's "Выходной" is ringed, not filled like a shift day (the tint of today was the job's
// colour, as a shift day's).
TEST_P(ContextLookTest, TodaysDayOffIsRingedNotFilled)
{
    const Calendar calendar = Calendar::system();
    const QDate day = calendar.dateOf(Clock::system().now());
    WorkJob job = harness.settings().work().workJobs().first();
    job.setPattern({ false, true }, calendar.startOfDay(day), calendar); // today off, tomorrow on
    harness.settings().work().upsertWorkJob(job);
    showContext(AppContextID::work, "Contexts/Work/WorkContextView.qml", "calendar");
    const QString today = QStringLiteral("day-") + day.toString(Qt::ISODate);
    QQuickItem *cell = harness.named(today);
    ASSERT_NE(cell, nullptr);
    const QImage image = render(QStringLiteral("work-calendar-today"));
    const QRectF box = itemBox(cell);
    const QColor around = pixelAt(image, QPointF(box.left() - 1, box.center().y()));
    const QColor middle = pixelAt(image, box.center() + QPointF(box.width() / 3, 0));
    const QColor edge = pixelAt(image, QPointF(box.center().x(), box.top() + 1));
    EXPECT_EQ(middle.rgb(), around.rgb()) << "no fill: " << middle.name().toStdString() << " in " << around.name().toStdString();
    EXPECT_GE(contrastRatio(edge, around), 1.5) << "a ring: " << edge.name().toStdString();
}

// The placeholders nothing loads any more are gone.
TEST(RetiredPlaceholders, AreNoLongerInTheModules)
{
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/Tarvelo/Kit/ScreenPlaceholder.qml")));
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/Tarvelo/Contexts/Common/ContextViewPlaceholder.qml")));
}

INSTANTIATE_TEST_SUITE_P(Schemes, ContextLookTest, ::testing::Values(ColorSchemeOption::light, ColorSchemeOption::dark),
                         [](const ::testing::TestParamInfo<ColorSchemeOption> &info) {
                             return rawValue(info.param).toStdString();
                         });

} // namespace
} // namespace tarvelo::test
