/*
 * Turns a symbol name into the path of an icon compiled into the program, through one constant
 * hash that both public functions read. A lookup finds the icon's bare file name there and puts
 * the resource folder in front of it; a name without an entry gives no path. The listing takes the
 * keys of the same hash, so what it returns is exactly what a lookup can resolve. Nothing writes
 * to the hash once it is built, so the functions may be called in any order.
 */
#include "platform/SymbolTable.h"

#include <QHash>

namespace tarvelo {

namespace {

// System symbol name -> icon file. Filled variants carry the "-filled" suffix; "own-" files are
// drawn for this app where the icon set has no filled form.
const QHash<QString, QString> &table()
{
    // Built on the first call and kept from then on; the language has a function's static set up
    // once, even when several threads arrive together. Each pair is a key and a bare file name,
    // with the folder added in resourcePath(). The file name cannot be worked out from the key:
    // "timer" gives "stopwatch.svg" and "gearshape.fill" gives "settings-filled.svg", so a new
    // symbol needs a row of its own. Keys must stay unique: QHash takes a repeated key without
    // complaint and keeps the later value.
    static const QHash<QString, QString> files = {
        { QStringLiteral("arrow.down.circle"), QStringLiteral("circle-arrow-down.svg") },
        { QStringLiteral("arrow.down.circle.fill"), QStringLiteral("circle-arrow-down-filled.svg") },
        { QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("refresh.svg") },
        { QStringLiteral("arrow.triangle.2.circlepath.icloud"), QStringLiteral("cloud-data-connection.svg") },
        { QStringLiteral("banknote"), QStringLiteral("cash-banknote.svg") },
        { QStringLiteral("bell.badge"), QStringLiteral("bell-ringing.svg") },
        { QStringLiteral("bell.fill"), QStringLiteral("bell-filled.svg") },
        { QStringLiteral("briefcase.fill"), QStringLiteral("briefcase-filled.svg") },
        { QStringLiteral("calendar"), QStringLiteral("calendar.svg") },
        { QStringLiteral("calendar.badge.clock"), QStringLiteral("calendar-clock.svg") },
        { QStringLiteral("calendar.badge.exclamationmark"), QStringLiteral("calendar-exclamation.svg") },
        { QStringLiteral("calendar.badge.plus"), QStringLiteral("calendar-plus.svg") },
        { QStringLiteral("cart"), QStringLiteral("shopping-cart.svg") },
        { QStringLiteral("chart.bar.fill"), QStringLiteral("own-chart-bar-filled.svg") },
        { QStringLiteral("chart.line.uptrend.xyaxis"), QStringLiteral("chart-line.svg") },
        { QStringLiteral("chart.pie"), QStringLiteral("chart-pie.svg") },
        { QStringLiteral("chart.xyaxis.line"), QStringLiteral("chart-dots.svg") },
        { QStringLiteral("checklist"), QStringLiteral("checklist.svg") },
        { QStringLiteral("checkmark"), QStringLiteral("check.svg") },
        { QStringLiteral("checkmark.circle.fill"), QStringLiteral("circle-check-filled.svg") },
        { QStringLiteral("chevron.down.circle.fill"), QStringLiteral("circle-chevron-down-filled.svg") },
        { QStringLiteral("chevron.left"), QStringLiteral("chevron-left.svg") },
        { QStringLiteral("chevron.left.circle.fill"), QStringLiteral("circle-chevron-left-filled.svg") },
        { QStringLiteral("chevron.right"), QStringLiteral("chevron-right.svg") },
        { QStringLiteral("chevron.right.circle.fill"), QStringLiteral("circle-chevron-right-filled.svg") },
        { QStringLiteral("chevron.up.chevron.down"), QStringLiteral("selector.svg") },
        { QStringLiteral("chevron.up.circle.fill"), QStringLiteral("circle-chevron-up-filled.svg") },
        { QStringLiteral("circle"), QStringLiteral("circle.svg") },
        { QStringLiteral("circle.circle"), QStringLiteral("circle-dot.svg") },
        { QStringLiteral("clock"), QStringLiteral("clock.svg") },
        { QStringLiteral("creditcard"), QStringLiteral("credit-card.svg") },
        { QStringLiteral("drop.fill"), QStringLiteral("droplet-filled.svg") },
        { QStringLiteral("face.smiling"), QStringLiteral("mood-smile.svg") },
        { QStringLiteral("face.smiling.fill"), QStringLiteral("mood-smile-filled.svg") },
        { QStringLiteral("gearshape.fill"), QStringLiteral("settings-filled.svg") },
        { QStringLiteral("heart.circle"), QStringLiteral("circle-heart.svg") },
        { QStringLiteral("heart.fill"), QStringLiteral("heart-filled.svg") },
        { QStringLiteral("hourglass"), QStringLiteral("hourglass.svg") },
        { QStringLiteral("icloud.and.arrow.down"), QStringLiteral("cloud-download.svg") },
        { QStringLiteral("icloud.and.arrow.up"), QStringLiteral("cloud-upload.svg") },
        { QStringLiteral("info.circle"), QStringLiteral("info-circle.svg") },
        { QStringLiteral("info.circle.fill"), QStringLiteral("info-circle-filled.svg") },
        { QStringLiteral("list.bullet.rectangle"), QStringLiteral("list-details.svg") },
        { QStringLiteral("minus.circle.fill"), QStringLiteral("own-circle-minus-filled.svg") },
        { QStringLiteral("moon.fill"), QStringLiteral("moon-filled.svg") },
        { QStringLiteral("moon.stars.fill"), QStringLiteral("own-moon-stars-filled.svg") },
        { QStringLiteral("moonphase.waxing.crescent"), QStringLiteral("moon.svg") },
        { QStringLiteral("moonphase.first.quarter"), QStringLiteral("circle-half.svg") },
        { QStringLiteral("moonphase.waxing.gibbous"), QStringLiteral("circle-half-vertical.svg") },
        { QStringLiteral("moonphase.full.moon"), QStringLiteral("circle-filled.svg") },
        { QStringLiteral("moonphase.waning.gibbous"), QStringLiteral("brightness-half.svg") },
        { QStringLiteral("moonphase.last.quarter"), QStringLiteral("circle-half-2.svg") },
        { QStringLiteral("moonphase.waning.crescent"), QStringLiteral("moon-2.svg") },
        { QStringLiteral("note.text"), QStringLiteral("notes.svg") },
        { QStringLiteral("paintbrush"), QStringLiteral("brush.svg") },
        { QStringLiteral("pencil"), QStringLiteral("pencil.svg") },
        { QStringLiteral("person.2.fill"), QStringLiteral("own-users-filled.svg") },
        { QStringLiteral("person.2.slash"), QStringLiteral("users-minus.svg") },
        { QStringLiteral("person.badge.plus"), QStringLiteral("user-plus.svg") },
        { QStringLiteral("person.crop.circle"), QStringLiteral("user-circle.svg") },
        { QStringLiteral("person.crop.circle.fill"), QStringLiteral("user-filled.svg") },
        { QStringLiteral("person.fill.xmark"), QStringLiteral("user-x.svg") },
        { QStringLiteral("pills.fill"), QStringLiteral("pill-filled.svg") },
        { QStringLiteral("plus"), QStringLiteral("plus.svg") },
        { QStringLiteral("plus.circle.fill"), QStringLiteral("circle-plus-filled.svg") },
        { QStringLiteral("rectangle.3.group"), QStringLiteral("layout-grid.svg") },
        { QStringLiteral("rectangle.portrait.and.arrow.right"), QStringLiteral("logout.svg") },
        { QStringLiteral("rectangle.split.1x2"), QStringLiteral("layout-rows.svg") },
        { QStringLiteral("rectangle.split.1x2.fill"), QStringLiteral("layout-bottombar-filled.svg") },
        { QStringLiteral("rublesign.circle"), QStringLiteral("currency-ruble.svg") },
        { QStringLiteral("sparkles"), QStringLiteral("sparkles.svg") },
        { QStringLiteral("sun.max"), QStringLiteral("sun.svg") },
        { QStringLiteral("sun.max.fill"), QStringLiteral("sun-filled.svg") },
        { QStringLiteral("target"), QStringLiteral("target.svg") },
        { QStringLiteral("timer"), QStringLiteral("stopwatch.svg") },
        { QStringLiteral("trash"), QStringLiteral("trash.svg") },
        { QStringLiteral("waveform.path.ecg"), QStringLiteral("heartbeat.svg") },
        { QStringLiteral("wifi.slash"), QStringLiteral("wifi-off.svg") },
    };
    // Handed out by const reference: callers share this one hash instead of copying it, and
    // iterators into it stay valid between calls because it never changes.
    return files;
}

} // namespace

// The match is exact, case and dots included: "bell.fill" is found, while "Bell.fill" or plain
// "bell" is not, and there is no falling back from a filled form to an outline or the other way.
// An empty name has no row either and takes the same way out as an unknown one.
std::optional<QString> SymbolTable::resourcePath(const QString &symbolName)
{
    // One search gives both answers, whether the name is there and what its file is; value() would
    // return an empty string for an unknown name, which would then pass for a path to the bare
    // folder.
    const auto it = table().constFind(symbolName);
    // Comparing with the end from a second call works because table() returns the same object each
    // time. Were it to return by value, the two iterators would belong to different hashes.
    if (it == table().constEnd())
        return std::nullopt;
    // The ":/" start marks a path in Qt's resource system, not on the disk: "wifi.slash" becomes
    // ":/Tarvelo/resources/icons/wifi-off.svg". The path is put together without looking whether
    // such a resource exists, so a row in the table, the file it names and this prefix have to be
    // kept in step.
    return QStringLiteral(":/Tarvelo/resources/icons/") + it.value();
}

// Builds a new list on each call, which the caller may change without touching the table; the cost
// is a copy of the keys and a sort.
QStringList SymbolTable::names()
{
    QStringList result = table().keys();
    // QHash gives its keys in no fixed order, and that order can differ from one run to the next,
    // so without the sort the result would not be repeatable. The comparison is by character code,
    // case-sensitive: "calendar" comes before "calendar.badge.clock", and "person.2.fill" before
    // "person.badge.plus", as digits precede letters.
    result.sort();
    return result;
}

} // namespace tarvelo
