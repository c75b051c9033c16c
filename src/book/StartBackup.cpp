#include "StartBackup.h"

#include "AfterFirstPaint.h"
#include "Backups.h"
#include "Services.h"
#include "Startup.h"

#include <QTimer>

namespace velmora
{

StartBackup::StartBackup(BackupPlace& place, const QString& book, const QString& folder,
                         Clock* clock, QWidget* window)
{
    place = startBackupPlace(book, folder, clock);
    m_folder = place.backupFolder();
    m_place = std::make_unique<BackupPlace>(place);
    if (!window) {
        QTimer::singleShot(0, this, [this] { start(); });
        return;
    }
    // Its reading of the whole book would compete with the first page's; a window that is not
    // painted soon (shown minimised) does not hold the backup back for long.
    afterFirstPaint(window, this, [this] { start(); });
    constexpr int kLatestStartMs = 3000;
    QTimer::singleShot(kLatestStartMs, this, [this] { start(); });
}

StartBackup::~StartBackup()
{
    if (m_worker.joinable())
        m_worker.join();
}

void StartBackup::start()
{
    if (m_worker.joinable() || isDone())
        return;
    m_worker = std::thread([this] {
        QString error;
        QString made;
        const bool ok = runStartBackup(*m_place, &error, &made);
        m_done.store(true, std::memory_order_release);
        // Queued to this object: dropped if it is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, ok, error, made] {
                m_made = made;
                if (!ok)
                    tellStartBackupFailed(m_folder, error);
                Q_EMIT finished(ok);
            },
            Qt::QueuedConnection);
    });
}

} // namespace velmora
