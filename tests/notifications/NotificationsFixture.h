#pragma once

#include "model/dates/ZonedTest.h"
#include "notifications/NotificationCenter.h"
#include "platform/Clock.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

namespace tarvelo {
inline void PrintTo(const CalendarTrigger &t, std::ostream *os)
{
    *os << t.year << '-' << t.month << '-' << t.day << ' ' << t.hour << ':' << t.minute;
}
inline void PrintTo(const NotificationRequest &r, std::ostream *os)
{
    *os << r.identifier.toStdString() << " \"" << r.title.toStdString() << "\" \"" << r.body.toStdString() << '"';
}
} // namespace tarvelo

namespace tarvelo::test {

/// A reminder centre over a file in a temporary folder, a clock that moves only when told and
/// the zone under test.
class CenterTest : public ZonedTest {
protected:
    CenterTest() : clock(at(2026, 3, 10, 8, 0)) {}

    [[nodiscard]] QString centerPath() const { return QDir(dir.path()).filePath(QStringLiteral("data/tarvelo-notifications.json")); }
    [[nodiscard]] std::unique_ptr<NotificationCenter> openCenter()
    {
        return std::make_unique<NotificationCenter>(centerPath(), clock, [this] { return cal; });
    }
    /// The identifiers pending in `center`, in order.
    [[nodiscard]] static QStringList pendingIds(const NotificationCenter &center)
    {
        QStringList ids;
        for (const NotificationRequest &r : center.pendingRequests())
            ids << r.identifier;
        return ids;
    }

    QTemporaryDir dir;
    FixedClock clock;
};

} // namespace tarvelo::test
