/*
 * Tests the way from an old Jet book to the SQLite-free question of what a reader finally sees:
 * the rows read from it, its conversion at start-up, the refusal of damaged files and the
 * command-line import. The expected rows come from cases.json, loaded once by initTestCase, and
 * compareRows holds both the Jet reader's rows and those of the converted book against them. Tests
 * that change files work on copies in temporary folders, and checksums and folder listings show
 * what was kept, added or left alone.
 */
#include "BookTable.h"
#include "JetReader.h"
#include "LegacyBook.h"
#include "WritableBook.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using namespace velmora;

namespace
{

// Gives the first folder that holds cases.json, or an empty string, on which initTestCase skips
// the whole run.
QString fixtureDir()
{
    const QStringList tries = {qEnvironmentVariable("VELMORA_SOURCE_DIR") +
                                   QStringLiteral("/../shared/fixtures/jet"),
                               QStringLiteral("/work/shared/fixtures/jet")};
    for (const QString& dir : tries)
        if (QFile::exists(dir + QStringLiteral("/cases.json")))
            return QDir(dir).absolutePath();
    return {};
}

// A file that cannot be opened reads as no bytes, so callers that depend on the content check that
// it is not empty or compare it with known bytes.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray checksum(const QString& path)
{
    return QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256);
}

// True only if the whole array was taken. The file is closed on return, so the code under test
// finds all the bytes on disk.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// JSON null becomes no value, while "" stays a text of length zero; compareRows tells the two
// apart. A key that is absent is undefined rather than null and gives an empty text.
std::optional<QString> optionalText(const QJsonValue& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

struct Expected {
    std::vector<BookRow> rows;
    QList<qint64> deleted;
};

Expected loadCases(const QString& dir)
{
    const QJsonObject root =
        QJsonDocument::fromJson(readAll(dir + QStringLiteral("/cases.json"))).object();
    Expected expected;
    for (const QJsonValue& value : root.value(QStringLiteral("rows")).toArray()) {
        const QJsonObject row = value.toObject();
        BookRow book;
        // Ids and pages are strings in the JSON. A bare JSON number would give an empty text here,
        // and then 0.
        book.id = row.value(QStringLiteral("ID")).toString().toLongLong();
        book.page = row.value(QStringLiteral("page")).toString().toLongLong();
        book.body = row.value(QStringLiteral("body")).toString();
        book.note = optionalText(row.value(QStringLiteral("note")));
        book.roman = optionalText(row.value(QStringLiteral("roman")));
        expected.rows.push_back(book);
    }
    for (const QJsonValue& value : root.value(QStringLiteral("deleted_ids")).toArray())
        expected.deleted << value.toString().toLongLong();
    // compareRows pairs rows by position, so the expected ones must stand in order of id, whatever
    // their order in the JSON.
    std::sort(expected.rows.begin(), expected.rows.end(),
              [](const BookRow& a, const BookRow& b) { return a.id < b.id; });
    return expected;
}

// Cuts a text to 40 characters to keep failure messages short. Null is shown without quotes, so it
// cannot be mistaken for the empty text, shown as "".
QString describe(const std::optional<QString>& text)
{
    return text ? QStringLiteral("\"%1\"").arg(text->left(40)) : QStringLiteral("Null");
}

// Every field, Null apart from the empty text; a mismatch names the row and the field.
template <typename Get> void compareRows(int count, Get row, const Expected& expected)
{
    // The counts are compared first: on a mismatch the macro returns from this helper, so the
    // index below stays inside expected.rows.
    QCOMPARE(count, int(expected.rows.size()));
    for (int i = 0; i < count; ++i) {
        // The callback may return a row by value or by reference; binding to a const reference
        // keeps a temporary alive until the end of the pass.
        const BookRow& got = row(i);
        const BookRow& want = expected.rows[size_t(i)];
        const QByteArray where = QByteArray::number(want.id);
        QVERIFY2(got.id == want.id, where);
        QVERIFY2(got.page == want.page, where);
        // A body can be long, so the message gives the two lengths instead of the texts.
        QVERIFY2(got.body == want.body, where + " body: " + QByteArray::number(got.body.size()) +
                                            " of " + QByteArray::number(want.body.size()) +
                                            " characters");
        QVERIFY2(got.note == want.note, where + " note: " + describe(got.note).toUtf8() + " for " +
                                            describe(want.note).toUtf8());
        QVERIFY2(got.roman == want.roman, where + " roman: " + describe(got.roman).toUtf8() +
                                              " for " + describe(want.roman).toUtf8());
        QVERIFY2(!expected.deleted.contains(got.id), where + " was deleted");
    }
}

// The book file as the program opens it, row by row as compareRows does.
void compareBook(const QString& book, const Expected& expected)
{
    // The checks here and in compareRows return only from the helper they stand in. A caller with
    // more steps to do must ask currentTestFailed() before going on.
    QString error;
    const std::shared_ptr<BookTable> table = BookTable::open(book, &error);
    QVERIFY2(table, qPrintable(error));
    compareRows(
        table->size(), [&](int i) { return table->row(i); }, expected);
}

QStringList entries(const QString& dir)
{
    // Hidden and system entries are listed too, so a temporary file left behind by a conversion
    // shows up. Sorting by name lets callers compare with a fixed list.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Replaces the first UTF-16 occurrence of `name`, to make a Jet file lack a table or column.
QByteArray renamed(QByteArray bytes, const QString& name, const QString& other)
{
    // Two bytes for each UTF-16 unit, in the machine's byte order: "roman" is searched for as 10
    // bytes.
    const auto encode = [](const QString& s) {
        return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    };
    const qsizetype at = bytes.indexOf(encode(name));
    // The name must occur exactly once. If it is absent or found again, the result is empty, and
    // badFilesAreLeftAlone fails on empty bytes instead of testing a file with the wrong change.
    if (at < 0 || bytes.indexOf(encode(name), at + 1) >= 0)
        return {};
    // The new name must be as long as the old, or all that follows would shift and the pages would
    // no longer line up. "tblMain" and "tblMaix" both take 14 bytes.
    bytes.replace(at, name.size() * 2, encode(other));
    return bytes;
}

} // namespace

class TestJetBook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsEveryField_data();
    void readsEveryField();
    void startUpConvertsInPlace_data();
    void startUpConvertsInPlace();
    void earlierOldFileIsKept();
    void interruptedConversionIsResumed();
    void readOnlyBookIsConvertedInTheUsersCopy();
    void badFilesAreLeftAlone_data();
    void badFilesAreLeftAlone();
    void catalogCheck_data();
    void catalogCheck();
    void importTool();

private:
    QString fixture(const QString& name) const { return m_dir + QLatin1Char('/') + name; }
    QString m_dir;
    // Filled in initTestCase and only read after that, so the tests do not depend on each other's
    // order.
    Expected m_expected;
};

