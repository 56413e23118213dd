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
    closeEditor();
    m_editor = makeEditor({});
    connect(m_editor, &RecurringEditorViewModel::closeRequested, this, &RecurringListViewModel::closeEditor);
    emit editorChanged();
}

void RecurringListViewModel::edit(const QString &identity)
{
    Record *record = m_env.store ? m_env.store->record(identity) : nullptr;
    if (!record || record->recordKind() != m_kind || record->isDeleted())
        return;
    closeEditor();
    m_editor = makeEditor(identity);
    connect(m_editor, &RecurringEditorViewModel::closeRequested, this, &RecurringListViewModel::closeEditor);
    emit editorChanged();
}

void RecurringListViewModel::closeEditor()
{
    if (!m_editor)
        return;
    RecurringEditorViewModel *closing = m_editor;
    m_editor = nullptr;
    emit editorChanged(); // the sheet lets go of it first
    closing->deleteLater();
}

void RecurringListViewModel::remove(const QString &identity)
{
    Record *record = m_env.store ? m_env.store->record(identity) : nullptr;
    if (!record || record->recordKind() != m_kind || record->isDeleted())
        return;
    m_env.store->remove(record);
    m_env.pushScheduler().schedulePush(*m_env.store);
}

} // namespace tarvelo
