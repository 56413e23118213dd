/*
 * Carries termination signals from the handler into the event loop through a pipe: the handler
 * writes a byte, the notifier wakes on it, and received() ends the loop. The pipe's ends are
 * shared at file scope because a plain signal handler gets no object to work on.
 */
#include "app/TerminationSignals.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tarvelo {

namespace {

constexpr int handledSignals[] = { SIGTERM, SIGINT, SIGHUP };
// Both ends are -1 while no pipe exists; the constructor asserts on this.
int pipeEnds[2] = { -1, -1 };

extern "C" void onTerminationSignal(int signal)
{
    // Only async-signal-safe calls here; errno is the interrupted code's.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
    errno = savedErrno;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted resume after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : handledSignals)
        sigaction(signal, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    Q_ASSERT(pipeEnds[0] < 0);
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcApp) << "No pipe for termination signals:" << std::strerror(errno)
                         << "(SIGTERM ends the app without saving)";
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::received);
    // Installed last, when the pipe can already take a byte.
    setHandler(onTerminationSignal);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // Handlers go first, then the notifier, then the descriptors both of them use.
    setHandler(SIG_DFL);
    m_notifier.reset();
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationSignals::received()
{
    unsigned char number = 0;
    int last = 0;
    // Empties the pipe, which does not block: the read after the last byte fails and ends the
    // loop. Bytes 15 and 2 leave 2 in `last`.
    while (::read(pipeEnds[0], &number, 1) == 1)
        last = number;
    if (last == 0)
        return;
    // A second signal while the saves run ends the process the usual way.
    setHandler(SIG_DFL);
    qCInfo(lcApp).noquote() << QStringLiteral("%1: saving and quitting").arg(QString::fromLocal8Bit(strsignal(last)));
    QCoreApplication::exit(0);
}

} // namespace tarvelo
