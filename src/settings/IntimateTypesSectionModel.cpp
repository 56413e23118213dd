/*
 * Lists the user's types as rows and changes them through the cycle settings, whose change signal
 * rebuilds the rows by way of recompute(). Only the text of the add field and the open editor are
 * held here.
 */
#include "settings/IntimateTypesSectionModel.h"

#include "model/settings/AppSettingsStore.h"
#include "model/settings/CycleSettings.h"
#include "ui/forms/EditorTitle.h"
#include "ui/screen/TextStart.h"

#include <QUuid>

namespace tarvelo {

IntimateTypesSectionModel::IntimateTypesSectionModel(QObject *parent)
    : IntimateTypesSectionModel(AppSettingsStore::shared(), parent)
{
}

IntimateTypesSectionModel::IntimateTypesSectionModel(AppSettingsStore &settings, QObject *parent)
    : QObject(parent), m_settings(settings), m_types(new SettingsRowListModel(this))
{
    m_settings.connectChanges(this, &IntimateTypesSectionModel::recompute, &CycleSettings::intimateTypesChanged);
    recompute();
}

void IntimateTypesSectionModel::setNewName(const QString &name)
{
    if (name == m_newName)
        return;
    m_newName = name;
    emit changed();
}

void IntimateTypesSectionModel::recompute()
{
    std::vector<SettingsRow> rows;
    // The row's "on" flag carries whether the type is built in; it is not a switch state.
    for (const IntimateTypeItem &t : m_settings.cycle().intimateTypes())
        rows.push_back({ .key = t.id, .title = textStart(t.name), .symbol = {}, .color = {}, .on = t.isBuiltIn });
    m_types->setRows(std::move(rows));
    emit changed();
}

void IntimateTypesSectionModel::add()
{
    const QString name = trimmedTitle(m_newName);
    if (name.isEmpty())
        return;
    // A fresh UUID makes the upsert add a type, so two types may share a name without replacing
    // each other.
    m_settings.cycle().upsertIntimateType(
        { .id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), .name = name, .isBuiltIn = false });
    // The field is cleared only after an addition; a blank entry returns earlier and stays as
    // typed.
    setNewName({});
}

void IntimateTypesSectionModel::remove(const QString &id)
{
    m_settings.cycle().removeIntimateType(id);
}

void IntimateTypesSectionModel::reset()
{
    m_settings.cycle().setIntimateTypes(IntimateTypeItem::builtIns());
}

void IntimateTypesSectionModel::edit(const QString &id)
{
    // An id that is no longer in the list opens nothing. The editor takes its item by value, so it
    // works on its own copy.
    for (const IntimateTypeItem &t : m_settings.cycle().intimateTypes()) {
        if (t.id == id) {
            m_editor.open(m_settings, t);
            return;
        }
    }
}

} // namespace tarvelo
