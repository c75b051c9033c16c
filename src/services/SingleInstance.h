#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace velmora
{

// One program per book: the first start on a book listens on a local socket named after the
// book's canonical path; a later start asks it to come to the front and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString& bookPath, QObject* parent = nullptr);

    // The socket's name for a book: the same for every path that leads to the same file.
    static QString serverName(const QString& bookPath);

    // Asks the program already running on this book to come to the front; true when it
    // answered within the time given, false when there is none or it cannot be reached.
    bool bringRunningForward(int timeoutMs = 3000);
    // Answers later starts from now on; false when the socket cannot be made.
    bool listen();
    QString errorString() const { return m_server.errorString(); }

Q_SIGNALS:
    // A later start on the same book asked for this window.
    void activationRequested();

private:
    void answer();

    QString m_name;
    QLocalServer m_server;
};

} // namespace velmora