void TestJetBook::initTestCase()
{
    m_dir = fixtureDir();
    if (m_dir.isEmpty())
        QSKIP("The Jet fixtures (shared/fixtures/jet beside the repository) are not here.");
    m_expected = loadCases(m_dir);
    // With no expected rows, an empty book would pass every comparison.
    QVERIFY(!m_expected.rows.empty());
    // libmdb's own decoding follows these; ours must not, so every test runs with them set.
    qputenv("MDBICONV", "ISO-8859-1");
    qputenv("MDB_JET3_CHARSET", "KOI8-R");
}

void TestJetBook::readsEveryField_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("Access 2000") << QStringLiteral("velmor-V2000.mdb");
    QTest::newRow("Access 2003") << QStringLiteral("velmor-V2003.mdb");
}

void TestJetBook::readsEveryField()
{
    QFETCH(QString, file);
    const QString path = fixture(file);
    QVERIFY(hasJetHeader(path));
    const QByteArray before = checksum(path);
    const JetBook book = readJetBook(path);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    // The lambda names its return type to hand out a reference; without it, each row would be
    // copied.
    compareRows(
        int(book.rows.size()), [&](int i) -> const BookRow& { return book.rows[size_t(i)]; },
        m_expected);
    // Reading must not write to the old file, not even to its header.
    QCOMPARE(checksum(path), before);
}

