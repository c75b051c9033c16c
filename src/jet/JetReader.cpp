#include "JetReader.h"
#include "MdbLibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstdio>
#include <iconv.h>

namespace velmora
{

namespace
{
// The context of the texts of this file for their translators.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(velmora::JetReader)
};

constexpr char kMainTable[] = "tblMain";
constexpr std::array<const char*, 5> kColumns = {"ID", "page", "body", "note", "roman"};
enum { ColId, ColPage, ColBody, ColNote, ColRoman };
constexpr int kOffsetMask = 0x1fff;
// iconv_open's own value for a converter it could not make.
const iconv_t kNoConverter = iconv_t(-1); // NOLINT(performance-no-int-to-ptr)

// libmdb, once readJetBook has loaded it.
const MdbLibrary& lib()
{
    return *mdbLibrary(nullptr);
}

JetType typeOf(int mdbType)
{
    switch (mdbType) {
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return JetType::Integer;
    case MDB_TEXT:
    case MDB_MEMO:
        return JetType::Text;
    default:
        return JetType::Other;
    }
}

struct Handle {
    MdbHandle* mdb = nullptr;
    MdbTableDef* table = nullptr;
    ~Handle()
    {
        if (table)
            lib().freeTabledef(table);
        if (mdb)
            lib().close(mdb);
    }
};

// libmdb decodes Jet 4 text as UCS-2, which turns characters outside the Basic Multilingual
// Plane into '?', and takes its charsets from MDBICONV and MDB_JET3_CHARSET. Its converters
// are replaced by ours, the same whatever the environment says.
bool useOwnDecoding(MdbHandle* mdb)
{
    lib().iconvClose(mdb);
    mdb->iconv_in = mdb->iconv_out = kNoConverter;
    if (IS_JET3(mdb)) {
        const QByteArray page = mdb->f->code_page
                                    ? "CP" + QByteArray::number(int(mdb->f->code_page))
                                    : QByteArray("CP1252");
        mdb->iconv_in = iconv_open("UTF-8", page.constData());
        mdb->iconv_out = iconv_open(page.constData(), "UTF-8");
        if (mdb->iconv_in == kNoConverter || mdb->iconv_out == kNoConverter) {
            lib().iconvClose(mdb);
            mdb->iconv_in = iconv_open("UTF-8", "CP1252");
            mdb->iconv_out = iconv_open("CP1252", "UTF-8");
        }
    } else {
        mdb->iconv_in = iconv_open("UTF-8", "UTF-16LE");
        mdb->iconv_out = iconv_open("UTF-16LE", "UTF-8");
    }
    return mdb->iconv_in != kNoConverter && mdb->iconv_out != kNoConverter;
}

// The fields of the row that mdb_fetch_row has just read, with their null flags, indexed by
// column. A bound value is "" for Null and for the empty text alike.
bool currentFields(MdbTableDef* table, std::vector<MdbField>* byColumn)
{
    MdbHandle* mdb = table->entry->mdb;
    int start = 0;
    size_t length = 0;
    if (table->cur_row == 0 || lib().findRow(mdb, int(table->cur_row) - 1, &start, &length) != 0)
        return false;
    std::vector<MdbField> fields(table->num_cols);
    if (lib().crackRow(table, start & kOffsetMask, length, fields.data()) < 0)
        return false;
    byColumn->assign(table->num_cols, MdbField{});
    for (const MdbField& field : fields) {
        if (field.colnum < 0 || field.colnum >= int(table->num_cols))
            return false;
        (*byColumn)[size_t(field.colnum)] = field;
    }
    return true;
}

// The stored length of a memo, after following its pages; -1 when a page is missing or the
// pieces do not add up to the length the memo records. libmdb yields a shorter text or none
// at all in those cases, without a word.
qint64 memoStoredLength(MdbHandle* mdb, const MdbField& field, qint64 pageCount)
{
    if (field.siz == 0)
        return 0;
    if (field.siz < MDB_MEMO_OVERHEAD)
        return -1;
    const quint32 header = quint32(lib().getInt32(mdb->pg_buf, field.start));
    const qint64 expected = header & 0x3fffffff;
    if (header & 0x80000000)
        return field.siz - MDB_MEMO_OVERHEAD == expected ? expected : -1;
    qint64 pgRow = quint32(lib().getInt32(mdb->pg_buf, field.start + 4));
    const bool singlePage = header & 0x40000000;
    qint64 total = 0;
    for (qint64 pieces = 0; pieces <= pageCount; ++pieces) {
        if ((pgRow >> 8) == 0 || (pgRow >> 8) >= pageCount)
            return -1;
        void* buffer = nullptr;
        int offset = 0;
        size_t length = 0;
        if (lib().findPgRow(mdb, int(pgRow), &buffer, &offset, &length) != 0)
            return -1;
        if (singlePage)
            return qint64(length) == expected ? expected : -1;
        if (length < 4)
            return -1;
        total += qint64(length) - 4;
        pgRow = quint32(lib().getInt32(buffer, offset));
        if (pgRow == 0)
            return total == expected ? expected : -1;
    }
    return -1;
}

// libmdb follows a table's usage map unchecked: a map shorter than its own header is read past
// its end, and a map page beyond the file ends the whole process.
bool usageMapSound(const MdbTableDef* table, qint64 pageCount)
{
    const unsigned char* map = table->usage_map;
    if (!map || table->map_sz < 5)
        return false;
    if (map[0] == 0)
        return true; // a bitmap of the pages after a start page, read within its length
    if (map[0] != 1)
        return false;
    for (size_t at = 1; at + 4 <= table->map_sz; at += 4) {
        const quint32 page = quint32(map[at]) | quint32(map[at + 1]) << 8 |
                             quint32(map[at + 2]) << 16 | quint32(map[at + 3]) << 24;
        if (page >= pageCount)
            return false;
    }
    return true;
}

// The table of tables, read as mdb_read_catalog is about to read it, to see whether it may.
bool catalogSound(MdbHandle* mdb, qint64 pageCount)
{
    MdbCatalogEntry objects{};
    objects.mdb = mdb;
    objects.object_type = MDB_TABLE;
    objects.table_pg = 2;
    std::snprintf(objects.object_name, sizeof objects.object_name, "%s", "MSysObjects");
    MdbTableDef* table = lib().readTable(&objects);
    const bool sound = table && usageMapSound(table, pageCount);
    if (table)
        lib().freeTabledef(table);
    return sound;
}

QString fieldName(int column)
{
    return QString::fromLatin1(kColumns[size_t(column)]);
}

} // namespace

