#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace velmora
{

// One program per book: the first start on a book listens on a local socket named after the
// book file itself (its device and inode); a later start asks it to come to the front and ends.
// Where no socket can be made, the first holds an advisory lock on a file beside the book.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString& bookPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket's name for a book: the same for every path that leads to the same file.
    static QString serverName(const QString& bookPath);
    // Every place the socket may be, the user's runtime folder first, then a private folder of
    // the temporary folder; only the ones whose full path a socket can hold.
    static QStringList serverNames(const QString& bookPath);
    // The file beside the book whose lock stands for the socket where none can be made.
    static QString lockPath(const QString& bookPath);

    enum class Running { None, Answered, NotAnswering };
    // Asks the program already running on this book to come to the front. NotAnswering when
    // one is there (its process alive, or its lock held) but did not answer within the time.
    Running askRunning(int timeoutMs = 3000);
    bool bringRunningForward(int timeoutMs = 3000)
    {
        return askRunning(timeoutMs) == Running::Answered;
    }
    // Answers later starts from now on; a socket left by a program that is gone is replaced,
    // one whose program is alive never (false then). Without any socket the lock is held
    // instead; false when neither could be had.
    bool listen();
    // Where it listens (empty when it does not) and whether it holds the lock instead.
    QString listeningName() const { return m_listening; }
    bool holdsLock() const { return m_lock >= 0; }

Q_SIGNALS:
    // A later start on the same book asked for this window.
    void activationRequested();

private:
    bool listenOn(const QString& name);
    void answer();
    void serve(int client);

    QString m_lockPath;
    QStringList m_names;
    QString m_listening;
    int m_server = -1;
    int m_lock = -1;
};

} // namespace velmora