void TestJetBook::startUpConvertsInPlace_data()
{
    // The rows go into the table of the test being prepared, so this one runs over the same two
    // files.
    readsEveryField_data();
}

void TestJetBook::startUpConvertsInPlace()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString book = dir.filePath(QStringLiteral("velmor.mdb"));
    QVERIFY(QFile::copy(fixture(file), book));
    const QByteArray before = checksum(book);

    // The new book takes over the old path, and the old file stays beside it under another name,
    // byte for byte.
    const PreparedBook prepared = convertLegacyBook(book);
    QVERIFY2(prepared.error.isEmpty(), qPrintable(prepared.error));
    QCOMPARE(prepared.path, book);
    const QString aside = dir.filePath(QStringLiteral("velmor.jet.mdb"));
    QVERIFY2(prepared.notice.contains(QDir::toNativeSeparators(aside)),
             qPrintable(prepared.notice));
    QCOMPARE(checksum(aside), before);
    // The exact listing also shows that no working file of the conversion was left.
    QCOMPARE(entries(dir.path()), QStringList({"velmor.jet.mdb", "velmor.mdb"}));

    QCOMPARE(BookTable::validate(book), QString());
    compareBook(book, m_expected);
    // A failed comparison has returned only from compareBook; without this the test would go on to
    // the second start.
    if (QTest::currentTestFailed())
        return;

    // Started again, the converted book is opened as it is.
    const QByteArray converted = checksum(book);
    const PreparedBook again = convertLegacyBook(book);
    QCOMPARE(again.path, book);
    QVERIFY(again.notice.isEmpty());
    QVERIFY(again.error.isEmpty());
    QCOMPARE(checksum(book), converted);
    QCOMPARE(entries(dir.path()), QStringList({"velmor.jet.mdb", "velmor.mdb"}));
}

void TestJetBook::earlierOldFileIsKept()
{
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("velmor.mdb"));
    const QString earlier = dir.filePath(QStringLiteral("velmor.jet.mdb"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("velmor-V2000.mdb")), book));
    // The name for the old file is already taken by a different file, which must be neither
    // overwritten nor used. The old book goes to the next free name, velmor.jet-2.mdb.
    QVERIFY(writeFile(earlier, "an earlier old book"));
    const QByteArray before = checksum(book);

    const PreparedBook prepared = convertLegacyBook(book);
    QVERIFY2(prepared.error.isEmpty(), qPrintable(prepared.error));
    const QString aside = dir.filePath(QStringLiteral("velmor.jet-2.mdb"));
    QVERIFY2(prepared.notice.contains(QDir::toNativeSeparators(aside)),
             qPrintable(prepared.notice));
    QCOMPARE(readAll(earlier), QByteArray("an earlier old book"));
    QCOMPARE(checksum(aside), before);
}

// An old book on a CD or in a system folder: copied to the user's data folder, converted there.
void TestJetBook::readOnlyBookIsConvertedInTheUsersCopy()
{
    QTemporaryDir shipped, user;
    const QString book = shipped.filePath(QStringLiteral("velmor.mdb"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("velmor-V2003.mdb")), book));
    const QByteArray before = checksum(book);
    // The immutable flag keeps even root from creating files in the folder, which permission bits
    // would not. Setting it needs privileges and a file system that supports it, hence the skip.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), shipped.path()}) != 0)
        QSKIP("cannot make a folder unwritable here (chattr +i refused)");
    // Points the user's data folder at the temporary one, so the copy does not land in the real
    // home.
    qputenv("XDG_DATA_HOME", QFile::encodeName(user.path()));
    const FoundBook found = prepareFoundBook(book);
    qunsetenv("XDG_DATA_HOME");
    // The flag is taken off before any check can return early, or the temporary folder could not
    // be deleted.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), shipped.path()});

    QVERIFY2(found.error.isEmpty(), qPrintable(found.error));
    const QString copy = user.filePath(QStringLiteral("velmor/velmor.mdb"));
    QCOMPARE(found.path, copy);
    QCOMPARE(found.notices.size(), 2); // copied, then converted
    QCOMPARE(checksum(book), before);
    QCOMPARE(entries(shipped.path()), QStringList({"velmor.mdb"}));
    QCOMPARE(BookTable::validate(copy), QString());
    compareBook(copy, m_expected);
}

