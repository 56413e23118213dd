#pragma once

#include <QLoggingCategory>

namespace tarvelo {

/// Reminders, their file and the version check. Lines never carry reminder texts.
Q_DECLARE_LOGGING_CATEGORY(lcNotifications)

} // namespace tarvelo
