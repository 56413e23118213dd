// The first picture of each screen that shows the user's notes, drawn offscreen in a 390x844
// window by the software renderer: the GUI thread's processor time from creating the screen's
// QML to the first frame grabbed, the posted work of the first turns run in between as the
// event loop would. Each screen is
// shown over the generated ten-year household with ten years of entries in every life
// context, among them a note in each context (and on a one-time transaction and a spending
// record) that is short in one store and 1 MB long in the other. Goal: the long notes cost
// at most 10 % of the first picture. Each figure is the fastest of nine repetitions of ten
// pictures: on a shared machine, the one least disturbed by other work.
// The day sheets that edit a note are timed alike, from the tap that opens one over its screen
// to its first frame: today's note is short in one store and 1 MB long in the other. Goal: the
// long note within 1.5x.

#include "drawing/ScreenStage.h"
#include "support/Household.h"

#include "contexts/common/ContextFrame.h"
#include "contexts/work/WorkNoteText.h"
#include "model/ContextEntry.h"
#include "model/ModelSchema.h"
#include "model/NoteEvent.h"
#include "model/OneTimeTransaction.h"
#include "model/SpendingRecord.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/WorkSettings.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/store/ModelContext.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QUrl>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

using namespace tarvelo;
using tarvelo::bench::settle;
using tarvelo::bench::tapShown;
using tarvelo::bench::threadSeconds;
using tarvelo::bench::waitOpened;

