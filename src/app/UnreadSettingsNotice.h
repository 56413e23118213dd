#pragma once

#include <QString>

namespace tarvelo {

class Defaults;
class FeedbackCenter;

/// Tells the user, once, that the settings file could not be read at this start and was kept
/// aside: the app runs on default settings, back on the welcome screen, which would otherwise
/// look like lost data.
class UnreadSettingsNotice {
public:
    /// "Настройки не прочитаны".
    [[nodiscard]] static QString title();
    [[nodiscard]] static QString body();

    /// Shows the notice as an in-app notification when `defaults` kept its file aside on
    /// opening. Each kept file is told of once in a process; returns whether it was told now.
    static bool show(const Defaults &defaults, FeedbackCenter &feedback);
};

} // namespace tarvelo
