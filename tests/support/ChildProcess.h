#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace velmora::test
{

// How a child process made by runInChild ended, and what its body sent back.
struct ChildOutcome {
    enum class End { Returned, Crashed, TimedOut };
    End end = End::Crashed;
    int signal = 0;    // when Crashed by a signal
    int exitCode = 0;  // when Crashed by exiting on its own (a sanitizer's report, exit())
    QByteArray said;   // everything the body said on its way, also when it did not return
    QByteArray output; // what the body returned, when it Returned
    bool returned() const { return end == End::Returned; }
    QString describe() const;
};

// Sends a message to the parent at once, ahead of the body's answer.
using Say = std::function<void(const QByteArray& message)>;

// Runs body in a forked copy of this process, so that a crash or a hang there cannot take the
// test with it; the child is killed when it stays silent (says nothing, returns nothing) for
// timeoutMs. With fileSizeLimit, the child cannot make a file longer than that (RLIMIT_FSIZE,
// SIGXFSZ ignored): every write past it fails with EFBIG, a real short write as on a full disk.
ChildOutcome runInChild(const std::function<QByteArray(const Say& say)>& body, int timeoutMs,
                        std::optional<qint64> fileSizeLimit = std::nullopt);
ChildOutcome runInChild(const std::function<QByteArray()>& body, int timeoutMs = 10000,
                        std::optional<qint64> fileSizeLimit = std::nullopt);

} // namespace velmora::test
