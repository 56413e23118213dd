#pragma once

#include <QDateTime>

#include <memory>

namespace tarvelo {

/// The one source of "now". Production code asks a Clock; tests hand in a fixed one.
class Clock {
public:
    virtual ~Clock() = default;
    /// The current moment, in UTC.
    [[nodiscard]] virtual QDateTime now() const = 0;

    /// The process-wide clock that reads the system time.
    static const Clock &system();
};

/// A clock that stands still until told to move.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime moment) : m_now(moment.toUTC()) {}
    [[nodiscard]] QDateTime now() const override { return m_now; }
    void set(const QDateTime &moment) { m_now = moment.toUTC(); }
    void advanceSeconds(qint64 seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now;
};

} // namespace tarvelo
