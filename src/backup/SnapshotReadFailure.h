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
    /// The value rule's or the JSON parser's own words ("Expected bool"); the backup error
    /// shows them for corrupt data only.
    QString description;
};

} // namespace tarvelo
