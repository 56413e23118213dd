#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class QFile;

namespace tarvelo {

/// The files the app keeps for itself beside the store (settings, secrets, reminders) are read
/// whole before they are parsed; one far larger than any the app writes is damage or something
/// else put in its place, and reading it would stall or abort every start.
namespace SmallFile {

/// A few kilobytes in real use; thousands of long category names or reminder texts stay far
/// below it, and parsing this much still takes well under a second.
inline constexpr qint64 maxBytes = qint64(64) << 20;

/// The whole content of `file`, open for reading, when it holds at most `limit` bytes; none
/// otherwise, with the reason for the log in `problem`. The size is looked at before anything
/// is read, and no more than `limit` + 1 bytes are ever held, also from a device that reports
/// no size.
std::optional<QByteArray> read(QFile &file, QString *problem, qint64 limit = maxBytes);

} // namespace SmallFile

} // namespace tarvelo