void TestJetBook::interruptedConversionIsResumed()
{
    // Stopped after the old file got its second name, before the new book was moved in.
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("velmor.mdb"));
    const QString aside = dir.filePath(QStringLiteral("velmor.jet.mdb"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("velmor-V2003.mdb")), book));
    // A hard link gives the one file both names, which is the state such a stop leaves behind.
    QVERIFY(::link(QFile::encodeName(book).constData(), QFile::encodeName(aside).constData()) == 0);
    const QByteArray before = checksum(book);

    const PreparedBook prepared = convertLegacyBook(book);
    QVERIFY2(prepared.error.isEmpty(), qPrintable(prepared.error));
    QVERIFY2(prepared.notice.contains(QDir::toNativeSeparators(aside)),
             qPrintable(prepared.notice));
    QCOMPARE(checksum(aside), before);
    // The second name is recognised as this same book, so no velmor.jet-2.mdb appears, unlike in
    // earlierOldFileIsKept.
    QCOMPARE(entries(dir.path()), QStringList({"velmor.jet.mdb", "velmor.mdb"}));
}

void TestJetBook::badFilesAreLeftAlone_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QByteArray good = readAll(fixture(QStringLiteral("velmor-V2003.mdb")));
    // The cuts below count in pages of 4096 bytes, and the file must be long enough for them to
    // fall in different places.
    QVERIFY(good.size() > 16 * 4096);
    // In a file of whole pages, half the size lies 0 or 2048 bytes into a page, so 100 more ends
    // the cut at 100 or 2148, never on a page boundary.
    QTest::newRow("cut inside a page")
        << good.left(good.size() / 2 + 100) << QStringLiteral("does not end on a page");
    QTest::newRow("cut before the catalog")
        << good.left(2 * 4096) << QStringLiteral("list of tables cannot be read");
    // The mask rounds half the size down to a whole page, so the length check passes and the
    // missing pages are what is reported. With 17 pages, 69632 / 2 = 34816 becomes 32768, or 8
    // pages.
    QTest::newRow("cut before the table's pages")
        << good.left(good.size() / 2 & ~qsizetype(4095)) << QStringLiteral("cannot be read");
    // Seven whole pages go from the end, so the length is still right and the loss shows only when
    // row 4's body is read.
    QTest::newRow("cut inside a long memo")
        << good.left(good.size() - 7 * 4096) << QStringLiteral("body of row 4 is incomplete");
    // The length is given because the literal starts with a zero byte, at which the array would
    // otherwise end: 4 bytes, 15 letters and spaces, and a closing zero make 20.
    QTest::newRow("text behind a Jet header")
        << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) +
               QByteArray("a text\n").repeated(40)
        << QStringLiteral("cannot be opened as an Access");
    QTest::newRow("no tblMain") << renamed(good, QStringLiteral("tblMain"),
                                           QStringLiteral("tblMaix"))
                                << QStringLiteral("has no table tblMain");
    QTest::newRow("no roman column")
        << renamed(good, QStringLiteral("roman"), QStringLiteral("romax"))
        << QStringLiteral("has no column roman");
}

void TestJetBook::badFilesAreLeftAlone()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // Stops here if the fixture could not be read or renamed() did not find its name exactly once.
    QVERIFY(!bytes.isEmpty());
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("velmor.mdb"));
    QVERIFY(writeFile(book, bytes));

    const PreparedBook prepared = convertLegacyBook(book);
    // With no path and no notice, the caller has only the error to act on.
    QVERIFY(prepared.path.isEmpty());
    QVERIFY(prepared.notice.isEmpty());
    QVERIFY2(prepared.error.contains(reason), qPrintable(prepared.error));
    QVERIFY2(prepared.error.contains(QStringLiteral("left as it was")), qPrintable(prepared.error));
    // The refusal must leave the bytes unchanged and add no file beside them.
    QCOMPARE(readAll(book), bytes);
    QCOMPARE(entries(dir.path()), QStringList({"velmor.mdb"}));
}

