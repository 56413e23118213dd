#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace tarvelo {

/// Turns SIGTERM (logout, `kill`), SIGINT and SIGHUP into an ordinary quit of the event loop,
/// so the pending store save and settings write are flushed on the way out instead of lost.
/// The handler only writes the signal's number to a pipe; the quit happens in the event loop.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    /// Installs the handlers for the life of this object; one object per process.
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    /// Whether the handlers are in place (a pipe could be made).
    [[nodiscard]] bool isInstalled() const { return m_notifier != nullptr; }

private:
    void received();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace tarvelo
