#include "Backups.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace velmora
{

// Which backups are kept as they grow old, and which are trusted first.

QList<bool> backupsKept(const QList<QDateTime>& made, const QDateTime& now)
{
    const qsizetype n = made.size();
    auto trusted = [&](qsizetype i) { return made[i] <= now; };
    auto when = [&](qsizetype i) { return trusted(i) ? made[i] : now; };
    // Newest first: real ones before future ones, then by time, then later in the list first.
    QList<qsizetype> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (trusted(a) != trusted(b))
            return trusted(a);
        if (when(a) != when(b))
            return when(a) > when(b);
        return a > b;
    });
    QList<bool> kept(n, false);
    for (qsizetype i = 0; i < std::min<qsizetype>(n, 10); ++i)
        kept[order[i]] = true;

    // Oldest first for the periods; a future one counts as made now, after a real one of now.
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (when(a) != when(b))
            return when(a) < when(b);
        if (trusted(a) != trusted(b))
            return trusted(a);
        return a < b;
    });
    const QDate today = now.date();
    const int thisMonth = today.year() * 12 + today.month() - 1;
    std::set<qint64> daysSeen;
    std::set<int> monthsSeen;
    for (auto it = order.cbegin(); it != order.cend(); ++it) {
        const QDate date = when(*it).date();
        const qint64 daysAgo = date.daysTo(today);
        if (daysAgo >= 0 && daysAgo < 14 && daysSeen.insert(daysAgo).second)
            kept[*it] = true;
        const int monthsAgo = thisMonth - (date.year() * 12 + date.month() - 1);
        if (monthsAgo >= 0 && monthsAgo < 12 && monthsSeen.insert(monthsAgo).second)
            kept[*it] = true;
    }
    return kept;
}

QList<BackupFile> trustedNewestFirst(QList<BackupFile> backups, const QDateTime& now)
{
    std::sort(backups.begin(), backups.end(), [&](const BackupFile& a, const BackupFile& b) {
        if ((a.made <= now) != (b.made <= now))
            return a.made <= now;
        return a.made != b.made ? a.made > b.made : a.sequence > b.sequence;
    });
    return backups;
}

QStringList backupsToRemove(const QList<BackupFile>& backups, const QDateTime& now,
                            const QStringList& keep)
{
    // Oldest first, so that of equal times the later in the list is the newer.
    QList<BackupFile> sorted = backups;
    std::sort(sorted.begin(), sorted.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.made != b.made ? a.made < b.made : a.sequence < b.sequence;
    });
    QList<QDateTime> times;
    for (const BackupFile& backup : sorted)
        times << backup.made;
    const QList<bool> kept = backupsKept(times, now);
    QStringList remove;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        if (!kept[i] && !keep.contains(sorted[i].path))
            remove << sorted[i].path;
    }
    return remove;
}

} // namespace velmora
