#pragma once

#include "ui/categories/CustomCategoryKind.h"

#include <QString>
#include <QStringList>

namespace tarvelo {

class AppSettingsStore;

/// The user's own categories, kept per kind in the settings store's customCategoriesByKind.
/// Refusals are silent and leave the store untouched.
namespace customcategories {

/// The kind's list in the order added; empty when the kind was never used.
[[nodiscard]] QStringList list(const AppSettingsStore &store, CustomCategoryKind kind);
/// Appends the trimmed name, unless it is empty, "Другое" or already there ignoring case.
/// Presets are not consulted: a user category may equal one.
void add(AppSettingsStore &store, const QString &name, CustomCategoryKind kind);
/// Removes every entry equal to the name (an emptied list stays as an empty entry).
void remove(AppSettingsStore &store, const QString &name, CustomCategoryKind kind);
/// Replaces the first entry equal to `oldName` by the trimmed new name, in place; refused when
/// the new name is empty or "Другое", the old one is not listed, or another entry already has
/// the new name ignoring case (so changing only the letter case is allowed).
void rename(AppSettingsStore &store, const QString &oldName, const QString &newName, CustomCategoryKind kind);

} // namespace customcategories
} // namespace tarvelo
