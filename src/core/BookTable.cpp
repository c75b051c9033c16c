#include "BookTable.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <algorithm>
#include <cstring>
#include <emmintrin.h>
#include <map>

namespace velmora
{

namespace
{
// Appends the case-folded UTF-8 of text; plain ASCII (nearly every book) skips Qt's folding.
void appendFolded(std::string& out, const QString& text)
{
    const ushort* p = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] >= 0x80) {
            out += text.toCaseFolded().toStdString();
            return;
        }
    }
    const size_t at = out.size();
    out.resize(at + size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        const char c = char(p[i]);
        out[at + size_t(i)] = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    }
}
} // namespace

std::string foldForMatch(const QString& text)
{
    std::string folded;
    appendFolded(folded, text);
    return folded;
}

LikePattern::LikePattern(const QString& pattern)
{
    const QStringList pieces = pattern.split(QLatin1Char('*'));
    m_hasWildcard = pieces.size() > 1;
    m_anchorStart = !pattern.startsWith(QLatin1Char('*'));
    m_anchorEnd = !pattern.endsWith(QLatin1Char('*'));
    for (const QString& piece : pieces) {
        if (piece.isEmpty())
            continue;
        m_segments.push_back(foldForMatch(piece));
        if (m_segments.back().size() > m_probe.size())
            m_probe = m_segments.back();
    }
}

bool LikePattern::matches(std::string_view text) const
{
    if (!m_hasWildcard)
        return text == (m_segments.empty() ? std::string_view() : m_segments.front());
    const size_t n = m_segments.size();
    size_t i = 0, pos = 0;
    if (m_anchorStart && n > 0) {
        if (!text.starts_with(m_segments.front()))
            return false;
        pos = m_segments.front().size();
        i = 1;
    }
    const size_t unanchored = m_anchorEnd && i < n ? n - 1 : n;
    for (; i < unanchored; ++i) {
        const size_t hit = text.find(m_segments[i], pos);
        if (hit == std::string_view::npos)
            return false;
        pos = hit + m_segments[i].size();
    }
    if (i < n) // the anchored last piece
        return text.size() >= pos + m_segments.back().size() && text.ends_with(m_segments.back());
    return true;
}

namespace
{
int busyTimeoutMs = 1000;

QString busyTimeoutOption()
{
    return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
}

std::map<QString, std::weak_ptr<BookTable>>& openTables()
{
    static std::map<QString, std::weak_ptr<BookTable>> tables;
    return tables;
}

const char* const kColumns[] = {"ID", "page", "body", "note", "roman"};
} // namespace

QString BookTable::validate(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The book file %1 cannot be opened: %2.")
            .arg(path, file.errorString());
    const QByteArray head = file.read(100);
    if (head.size() >= 19 && head.mid(4, 15) == "Standard Jet DB")
        return QStringLiteral("The book file %1 is an Access (Jet) database, which this program "
                              "reads only after converting it.")
            .arg(path);
    if (!head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return QStringLiteral("The book file %1 is not a book database (it is not an SQLite "
                              "file, or it is damaged).")
            .arg(path);
    file.close();

    const QString connection = QUuid::createUuid().toString();
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;") + busyTimeoutOption());
        if (!db.open()) {
            problem = QStringLiteral("The book file %1 cannot be opened: %2.")
                          .arg(path, db.lastError().text());
        } else {
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("PRAGMA table_info(tblMain)"))) {
                problem = QStringLiteral("The book file %1 cannot be read: %2.")
                              .arg(path, query.lastError().text());
            } else {
                QStringList present;
                while (query.next())
                    present << query.value(1).toString();
                if (present.isEmpty()) {
                    problem = QStringLiteral("The book file %1 has no table tblMain.").arg(path);
                } else {
                    QStringList missing;
                    for (const char* column : kColumns) {
                        if (!present.contains(QLatin1String(column), Qt::CaseInsensitive))
                            missing << QLatin1String(column);
                    }
                    if (!missing.isEmpty())
                        problem = QStringLiteral("The table tblMain of the book file %1 lacks "
                                                 "the column(s): %2.")
                                      .arg(path, missing.join(QStringLiteral(", ")));
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return problem;
}

std::shared_ptr<BookTable> BookTable::open(const QString& path, QString* error)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    auto& tables = openTables();
    if (auto it = tables.find(key); it != tables.end()) {
        if (auto table = it->second.lock())
            return table;
    }

    std::shared_ptr<BookTable> table(new BookTable());
    table->m_path = path;
    table->m_connection = QUuid::createUuid().toString();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), table->m_connection);
    db.setDatabaseName(path);
    db.setConnectOptions(busyTimeoutOption());
    auto fail = [&](const QString& why) -> std::shared_ptr<BookTable> {
        if (error)
            *error = QStringLiteral("The book file %1 cannot be read: %2.").arg(path, why);
        return nullptr;
    };
    if (!db.open())
        return fail(db.lastError().text());
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // A damaged file can still yield its rows; a note written into it may be lost, or damage it
    // further. The check takes about 10 ms on a 5 MB book, so it runs before the first page.
    if (!query.exec(QStringLiteral("PRAGMA quick_check(5)"))) {
        table->m_damage = query.lastError().text();
    } else {
        QStringList problems;
        while (query.next())
            problems << query.value(0).toString();
        if (problems != QStringList{QStringLiteral("ok")})
            table->m_damage = problems.isEmpty() ? QStringLiteral("the check gave no answer")
                                                 : problems.join(QStringLiteral("; "));
    }
    query.finish();
    // Notes are written by the row's own identity: ID need not be a key, and may repeat. A
    // table without rowids has ID as its key, and then ID names the row.
    bool byRowid = query.exec(QStringLiteral(
        "SELECT ID, page, body, note, roman, rowid FROM tblMain ORDER BY ID, rowid"));
    if (!byRowid &&
        !query.exec(QStringLiteral("SELECT ID, page, body, note, roman FROM tblMain ORDER BY ID")))
        return fail(query.lastError().text());
    table->m_byRowid = byRowid;
    while (query.next()) {
        BookRow row;
        row.id = query.value(0).toLongLong();
        row.page = query.value(1).toLongLong();
        row.body = query.value(2).toString();
        if (!query.isNull(3))
            row.note = query.value(3).toString();
        if (!query.isNull(4))
            row.roman = query.value(4).toString();
        table->m_rows.push_back(std::move(row));
        table->m_rowids.push_back(byRowid ? query.value(5).toLongLong() : 0);
    }
    if (query.lastError().isValid())
        return fail(query.lastError().text());

    table->m_start.reserve(table->m_rows.size() + 1);
    size_t length = 0;
    for (const BookRow& row : table->m_rows)
        length += size_t(row.body.size()) + 1;
    table->m_folded.reserve(length + length / 8);
    for (const BookRow& row : table->m_rows) {
        table->m_start.push_back(table->m_folded.size());
        appendFolded(table->m_folded, row.body);
        table->m_folded.push_back('\0');
    }
    table->m_start.push_back(table->m_folded.size());
    tables[key] = table;
    return table;
}

