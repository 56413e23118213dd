/*
 * Maps a context and a tab to the qrc URL of the QML file to load. The typed static functions hold
 * the route tables and build each URL through one helper. The invokable ones take raw strings,
 * parse them and go on to the typed functions, so a string that names nothing ends in an empty URL
 * or title, not in a default screen.
 */
#include "app/ScreenRoutes.h"


namespace tarvelo {

namespace {

// A QML module's files sit in the resources under the module's URI as a path
// ("Tarvelo.Finance.Home" -> qrc:/Tarvelo/Finance/Home/), each named after its type.
QUrl screenType(const char *moduleUri, const char *typeName)
{
    QString path = QLatin1String(moduleUri);
    // Runs before the type name is added, so dots are replaced in the module URI alone:
    // "Tarvelo.Contexts.Cycle" with "IntimateContextView" gives
    // qrc:/Tarvelo/Contexts/Cycle/IntimateContextView.qml.
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    return QUrl(QStringLiteral("qrc:/") + path + QLatin1Char('/') + QLatin1String(typeName) + QStringLiteral(".qml"));
}

} // namespace

QUrl ScreenRoutes::screen(AppContextID context, AppTab tab)
{
    // Tested before the context: otherwise finance with the settings tab would reach
    // financeScreen, which has no screen for it and returns an empty URL.
    if (tab == AppTab::settings)
        return settingsScreen();
    if (context == AppContextID::finance)
        return financeScreen(tab);
    return contextFrame();
}

QUrl ScreenRoutes::financeScreen(AppTab tab)
{
    switch (tab) {
    case AppTab::home: return screenType("Tarvelo.Finance.Home", "HomeView");
    case AppTab::calendar: return screenType("Tarvelo.Finance.Home", "CalendarView");
    case AppTab::overview: return screenType("Tarvelo.Finance.Home", "OverviewView");
    case AppTab::savings: return screenType("Tarvelo.Finance.Plan", "SavingsView");
    case AppTab::plan: return screenType("Tarvelo.Finance.Plan", "PlanView");
    case AppTab::settings: break;
    }
    return {};
}

QUrl ScreenRoutes::contextView(AppContextID context)
{
    // A module can serve two contexts, so its name need not match the context: lunar comes from
    // the Mood module.
    switch (context) {
    case AppContextID::finance: break;
    case AppContextID::notes: return screenType("Tarvelo.Contexts.Dates", "NotesContextView");
    case AppContextID::cycle: return screenType("Tarvelo.Contexts.Cycle", "CycleContextView");
    case AppContextID::work: return screenType("Tarvelo.Contexts.Work", "WorkContextView");
    case AppContextID::mood: return screenType("Tarvelo.Contexts.Mood", "MoodContextView");
    case AppContextID::lunar: return screenType("Tarvelo.Contexts.Mood", "LunarContextView");
    case AppContextID::intimate: return screenType("Tarvelo.Contexts.Cycle", "IntimateContextView");
    case AppContextID::milestones: return screenType("Tarvelo.Contexts.Dates", "MilestonesContextView");
    }
    return {};
}

QUrl ScreenRoutes::settingsScreen()
{
    return screenType("Tarvelo.Settings", "SettingsView");
}

QUrl ScreenRoutes::contextFrame()
{
    return screenType("Tarvelo.App", "ContextModeScreen");
}

QUrl ScreenRoutes::screenFor(const QString &context, const QString &tab) const
{
    const auto c = appContextFromRaw(context);
    const auto t = appTabFromRaw(tab);
    return c && t ? screen(*c, *t) : QUrl();
}

bool ScreenRoutes::isContextFrame(const QString &context, const QString &tab) const
{
    // A pair that does not parse gives an empty URL, which differs from the frame's, so the answer
    // is false.
    return screenFor(context, tab) == contextFrame();
}

QVariantMap ScreenRoutes::screenProperties(const QString &context, const QString &tab, QObject *modelContext) const
{
    QVariantMap properties { { QStringLiteral("modelContext"), QVariant::fromValue(modelContext) } };
    // Passing this test means both strings parsed, so the frame gets only values that name a
    // context and a tab.
    if (isContextFrame(context, tab)) {
        properties.insert(QStringLiteral("context"), context);
        properties.insert(QStringLiteral("tab"), tab);
    }
    return properties;
}

QString ScreenRoutes::tabTitle(const QString &context, const QString &tab) const
{
    const auto c = appContextFromRaw(context);
    const auto t = appTabFromRaw(tab);
    // Qualified because this member hides the free function of the same name.
    return c && t ? tarvelo::tabTitle(*c, *t) : QString();
}

} // namespace tarvelo
