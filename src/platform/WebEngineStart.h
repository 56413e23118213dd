#pragma once

#include <QString>

namespace tarvelo {

/// Whether this process can start the web engine that shows the sign-in page. The engine ends
/// the whole process when it cannot find its helper program, so a screen asks here first and
/// tells the user instead.
class WebEngineStart {
public:
    /// Empty when the engine can start; else what is missing, for the log. Looks where the
    /// engine looks: only at QTWEBENGINEPROCESS_PATH when that is set, else in Qt's program
    /// folder and beside the application.
    [[nodiscard]] static QString problem();
};

} // namespace tarvelo
