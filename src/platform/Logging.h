#pragma once

#include <QLoggingCategory>

namespace tarvelo {

// One category per subsystem, so one can be turned up ("QT_LOGGING_RULES=tarvelo.store.debug=true")
// without the noise of the others; debug lines are off by default. No line carries a secret.

/// The object store: opening, saving, damaged files.
Q_DECLARE_LOGGING_CATEGORY(lcStore)
/// The user-defaults file and the settings store above it.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
/// Snapshot writing and reading, the backup file, the restore.
Q_DECLARE_LOGGING_CATEGORY(lcBackup)
/// Household sync: pushes and pulls.
Q_DECLARE_LOGGING_CATEGORY(lcSync)
/// The shell: start, the running instance, signals, quitting.
Q_DECLARE_LOGGING_CATEGORY(lcApp)

} // namespace tarvelo