bool hasJetHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(20);
    return head.size() == 20 && head.mid(4, 15) == "Standard Jet DB";
}

QString checkJetCatalog(const JetCatalog& catalog)
{
    if (!catalog.hasMainTable)
        return Texts::tr("it has no table %1").arg(QLatin1String(kMainTable));
    for (size_t i = 0; i < kColumns.size(); ++i) {
        const QString name = QString::fromLatin1(kColumns[i]);
        const auto found = std::find_if(
            catalog.columns.begin(), catalog.columns.end(), [&](const JetColumn& column) {
                return column.name.compare(name, Qt::CaseInsensitive) == 0;
            });
        if (found == catalog.columns.end())
            return Texts::tr("its table %1 has no column %2").arg(QLatin1String(kMainTable), name);
        const JetType wanted = i <= ColPage ? JetType::Integer : JetType::Text;
        if (found->type != wanted)
            return Texts::tr("the column %1 of its table %2 does not hold %3")
                .arg(name, QLatin1String(kMainTable),
                     wanted == JetType::Integer ? Texts::tr("whole numbers") : Texts::tr("text"));
    }
    return {};
}

namespace
{
// An open Jet file and its table tblMain, with what each step of the reading learns of it.
struct JetFile {
    Handle h;
    qint64 pageCount = 0;
    std::array<int, kColumns.size()> columnOf{};     // the table's column of each of kColumns
    std::array<int, kColumns.size()> typeOfColumn{}; // and its libmdb type
    qint64 liveRows = 0;
    qint64 bindSize = 4096;
};

QString openJetFile(const QString& path, JetFile& file)
{
    if (!hasJetHeader(path))
        return Texts::tr("it is not an Access (Jet) database");
    const qint64 fileSize = QFileInfo(path).size();
    file.h.mdb = lib().open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!file.h.mdb)
        return Texts::tr("it cannot be opened as an Access (Jet) database");
    const qint64 pageSize = file.h.mdb->fmt->pg_size;
    if (pageSize <= 0 || fileSize % pageSize != 0 || fileSize < 2 * pageSize)
        return Texts::tr("the file is incomplete (it does not end on a page)");
    file.pageCount = fileSize / pageSize;
    if (!useOwnDecoding(file.h.mdb))
        return Texts::tr("no converter from its text encoding is available");
    return {};
}

