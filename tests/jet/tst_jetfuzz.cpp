// Damaged Jet books: whatever a file holds, reading it ends with its rows or a reason, never a
// crash or a hang, and the file is never changed.
#include "ChildProcess.h"
#include "JetReader.h"
#include "LegacyBook.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <random>

using namespace velmora;
using namespace velmora::test;

namespace
{

constexpr qsizetype kPage = 4096; // both fixtures are Access 2000 and later files

QString fixtureDir()
{
    const QStringList tries = {qEnvironmentVariable("VELMORA_SOURCE_DIR") +
                                   QStringLiteral("/../shared/fixtures/jet"),
                               QStringLiteral("/work/shared/fixtures/jet")};
    for (const QString& dir : tries)
        if (QFile::exists(dir + QStringLiteral("/velmor-V2000.mdb")))
            return QDir(dir).absolutePath();
    return {};
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray checksum(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Reads the file with the Jet reader in a child process: "rows <n>" or "error <reason>".
ChildOutcome readInChild(const QString& path)
{
    return runInChild([&] {
        const JetBook book = readJetBook(path);
        return book.error.isEmpty() ? "rows " + QByteArray::number(qsizetype(book.rows.size()))
                                    : "error " + book.error.toUtf8();
    });
}

// One damaged copy of a good file, and what was done to it.
struct Mutation {
    QByteArray bytes;
    QString what;
};

// The pages most worth damaging: the table definitions and the data pages.
QList<qsizetype> interestingPages(const QByteArray& good)
{
    QList<qsizetype> pages;
    for (qsizetype p = 1; p < good.size() / kPage; ++p)
        if (good[p * kPage] == '\x01' || good[p * kPage] == '\x02')
            pages << p;
    return pages;
}

Mutation mutate(const QByteArray& good, const QList<qsizetype>& pages, std::mt19937& random)
{
    auto below = [&](qsizetype n) { return qsizetype(random() % quint64(n)); };
    // Mostly inside a page that matters; now and then anywhere, the header included.
    auto anyOffset = [&] {
        if (below(4) == 0)
            return below(good.size());
        return pages[below(pages.size())] * kPage + below(kPage);
    };
    const qsizetype pageCount = good.size() / kPage;
    Mutation m{good, {}};
    switch (below(6)) {
    case 0: {
        const int flips = 1 + int(below(8));
        for (int i = 0; i < flips; ++i) {
            const qsizetype at = anyOffset();
            const int bit = int(below(8));
            m.bytes[at] = char(m.bytes[at] ^ (1 << bit));
            m.what += QStringLiteral("bit %1 of byte %2 flipped; ").arg(bit).arg(at);
        }
        break;
    }
    case 1: {
        const int writes = 1 + int(below(4));
        static const char kValues[] = {'\x00', '\x01', '\x7f', '\x80', '\xff', '\x08', '\x02'};
        for (int i = 0; i < writes; ++i) {
            const qsizetype at = anyOffset();
            const char value = below(2) ? kValues[below(sizeof kValues)] : char(random());
            m.bytes[at] = value;
            m.what += QStringLiteral("byte %1 set to 0x%2; ")
                          .arg(at)
                          .arg(quint8(value), 2, 16, QChar('0'));
        }
        break;
    }
    case 2: {
        // A run of bytes, as a torn write leaves behind.
        const qsizetype at = anyOffset();
        const qsizetype length = std::min<qsizetype>(1 + below(64), m.bytes.size() - at);
        const char value = char(random());
        for (qsizetype i = 0; i < length; ++i)
            m.bytes[at + i] = value;
        m.what = QStringLiteral("%1 bytes from %2 set to 0x%3")
                     .arg(length)
                     .arg(at)
                     .arg(quint8(value), 2, 16, QChar('0'));
        break;
    }
    case 3: {
        const qsizetype at = below(4) == 0 ? below(pageCount) * kPage : below(good.size());
        m.bytes.truncate(at);
        m.what = QStringLiteral("cut after %1 bytes").arg(at);
        break;
    }
    case 4: {
        const qsizetype page = below(3) ? pages[below(pages.size())] : below(pageCount);
        m.bytes.replace(page * kPage, kPage, QByteArray(kPage, '\0'));
        m.what = QStringLiteral("page %1 zeroed").arg(page);
        break;
    }
    default: {
        const qsizetype from = pages[below(pages.size())];
        const qsizetype to = below(2) ? pages[below(pages.size())] : below(pageCount);
        m.bytes.replace(to * kPage, kPage, good.mid(from * kPage, kPage));
        m.what = QStringLiteral("page %1 copied over page %2").arg(from).arg(to);
        break;
    }
    }
    return m;
}

} // namespace

class tst_jetfuzz : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reducedCases_data();
    void reducedCases();
    void mutatedFiles_data();
    void mutatedFiles();

private:
    QString m_dir;
};

void tst_jetfuzz::initTestCase()
{
    m_dir = fixtureDir();
    if (m_dir.isEmpty())
        QSKIP("The Jet fixtures (shared/fixtures/jet beside the repository) are not here.");
}

void tst_jetfuzz::reducedCases_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    // tblMain's definition then says it has 2053 columns, and libmdb reads none of them.
    QTest::newRow("column count past the columns") << 98350 << 0x08;
    // The table of tables names a usage map that is not there; libmdb follows a null map.
    QTest::newRow("usage map of the table of tables missing") << 8247 << 0xd9;
}

