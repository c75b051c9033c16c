/*
 * Holds a book's highlights in memory, sorted by paragraph and start, as a copy of an SQLite table
 * in the book file. A change is worked out on that copy: layOver cuts what a new piece covers, and
 * the outcome becomes row keys to delete and rows to insert, which write() carries out in one
 * transaction. The copy is then read afresh from the file, which gives the new rows their keys,
 * and the listeners are told. Comparing and restoring against a backup disregard the keys, since a
 * highlight may sit in a different row there. The last functions put a highlight into Markdown or
 * CSV.
 */
#include "Highlights.h"

#include "Backups.h"
#include "BookTable.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace velmora
{

namespace
{
// Indexed by the enum's value, as kRgb is, so both must keep the enum's order. The names are also
// what the rows hold: rename one and the rows stored under the old name load as yellow.
const std::array<const char*, kHighlightColours> kNames = {"yellow", "green", "blue", "pink"};
// 0x00BBGGRR, as every colour of the program.
const std::array<quint32, kHighlightColours> kRgb = {0x0000FFFF, 0x0066CC33, 0x00FF9933,
                                                     0x00B469FF};

// The result is always false, so that a caller can report and leave in one statement; error may be
// null.
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// A schema or table name cannot be bound as a value, so both go into the text. hID as INTEGER
// PRIMARY KEY is SQLite's row number, which an insert that leaves it out gets by itself.
QString createTable(const QString& schema)
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1.%2 (hID INTEGER PRIMARY KEY, "
                          "ID INTEGER NOT NULL, start INTEGER NOT NULL, length INTEGER NOT NULL, "
                          "colour TEXT NOT NULL, made TEXT)")
        .arg(schema, HighlightStore::tableName());
}

bool byPlace(const Highlight& a, const Highlight& b)
{
    return a.id != b.id ? a.id < b.id : a.start < b.start;
}

// Quotes a field only where a comma, quote or line break would otherwise split it, and doubles the
// quotes inside: say "no" becomes "say ""no""".
QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}
} // namespace

QString colourName(HighlightColour colour)
{
    return QLatin1String(kNames[size_t(colour)]);
}

// Blanks around the name and its case do not matter, so " Blue " is Blue. An unknown name gives
// nothing, and the caller decides what that means.
std::optional<HighlightColour> colourFromName(const QString& name)
{
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (name.trimmed().compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0)
            return HighlightColour(i);
    }
    return std::nullopt;
}

quint32 colourRgb(HighlightColour colour)
{
    return kRgb[size_t(colour)];
}

// Ranges run up to but not including end(). With an old piece at 10 of length 20 and a new one at
// 15 of length 5, the old one becomes 10 with length 5 and 20 with length 10, around the new one.
// The IDs are not compared, so existing must hold one paragraph's pieces only.
std::vector<Highlight> layOver(const std::vector<Highlight>& existing, const Highlight& piece)
{
    std::vector<Highlight> out;
    for (const Highlight& old : existing) {
        // Pieces that merely touch do not overlap: one ending at 5 stays beside one starting at 5.
        // It keeps its key, by which add() knows its row can stay.
        if (old.end() <= piece.start || old.start >= piece.end()) {
            out.push_back(old);
            continue;
        }
        // The parts outside the new piece are pieces of their own, written anew.
        if (old.start < piece.start) {
            // The copy keeps the colour and the time made, so the remains still belong to the
            // highlight they were cut from and removeAt finds them together.
            Highlight left = old;
            left.key = 0;
            left.length = piece.start - old.start;
            out.push_back(left);
        }
        // Tested apart from the left side, because an old piece that reaches past both ends leaves
        // two remains.
        if (old.end() > piece.end()) {
            Highlight right = old;
            right.key = 0;
            right.start = piece.end();
            right.length = old.end() - piece.end();
            out.push_back(right);
        }
    }
    out.push_back(piece);
    std::sort(out.begin(), out.end(), byPlace);
    return out;
}

