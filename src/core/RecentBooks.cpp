/*
 * Keeps reading places and the recent list in the settings file, comparing books by bookKey() so
 * that different paths to one file count as one book. The current book's place is LastBook with
 * LastID; saving another book's place first moves that pair to the front of Places. Both lists are
 * cleaned of missing books when they are rewritten.
 */
#include "RecentBooks.h"

#include "Session.h"
#include "Settings.h"

#include <QFileInfo>
#include <QSettings>

namespace velmora
{

namespace
{
const QString kGroup = QStringLiteral("Session");
const QString kLastBook = QStringLiteral("LastBook");
const QString kPlaces = QStringLiteral("Places");
const QString kRecent = QStringLiteral("RecentBooks");
// Places of books read before the last one; beyond these the oldest are forgotten.
constexpr int kPlacesKept = 20;

// The key as stored in group Session, matched without regard to case as every key of the file
// is; the name as the program writes it when there is none.
QString storedKey(QSettings& file, const QString& key)
{
    // A file holding "lastbook" under "[session]" yields "session/lastbook", so a write changes
    // that entry and does not add a second one beside it.
    for (const QString& group : file.childGroups()) {
        if (group.compare(kGroup, Qt::CaseInsensitive) != 0)
            continue;
        file.beginGroup(group);
        const QStringList keys = file.childKeys();
        file.endGroup();
        for (const QString& k : keys) {
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                return group + QLatin1Char('/') + k;
        }
    }
    return kGroup + QLatin1Char('/') + key;
}

QStringList readList(QSettings& file, const QString& key)
{
    return file.value(storedKey(file, key)).toStringList();
}

void writeList(QSettings& file, const QString& key, const QStringList& list)
{
    const QString stored = storedKey(file, key);
    if (list.isEmpty())
        file.remove(stored);
    else
        file.setValue(stored, list);
}

bool isThere(const QString& book)
{
    return QFileInfo(book).isFile();
}

struct Place {
    qint64 id = 0;
    QString book;
};

std::optional<Place> parsePlace(const QString& entry)
{
    const qsizetype blank = entry.indexOf(QLatin1Char(' '));
    // Refuses an entry with no blank (-1) and one with nothing before it (0).
    if (blank <= 0)
        return std::nullopt;
    bool ok = false;
    const qint64 id = entry.left(blank).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Split at the first blank alone, so a path may hold blanks: "12 /books/My Book" gives 12 and
    // "/books/My Book".
    return Place{id, entry.mid(blank + 1)};
}

bool written(QSettings& file)
{
    // setValue() only changes memory; status() can tell of a failed write once sync() has tried
    // it.
    file.sync();
    return file.status() == QSettings::NoError;
}
} // namespace

QString bookKey(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist.
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

std::optional<qint64> loadBookPlace(const SettingsStore& store, const QString& book,
                                    bool takeUnnamed)
{
    const QString key = bookKey(book);
    QSettings file(store.fileName(), QSettings::IniFormat);
    const QString last = file.value(storedKey(file, kLastBook)).toString();
    // With LastBook stored, LastID counts only for that book; without it, takeUnnamed decides.
    // Otherwise the place is looked for in Places.
    if (last.isEmpty() ? takeUnnamed : bookKey(last) == key)
        return loadLastId(store);
    for (const QString& entry : readList(file, kPlaces)) {
        const std::optional<Place> place = parsePlace(entry);
        if (place && bookKey(place->book) == key)
            return place->id;
    }
    return std::nullopt;
}

bool saveBookPlace(const SettingsStore& store, const QString& book, qint64 id)
{
    const QString key = bookKey(book);
    {
        QSettings file(store.fileName(), QSettings::IniFormat);
        const QString last = file.value(storedKey(file, kLastBook)).toString();
        QStringList places;
        // The book read before hands over its place before LastBook and LastID are overwritten.
        // With A at 40 as the last book and "7 B" in Places, saving C at 3 leaves "40 A", "7 B" in
        // Places, and C with 3 as the last.
        if (!last.isEmpty() && bookKey(last) != key) {
            if (const std::optional<qint64> lastId = loadLastId(store))
                places << QString::number(*lastId) + QLatin1Char(' ') + last;
        }
        for (const QString& entry : readList(file, kPlaces)) {
            const std::optional<Place> place = parsePlace(entry);
            // Left out are books that are gone, this book, whose place becomes LastID, and the
            // last book, whose older place would repeat the entry added above.
            if (place && isThere(place->book) && bookKey(place->book) != key &&
                (last.isEmpty() || bookKey(place->book) != bookKey(last)))
                places << entry;
        }
        writeList(file, kPlaces, places.mid(0, kPlacesKept));
        file.setValue(storedKey(file, kLastBook), key);
        // On a failure LastID is left alone, as saveLastId() is not reached.
        if (!written(file))
            return false;
    }
    return saveLastId(store, id);
}

QStringList loadRecentBooks(const SettingsStore& store)
{
    QSettings file(store.fileName(), QSettings::IniFormat);
    QStringList books;
    QStringList keys;
    for (const QString& book : readList(file, kRecent)) {
        // Of several paths to one file the first, and so the newest, is kept.
        if (book.isEmpty() || !isThere(book) || keys.contains(bookKey(book)))
            continue;
        keys << bookKey(book);
        books << book;
        // Counted after the filter, so missing books do not use up the limit.
        if (books.size() == kRecentBooks)
            break;
    }
    return books;
}

bool addRecentBook(const SettingsStore& store, const QString& book)
{
    const QString key = bookKey(book);
    QStringList books = loadRecentBooks(store);
    // Taken out before it is put in front, so a book opened again moves up and is not listed
    // twice.
    books.removeIf([&](const QString& b) { return bookKey(b) == key; });
    books.prepend(key);
    QSettings file(store.fileName(), QSettings::IniFormat);
    writeList(file, kRecent, books.mid(0, kRecentBooks));
    return written(file);
}

} // namespace velmora
