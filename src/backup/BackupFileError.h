#pragma once

#include <QString>

#include <stdexcept>

namespace tarvelo {

/// The backup file could not be written; the previous file is left as it was.
class BackupFileError : public std::runtime_error {
public:
    explicit BackupFileError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

} // namespace tarvelo
