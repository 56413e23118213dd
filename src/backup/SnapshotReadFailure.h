#pragma once

#include <QString>
#include <QStringList>

namespace tarvelo {

/// Why a snapshot could not be read, and where.
struct SnapshotReadFailure {
    enum class Kind { WrongType, EmptyValue, MissingKey, CorruptData };
    Kind kind = Kind::CorruptData;
    QStringList path; ///< key names and array positions ("incomes", "0", "title")
    QString key;      ///< the missing key, for a missing-key failure
    /// What is wrong with the value, in Russian words the user reads: what was expected and
    /// what was found ("ожидалась строка, а не число"); empty for a missing key.
    QString description;
};

} // namespace tarvelo