namespace {

/// One screen as the shell shows it: a QML file, and for a life context its frame's context.
struct Screen {
    const char *name;
    const char *file;
    std::optional<AppContextID> context;
};

const Screen screens[] = {
    { "intimate", "Contexts/Cycle/IntimateContextView.qml", AppContextID::intimate },
    { "notes", "Contexts/Dates/NotesContextView.qml", AppContextID::notes },
    { "cycle", "Contexts/Cycle/CycleContextView.qml", AppContextID::cycle },
    { "mood", "Contexts/Mood/MoodContextView.qml", AppContextID::mood },
    { "lunar", "Contexts/Mood/LunarContextView.qml", AppContextID::lunar },
    { "work", "Contexts/Work/WorkContextView.qml", AppContextID::work },
    { "milestones", "Contexts/Dates/MilestonesContextView.qml", AppContextID::milestones },
    { "finance", "Finance/Home/HomeView.qml", std::nullopt },
};

/// A sheet that edits a note, opened on today's cell of its screen's calendar tab; the notes'
/// editor from its row in the day sheet that tap opens.
struct Sheet {
    const char *name;
    const char *file;
    AppContextID context;
    const char *sheet;
    const char *row = nullptr; ///< tapped in the day sheet to open the timed one
};

const Sheet sheets[] = {
    { "note-event", "Contexts/Dates/NotesContextView.qml", AppContextID::notes, "noteEventSheet", "dayNote-Длинная" },
    { "cycle-day", "Contexts/Cycle/CycleContextView.qml", AppContextID::cycle, "cycleDaySheet" },
    { "work-shift", "Contexts/Work/WorkContextView.qml", AppContextID::work, "workShiftDaySheet" },
    { "lunar-note", "Contexts/Mood/LunarContextView.qml", AppContextID::lunar, "lunarNoteSheet" },
};

/// About a megabyte of a note as a user might paste it: words, spaces, a line break now and then.
QString megabyteNote()
{
    QString note;
    for (int line = 0; note.size() < (1 << 20); ++line)
        note += QStringLiteral("Заметка %1: очень длинный вставленный текст без конца и края. ").arg(line)
            + (line % 20 == 19 ? QStringLiteral("\n") : QString());
    return note;
}

/// The store every screen is drawn over, with short notes or with megabyte ones.
std::unique_ptr<ModelContext> makeStore(const AppSettingsStore &settings, bool hugeNotes)
{
    std::unique_ptr<ModelContext> store = ModelContext::openInMemory(modelSchema());
    const Calendar calendar = Calendar::system();
    const QDateTime now = Clock::system().now();
    const QDate today = calendar.dateOf(now);
    // The moods, lunar notes and shifts are written below, today's with the notes measured.
    bench::HouseholdShape shape;
    shape.moodEveryDay = false;
    shape.lunarNotes = false;
    shape.workShifts = false;
    bench::generateHousehold(*store, calendar, today, shape);
    const QString jobTag = QStringLiteral("job:") + settings.work().workJobs().front().id;
    const auto entry = [&](const char *context, const QDateTime &at, const char *kind, const QString &value,
                           const QString &note) {
        store->insert(ContextEntry::create({ .contextRaw = QString::fromLatin1(context), .date = at,
                                             .kind = QString::fromLatin1(kind), .value = value, .note = note },
                                           at));
    };
    // The same records either way; only the notes' length differs. Today's lunar note and
    // shift comment are the long ones.
    const QString note = hugeNotes ? megabyteNote() : QStringLiteral("короткая заметка");
    const QString encoded = WorkNoteText::percentEncode(note); // as the work screens write it
    // The household's ten years in every context: a shift, a lunar note and a mood result each
    // day, an intimate entry every third day, a cycle every 28 days with five marked days, a
    // dated note every ten days, mood moments and cycle notes in the last two months.
    for (int back = 0; back < 3650; ++back) {
        const QDate day = today.addDays(-back);
        const QDateTime start = calendar.startOfDay(day);
        const QDateTime morning = calendar.date(day.year(), day.month(), day.day(), 8, 30);
        const QDateTime evening = calendar.date(day.year(), day.month(), day.day(), 21, 15);
        if (back % 3 == 0)
            entry("intimate", evening, "intimate", QStringLiteral("partner"), back % 9 ? QString() : QStringLiteral("вечером"));
        entry("mood", start, "mood_daily", QStringLiteral("🙂"), QString());
        entry("lunar", start, "lunar_note", back ? QStringLiteral("Новый месяц") : note, QString());
        entry("work", start, "shift", back % 7 == 6 ? QStringLiteral("off") : QStringLiteral("day"),
              jobTag + QStringLiteral("\nstart=540;end=1080;note=")
                  + (back ? QStringLiteral("%D0%BF%D0%BB%D0%B0%D0%BD") : encoded));
        if ((back + 24) % 28 < 5)
            entry("cycle", start, "period_day", QStringLiteral("yes"), QString());
        if ((back + 24) % 28 == 4)
            entry("cycle", start, "period", QStringLiteral("start"), QString());
        if (back % 10 == 0)
            store->insert(NoteEvent::create({ .title = QStringLiteral("Встреча %1").arg(back),
                                              .date = calendar.date(day.year(), day.month(), day.day(), 12, 0),
                                              .note = QStringLiteral("взять документы"),
                                              .emoji = QStringLiteral("📝") },
                                            now));
        if (back < 60) {
            entry("mood", morning, "mood_moment", QStringLiteral("🙂"), QStringLiteral("выспался"));
            if (back % 4 == 0)
                entry("cycle", morning, "cycle_note", QStringLiteral("note"), QStringLiteral("тянет живот"));
        }
        if (back % 7 == 0)
            entry("work", start, "work_task", QStringLiteral("Отчёт"), QStringLiteral("done=1"));
    }
    entry("work", now, "work_task", QStringLiteral("Отчёт"), QStringLiteral("done=0"));
    const QDateTime at = now.addSecs(-3600);
    entry("intimate", at, "intimate", QStringLiteral("partner"), note);
    entry("mood", at, "mood_moment", QStringLiteral("😄"), note);
    entry("cycle", at, "cycle_note", QStringLiteral("note"), note);
    entry("work", now, "work_task", QStringLiteral("Письмо"), QStringLiteral("done=0;note=") + encoded);
    store->insert(NoteEvent::create({ .title = QStringLiteral("Длинная"), .date = now, .note = note,
                                      .emoji = QStringLiteral("📝"), .linkedToMilestones = true },
                                    now));
    store->insert(NoteEvent::create({ .title = QStringLiteral("Потом"), .date = now.addDays(3), .note = note,
                                      .emoji = QStringLiteral("📝") },
                                    now));
    store->insert(OneTimeTransaction::create({ .title = QStringLiteral("Подарок"), .amount = Decimal(2500),
                                               .date = now.addDays(2), .category = QStringLiteral("Подарки"),
                                               .note = note },
                                             now));
    store->insert(SpendingRecord::create({ .title = QStringLiteral("Обед"), .amount = Decimal(450),
                                           .date = calendar.startOfDay(today), .category = QStringLiteral("Еда"),
                                           .note = note },
                                         now));
    store->save();
    return store;
}

/// The stage the screens are drawn on, with both stores.
struct Stage : bench::ScreenStage {
    Stage()
    {
        for (const bool huge : { false, true })
            stores[huge] = makeStore(settings, huge);
    }