// Single bytes changed in velmor-V2000.mdb that once crashed the program at every start. The
// program converts such a book at start, and the import tool on request: both refuse it with the
// reason, as for any damaged file, and leave it as it was.
void tst_jetfuzz::reducedCases()
{
    QFETCH(int, offset);
    QFETCH(int, value);
    QByteArray bytes = readAll(m_dir + QStringLiteral("/velmor-V2000.mdb"));
    QVERIFY(bytes.size() > offset);
    bytes[offset] = char(value);
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("velmor.mdb"));
    QVERIFY(writeFile(book, bytes));

    const ChildOutcome read = readInChild(book);
    QVERIFY2(read.returned(), qPrintable(read.describe()));
    QVERIFY2(read.output.startsWith("error ") && read.output.contains("damaged"),
             read.output.constData());

    const ChildOutcome converted =
        runInChild([&] { return convertLegacyBook(book).error.toUtf8(); });
    QVERIFY2(converted.returned(), qPrintable(converted.describe()));
    QVERIFY2(converted.output.contains("could not be converted") &&
                 converted.output.contains("damaged") &&
                 converted.output.contains("left as it was"),
             converted.output.constData());

    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    tool.start(
        QStringLiteral(VELMORA_IMPORT_TOOL),
        {QStringLiteral("--from-jet"), book, QStringLiteral("-o"), QStringLiteral("new.mdb")});
    QVERIFY(tool.waitForFinished(20000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(tool.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("cannot convert")) &&
                 said.contains(QStringLiteral("damaged")),
             qPrintable(said));

    QCOMPARE(checksum(readAll(book)), checksum(bytes));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"velmor.mdb"});
}

void tst_jetfuzz::mutatedFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("seed");
    QTest::newRow("Access 2000") << QStringLiteral("velmor-V2000.mdb") << 2000;
    QTest::newRow("Access 2003") << QStringLiteral("velmor-V2003.mdb") << 2003;
}

void tst_jetfuzz::mutatedFiles()
{
    QFETCH(QString, file);
    QFETCH(int, seed);
    const QString source = m_dir + QLatin1Char('/') + file;
    const QByteArray good = readAll(source);
    QVERIFY(good.size() > 16 * kPage);
    const QByteArray fixtureSum = checksum(good);
    const QList<qsizetype> pages = interestingPages(good);
    QVERIFY(!pages.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmor.mdb"));

    // Seeded, so that a failure names a case that comes back on every run. The cases run in a
    // child process, which reports each as it starts and ends; one that crashes or hangs is
    // recorded and the rest go on in a new child.
    const int cases = qEnvironmentVariableIntValue("VELMORA_FUZZ_CASES") > 0
                          ? qEnvironmentVariableIntValue("VELMORA_FUZZ_CASES")
                          : 200;
    auto runFrom = [&](int first) {
        return runInChild(
            [&](const Say& say) {
                std::mt19937 random{quint32(seed)};
                for (int n = 0; n < cases; ++n) {
                    const Mutation m = mutate(good, pages, random);
                    if (n < first)
                        continue;
                    say("start " + QByteArray::number(n) + ' ' + m.what.toUtf8() + '\n');
                    if (!writeFile(path, m.bytes))
                        return QByteArray("cannot write ") + path.toUtf8();
                    const JetBook book = readJetBook(path);
                    QByteArray result = book.error.isEmpty() ? QByteArray("rows") : "refused";
                    if (!book.error.isEmpty() && book.error.trimmed().isEmpty())
                        result = "refused without a reason";
                    if (checksum(readAll(path)) != checksum(m.bytes))
                        result = "changed the file";
                    say("end " + QByteArray::number(n) + ' ' + result + '\n');
                }
                return QByteArray("done");
            },
            10000);
    };
    QStringList failures;
    int refused = 0, read = 0;
    for (int first = 0; first < cases;) {
        const ChildOutcome outcome = runFrom(first);
        QByteArray started;
        int last = first - 1;
        for (const QByteArray& line : outcome.said.split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() < 3)
                continue;
            if (words[0] == "start") {
                started = line.mid(6);
                continue;
            }
            last = words[1].toInt();
            const QByteArray result = line.mid(words[0].size() + words[1].size() + 2);
            if (result == "rows")
                ++read;
            else if (result == "refused")
                ++refused;
            else
                failures << QStringLiteral("case %1: %2")
                                .arg(QString::fromUtf8(started), QString::fromUtf8(result));
        }
        if (outcome.returned() && outcome.output == "done")
            break;
        if (outcome.returned()) {
            failures << QString::fromUtf8(outcome.output);
            break;
        }
        failures
            << QStringLiteral("case %1: %2").arg(QString::fromUtf8(started), outcome.describe());
        first = last + 2; // past the case that did not end
    }
    qInfo("%d damaged files read, %d refused", read, refused);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QVERIFY2(refused > 0, "no damaged file was refused: the mutations no longer reach the reader");
    QCOMPARE(checksum(readAll(source)), fixtureSum);
}

QTEST_GUILESS_MAIN(tst_jetfuzz)
#include "tst_jetfuzz.moc"
