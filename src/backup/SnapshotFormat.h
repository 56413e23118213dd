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
/// types and unknown notations.
std::variant<QDateTime, SnapshotReadFailure> decodeDate(const JsonValue &value);

/// The backup error of a reading failure: "неверный тип" or "пустое значение", with " в " and
/// the path where there is one; "нет поля <key>", with " (<path>)"; for corrupt data the
/// failure's description alone. The path joins keys and positions (from 0) with ".".
BackupError makeDecodeError(const SnapshotReadFailure &failure);
/// The backup error of any other failure, carrying its description.
BackupError makeDecodeError(const std::exception &error);

} // namespace tarvelo::SnapshotFormat