void BookTable::setBusyTimeout(int milliseconds)
{
    busyTimeoutMs = std::max(0, milliseconds);
}

BookTable::~BookTable()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    auto& tables = openTables();
    for (auto it = tables.begin(); it != tables.end();) {
        if (it->second.expired())
            it = tables.erase(it);
        else
            ++it;
    }
}

int BookTable::indexOfId(qint64 id) const
{
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), id,
                               [](const BookRow& row, qint64 value) { return row.id < value; });
    return it != m_rows.end() && it->id == id ? int(it - m_rows.begin()) : -1;
}

std::string_view BookTable::foldedBody(int index) const
{
    const size_t begin = m_start[size_t(index)];
    return std::string_view(m_folded).substr(begin, m_start[size_t(index) + 1] - begin - 1);
}

bool BookTable::writeNote(int index, const std::optional<QString>& note, QString* error)
{
    if (!m_damage.isEmpty()) {
        if (error)
            *error = QStringLiteral("the book file is damaged, so nothing is written into it");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    // The ID is checked too, so that a row another program put in its place is not written.
    query.prepare(m_byRowid
                      ? QStringLiteral("UPDATE tblMain SET note = ? WHERE rowid = ? AND ID = ?")
                      : QStringLiteral("UPDATE tblMain SET note = ? WHERE ID = ?"));
    query.addBindValue(note ? QVariant(*note) : QVariant(QMetaType(QMetaType::QString)));
    if (m_byRowid)
        query.addBindValue(m_rowids[size_t(index)]);
    query.addBindValue(m_rows[size_t(index)].id);
    if (!query.exec()) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    if (query.numRowsAffected() != 1) {
        if (error)
            *error = QStringLiteral("the paragraph is no longer in the book file");
        return false;
    }
    m_rows[size_t(index)].note = note;
    return true;
}

int BookTable::rowOfOffset(size_t offset) const
{
    return int(std::upper_bound(m_start.begin(), m_start.end(), offset) - m_start.begin()) - 1;
}

namespace
{
// memmem, faster for the needles a reader types: 16 places at a time are tested for the
// needle's first and last byte, and only those places are compared in full.
const char* findBytes(const char* hay, size_t n, std::string_view needle)
{
    const size_t k = needle.size();
    if (k == 0)
        return hay;
    if (k > n)
        return nullptr;
    if (k == 1)
        return static_cast<const char*>(memchr(hay, needle[0], n));
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i last = _mm_set1_epi8(needle.back());
    size_t i = 0;
    for (; i + k - 1 + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + k - 1));
        unsigned mask = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask) {
            const int bit = __builtin_ctz(mask);
            if (memcmp(hay + i + size_t(bit) + 1, needle.data() + 1, k - 2) == 0)
                return hay + i + size_t(bit);
            mask &= mask - 1;
        }
    }
    return static_cast<const char*>(memmem(hay + i, n - i, needle.data(), k));
}
} // namespace

