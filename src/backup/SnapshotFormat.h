#pragma once

#include "backup/BackupError.h"
#include "backup/JsonValue.h"
#include "backup/SnapshotReadFailure.h"
#include "platform/Decimal.h"

#include <QDateTime>
#include <QString>

#include <exception>
#include <optional>
#include <string_view>
#include <variant>

/// The value rules of the backup snapshot: how amounts and dates are written and read, and
/// the backup error of a reading failure.
namespace tarvelo::SnapshotFormat {

/// Snapshots larger than this are refused before parsing.
inline constexpr qsizetype maxSnapshotBytes = qsizetype(128) << 20;

/// The snapshot text of an amount: plain, at most ten fraction digits (half to even).
QString amountText(const Decimal &amount);
/// The amount rule of the restore: "," read as ".", plain notation, anything unreadable is 0.
Decimal parseAmount(const QString &text);
/// The same rule over UTF-8 text.
Decimal parseAmount(std::string_view utf8);

/// A decimal integer written as text: an optional sign and at least one digit, nothing else,
/// within the signed 64-bit range.
std::optional<qint64> integerFromText(std::string_view text);

/// Milliseconds since 1970 UTC, truncated toward zero; 0 for an invalid date.
qint64 encodeDate(const QDateTime &date);
/// The lenient date rule: milliseconds as a number or digit text (every count the writer can
/// write), or one of four ISO-style notations within the years 1...9999. Fails for null, other
/// types and unknown notations, saying which it met.
std::variant<QDateTime, SnapshotReadFailure> decodeDate(const JsonValue &value);

/// What a value of this JSON type is called where a failure names what it found ("число").
QString typeWords(JsonValue::Type type);
/// "<expected>, а не <what was found>", for a value of a type the rule does not take:
/// "ожидалась строка, а не число".
QString expectedNot(const QString &expected, JsonValue::Type found);

/// The backup error of a reading failure: what is wrong and where, in Russian. Key names and
/// paths are quoted as «incomes.0.title» (positions counted from 0), the only Latin words in it
/// besides the format's name.
BackupError makeDecodeError(const SnapshotReadFailure &failure);
/// The backup error of any other failure, carrying its description.
BackupError makeDecodeError(const std::exception &error);

} // namespace tarvelo::SnapshotFormat
