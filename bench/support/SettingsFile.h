#pragma once

#include <QString>

namespace tarvelo::bench {

/// Writes the settings file at `path` as a user past the welcome screen leaves it, holding
/// `jobs` work jobs ("Работа 1", "Работа 2" …; thousands of them only by damage or by hand);
/// returns the first job's id.
QString writeSettingsFile(const QString &path, int jobs = 1);

} // namespace tarvelo::bench
