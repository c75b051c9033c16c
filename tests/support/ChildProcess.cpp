/*
 * Runs a function in a forked child and reports to the parent how it ended. The child writes
 * framed messages into a pipe: 'S' ones while the body runs, and an 'R' with its answer at the
 * end. The parent polls the pipe, lets unpack sort complete messages into the ChildOutcome, kills
 * the child after too long a silence, and then reaps it. The result is settled from the timeout,
 * the wait status and whether the answer arrived.
 */
#include "ChildProcess.h"

#include <QElapsedTimer>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::test
{

QString ChildOutcome::describe() const
{
    switch (end) {
    case End::Returned:
        return QStringLiteral("returned \"%1\"").arg(QString::fromUtf8(output.left(200)));
    case End::TimedOut:
        return QStringLiteral("hung (killed after the time limit)");
    case End::Crashed:
        break;
    }
    return signal ? QStringLiteral("crashed with signal %1 (%2)")
                        .arg(signal)
                        .arg(QString::fromLocal8Bit(strsignal(signal)))
                  : QStringLiteral("ended with exit code %1 before returning").arg(exitCode);
}

namespace
{
// Each message goes back as a kind byte, a length and the bytes; a child that dies sends no
// answer.
constexpr char kSaid = 'S';
constexpr char kReturned = 'R';

// A pipe may take only part of the data, so this loops until all is written; on an error other
// than EINTR it gives up without a report.
void writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= size_t(n);
    }
}
void send(int fd, char kind, const QByteArray& bytes)
{
    // The length travels in native byte order, as both ends are the same program. A message of 3
    // bytes takes 5 + 3 = 8 in the pipe.
    const quint32 size = quint32(bytes.size());
    char head[5] = {kind};
    std::memcpy(head + 1, &size, 4);
    writeAll(fd, head, sizeof head);
    writeAll(fd, bytes.constData(), size);
}

// Takes the complete messages off the front of the stream.
void unpack(QByteArray* stream, ChildOutcome* outcome, bool* returned)
{
    while (stream->size() >= 5) {
        quint32 size = 0;
        std::memcpy(&size, stream->constData() + 1, 4);
        // The rest has not arrived yet: with 12 bytes held and a size of 10, 15 are needed. The
        // partial message stays in the stream for the next call.
        if (quint32(stream->size()) < 5 + size)
            return;
        const QByteArray bytes = stream->mid(5, qsizetype(size));
        if (stream->at(0) == kReturned) {
            outcome->output = bytes;
            *returned = true;
        } else {
            outcome->said += bytes;
        }
        stream->remove(0, 5 + qsizetype(size));
    }
}
} // namespace

ChildOutcome runInChild(const std::function<QByteArray()>& body, int timeoutMs,
                        std::optional<qint64> fileSizeLimit)
{
    return runInChild([&](const Say&) { return body(); }, timeoutMs, fileSizeLimit);
}

ChildOutcome runInChild(const std::function<QByteArray(const Say&)>& body, int timeoutMs,
                        std::optional<qint64> fileSizeLimit)
{
    // The defaults stand when pipe or fork fails, so the caller sees Crashed with signal 0 and
    // exit code 0.
    ChildOutcome outcome;
    int fds[2];
    if (::pipe(fds) != 0)
        return outcome;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return outcome;
    }
    if (pid == 0) {
        ::close(fds[0]);
        // A crash ends the child at once, without the test framework's report or a core file.
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            std::signal(sig, SIG_DFL);
        rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (fileSizeLimit) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            // Only the soft limit changes. A value above the hard limit is refused, and the child
            // then ends with code 121, reported as Crashed.
            limit.rlim_cur = rlim_t(*fileSizeLimit);
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(121);
        }
        const int out = fds[1];
        const QByteArray answer =
            body([out](const QByteArray& message) { send(out, kSaid, message); });
        send(out, kReturned, answer);
        ::close(out);
        // No destructors or exit handlers: they belong to the parent's objects.
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray received;
    bool returned = false;
    QElapsedTimer clock;
    clock.start();
    bool timedOut = false;
    while (true) {
        // Time left of the current silence: 3000 ms into a limit of 10000, poll may wait 7000.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd wait{fds[0], POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char chunk[4096];
        const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file can arrive here only because the parent closed its own copy of the write end
        // after the fork.
        if (n <= 0)
            break; // the child closed its end: it returned or died
        received.append(chunk, n);
        unpack(&received, &outcome, &returned);
        clock.restart(); // the child is alive
    }
    ::close(fds[0]);
    // The kill must precede waitpid, which would otherwise block on a hung child.
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Tested first, since the SIGKILL sent above would otherwise read as a crash by signal.
    if (timedOut) {
        outcome.end = ChildOutcome::End::TimedOut;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && returned) {
        outcome.end = ChildOutcome::End::Returned;
    } else {
        // A body that calls exit(0) also lands here: its status is 0, but no 'R' message came.
        outcome.end = ChildOutcome::End::Crashed;
        outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    }
    return outcome;
}

} // namespace velmora::test
