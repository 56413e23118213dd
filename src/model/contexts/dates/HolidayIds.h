#pragma once

#include <QStringList>

namespace tarvelo {

/// The ids of the twenty built-in holidays, in catalogue order. They are stored in settings
/// and in important dates made from a holiday, so they never change.
inline const QStringList &builtInHolidayIds()
{
    static const QStringList ids {
        QStringLiteral("new_year"), QStringLiteral("xmas_orth"), QStringLiteral("valentines"),
        QStringLiteral("defender"), QStringLiteral("womens_day"), QStringLiteral("april_fools"),
        QStringLiteral("cosmonautics"), QStringLiteral("labour"), QStringLiteral("victory"),
        QStringLiteral("russia_day"), QStringLiteral("ivan_kupala"), QStringLiteral("knowledge"),
        QStringLiteral("unity"), QStringLiteral("halloween"), QStringLiteral("xmas_west"),
        QStringLiteral("ny_eve"), QStringLiteral("earth_day"), QStringLiteral("music_day"),
        QStringLiteral("teachers"), QStringLiteral("mothers"),
    };
    return ids;
}

} // namespace tarvelo
