#include "EndRequests.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace velmora
{

namespace
{
// The self-pipe: the handler writes into [1], the event loop reads [0].
std::array<int, 2> g_pipe{-1, -1};
constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

extern "C" void onEndSignal(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    if (::write(g_pipe[1], &byte, 1) < 0) {
        // The pipe is full: a request is already waiting, which is all that matters.
    }
    errno = saved;
}
} // namespace

EndRequests::EndRequests(QObject* parent) : QObject(parent)
{
    if (g_pipe[0] < 0 && ::pipe2(g_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe = {-1, -1};
    } else {
        m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &EndRequests::readPipe);
        struct sigaction action {
        };
        action.sa_handler = onEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : kSignals)
            ::sigaction(signal, &action, nullptr);
    }
#ifndef QT_NO_SESSIONMANAGER
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The session saves now and ends the program afterwards; end it the normal way here.
        connect(
            app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { request(); },
            Qt::DirectConnection);
    }
#endif
}

EndRequests::~EndRequests()
{
    if (!m_notifier)
        return;
    for (int signal : kSignals)
        std::signal(signal, SIG_DFL);
}

void EndRequests::readPipe()
{
    std::array<char, 64> bytes{};
    while (::read(g_pipe[0], bytes.data(), bytes.size()) > 0) {
    }
    request();
}

void EndRequests::request()
{
    // A second signal while the first is being handled (a question is open) adds nothing.
    if (m_handling)
        return;
    m_handling = true;
    Q_EMIT endRequested();
    m_handling = false;
}

} // namespace velmora