const QString& HighlightStore::tableName()
{
    static const QString name = QStringLiteral("tblHighlight");
    return name;
}

// Qt keeps connections by name for the whole process, so a random name lets several stores, even
// of one file, live side by side. Nothing is opened yet.
HighlightStore::HighlightStore(const QString& path)
    : m_path(path), m_connection(QUuid::createUuid().toString())
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BookTable::busyTimeout()));
}

HighlightStore::~HighlightStore()
{
    {
        // The handle must be gone before removeDatabase, which otherwise finds the connection
        // still in use; hence the block. The false keeps this from opening a connection that never
        // was.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

namespace
{
// Asked of the schema for the one name: listing every table (QSqlDatabase::tables) cost each
// first page some 0.5 ms.
bool holdsTable(const QSqlDatabase& db, const QString& name)
{
    QSqlQuery ask(db);
    ask.prepare(QStringLiteral(
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    ask.addBindValue(name);
    return ask.exec() && ask.next();
}
} // namespace

bool HighlightStore::hasTable(const QString& path)
{
    // The store only lends its connection here. db is declared after it and so goes first, before
    // the store's destructor removes the connection.
    HighlightStore store(path);
    QSqlDatabase db = QSqlDatabase::database(store.m_connection, false);
    if (!QFileInfo(path).isFile() || !db.open())
        return false;
    return holdsTable(db, tableName());
}

bool HighlightStore::load(QString* error)
{
    if (std::optional<std::vector<Highlight>> ahead = BookTable::takeAheadHighlights(m_path)) {
        m_all = std::move(*ahead); // the connection opens with the first write
        return true;
    }
    return loadFromFile(error);
}

bool HighlightStore::loadFromFile(QString* error)
{
    // Emptied before anything can fail, so after an error the store holds no highlights rather
    // than outdated ones.
    m_all.clear();
    // QSQLITE would create a missing file; a book that is not there simply has no highlights.
    if (!QFileInfo(m_path).isFile())
        return fail(
            error,
            QCoreApplication::translate("velmora::Highlights", "%1 does not exist").arg(m_path));
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen() && !db.open())
        return fail(error, db.lastError().text());
    if (!holdsTable(db, tableName()))
        return true;
    QSqlQuery read(db);
    read.setForwardOnly(true);
    if (!read.exec(QStringLiteral("SELECT hID, ID, start, length, colour, made FROM ") +
                   tableName()))
        return fail(error, read.lastError().text());
    while (read.next()) {
        Highlight h;
        h.key = read.value(0).toLongLong();
        h.id = read.value(1).toLongLong();
        h.start = read.value(2).toInt();
        h.length = read.value(3).toInt();
        // A colour another version may add reads as the first one rather than being lost.
        h.colour = colourFromName(read.value(4).toString()).value_or(HighlightColour::Yellow);
        h.made = QDateTime::fromString(read.value(5).toString(), Qt::ISODateWithMs);
        // A row without length or with a negative start marks no text; it is passed over here but
        // stays in the table.
        if (h.length > 0 && h.start >= 0)
            m_all.push_back(h);
    }
    std::sort(m_all.begin(), m_all.end(), byPlace);
    return true;
}

std::vector<Highlight> HighlightStore::ofParagraph(qint64 id) const
{
    std::vector<Highlight> out;
    for (const Highlight& h : m_all) {
        if (h.id == id)
            out.push_back(h);
    }
    return out;
}

std::optional<Highlight> HighlightStore::at(qint64 id, int offset) const
{
    // The end is exclusive: a piece at 5 of length 3 holds the offsets 5, 6 and 7, not 8.
    for (const Highlight& h : m_all) {
        if (h.id == id && offset >= h.start && offset < h.end())
            return h;
    }
    return std::nullopt;
}

// Lays each piece over its paragraph's highlights in memory, then compares before and after to
// find the rows to delete and to insert.
bool HighlightStore::add(const std::vector<Highlight>& given, QString* error)
{
    // The time made tells one highlight's pieces from another's, so each gets a time of its own.
    QDateTime latest;
    for (const Highlight& h : m_all) {
        if (!latest.isValid() || h.made > latest)
            latest = h.made;
    }
    std::vector<Highlight> pieces = given;
    for (Highlight& piece : pieces) {
        // latest stays fixed through the loop, so pieces given with one time still share one
        // afterwards, which is what joins them for removeAt. If the newest stored time is
        // 12:00:00.000, pieces made then or earlier get 12:00:00.001.
        if (latest.isValid() && (!piece.made.isValid() || piece.made <= latest))
            piece.made = latest.addMSecs(1);
    }
    std::vector<qint64> gone;
    std::vector<Highlight> added;
    for (const Highlight& piece : pieces) {
        if (piece.length <= 0)
            continue;
        // Read from m_all, which does not change during the loop: two pieces of the same paragraph
        // in one call would not see each other.
        const std::vector<Highlight> before = ofParagraph(piece.id);
        const std::vector<Highlight> after = layOver(before, piece);
        for (const Highlight& old : before) {
            // The comparison includes the key, so a piece that was cut, its key now 0, counts as
            // gone just like one covered whole.
            if (std::find(after.begin(), after.end(), old) == after.end())
                gone.push_back(old.key);
        }
        for (const Highlight& h : after) {
            // Key 0 marks what has no row yet: the new piece and the remains of cut ones. A given
            // piece must therefore come with key 0 to be inserted.
            if (h.key == 0)
                added.push_back(h);
        }
    }
    return write(gone, added, false, error);
}

// Finding no highlight at the offset is a success with nothing removed.
bool HighlightStore::removeAt(qint64 id, int offset, QString* error, int* removed)
{
    if (removed)
        *removed = 0;
    const std::optional<Highlight> hit = at(id, offset);
    if (!hit)
        return true;
    std::vector<qint64> gone;
    for (const Highlight& h : m_all) {
        // Pieces made together share their time, also across paragraphs. Without a valid time only
        // the piece that was hit goes, by its key.
        if (h.key == hit->key || (hit->made.isValid() && h.made == hit->made))
            gone.push_back(h.key);
    }
    if (removed)
        *removed = int(gone.size());
    return write(gone, {}, false, error);
}

bool HighlightStore::replaceAll(const std::vector<Highlight>& highlights, QString* error)
{
    std::vector<Highlight> added = highlights;
    for (Highlight& h : added)
        h.key = 0;
    // With clear set an empty list is still carried out, and empties the table.
    return write({}, added, true, error);
}

bool HighlightStore::write(const std::vector<qint64>& gone, const std::vector<Highlight>& added,
                           bool clear, QString* error)
{
    // Nothing to do succeeds even under a refusal, and sends no written().
    if (gone.empty() && added.empty() && !clear)
        return true;
    if (!m_refusal.isEmpty())
        return fail(error, m_refusal);
    if (!QFileInfo(m_path).isFile())
        return fail(
            error,
            QCoreApplication::translate("velmora::Highlights", "%1 does not exist").arg(m_path));
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // Still closed if load() took the highlights read ahead.
    if (!db.isOpen() && !db.open())
        return fail(error, db.lastError().text());
    if (!db.transaction())
        return fail(error, db.lastError().text());
    // SQLite undoes table creation as well, so a failed first highlight leaves no empty table
    // behind.
    auto rollBack = [&](const QString& why) {
        db.rollback();
        return fail(error, why);
    };
    {
        // The block ends the queries before the commit, so that no statement is still open on the
        // connection then.
        QSqlQuery query(db);
        // Made with the first highlight, so that a book never highlighted stays as it was.
        if (!query.exec(createTable(QStringLiteral("main"))))
            return rollBack(query.lastError().text());
        if (clear && !query.exec(QStringLiteral("DELETE FROM ") + tableName()))
            return rollBack(query.lastError().text());
        QSqlQuery remove(db);
        remove.prepare(QStringLiteral("DELETE FROM ") + tableName() +
                       QStringLiteral(" WHERE hID = ?"));
        for (qint64 key : gone) {
            remove.addBindValue(key);
            if (!remove.exec())
                return rollBack(remove.lastError().text());
        }
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO ") + tableName() +
                       QStringLiteral(" (ID, start, length, colour, made) VALUES (?, ?, ?, ?, ?)"));
        for (const Highlight& h : added) {
            insert.addBindValue(h.id);
            insert.addBindValue(h.start);
            insert.addBindValue(h.length);
            insert.addBindValue(colourName(h.colour));
            // The milliseconds must be stored: add() may set two highlights only one apart, and
            // removeAt would take them for one if they were lost.
            insert.addBindValue(h.made.toString(Qt::ISODateWithMs));
            if (!insert.exec())
                return rollBack(insert.lastError().text());
        }
    }
    if (!db.commit())
        return rollBack(db.lastError().text());
    return reload(error);
}

bool HighlightStore::reload(QString* error)
{
    const bool ok = loadFromFile(error);
    // Sent even when reading failed, since m_all has been emptied by then and what the windows
    // show no longer matches it.
    Q_EMIT m_events->written();
    return ok;
}

int countHighlights(const QString& book, QString* error)
{
    HighlightStore store(book);
    if (!store.load(error))
        return -1;
    return int(store.all().size());
}

bool highlightsDiffer(const QString& book, const QString& backup)
{
    HighlightStore mine(book);
    HighlightStore theirs(backup);
    if (!mine.load(nullptr) || !theirs.load(nullptr))
        return true;
    // Works on a copy with the keys set to 0. The order needs no care, as loading has sorted both
    // sides.
    auto unkeyed = [](std::vector<Highlight> all) {
        for (Highlight& h : all)
            h.key = 0;
        return all;
    };
    return unkeyed(mine.all()) != unkeyed(theirs.all());
}

bool marksDiffer(const QString& book, const QString& backup)
{
    // The highlights are read only if the notes are alike.
    return notesDiffer(book, backup) || highlightsDiffer(book, backup);
}

namespace
{
// Each attached database has its own sqlite_master, so the schema has to be named to ask the right
// file.
bool hasTableIn(QSqlDatabase& db, const QString& schema)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' "
                                 "AND name = ? COLLATE NOCASE")
                      .arg(schema));
    query.addBindValue(HighlightStore::tableName());
    return query.exec() && query.next() && query.value(0).toInt() > 0;
}

