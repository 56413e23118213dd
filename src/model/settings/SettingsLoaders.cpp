#include "model/settings/SettingsLoaders.h"

#include "model/settings/SettingForms.h"
#include "platform/RawEnum.h"

namespace tarvelo {

namespace {

const QString activeContextKey = QStringLiteral("activeContextID");

} // namespace

void migrateFinanceContext(Defaults &defaults, ContextTabOrders &tabOrders, QList<AppContextID> &contextOrder,
                           AppContextID &activeContext, bool mayWrite)
{
    const std::optional<QString> storedActive = defaults.string(activeContextKey);

    const bool hasNotesOrder = tabOrders.contains(AppContextID::notes);
    const QList<AppTab> notesOrder = tabOrders.value(AppContextID::notes);
    const bool notesLooksLikeFinance =
        notesOrder.contains(AppTab::savings) || notesOrder.contains(AppTab::plan) || notesOrder.size() > 5;

    if (hasNotesOrder && notesLooksLikeFinance) {
        tabOrders.insert(AppContextID::finance, notesOrder);
        tabOrders.insert(AppContextID::notes, defaultTabOrder(AppContextID::notes));
    } else if (!tabOrders.contains(AppContextID::finance)) {
        tabOrders.insert(AppContextID::finance, defaultTabOrder(AppContextID::finance));
    }

    settingform::appendMissing(contextOrder, allAppContexts);

    // While the orders cannot be written the migration runs at every start, and a "notes" the
    // user chose since would be taken for the old finance tabs each time.
    if (storedActive == QStringLiteral("notes") && notesLooksLikeFinance && mayWrite) {
        activeContext = AppContextID::finance;
        defaults.setString(activeContextKey, rawValue(AppContextID::finance));
    } else {
        activeContext = storedActive ? appContextFromRaw(*storedActive).value_or(AppContextID::finance)
                                     : AppContextID::finance;
    }
}

} // namespace tarvelo
