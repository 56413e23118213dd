/*
 * Edits the user's category lists, which live in one settings map keyed by the kind's raw value.
 * Each change copies the kind's list, alters the copy and hands it to store, which writes the
 * whole map back. Adding and renaming look for clashes ignoring case, but the entry to remove or
 * rename must match exactly.
 */
#include "ui/categories/CustomCategories.h"

#include "model/settings/AppSettingsStore.h"
#include "model/settings/FinanceSettings.h"

#include <algorithm>

namespace tarvelo::customcategories {

namespace {

void store(AppSettingsStore &settings, CustomCategoryKind kind, const QStringList &list)
{
    // The setter takes the complete map, so the lists of the other kinds have to be carried along
    // in this copy.
    QMap<QString, QStringList> map = settings.finance().customCategoriesByKind();
    map.insert(rawValue(kind), list);
    settings.finance().setCustomCategoriesByKind(map);
}

} // namespace

QStringList list(const AppSettingsStore &store, CustomCategoryKind kind)
{
    return store.finance().customCategoriesByKind().value(rawValue(kind));
}

void add(AppSettingsStore &settings, const QString &name, CustomCategoryKind kind)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed == otherCategory())
        return;
    QStringList entries = list(settings, kind);
    // With "Кафе" in the list, "кафе" is refused.
    if (std::any_of(entries.cbegin(), entries.cend(),
                    [&](const QString &entry) { return entry.compare(trimmed, Qt::CaseInsensitive) == 0; }))
        return;
    entries.append(trimmed);
    store(settings, kind, entries);
}

void remove(AppSettingsStore &settings, const QString &name, CustomCategoryKind kind)
{
    QStringList entries = list(settings, kind);
    // The name is not trimmed here, and the list is written back even when nothing matched.
    entries.removeAll(name);
    store(settings, kind, entries);
}

void rename(AppSettingsStore &settings, const QString &oldName, const QString &newName, CustomCategoryKind kind)
{
    const QString trimmed = newName.trimmed();
    if (trimmed.isEmpty() || trimmed == otherCategory())
        return;
    QStringList entries = list(settings, kind);
    const qsizetype index = entries.indexOf(oldName);
    if (index < 0)
        return;
    // Entries equal to the old name do not count as a clash, so "кафе" can become "Кафе".
    if (std::any_of(entries.cbegin(), entries.cend(), [&](const QString &entry) {
            return entry != oldName && entry.compare(trimmed, Qt::CaseInsensitive) == 0;
        }))
        return;
    entries[index] = trimmed;
    store(settings, kind, entries);
}

} // namespace tarvelo::customcategories
