#include "app/ScreenRoutes.h"

namespace tarvelo {

namespace {

QUrl moduleFile(const char *path)
{
    return QUrl(QStringLiteral("qrc:/Tarvelo/") + QLatin1String(path));
}

} // namespace

QUrl ScreenRoutes::screen(AppContextID context, AppTab tab)
{
    if (tab == AppTab::settings)
        return settingsScreen();
    if (context == AppContextID::finance)
        return financeScreen(tab);
    return contextFrame();
}

QUrl ScreenRoutes::financeScreen(AppTab tab)
{
    switch (tab) {
    case AppTab::home: return moduleFile("finance/home/HomeView.qml");
    case AppTab::calendar: return moduleFile("finance/home/CalendarView.qml");
    case AppTab::overview: return moduleFile("finance/home/OverviewView.qml");
    case AppTab::savings: return moduleFile("finance/plan/SavingsView.qml");
    case AppTab::plan: return moduleFile("finance/plan/PlanView.qml");
    case AppTab::settings: break;
    }
    return {};
}

QUrl ScreenRoutes::contextView(AppContextID context)
{
    switch (context) {
    case AppContextID::finance: break;
    case AppContextID::notes: return moduleFile("contexts/dates/NotesContextView.qml");
    case AppContextID::cycle: return moduleFile("contexts/cycle/CycleContextView.qml");
    case AppContextID::work: return moduleFile("contexts/work/WorkContextView.qml");
    case AppContextID::mood: return moduleFile("contexts/mood/MoodContextView.qml");
    case AppContextID::lunar: return moduleFile("contexts/mood/LunarContextView.qml");
    case AppContextID::intimate: return moduleFile("contexts/cycle/IntimateContextView.qml");
    case AppContextID::milestones: return moduleFile("contexts/dates/MilestonesContextView.qml");
    }
    return {};
}

QUrl ScreenRoutes::settingsScreen()
{
    return moduleFile("settings/SettingsView.qml");
}

QUrl ScreenRoutes::contextFrame()
{
    return moduleFile("app/ContextModeScreen.qml");
}

QUrl ScreenRoutes::screenFor(const QString &context, const QString &tab) const
{
    const auto c = appContextFromRaw(context);
    const auto t = appTabFromRaw(tab);
    return c && t ? screen(*c, *t) : QUrl();
}

bool ScreenRoutes::isContextFrame(const QString &context, const QString &tab) const
{
    return screenFor(context, tab) == contextFrame();
}

QVariantMap ScreenRoutes::screenProperties(const QString &context, const QString &tab, QObject *modelContext) const
{
    QVariantMap properties { { QStringLiteral("modelContext"), QVariant::fromValue(modelContext) } };
    if (isContextFrame(context, tab)) {
        properties.insert(QStringLiteral("context"), context);
        properties.insert(QStringLiteral("tab"), tab);
    }
    return properties;
}

QString ScreenRoutes::placeholderNotice() const
{
    return QStringLiteral("Этот раздел скоро появится");
}

QString ScreenRoutes::tabTitle(const QString &context, const QString &tab) const
{
    const auto c = appContextFromRaw(context);
    const auto t = appTabFromRaw(tab);
    return c && t ? tarvelo::tabTitle(*c, *t) : QString();
}

} // namespace tarvelo
