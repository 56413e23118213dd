/*
 * Looks up a named system colour in a fixed table that holds a light and a dark value for each
 * name.
 */
#include "ui/theme/SystemPalette.h"

#include <array>

namespace tarvelo {

QColor systemColor(SystemColor name, bool dark)
{
    struct Pair {
        QRgb light;
        QRgb dark;
    };
    // Indexed by the enum's numeric value, so the rows must stand in the order of SystemColor and
    // the size must equal its number of names: red is row 0, gray row 12.
    static constexpr std::array<Pair, 13> table { {
        { qRgb(255, 59, 48), qRgb(255, 69, 58) },     // red
        { qRgb(255, 149, 0), qRgb(255, 159, 10) },    // orange
        { qRgb(255, 204, 0), qRgb(255, 214, 10) },    // yellow
        { qRgb(52, 199, 89), qRgb(48, 209, 88) },     // green
        { qRgb(0, 199, 190), qRgb(99, 230, 226) },    // mint
        { qRgb(48, 176, 199), qRgb(64, 200, 224) },   // teal
        { qRgb(50, 173, 230), qRgb(100, 210, 255) },  // cyan
        { qRgb(0, 122, 255), qRgb(10, 132, 255) },    // blue
        { qRgb(88, 86, 214), qRgb(94, 92, 230) },     // indigo
        { qRgb(175, 82, 222), qRgb(191, 90, 242) },   // purple
        { qRgb(255, 45, 85), qRgb(255, 55, 95) },     // pink
        { qRgb(162, 132, 94), qRgb(172, 142, 104) },  // brown
        { qRgb(142, 142, 147), qRgb(142, 142, 147) }, // gray
    } };
    // operator[] checks no range, so `name` has to be one of the enumerators.
    const Pair &pair = table[static_cast<std::size_t>(name)];
    return QColor::fromRgb(dark ? pair.dark : pair.light);
}

} // namespace tarvelo
