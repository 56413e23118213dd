/*
 * Moves a view-model from one store to another in a fixed order. leaveStore() runs while m_env
 * still holds the old store, attach() then works on the new one, and modelContextChanged() comes
 * last.
 */
#include "ui/screen/StoreViewModel.h"

#include "platform/store/ModelContext.h"
#include "ui/screen/LiveRefresh.h"

namespace tarvelo {

StoreViewModel::StoreViewModel(const ScreenEnvironment &env, std::vector<RecordKind> kinds, QObject *parent,
                               WithoutStore withoutStore)
    : QObject(parent), m_env(env), m_kinds(std::move(kinds)), m_withoutStore(withoutStore)
{
}

StoreViewModel::~StoreViewModel() = default;

QObject *StoreViewModel::modelContext() const
{
    return m_env.store;
}

void StoreViewModel::setModelContext(QObject *context)
{
    // An object that is not a ModelContext becomes null here and counts as no store.
    auto *store = qobject_cast<ModelContext *>(context);
    if (store == m_env.store)
        return;
    leaveStore();
    m_env.store = store;
    attach();
    emit modelContextChanged();
}

void StoreViewModel::attach()
{
    // LiveRefresh copies the environment when built, so a new store needs a new one; deleting the
    // old one also ends its connections and timer.
    delete m_refresh;
    m_refresh = nullptr;
    if (!m_env.store && m_withoutStore == WithoutStore::idle)
        return;
    if (!m_kinds.empty()) {
        m_refresh = new LiveRefresh(m_env, m_kinds, this);
        connect(m_refresh, &LiveRefresh::refreshNeeded, this, &StoreViewModel::recompute);
    }
    enterStore();
}

} // namespace tarvelo
