/*
 * Keeps the names and symbols of the contexts and their tabs in one constant table and answers
 * lookups from it. The context's enum value picks the row and, for tab texts and symbols, the
 * tab's enum value picks the column, so the table has to follow the order of both enums. The raw
 * value goes out through the same table, and reading one back searches the list of all contexts.
 * Which tabs a context shows by default is decided apart from the table, in a switch.
 */
#include "model/settings/AppContextID.h"

#include "platform/RawEnum.h"

#include <QTextBoundaryFinder>

namespace tarvelo {

namespace {

// The pointers refer to string literals, which live as long as the process. Raw values and symbol
// names are plain ASCII and are read as Latin-1; the titles hold Cyrillic and have to be read as
// UTF-8.
struct ContextRow {
    const char *raw;
    const char *title;
    const char *chipTitle;
    const char *symbol;
    std::array<const char *, 6> tabTitles;
    std::array<const char *, 6> tabSymbols;
};

// Rows in case order; tab columns in AppTab case order.
const std::array<ContextRow, 8> &rows()
{
    // Built on the first call and shared afterwards. Each row fills all six tab columns, also for
    // tabs its default order leaves out, because a title or symbol can be asked for any tab.
    static const std::array<ContextRow, 8> table {{
        { "finance", "Финансы", "Финансы", "rublesign.circle",
          { "Сегодня", "Календарь", "Обзор", "Копилка", "План", "Профиль" },
          { "sun.max.fill", "calendar", "chart.bar.fill", "target", "list.bullet.rectangle", "person.crop.circle" } },
        { "notes", "Заметки", "Заметки", "note.text",
          { "Сегодня", "Календарь", "Обзор", "Копилка", "План", "Профиль" },
          { "sun.max.fill", "calendar", "chart.bar.fill", "target", "list.bullet.rectangle", "person.crop.circle" } },
        { "cycle", "Цикл", "Цикл", "drop.fill",
          { "Сегодня", "Цикл", "Обзор", "Копилка", "План", "Профиль" },
          { "drop.fill", "circle.circle", "chart.line.uptrend.xyaxis", "target", "list.bullet.rectangle",
            "person.crop.circle" } },
        { "work", "Работа", "Работа", "briefcase.fill",
          { "Смена", "График", "Статистика", "Копилка", "Задачи", "Профиль" },
          { "briefcase.fill", "calendar.badge.clock", "chart.xyaxis.line", "target", "checklist",
            "person.crop.circle" } },
        { "mood", "Настроение", "Настроение", "face.smiling",
          { "Сейчас", "Дневник", "Тренды", "Копилка", "План", "Профиль" },
          { "face.smiling.fill", "calendar.badge.plus", "waveform.path.ecg", "target", "list.bullet.rectangle",
            "person.crop.circle" } },
        { "lunar", "Луна", "Луна", "moon.stars.fill",
          { "Фаза", "Луна", "Обзор", "Копилка", "План", "Профиль" },
          { "moon.stars.fill", "moonphase.waxing.crescent", "sparkles", "target", "list.bullet.rectangle",
            "person.crop.circle" } },
        { "intimate", "Интим", "Интим", "heart.fill",
          { "Сегодня", "Календарь", "Обзор", "Копилка", "План", "Профиль" },
          { "heart.fill", "heart.circle", "chart.bar.fill", "target", "list.bullet.rectangle", "person.crop.circle" } },
        { "milestones", "Важные даты", "Даты", "timer",
          { "Скоро", "События", "Таймеры", "Копилка", "План", "Профиль" },
          { "timer", "calendar.badge.exclamationmark", "hourglass", "target", "list.bullet.rectangle",
            "person.crop.circle" } },
    }};
    return table;
}

const ContextRow &row(AppContextID context)
{
    // No bounds check: the argument has to be a real case. For example, work has the value 3 and
    // gets the fourth row.
    return rows()[static_cast<std::size_t>(context)];
}

} // namespace

QString rawValue(AppContextID context)
{
    // This text is what gets stored, so changing it in the table would leave values saved earlier
    // without a match.
    return QString::fromLatin1(row(context).raw);
}

std::optional<AppContextID> appContextFromRaw(const QString &raw)
{
    return caseFromRaw(allAppContexts, raw);
}

QString contextTitle(AppContextID context)
{
    return QString::fromUtf8(row(context).title);
}

QString contextChipTitle(AppContextID context)
{
    return QString::fromUtf8(row(context).chipTitle);
}

QString contextSymbolName(AppContextID context)
{
    return QString::fromLatin1(row(context).symbol);
}

QList<AppTab> defaultTabOrder(AppContextID context)
{
    using T = AppTab;
    // Finance alone starts with the savings tab, and work puts the plan before the overview; the
    // other six contexts share the four-tab order.
    switch (context) {
    case AppContextID::finance:
        return { T::home, T::calendar, T::overview, T::savings, T::plan, T::settings };
    case AppContextID::work:
        return { T::home, T::calendar, T::plan, T::overview, T::settings };
    default:
        return { T::home, T::calendar, T::overview, T::settings };
    }
}

QString tabTitle(AppContextID context, AppTab tab)
{
    return QString::fromUtf8(row(context).tabTitles[static_cast<std::size_t>(tab)]);
}

QString shortTabTitle(AppContextID context, AppTab tab)
{
    const QString title = tabTitle(context, tab);
    // Characters as the user sees them: grapheme clusters, not code units.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, title);
    int count = 0;
    // An offset in UTF-16 units, as left() expects, which can be larger than 7 when a visible
    // character takes several units.
    qsizetype seventhEnd = -1;
    while (finder.toNextBoundary() != -1) {
        ++count;
        if (count == 7)
            seventhEnd = finder.position();
    }
    // Eight characters stay whole, since seven and a dot would be just as long. "Статистика" has
    // 10 and becomes "Статист."; "Дневник" has 7 and is returned unchanged. Past this test the
    // count is at least 9, so the seventh boundary has been recorded.
    if (count < 9)
        return title;
    return title.left(seventhEnd) + QLatin1Char('.');
}

QString tabSymbol(AppContextID context, AppTab tab)
{
    return QString::fromLatin1(row(context).tabSymbols[static_cast<std::size_t>(tab)]);
}

} // namespace tarvelo
