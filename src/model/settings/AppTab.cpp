/*
 * Converts tabs to and from the text they are stored under. Writing goes through the switch and
 * reading through allAppTabs, so a new tab needs both a case here and an entry in that array.
 */
#include "model/settings/AppTab.h"

#include "platform/RawEnum.h"

namespace tarvelo {

QString rawValue(AppTab tab)
{
    switch (tab) {
    case AppTab::home: return QStringLiteral("home");
    case AppTab::calendar: return QStringLiteral("calendar");
    case AppTab::overview: return QStringLiteral("overview");
    case AppTab::savings: return QStringLiteral("savings");
    case AppTab::plan: return QStringLiteral("plan");
    case AppTab::settings: return QStringLiteral("settings");
    }
    return QStringLiteral("home");
}

std::optional<AppTab> appTabFromRaw(const QString &raw)
{
    return caseFromRaw(allAppTabs, raw);
}

} // namespace tarvelo