    std::map<bool, std::unique_ptr<ModelContext>> stores;
};

/// Made in main() and gone before the application object.
Stage *theStage = nullptr;

Stage &stage()
{
    return *theStage;
}

/// Seconds of the GUI thread from creating the screen to its first grabbed frame.
double firstPicture(const Screen &screen, bool huge)
{
    Stage &s = stage();
    QQmlComponent component(&s.engine, QUrl(QStringLiteral("qrc:/Tarvelo/") + QLatin1String(screen.file)));
    std::unique_ptr<ContextFrame> frame;
    QVariantMap properties { { QStringLiteral("modelContext"), QVariant::fromValue<QObject *>(s.stores[huge].get()) } };
    if (screen.context) {
        frame = std::make_unique<ContextFrame>(*screen.context, AppTab::home, Clock::system());
        properties.insert(QStringLiteral("tab"), QStringLiteral("home"));
        properties.insert(QStringLiteral("frame"), QVariant::fromValue<QObject *>(frame.get()));
    }
    const double start = threadSeconds();
    QObject *object = component.createWithInitialProperties(properties);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item)
        qFatal("%s: %s", screen.name, qPrintable(component.errorString()));
    item->setParentItem(s.window.contentItem());
    item->setSize(s.window.size());
    settle();
    const QImage picture = s.window.grabWindow();
    const double seconds = threadSeconds() - start;
    benchmark::DoNotOptimize(picture.constBits());
    // To see what was timed: the pictures go to this folder.
    if (const QString folder = qEnvironmentVariable("TARVELO_BENCH_PICTURES"); !folder.isEmpty())
        picture.save(QDir(folder).filePath(QStringLiteral("%1%2.png").arg(QLatin1String(screen.name),
                                                                             huge ? QStringLiteral("-notes") : QString())));
    delete object;
    settle();
    return seconds;
}

/// Seconds of the GUI thread from the tap that opens the sheet to its first grabbed frame.
double sheetPicture(const Sheet &sheet, bool huge)
{
    Stage &s = stage();
    QQmlComponent component(&s.engine, QUrl(QStringLiteral("qrc:/Tarvelo/") + QLatin1String(sheet.file)));
    ContextFrame frame(sheet.context, AppTab::calendar, Clock::system());
    QObject *object = component.createWithInitialProperties(
        { { QStringLiteral("modelContext"), QVariant::fromValue<QObject *>(s.stores[huge].get()) },
          { QStringLiteral("tab"), QStringLiteral("calendar") },
          { QStringLiteral("frame"), QVariant::fromValue<QObject *>(&frame) } });
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item)
        qFatal("%s: %s", sheet.name, qPrintable(component.errorString()));
    item->setParentItem(s.window.contentItem());
    item->setSize(s.window.size());
    settle();
    const QString today = QStringLiteral("day-") + Calendar::system().dateOf(Clock::system().now()).toString(Qt::ISODate);
    if (sheet.row) {
        tapShown(s.window, today);
        waitOpened(object, "notesDaySheet");
    }
    const double start = threadSeconds();
    tapShown(s.window, sheet.row ? QString::fromUtf8(sheet.row) : today);
    waitOpened(object, sheet.sheet);
    const QImage picture = s.window.grabWindow();
    const double seconds = threadSeconds() - start;
    benchmark::DoNotOptimize(picture.constBits());
    if (const QString folder = qEnvironmentVariable("TARVELO_BENCH_PICTURES"); !folder.isEmpty())
        picture.save(QDir(folder).filePath(QStringLiteral("sheet-%1%2.png").arg(QLatin1String(sheet.name),
                                                                                  huge ? QStringLiteral("-notes") : QString())));
    delete object;
    settle();
    return seconds;
}

