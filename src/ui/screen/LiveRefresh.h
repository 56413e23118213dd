#pragma once

#include "ui/screen/ScreenEnvironment.h"
#include "platform/store/Record.h"

#include <QObject>
#include <QTimer>

#include <vector>

namespace tarvelo {

/// Tells a view-model when its figures may have changed: a record kind it reads was
/// written, a money setting changed, the application became active again, or the day
/// turned over at local midnight.
class LiveRefresh : public QObject {
    Q_OBJECT
public:
    LiveRefresh(const ScreenEnvironment &env, std::vector<RecordKind> kinds, QObject *parent = nullptr);

    /// Milliseconds from now until the next local midnight, as the clock and calendar see it.
    [[nodiscard]] qint64 msecsToNextDay() const;
    /// The interval the day-rollover timer is armed with.
    [[nodiscard]] int rolloverInterval() const { return m_midnight.interval(); }

public slots:
    /// Reports a turn of the day and arms the timer for the next one.
    void dayTurned();

signals:
    void refreshNeeded();

private:
    void armMidnight();

    ScreenEnvironment m_env;
    std::vector<RecordKind> m_kinds;
    QTimer m_midnight;
};

} // namespace tarvelo
