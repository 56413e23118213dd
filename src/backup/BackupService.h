#pragma once

// The backup snapshot as one name: `BackupService::Snapshot`, `readSnapshot`, `makeSnapshotData`,
// `writeBackupFile`, `restore` and the value rules, each declared in the header of its own file.
#include "backup/BackupError.h"
#include "backup/BackupFile.h"
#include "backup/Snapshot.h"
#include "backup/SnapshotFormat.h"
#include "backup/SnapshotReadFailure.h"
#include "backup/SnapshotReader.h"
#include "backup/SnapshotRestore.h"
#include "backup/SnapshotWriter.h"
