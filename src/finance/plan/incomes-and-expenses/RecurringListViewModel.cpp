/*
 * Carries out the list's actions: it keeps at most one editor sheet open through m_editor and
 * deletes records straight from the store. Identities handed in may be stale, so each is looked up
 * and checked before use.
 */
#include "finance/plan/incomes-and-expenses/RecurringListViewModel.h"

#include "finance/plan/incomes-and-expenses/RecurringEditorViewModel.h"
#include "finance/plan/incomes-and-expenses/RecurringRowsModel.h"
#include "model/PushScheduler.h"
#include "platform/store/ModelContext.h"

namespace tarvelo {

RecurringListViewModel::RecurringListViewModel(const ScreenEnvironment &env, RecordKind kind,
                                               RecurringListLabels labels, QObject *parent)
    : StoreViewModel(env, { kind }, parent), m_kind(kind), m_labels(std::move(labels)),
      m_rows(new RecurringRowsModel(this))
{
}

RecurringListViewModel::~RecurringListViewModel() = default;

bool RecurringListViewModel::isEmpty() const
{
    return m_rows->count() == 0;
}

void RecurringListViewModel::addNew()
{
    m_editor.close(); // the open one goes before the new one is made
    m_editor.adopt(makeEditor({}));
}

void RecurringListViewModel::edit(const QString &identity)
{
    // A missing, deleted or other-kind record is refused before close(), so a tap on a stale row
    // leaves an open sheet alone.
    Record *record = m_env.store ? m_env.store->record(identity) : nullptr;
    if (!record || record->recordKind() != m_kind || record->isDeleted())
        return;
    m_editor.close();
    m_editor.adopt(makeEditor(identity));
}

void RecurringListViewModel::closeEditor()
{
    m_editor.close();
}

void RecurringListViewModel::remove(const QString &identity)
{
    Record *record = m_env.store ? m_env.store->record(identity) : nullptr;
    if (!record || record->recordKind() != m_kind || record->isDeleted())
        return;
    m_env.store->remove(record);
    // Scheduled after the removal so that the push has the deletion to carry.
    m_env.pushScheduler().schedulePush(*m_env.store);
}

} // namespace tarvelo
