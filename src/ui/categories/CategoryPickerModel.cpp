/*
 * Keeps the state of a category picker and turns user actions into changes of the stored lists and
 * of the selection. Plain setters take values from the editor and emit only changed, while user
 * actions go through editSelection, which also emits selectionEdited so that the editor can save
 * the result. The option lists are not cached: they are computed on each read from the presets,
 * the store and the category first selected. The single changed signal therefore covers every
 * derived property.
 */
#include "ui/categories/CategoryPickerModel.h"

#include "model/settings/AppSettingsStore.h"
#include "ui/categories/CustomCategories.h"
#include "model/settings/FinanceSettings.h"
#include "ui/screen/TextStart.h"

namespace tarvelo {

CategoryPickerModel::CategoryPickerModel(QObject *parent) : QObject(parent)
{
    setStore(&AppSettingsStore::shared());
}

void CategoryPickerModel::setStore(AppSettingsStore *store)
{
    // The old connection goes first, so that only the current store's category changes reach this
    // model. On the first call there is nothing to disconnect, which does no harm.
    disconnect(m_storeConnection);
    m_store = store;
    if (store)
        m_storeConnection = connect(&store->finance(), &FinanceSettings::customCategoriesByKindChanged, this,
                                    &CategoryPickerModel::changed);
    emit changed();
}

void CategoryPickerModel::setKindRaw(const QString &raw)
{
    // An unknown raw value leaves the current kind in place.
    if (const auto kind = customCategoryKindFromRaw(raw))
        setKind(*kind);
}

void CategoryPickerModel::setKind(CustomCategoryKind kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    emit changed();
}

void CategoryPickerModel::setPresets(const QStringList &presets)
{
    if (m_presets == presets)
        return;
    m_presets = presets;
    emit changed();
}

void CategoryPickerModel::setSelection(const QString &selection)
{
    // This has to precede the equality check: an empty first selection equals the initial
    // m_selection and would return before being recorded.
    if (!m_opened)
        m_opened = selection;
    if (m_selection == selection)
        return;
    m_selection = selection;
    if (selection != otherCategory() && !customCategories().contains(selection))
        m_draft.clear(); // choosing a preset discards a half-typed new name
    emit changed();
}

void CategoryPickerModel::setDraft(const QString &draft)
{
    if (m_draft == draft)
        return;
    m_draft = draft;
    emit changed();
}

void CategoryPickerModel::setRenameText(const QString &text)
{
    if (m_renameText == text)
        return;
    m_renameText = text;
    emit changed();
}

QStringList CategoryPickerModel::customCategories() const
{
    return m_store ? customcategories::list(*m_store, m_kind) : QStringList();
}

QStringList CategoryPickerModel::options() const
{
    QStringList result = m_presets;
    const QStringList own = customCategories();
    // With presets "Еда", "Другое" and an opened category "Кафе" found in neither list, the result
    // starts "Еда", "Кафе", "Другое". Without "Другое" it goes after the last preset.
    if (m_opened && !m_opened->isEmpty() && !m_presets.contains(*m_opened) && !own.contains(*m_opened)) {
        const qsizetype other = result.indexOf(otherCategory());
        result.insert(other < 0 ? result.size() : other, *m_opened);
    }
    // An own category equal to a preset is skipped, so the same text is not offered twice.
    for (const QString &name : own)
        if (!m_presets.contains(name))
            result.append(name);
    return result;
}

QStringList CategoryPickerModel::textStarts(const QStringList &names)
{
    QStringList starts;
    starts.reserve(names.size());
    for (const QString &name : names)
        starts.append(textStart(name));
    return starts;
}

bool CategoryPickerModel::showsCustomCategories() const
{
    return m_selection == otherCategory() || customCategories().contains(m_selection);
}

// The path for changes made in the picker. selectionEdited goes out even when the selection was
// already this text, whereas setSelection alone stays silent towards the editor.
void CategoryPickerModel::editSelection(const QString &selection)
{
    if (!m_opened)
        m_opened = m_selection; // what the picker showed before the user's first change
    setSelection(selection);
    emit selectionEdited(selection);
}

void CategoryPickerModel::choose(const QString &name)
{
    editSelection(name);
}

void CategoryPickerModel::startRename(const QString &name)
{
    // The full name is kept here because the field may show only its start; saveRename needs the
    // whole name to find the entry.
    m_renaming = name;
    m_renameText = TextFieldEdit::shown(name);
    emit changed();
}

void CategoryPickerModel::remove(const QString &name)
{
    if (m_store)
        customcategories::remove(*m_store, name, m_kind);
    if (m_selection == name)
        editSelection(otherCategory());
}

void CategoryPickerModel::add()
{
    const QString trimmed = m_draft.trimmed();
    if (trimmed.isEmpty())
        return;
    // Storing comes before selecting, so that setSelection can already find the name among the own
    // categories. It then keeps the draft, which is why the draft is emptied separately below.
    if (m_store)
        customcategories::add(*m_store, trimmed, m_kind);
    editSelection(trimmed);
    setDraft(QString());
}

void CategoryPickerModel::saveRename()
{
    const std::optional<QString> oldName = m_renaming;
    const QString typed = oldName ? TextFieldEdit(*oldName).edited(m_renameText) : QString();
    const QString trimmed = typed.trimmed();
    // The rename ends before the store or selection changes, so slots run by those signals already
    // see it closed. The old name was copied above because it is still needed.
    m_renaming.reset();
    if (oldName && typed != *oldName && !trimmed.isEmpty()) {
        if (m_store)
            customcategories::rename(*m_store, *oldName, trimmed, m_kind);
        if (m_selection == *oldName)
            editSelection(trimmed);
    }
    // Needed even when nothing was renamed, since the renaming state itself has changed.
    emit changed();
}

void CategoryPickerModel::cancelRename()
{
    // After saveRename there is nothing left to cancel, so closing the alert then emits no further
    // signal.
    if (!m_renaming)
        return;
    m_renaming.reset();
    emit changed();
}

} // namespace tarvelo