// The highlights of the schema's table for the paragraphs the backup holds, each paragraph's as
// one text to compare.
std::optional<std::map<qint64, QString>> highlightsIn(QSqlDatabase& db, const QString& schema,
                                                      QString* error)
{
    // A missing table gives an empty map, meaning no highlights; no value at all means the query
    // failed.
    std::map<qint64, QString> out;
    if (!hasTableIn(db, schema))
        return out;
    QSqlQuery read(db);
    read.setForwardOnly(true);
    // The fixed order makes equal sets of rows give equal texts, whatever order they were inserted
    // in. hID is left out for the same reason.
    if (!read.exec(QStringLiteral("SELECT ID, start, length, colour, made FROM %1.%2 WHERE ID IN "
                                  "(SELECT ID FROM backup.tblMain) ORDER BY ID, start, length, "
                                  "colour, made")
                       .arg(schema, HighlightStore::tableName()))) {
        fail(error, read.lastError().text());
        return std::nullopt;
    }
    while (read.next()) {
        QString& text = out[read.value(0).toLongLong()];
        for (int i = 1; i < 5; ++i)
            text += read.value(i).toString() + QLatin1Char('\t');
        text += QLatin1Char('\n');
    }
    return out;
}
} // namespace

// Starts and ends no transaction itself: after a false the caller has to roll back, as the delete
// may have run already. A store open on the book learns of the change only through reload().
bool restoreHighlightsFrom(QSqlDatabase& db, int* changed, QString* error)
{
    if (changed)
        *changed = 0;
    const auto now = highlightsIn(db, QStringLiteral("main"), error);
    const auto then = highlightsIn(db, QStringLiteral("backup"), error);
    if (!now || !then)
        return false;
    // A paragraph missing on one side has the empty text, so it differs from one with highlights.
    auto textOf = [](const std::map<qint64, QString>& side, qint64 id) {
        const auto it = side.find(id);
        return it == side.end() ? QString() : it->second;
    };
    // The IDs of both sides together, so that highlights only in the book and those only in the
    // backup are both noticed.
    std::set<qint64> ids;
    for (const auto* side : {&*now, &*then}) {
        for (const auto& entry : *side)
            ids.insert(entry.first);
    }
    int differ = 0;
    // If paragraph 7 is alike on both sides, 8 has highlights only in the book and 9 only in the
    // backup, differ ends at 2.
    for (const qint64 id : ids)
        differ += textOf(*now, id) != textOf(*then, id) ? 1 : 0;
    if (differ == 0)
        return true;
    QSqlQuery query(db);
    // The steps run in this order and stop at the first that fails. A backup without the table
    // skips the insert, so its paragraphs end up with no highlights. hID is not copied, because
    // rows that stay in the book may already use the same numbers.
    if (!query.exec(createTable(QStringLiteral("main"))) ||
        !query.exec(QStringLiteral("DELETE FROM main.%1 WHERE ID IN (SELECT ID FROM "
                                   "backup.tblMain)")
                        .arg(HighlightStore::tableName())) ||
        (hasTableIn(db, QStringLiteral("backup")) &&
         !query.exec(QStringLiteral("INSERT INTO main.%1 (ID, start, length, colour, made) "
                                    "SELECT ID, start, length, colour, made FROM backup.%1 "
                                    "WHERE ID IN (SELECT ID FROM main.tblMain)")
                         .arg(HighlightStore::tableName()))))
        return fail(error, query.lastError().text());
    if (changed)
        *changed = differ;
    return true;
}