void BM_SheetPicture(benchmark::State &state, const Sheet &sheet, bool huge)
{
    static std::map<std::string, bool> warmed;
    if (!warmed[std::string(sheet.name) + (huge ? "+" : "")]) {
        warmed[std::string(sheet.name) + (huge ? "+" : "")] = true;
        sheetPicture(sheet, huge);
    }
    for (auto _ : state)
        state.SetIterationTime(sheetPicture(sheet, huge));
}

/// One picture in a function of its own for each screen and kind of notes, so that callgrind
/// counts each apart (`--counts`, scripts/picture-counts.sh).
template <std::size_t Index, bool Huge>
[[gnu::noinline]] void countedPicture()
{
    firstPicture(screens[Index], Huge);
}

/// Each screen drawn once to warm up and once counted, plain then with the notes.
template <std::size_t... Index>
void drawEachOnceCounted(std::index_sequence<Index...>)
{
    const auto draw = [](const Screen &screen, bool huge, void (*counted)()) {
        firstPicture(screen, huge);
        counted();
        std::printf("%s%s\n", screen.name, huge ? "+1MB-notes" : "");
    };
    (draw(screens[Index], false, &countedPicture<Index, false>), ...);
    (draw(screens[Index], true, &countedPicture<Index, true>), ...);
}

void BM_FirstPicture(benchmark::State &state, const Screen &screen, bool huge)
{
    // The first drawing of a screen compiles its QML and fills the glyph caches: not timed.
    static std::map<std::string, bool> warmed;
    if (!warmed[std::string(screen.name) + (huge ? "+" : "")]) {
        warmed[std::string(screen.name) + (huge ? "+" : "")] = true;
        firstPicture(screen, huge);
    }
    for (auto _ : state)
        state.SetIterationTime(firstPicture(screen, huge));
}

/// Prints the usual table, then each screen with the notes against the same screen without.
class RatioReporter : public bench::FastestReporter {
public:
    void Finalize() override
    {
        FastestReporter::Finalize();
        std::printf("\nFirst picture (the fastest repetition), with short notes and with a 1 MB note in each "
                    "context:\n");
        std::printf("%-12s %10s %10s %8s\n", "screen", "plain ms", "notes ms", "ratio");
        for (const Screen &screen : screens) {
            const double plain = fastestMs(std::string("picture/") + screen.name);
            const double notes = fastestMs(std::string("picture/") + screen.name + "+1MB-notes");
            if (plain <= 0)
                continue;
            std::printf("%-12s %10.1f %10.1f %7.2fx %s\n", screen.name, plain, notes, notes / plain,
                        notes <= 1.1 * plain ? "ok" : "OVER");
        }
        std::printf("(goal: with the notes within 1.1x)\n");
        std::printf("\nA note sheet opened (the fastest repetition), over a short note and over a 1 MB one:\n");
        std::printf("%-12s %10s %10s %8s\n", "sheet", "short ms", "1 MB ms", "ratio");
        for (const Sheet &sheet : sheets) {
            const double plain = fastestMs(std::string("sheet/") + sheet.name);
            const double notes = fastestMs(std::string("sheet/") + sheet.name + "+1MB-note");
            if (plain <= 0)
                continue;
            std::printf("%-12s %10.1f %10.1f %7.2fx %s\n", sheet.name, plain, notes, notes / plain,
                        notes <= 1.5 * plain ? "ok" : "OVER");
        }
        std::printf("(goal: over the long note within 1.5x)\n");
    }
};

} // namespace

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    std::vector<char *> args(argv, argv + argc);
    if (argc > 1 && std::string(argv[1]) == "--counts") {
        Stage stage;
        theStage = &stage;
        drawEachOnceCounted(std::make_index_sequence<std::size(screens)>());
        theStage = nullptr;
        return 0;
    }
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    Stage stage;
    theStage = &stage;
    for (const Screen &screen : screens)
        for (const bool huge : { false, true })
            bench::registerFastest(std::string("picture/") + screen.name + (huge ? "+1MB-notes" : ""),
                                   [&screen, huge](benchmark::State &s) { BM_FirstPicture(s, screen, huge); }, 10, 9);
    for (const Sheet &sheet : sheets)
        for (const bool huge : { false, true })
            bench::registerFastest(std::string("sheet/") + sheet.name + (huge ? "+1MB-note" : ""),
                                   [&sheet, huge](benchmark::State &s) { BM_SheetPicture(s, sheet, huge); }, 5, 9);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