void TestJetBook::catalogCheck_data()
{
    QTest::addColumn<bool>("hasTable");
    QTest::addColumn<QStringList>("columns"); // name:type, type i(nteger), t(ext), o(ther)
    QTest::addColumn<QString>("reason");
    const QStringList all = {"ID:i", "page:i", "body:t", "note:t", "roman:t"};
    QTest::newRow("complete") << true << all << QString();
    // Column names match without regard to case, and a column the program does not know is no
    // obstacle.
    QTest::newRow("names in another case, extra column")
        << true << QStringList({"id:i", "PAGE:i", "Body:t", "NOTE:t", "Roman:t", "x:o"})
        << QString();
    QTest::newRow("no table") << false << QStringList() << QStringLiteral("no table tblMain");
    // The first four entries are kept, which drops "roman:t".
    QTest::newRow("a column missing") << true << all.mid(0, 4) << QStringLiteral("no column roman");
    QTest::newRow("page as text") << true
                                  << QStringList({"ID:i", "page:t", "body:t", "note:t", "roman:t"})
                                  << QStringLiteral("page of its table tblMain does not hold");
    QTest::newRow("note as a picture")
        << true << QStringList({"ID:i", "page:i", "body:t", "note:o", "roman:t"})
        << QStringLiteral("note of its table tblMain does not hold text");
}

void TestJetBook::catalogCheck()
{
    QFETCH(bool, hasTable);
    QFETCH(QStringList, columns);
    QFETCH(QString, reason);
    // The catalog is built by hand, so the check is tested apart from the reading of a file.
    JetCatalog catalog;
    catalog.hasMainTable = hasTable;
    for (const QString& column : columns) {
        const QStringList parts = column.split(QLatin1Char(':'));
        const JetType type = parts[1] == QLatin1String("i")   ? JetType::Integer
                             : parts[1] == QLatin1String("t") ? JetType::Text
                                                              : JetType::Other;
        catalog.columns.push_back({parts[0], type});
    }
    const QString problem = checkJetCatalog(catalog);
    // An empty result means the catalog will do. It needs its own comparison, as any text contains
    // the empty string and the check below would pass on a real problem.
    if (reason.isEmpty())
        QCOMPARE(problem, QString());
    else
        QVERIFY2(problem.contains(reason), qPrintable(problem));
}

void TestJetBook::importTool()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("old.mdb"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("velmor-V2003.mdb")), source));
    const QByteArray before = checksum(source);
    // Runs the tool in the temporary folder, so relative names resolve there. A crash, or a run
    // not finished in 60 seconds, gives -1 and cannot pass for exit code 0.
    auto run = [&](const QStringList& arguments) {
        QProcess tool;
        tool.setWorkingDirectory(dir.path());
        tool.start(QStringLiteral(VELMORA_IMPORT_TOOL), arguments);
        if (!tool.waitForFinished(60000))
            return -1;
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    };

    // Default output: velmor.mdb in the current folder.
    QCOMPARE(run({"--from-jet", source}), 0);
    const QString book = dir.filePath(QStringLiteral("velmor.mdb"));
    compareBook(book, m_expected);
    if (QTest::currentTestFailed())
        return;
    const QByteArray converted = checksum(book);
    QVERIFY(run({"--from-jet", source}) != 0); // it exists and may hold notes
    QCOMPARE(checksum(book), converted);
    // With --force the existing output is no longer a reason to refuse.
    QCOMPARE(run({"--from-jet", source, "--force"}), 0);
    // The source is never its own output, whatever the spelling.
    QVERIFY(run({"--from-jet", source, "-o", "./old.mdb", "--force"}) != 0);
    // By now velmor.mdb is the converted book, and other.mdb does not exist, so only the kind of
    // the source can be the reason to refuse.
    QVERIFY(run({"--from-jet", "velmor.mdb", "-o", "other.mdb"}) != 0); // not a Jet file
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("other.mdb"))));
    // One checksum at the end covers all five runs, the refused ones included.
    QCOMPARE(checksum(source), before);
}

// These tests open no window, so they run without a GUI application or a display.
QTEST_GUILESS_MAIN(TestJetBook)
#include "tst_jetbook.moc"
