#pragma once

#include <QFileDevice>
#include <QString>

namespace tarvelo {

/// Files and folders only their owner may read: everything the application writes holds a
/// household's finances or intimate entries.
namespace OwnerOnly {

inline constexpr QFileDevice::Permissions filePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions folderPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

/// Creates the folder `path` and any missing parent, each 0700 from the start whatever the
/// umask; folders that already exist are left as they are. Returns false, with the reason in
/// `error`, when `path` is not a folder afterwards.
bool makeFolder(const QString &path, QString *error = nullptr);

/// makeFolder, and the folder itself stripped of group and other rights when it already existed
/// (an older build's 0755 data folder), its owner's left as they are; a link is left alone. For
/// the application's own data folder only.
bool makePrivateFolder(const QString &path, QString *error = nullptr);

/// Creates `path` as an empty file of mode 0600 unless something already exists there, so a
/// program that later opens it by name (SQLite) never creates it with wider rights. Returns
/// false when it neither existed nor could be created.
bool createFile(const QString &path, QString *error = nullptr);

/// Strips an existing file of group and other rights (files left by older builds), its owner's
/// left as they are. Only a file itself is changed: a link, a folder or anything else at `path`
/// is left alone, as is a missing file. False when the file's rights could not be changed.
bool restrictFile(const QString &path);

} // namespace OwnerOnly

} // namespace tarvelo