// Reads the definition of tblMain, when the file has one, checking what libmdb would follow
// blindly.
QString readMainTable(JetFile& file, JetCatalog& shape)
{
    MdbHandle* mdb = file.h.mdb;
    GPtrArray* catalog =
        catalogSound(mdb, file.pageCount) ? lib().readCatalog(mdb, MDB_TABLE) : nullptr;
    if (!catalog)
        return Texts::tr("its list of tables cannot be read; the file is incomplete "
                         "or damaged");
    MdbCatalogEntry* entry = nullptr;
    for (guint i = 0; i < catalog->len; ++i) {
        auto* candidate = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (candidate->object_type == MDB_TABLE &&
            QString::fromUtf8(candidate->object_name)
                    .compare(QLatin1String(kMainTable), Qt::CaseInsensitive) == 0)
            entry = candidate;
    }
    if (!entry)
        return {};
    file.h.table = lib().readTable(entry);
    if (!file.h.table)
        return Texts::tr("its table %1 cannot be read").arg(kMainTable);
    if (!usageMapSound(file.h.table, file.pageCount))
        return Texts::tr("the list of pages of its table %1 is damaged").arg(kMainTable);
    // A damaged definition leaves the columns unread, or fewer than the count it states.
    const GPtrArray* columns = lib().readColumns(file.h.table);
    if (!columns || columns != file.h.table->columns || file.h.table->num_cols == 0 ||
        file.h.table->num_cols > columns->len)
        return Texts::tr("the definition of its table %1 is damaged").arg(kMainTable);
    shape.hasMainTable = true;
    return {};
}

// Finds the book's columns among the table's, then checks the table can give a book.
QString findColumns(JetFile& file, JetCatalog& shape)
{
    MdbTableDef* table = file.h.table;
    for (guint i = 0; table && i < table->num_cols; ++i) {
        const auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        if (!column)
            return Texts::tr("the definition of its table %1 is damaged").arg(kMainTable);
        const QString name = QString::fromUtf8(column->name);
        shape.columns.push_back({name, typeOf(column->col_type)});
        for (size_t c = 0; c < kColumns.size(); ++c)
            if (name.compare(QLatin1String(kColumns[c]), Qt::CaseInsensitive) == 0) {
                file.columnOf[c] = int(i);
                file.typeOfColumn[c] = column->col_type;
            }
    }
    return checkJetCatalog(shape);
}

// A data page the table's map names but the file lacks would end the scan early.
QString checkDataPages(const JetFile& file)
{
    const MdbTableDef* table = file.h.table;
    for (int page = 0; (page = lib().mapFindNext(file.h.mdb, table->usage_map, table->map_sz,
                                                 guint32(page))) > 0;) {
        if (page >= file.pageCount)
            return Texts::tr("the file is incomplete (page %1 of %2 is missing)")
                .arg(page)
                .arg(kMainTable);
    }
    return {};
}

// First pass, nothing bound: checks every memo is whole and finds the longest text, so that
// the bind size can hold every value.
QString measureRows(JetFile& file)
{
    MdbTableDef* table = file.h.table;
    std::vector<MdbField> fields;
    lib().rewindTable(table);
    while (lib().fetchRow(table)) {
        ++file.liveRows;
        if (!currentFields(table, &fields))
            return Texts::tr("row %1 of %2 cannot be read").arg(file.liveRows).arg(kMainTable);
        for (int c = ColBody; c <= ColRoman; ++c) {
            const MdbField& field = fields[size_t(file.columnOf[size_t(c)])];
            if (field.is_null)
                continue;
            qint64 stored = field.siz;
            if (file.typeOfColumn[size_t(c)] == MDB_MEMO)
                stored = memoStoredLength(file.h.mdb, field, file.pageCount);
            if (stored < 0)
                return Texts::tr("the %1 of row %2 is incomplete in the file")
                    .arg(fieldName(c))
                    .arg(file.liveRows);
            // A stored byte or pair of bytes never takes more than three bytes of UTF-8.
            file.bindSize = std::max(file.bindSize, 3 * stored + 16);
        }
    }
    if (file.liveRows != qint64(table->num_rows))
        return Texts::tr("the file is incomplete: %1 holds %2 rows, but only %3 can "
                         "be read")
            .arg(kMainTable)
            .arg(table->num_rows)
            .arg(file.liveRows);
    return {};
}