int BookTable::nextContaining(std::string_view probe, int from) const
{
    if (from >= size())
        return size();
    if (probe.empty())
        return from;
    const char* base = m_folded.data();
    const size_t begin = m_start[size_t(from)];
    const char* hit = findBytes(base + begin, m_folded.size() - begin, probe);
    return hit ? rowOfOffset(size_t(hit - base)) : size();
}

int BookTable::previousContaining(std::string_view probe, int before) const
{
    if (before <= 0)
        return -1;
    if (probe.empty())
        return before - 1;
    // Scan forward in blocks from the end, so that a common word costs one block, a rare one
    // one pass over the text.
    constexpr size_t kBlock = 1 << 16;
    const char* base = m_folded.data();
    size_t high = m_start[size_t(before)];
    while (high > 0) {
        const size_t low = high > kBlock ? high - kBlock : 0;
        const char* last = nullptr;
        const char* from = base + low;
        while (true) {
            const size_t left = size_t(base + high - from);
            const char* hit = findBytes(from, left, probe);
            if (!hit)
                break;
            last = hit;
            from = last + 1;
        }
        if (last)
            return rowOfOffset(size_t(last - base));
        if (low == 0)
            break;
        high = low + probe.size() - 1;
    }
    return -1;
}

std::vector<int> BookTable::select(const RecordSource& source) const
{
    std::vector<int> rows;
    if (source.isTable()) {
        rows.resize(m_rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = int(i);
        return rows;
    }
    // OR of AND groups: AND binds tighter. Each group scans the text once for its longest
    // fixed piece and checks its other terms only on the rows that hold it.
    std::vector<std::vector<RowMatcher>> groups;
    for (const QueryTerm& term : source.terms()) {
        if (groups.empty() || term.join == QueryTerm::Join::Or)
            groups.emplace_back();
        groups.back().emplace_back(*this, Criterion::like(Column::Body, term.pattern));
    }
    std::vector<char> result(m_rows.size(), 0);
    for (std::vector<RowMatcher>& group : groups) {
        std::stable_sort(group.begin(), group.end(), [](const RowMatcher& a, const RowMatcher& b) {
            return a.probeLength() > b.probeLength();
        });
        const RowMatcher& scanner = group.front();
        for (int r = scanner.nextCandidate(0); r < size(); r = scanner.nextCandidate(r + 1)) {
            if (result[size_t(r)])
                continue;
            bool all = true;
            for (const RowMatcher& m : group)
                all = all && m.matches(r);
            if (all)
                result[size_t(r)] = 1;
        }
    }
    for (size_t i = 0; i < result.size(); ++i) {
        if (result[i])
            rows.push_back(int(i));
    }
    return rows;
}

RowMatcher::RowMatcher(const BookTable& table, const Criterion& criterion)
    : m_table(&table), m_criterion(criterion)
{
    if (criterion.kind() == Criterion::Kind::Like)
        m_pattern.emplace(criterion.text());
}

bool RowMatcher::matches(int index) const
{
    const BookRow& row = m_table->row(index);
    switch (m_criterion.column()) {
    case Column::ID:
        return m_pattern ? m_pattern->matches(QString::number(row.id).toStdString())
                         : double(row.id) == m_criterion.number();
    case Column::Page:
        return m_pattern ? m_pattern->matches(QString::number(row.page).toStdString())
                         : double(row.page) == m_criterion.number();
    case Column::Body:
        return m_pattern ? m_pattern->matches(m_table->foldedBody(index))
                         : row.body.compare(m_criterion.text(), Qt::CaseInsensitive) == 0;
    case Column::Note:
        if (!row.note)
            return false;
        return m_pattern ? m_pattern->matches(foldForMatch(*row.note))
                         : row.note->compare(m_criterion.text(), Qt::CaseInsensitive) == 0;
    case Column::Roman:
        if (!row.roman)
            return false;
        return m_pattern ? m_pattern->matches(foldForMatch(*row.roman))
                         : row.roman->compare(m_criterion.text(), Qt::CaseInsensitive) == 0;
    }
    return false;
}

size_t RowMatcher::probeLength() const
{
    return m_pattern ? m_pattern->probe().size() : 0;
}

int RowMatcher::nextCandidate(int from) const
{
    if (m_pattern && m_criterion.column() == Column::Body)
        return m_table->nextContaining(m_pattern->probe(), from);
    return std::min(from, m_table->size());
}

int RowMatcher::previousCandidate(int before) const
{
    if (m_pattern && m_criterion.column() == Column::Body)
        return m_table->previousContaining(m_pattern->probe(), before);
    return std::max(before - 1, -1);
}

} // namespace velmora
