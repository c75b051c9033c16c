#pragma once

#include <QObject>

class QSessionManager;
class QSocketNotifier;

namespace velmora
{

// Turns the requests to end the program that come from outside its windows into one signal on
// the event loop: SIGTERM, SIGINT and SIGHUP (their handler only writes a byte into a pipe) and
// the desktop session's request to save before it ends. Whoever listens ends the program as a
// normal exit does, so that the note being typed and the settings are written.
class EndRequests : public QObject
{
    Q_OBJECT
public:
    explicit EndRequests(QObject* parent = nullptr);
    // Puts the signals back to their default action.
    ~EndRequests() override;

    bool isWatching() const { return m_notifier != nullptr; }

Q_SIGNALS:
    // Raised once per request; not again while its listener is still handling one.
    void endRequested();

private:
    void readPipe();
    void request();

    QSocketNotifier* m_notifier = nullptr;
    bool m_handling = false;
};

} // namespace velmora