QString highlightMarkdown(const Highlight& highlight, const QString& words)
{
    // Line breaks become single blanks, because a blank line in the words would end the quote.
    QString quoted = words.simplified();
    // Both values go in with one arg call, so a %2 within the highlighted words is left as it is.
    return QStringLiteral("> %1\n\n*Highlight, %2*\n").arg(quoted, colourName(highlight.colour));
}

QByteArray highlightCsvHeader()
{
    // The order must match the fields highlightCsvRow writes.
    return QByteArrayLiteral(
        "kind,ID,page,section,paragraph,note,start,length,colour,words,made\r\n");
}

QByteArray highlightCsvRow(const Highlight& highlight, qint64 page, const QString& section,
                           const QString& paragraph, const QString& words)
{
    // Only the section, paragraph and words are free text that may need quoting. The two commas
    // after the paragraph enclose the empty note field; without it the later values would slip one
    // column to the left.
    const QString row =
        QStringLiteral("highlight,") + QString::number(highlight.id) + QLatin1Char(',') +
        QString::number(page) + QLatin1Char(',') + csvField(section) + QLatin1Char(',') +
        csvField(paragraph) + QStringLiteral(",,") + QString::number(highlight.start) +
        QLatin1Char(',') + QString::number(highlight.length) + QLatin1Char(',') +
        colourName(highlight.colour) + QLatin1Char(',') + csvField(words) + QLatin1Char(',') +
        highlight.made.toString(Qt::ISODateWithMs) + QStringLiteral("\r\n");
    return row.toUtf8();
}

} // namespace velmora
