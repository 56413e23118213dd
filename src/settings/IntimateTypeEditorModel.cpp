/*
 * Edits a working copy of one type's name and writes it to the settings only on save. The name
 * passes through the field helper on each edit, and the baseline taken at the start decides
 * whether there is anything to store.
 */
#include "settings/IntimateTypeEditorModel.h"

#include "model/settings/AppSettingsStore.h"
#include "model/settings/CycleSettings.h"
#include "ui/forms/EditorTitle.h"

#include <algorithm>

namespace tarvelo {

// The name field is built from m_item, not from the parameter, which has been moved from by then.
// This relies on m_item being declared before m_nameInField.
IntimateTypeEditorModel::IntimateTypeEditorModel(AppSettingsStore &settings, IntimateTypeItem item, QObject *parent)
    : QObject(parent), m_settings(settings), m_item(std::move(item)), m_nameInField(m_item.name)
{
    m_baseline.take({ m_item.name });
}

void IntimateTypeEditorModel::setName(const QString &typed)
{
    const QString name = m_nameInField.edited(typed);
    if (name == m_item.name)
        return;
    m_item.name = name;
    emit changed();
}

bool IntimateTypeEditorModel::canSave() const
{
    return !trimmedTitle(m_item.name).isEmpty();
}

void IntimateTypeEditorModel::save()
{
    if (!canSave())
        return;
    // The list is read at the time of saving, because the type may have been deleted while the
    // editor was open and an upsert would add it again.
    const QList<IntimateTypeItem> &types = m_settings.cycle().intimateTypes();
    const bool stillThere =
        std::any_of(types.begin(), types.end(), [&](const IntimateTypeItem &t) { return t.id == m_item.id; });
    // Unchanged, the types' setting stays as stored (a member of a newer build, its order).
    if (stillThere && hasChanges())
        m_settings.cycle().upsertIntimateType(m_item);
    // The editor closes even when nothing was written; only a blank name keeps it open.
    emit closeRequested();
}

} // namespace tarvelo
