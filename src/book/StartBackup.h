#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

class QWidget;

namespace velmora
{

class Clock;
struct BackupPlace;

// The backup at start (backUpAtStart) on a thread of its own, begun once the window has taken
// its first events (or, given the window, once it has been painted first), so that the first
// page shows at once and the note box takes notes meanwhile. The backup reads the book through a
// connection of its own, as one snapshot: a note written meanwhile lands in the book and in the
// next backup. A failure is told on the window's thread. Destroying it waits for a backup under
// way.
class StartBackup : public QObject
{
    Q_OBJECT
public:
    StartBackup(BackupPlace& place, const QString& book, const QString& folder, Clock* clock,
                QWidget* window = nullptr);
    ~StartBackup() override;
    StartBackup(const StartBackup&) = delete;
    StartBackup& operator=(const StartBackup&) = delete;

    // Begins the backup now rather than after the first events.
    void start();
    bool isDone() const { return m_done.load(std::memory_order_acquire); }
    // The backup written, empty when none was needed or it failed.
    QString made() const { return m_made; }

Q_SIGNALS:
    // On the window's thread, after a failure was told.
    void finished(bool ok);

private:
    QString m_folder;
    QString m_made;
    std::thread m_worker;
    std::atomic<bool> m_done{false};
    std::unique_ptr<BackupPlace> m_place; // a copy for the worker
};

} // namespace velmora