// The row's ID and page from their bound texts, or the name of the one that is missing.
QString takeNumbers(const std::optional<QString>& id, const std::optional<QString>& page,
                    BookRow& row)
{
    bool idOk = false, pageOk = false;
    if (id)
        row.id = id->toLongLong(&idOk);
    if (page)
        row.page = page->toLongLong(&pageOk);
    if (!idOk)
        return QStringLiteral("ID");
    return pageOk ? QString() : QStringLiteral("page");
}

// Second pass: every row through buffers bound to the book's columns.
QString readRows(JetFile& file, std::vector<BookRow>& rows)
{
    MdbTableDef* table = file.h.table;
    const qint64 bindSize = file.bindSize;
    // Set only now: the catalog reads into buffers of the default size, and a larger bind
    // size while they are bound writes past them.
    lib().setBindSize(file.h.mdb, size_t(bindSize));
    std::array<std::vector<char>, kColumns.size()> buffers;
    std::array<int, kColumns.size()> lengths{};
    for (size_t c = 0; c < kColumns.size(); ++c) {
        buffers[c].assign(size_t(bindSize), '\0');
        lib().bindColumn(table, file.columnOf[c] + 1, buffers[c].data(), &lengths[c]);
    }
    std::vector<MdbField> fields;
    auto text = [&](int c) -> std::optional<QString> {
        if (fields[size_t(file.columnOf[size_t(c)])].is_null)
            return std::nullopt;
        return QString::fromUtf8(buffers[size_t(c)].data(), lengths[size_t(c)]);
    };
    lib().rewindTable(table);
    qint64 ordinal = 0;
    while (lib().fetchRow(table)) {
        ++ordinal;
        if (!currentFields(table, &fields))
            return Texts::tr("row %1 of %2 cannot be read").arg(ordinal).arg(kMainTable);
        for (size_t c = 0; c < kColumns.size(); ++c)
            if (lengths[c] < 0 || lengths[c] >= bindSize - 1)
                return Texts::tr("the %1 of row %2 is too long to be read whole")
                    .arg(fieldName(int(c)))
                    .arg(ordinal);
        BookRow row;
        if (const QString missing = takeNumbers(text(ColId), text(ColPage), row);
            !missing.isEmpty())
            return Texts::tr("row %1 of %2 has no %3").arg(ordinal).arg(kMainTable).arg(missing);
        // The book's body column cannot hold Null; an absent body is an empty one.
        row.body = text(ColBody).value_or(QString(QLatin1String("")));
        row.note = text(ColNote);
        row.roman = text(ColRoman);
        rows.push_back(std::move(row));
    }
    if (ordinal != file.liveRows)
        return Texts::tr("the rows of %1 changed while they were read").arg(kMainTable);
    return {};
}

// Puts the rows in ID order, which must name each row once.
QString sortById(std::vector<BookRow>& rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const BookRow& a, const BookRow& b) { return a.id < b.id; });
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i].id == rows[i - 1].id)
            return Texts::tr("two rows of %1 have the ID %2").arg(kMainTable).arg(rows[i].id);
    return {};
}
} // namespace

JetBook readJetBook(const QString& path)
{
    JetBook book;
    JetFile file;
    JetCatalog shape;
    QString problem;
    if (!mdbLibrary(&problem)) {
        book.error = problem;
        return book;
    }
    problem = openJetFile(path, file);
    if (problem.isEmpty())
        problem = readMainTable(file, shape);
    if (problem.isEmpty())
        problem = findColumns(file, shape);
    // From here on the table is there: checkJetCatalog refuses a file without one.
    if (problem.isEmpty())
        problem = checkDataPages(file);
    if (problem.isEmpty())
        problem = measureRows(file);
    if (problem.isEmpty())
        problem = readRows(file, book.rows);
    if (problem.isEmpty())
        problem = sortById(book.rows);
    if (!problem.isEmpty()) {
        book.rows.clear();
        book.error = problem;
    }
    return book;
}

} // namespace velmora
