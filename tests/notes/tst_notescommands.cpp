/*
 * Runs the export, import and restore commands of a main window through its menu actions and
 * checks the messages, the written files and the book's database. Each test builds a fixture on
 * the four paragraphs of book() and puts the answers for dialogs and message boxes into r.fakes
 * before it triggers an action, because the command asks for them while trigger() is still
 * running. Notes are then read back over a second SQLite connection, so that a test sees what
 * reached the disk and not what the window holds in memory. Import backups go to a folder outside
 * the fixture, which is therefore emptied before every test.
 */
#include "Backups.h"
#include "BookTable.h"
#include "Controls.h"
#include "Highlights.h"
#include "MainWindowFixture.h"
#include "NotesInstall.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace velmora;
using namespace velmora::test;

namespace
{
// IDs 1, 3 and 4 carry notes and ID 2 has none, which is where the tests get their count of three.
// The notes hold a comma, quotes, a line break and a letter outside ASCII, so a CSV round trip has
// to quote and encode properly. IDs start at 1 but table positions start at 0: writeNotes and
// note() take the position, so position 2 means ID 3.
std::vector<BookRow> book()
{
    const std::optional<QString> none;
    auto text = [](const char* t) { return std::optional<QString>(QString::fromUtf8(t)); };
    return {row(1, 3, "Alice was beginning to get very tired.", text("I"), text("tired, \"very\"")),
            row(2, 3, "So she was considering.", text("I"), none),
            row(3, 4, "There was nothing so very remarkable.", text("II"),
                text("R\xc3\xa9markable\r\nline two")),
            row(4, 5, "Down, down, down.", text("II"), text("fall"))};
}

// A file that cannot be opened gives the same empty array as an empty file, so callers compare
// with expected content rather than test for emptiness.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. The QFile closes on return, so the bytes are on the file before
// a command reads it. A failed QVERIFY here leaves only this helper; the calling test runs on.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The notes of the book file as it is on disk, by ID.
QMap<qint64, QString> notesOnDisk(const QString& path)
{
    QMap<qint64, QString> notes;
    {
        // The inner block ends the life of the handle and the query before removeDatabase is
        // called. Qt warns that a connection is still in use, and its queries stop working, if
        // either is alive at that point.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "check");
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            // Paragraphs without a note are left out, so a missing key means NULL. QMap::value
            // gives an empty string for a missing key, so a test for "no note" has to use
            // contains().
            query.exec(QStringLiteral("SELECT ID, note FROM tblMain WHERE note IS NOT NULL"));
            while (query.next())
                notes[query.value(0).toLongLong()] = query.value(1).toString();
        }
    }
    QSqlDatabase::removeDatabase("check");
    return notes;
}

// Gives bare file names, so callers put backupFolder() in front. A missing folder gives an empty
// list, which is how tests see that no backup was made.
QStringList backups()
{
    return QDir(backupFolder()).entryList({QStringLiteral("velmor-*.mdb")}, QDir::Files);
}

void removeBackups()
{
    QDir(backupFolder()).removeRecursively();
}

// Another program's hold on the book file, taken at once and given up when it is let go: an
// exclusive one keeps even readers out, a reserved one only writers.
class Hold
{
public:
    // The transaction stays open after the constructor because Qt keeps the connection under its
    // name, though the local handle is gone. If the file cannot be opened or the lock is refused,
    // held() is false, so a test must check it first. The name is fixed, so only one Hold may
    // exist at a time.
    Hold(const QString& path, const QString& kind)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(path);
        m_held = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN ") + kind);
    }
    ~Hold()
    {
        // Lets the lock go before the connection is removed. release() has returned by then, so no
        // handle to the connection is left in this class.
        release();
        QSqlDatabase::removeDatabase(kName);
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    bool held() const { return m_held; }
    // Can be called more than once: the timer in CancelWhenShown releases the hold early, and the
    // destructor then finds m_held false and does nothing.
    void release()
    {
        if (!m_held)
            return;
        QSqlDatabase db = QSqlDatabase::database(kName);
        // The transaction was begun with plain SQL, but the rollback goes over the same connection
        // and so ends it. Nothing was written in it, so the book stays as it was.
        db.rollback();
        db.close();
        m_held = false;
    }

private:
    static inline const QString kName = QStringLiteral("hold");
    bool m_held = false;
};

// Clicks Cancel in the progress window once it shows, then lets the work go on.
class CancelWhenShown
{
public:
    // The test is stuck inside trigger() while the command works, so the click has to come from a
    // timer served by the events handled during that work. The hold is taken by reference and must
    // outlive this object; the timer is a member, so no callback comes after destruction.
    CancelWhenShown(QWidget* window, Hold& hold)
    {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this, window, &hold] {
            auto* progress = window->findChild<QProgressDialog*>(QStringLiteral("frmProgress"));
            // The timer keeps firing after the click, so the flag stops a second click. Before the
            // window exists or is visible, the poll just tries again 20 ms later.
            if (clicked || !progress || !progress->isVisible())
                return;
            // The text is copied before the click, since cancelling may close the window or change
            // it.
            label = progress->labelText();
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
            clicked = true;
            // Released only after the click. The other way round, the work could finish before
            // Cancel was pressed and the test would prove nothing.
            hold.release();
        });
        m_poll.start();
    }
    bool clicked = false;
    QString label;

private:
    QTimer m_poll;
};

// Builds the summary text in the order the import reports it. There is no line break at the end,
// so a test can append further lines, as the one for repeated IDs does.
QString counts(int imported, int unchanged, int keptBoth, int skipped, int refused)
{
    return QStringLiteral("Imported: %1\r\nUnchanged: %2\r\nKept both: %3\r\nSkipped: %4\r\n"
                          "Refused: %5")
        .arg(imported)
        .arg(unchanged)
        .arg(keptBoth)
        .arg(skipped)
        .arg(refused);
}
} // namespace

// Qt Test pairs a slot named with the ending _data with the slot of the same name without it, and
// runs the latter once for each row that the former adds.
class tst_NotesCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function and again before every data row. Without it, a backup from
    // one row would break the next row's check for exactly one backup or none.
    void init() { removeBackups(); }
    void exportFormat_data();
    void exportFormat();
    void exportTakesTheNoteBeingTyped();
    void exportFailureKeepsTheOldFile();
    void importRoundTrip_data();
    void importRoundTrip();
    void importCancelledChangesNothing();
    void cancelInTheProgressWindowChangesNothing_data();
    void cancelInTheProgressWindowChangesNothing();
    void foreignOrDamagedFileChangesNothing_data();
    void foreignOrDamagedFileChangesNothing();
    void importWeighsAnotherWritersNotes();
    void onlyARegularFileOfAFewMegabytesIsRead_data();
    void onlyARegularFileOfAFewMegabytesIsRead();
    void repeatedIdsAreReportedAsSuch();
    void markdownKeepsTheNotesLines();
    void exportsProposeAName();
    void highlightsRoundTrip_data();
    void highlightsRoundTrip();
    void restoreBringsBackTheHighlights();
};

void tst_NotesCommands::exportFormat_data()
{
    // Values are streamed into each row in the order of these columns and with exactly these
    // types; that is why the byte strings are wrapped in QByteArray.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter"); // 0 Markdown, 1 CSV
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("begins");
    QTest::newRow("Markdown filter, no extension")
        << "notes" << 0 << "notes.md" << QByteArray("# Notes on Velmora, 2026-03-21\n");
    QTest::newRow("CSV filter, no extension")
        << "notes" << 1 << "notes.csv" << QByteArray("ID,page");
    QTest::newRow(".csv typed wins over the Markdown filter")
        << "notes.csv" << 0 << "notes.csv" << QByteArray("ID,page");
    QTest::newRow(".MD typed wins over the CSV filter")
        << "notes.MD" << 1 << "notes.MD" << QByteArray("# Notes on Velmora, 2026-03-21\n");
    QTest::newRow("another extension: the filter's format, the name as typed")
        << "notes.txt" << 1 << "notes.txt" << QByteArray("ID,page");
}

void tst_NotesCommands::exportFormat()
{
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, begins);
    MainWindowFixture r(book(), installNotes);
    r.fakes.dialogs.saveName = r.path(typed);
    r.fakes.dialogs.saveFilter = filter;
    control<QAction>(r.w.get(), "mnuFileExportNotes")->trigger();
    QCOMPARE(r.fakes.dialogs.calls, QStringList{"save:Export All Notes"});
    QCOMPARE(r.fakes.dialogs.saveFilters, QStringList({"Markdown (*.md)", "CSV (*.csv)"}));
    const QByteArray bytes = readAll(r.path(written));
    // The CSV is expected to hold five CRLFs: one after the header, one after each of the three
    // records, and one inside the note of paragraph 3, which stays within its quotes. In Markdown
    // each note brings one "**Page".
    QVERIFY(bytes.startsWith(begins));
    // Three notes, the paragraph without one left out.
    QCOMPARE(bytes.count(begins.startsWith("#") ? "**Page" : "\r\n"),
             begins.startsWith("#") ? 3 : 1 + 3 + 1);
    // The export says what it wrote, and nothing else.
    QCOMPARE(r.fakes.messages.texts(), QStringList{"3 notes written to " + written});
    QCOMPARE(r.fakes.messages.shown.first().icon, Messages::Icon::Information);
    // When an extension was added to the name, no file may be left under the bare name, so "notes"
    // must not exist beside "notes.md".
    if (written != typed)
        QVERIFY(!QFile::exists(r.path(typed)));
}

void tst_NotesCommands::exportTakesTheNoteBeingTyped()
{
    MainWindowFixture r(book(), installNotes);
    r.dat().FindFirst(Criterion::idEquals(2));
    // The focus stays in the note box up to the export, so leaving the box cannot be what saved
    // the text. The command itself has to pick it up.
    r.w->txtNote()->setFocus();
    QTest::keyClicks(r.w->txtNote(), QStringLiteral("typed, not yet left"));
    r.fakes.dialogs.saveName = r.path("n.csv");
    r.fakes.dialogs.saveFilter = 1;
    control<QAction>(r.w.get(), "mnuFileExportNotes")->trigger();
    // The CRLF on both sides shows that this is a whole record. Only the note is quoted, because
    // it is the only field here with a comma.
    QVERIFY(readAll(r.path("n.csv"))
                .contains("\r\n2,3,I,So she was considering.,\"typed, not yet left\"\r\n"));
    // The export also stores the pending text in the book, so the file and the book agree
    // afterwards.
    QCOMPARE(notesOnDisk(r.book).value(2), QStringLiteral("typed, not yet left"));
}

void tst_NotesCommands::exportFailureKeepsTheOldFile()
{
    MainWindowFixture r(book(), installNotes);
    // A folder that is a regular file.
    write(r.path("plain"), "x");
    // Nothing can be created below a regular file, so the write fails whatever the user's rights
    // are. The message is compared only up to its first line break, because the reason after it
    // comes from the system.
    r.fakes.dialogs.saveName = r.path("plain/notes.md");
    r.fakes.dialogs.saveFilter = 0;
    control<QAction>(r.w.get(), "mnuFileExportNotes")->trigger();
    QCOMPARE(r.fakes.messages.shown.size(), 1);
    QVERIFY(r.fakes.messages.texts().first().startsWith("The notes could not be saved to " +
                                                        r.path("plain/notes.md") + ":\r\n"));
    QCOMPARE(r.fakes.messages.shown.first().icon, Messages::Icon::Exclamation);

    // Declining to replace an existing file leaves it as it was.
    r.fakes.messages.clear();
    write(r.path("old.md"), "old notes");
    r.fakes.messages.answers = {false};
    r.fakes.dialogs.saveName = r.path("old.md");
    control<QAction>(r.w.get(), "mnuFileExportNotes")->trigger();
    QCOMPARE(r.fakes.messages.texts(), QStringList{"File Exists. Overwrite it?"});
    QCOMPARE(readAll(r.path("old.md")), QByteArray("old notes"));

    // A full disk: the file size limit makes the write come up short. The old file stays.
    r.fakes.messages.clear();
    // Position 1 is ID 2. The note is 5 × 2000 = 10000 characters, so the export cannot fit into
    // the 4096 bytes allowed below. It has to be stored before the limit is lowered, since the
    // limit would hit the database file as well.
    QVERIFY(r.dat().writeNotes({{1, QString(QStringLiteral("long ")).repeated(2000)}}, nullptr));
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the export can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    rlimit low = saved;
    low.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &low), 0);
    r.fakes.dialogs.saveName = r.path("old.md");
    r.fakes.dialogs.saveFilter = 0;
    control<QAction>(r.w.get(), "mnuFileExportNotes")->trigger();
    // Limit and signal are put back before the first check, because a failing check returns at
    // once and would leave the later tests under the low limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    // Asked first whether to replace it, then told the write failed.
    QCOMPARE(r.fakes.messages.shown.size(), 2);
    QCOMPARE(r.fakes.messages.texts().first(), QStringLiteral("File Exists. Overwrite it?"));
    QVERIFY2(r.fakes.messages.texts().last().contains("could not be saved"),
             qPrintable(r.fakes.messages.texts().last()));
    QCOMPARE(readAll(r.path("old.md")), QByteArray("old notes"));
    // The pattern also matches names that merely begin with old.md, so a half-written file left
    // next to the old one would show up here.
    QCOMPARE(QDir(r.dir.path()).entryList({"old.md*"}, QDir::Files), QStringList{"old.md"});
}

void tst_NotesCommands::importRoundTrip_data()
{
    QTest::addColumn<int>("answer"); // the button: 0 Replace, 1 Keep both, 2 Skip
    QTest::addColumn<QString>("note1");
    QTest::addColumn<QString>("count");
    // ID 3 had lost its note and gets it back, ID 1 differs and is replaced, which makes two
    // imported; ID 4 is equal and counts as unchanged. With "Keep both", ID 1 moves to its own
    // count and the book's note comes first, then a blank line, then the file's. With "Skip", it
    // counts as skipped.
    QTest::newRow("replace") << 0 << "tired, \"very\"" << counts(2, 1, 0, 0, 0);
    QTest::newRow("keep both") << 1 << "changed since\r\n\r\ntired, \"very\""
                               << counts(1, 1, 1, 0, 0);
    QTest::newRow("skip") << 2 << "changed since" << counts(1, 1, 0, 1, 0);
}

// Export, change the book, import again: row 1 differs, row 3 is gone, row 4 is the same.
void tst_NotesCommands::importRoundTrip()
{
    QFETCH(int, answer);
    QFETCH(QString, note1);
    QFETCH(QString, count);
    MainWindowFixture r(book(), installNotes);
    r.fakes.dialogs.saveName = r.path("notes.csv");
    r.fakes.dialogs.saveFilter = 1;
    control<QAction>(r.w.get(), "mnuFileExportNotes")->trigger();
    QCOMPARE(r.fakes.messages.texts(), QStringList{"3 notes written to notes.csv"});
    r.fakes.messages.clear();
    // Positions 0 and 2 are IDs 1 and 3. The nullopt takes the note away altogether, so ID 3 has
    // nothing to conflict with and is imported without a question.
    QVERIFY(r.dat().writeNotes({{0, QStringLiteral("changed since")}, {2, std::nullopt}}, nullptr));
    // Taken after the edit and before the import, because that is the state the backup has to
    // hold.
    const QMap<qint64, QString> before = notesOnDisk(r.book);

    r.dat().FindFirst(Criterion::idEquals(3)); // the note box shows what the import brings
    r.fakes.dialogs.openName = r.path("notes.csv");
    // The choice is an index into the buttons checked below, in the order they are listed: 0 is
    // "&Replace".
    r.fakes.messages.choices = {answer};
    control<QAction>(r.w.get(), "mnuFileImportNotes")->trigger();
    QCOMPARE(r.fakes.dialogs.calls.last(), QStringLiteral("open:Import Notes"));
    QCOMPARE(r.fakes.messages.lastButtons, QStringList({"&Replace", "&Keep both", "&Skip"}));
    QCOMPARE(r.fakes.messages.shown.size(), 2);
    QVERIFY(r.fakes.messages.texts().first().startsWith("For 1 paragraph the book already holds"));
    QCOMPARE(r.fakes.messages.texts().last(),
             "Notes imported from " + r.path("notes.csv") + ":\r\n\r\n" + count);

    const QMap<qint64, QString> after = notesOnDisk(r.book);
    QCOMPARE(after.value(1), note1);
    QCOMPARE(after.value(3), QString::fromUtf8("R\xc3\xa9markable\r\nline two"));
    QCOMPARE(after.value(4), QStringLiteral("fall"));
    QVERIFY(!after.contains(2));
    // The book keeps CRLF while the text box gives back a single newline for each line break,
    // hence the different expected text for the same note.
    QCOMPARE(r.w->txtNote()->toPlainText(), QString::fromUtf8("R\xc3\xa9markable\nline two"));

    // The backup holds the book as it was before the import.
    QCOMPARE(backups().size(), 1);
    QCOMPARE(notesOnDisk(backupFolder() + "/" + backups().first()), before);
}

void tst_NotesCommands::importCancelledChangesNothing()
{
    MainWindowFixture r(book(), installNotes);
    // ID 1 conflicts with the book's note, but ID 2 has none and could be imported without asking.
    // Closing the question must drop both.
    write(r.path("n.csv"), "ID,page,section,paragraph,note\r\n"
                           "1,3,I,Alice was,other\r\n"
                           "2,3,I,So she,new\r\n");
    r.fakes.dialogs.openName = r.path("n.csv");
    r.fakes.messages.choices = {-1}; // the box closed without an answer
    const QMap<qint64, QString> before = notesOnDisk(r.book);
    control<QAction>(r.w.get(), "mnuFileImportNotes")->trigger();
    QCOMPARE(r.fakes.messages.shown.size(), 1);
    QCOMPARE(notesOnDisk(r.book), before);
    // No backup exists either, so it is made only after the question has been answered.
    QVERIFY(backups().isEmpty());
}

void tst_NotesCommands::cancelInTheProgressWindowChangesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("hold"); // what keeps the work going until Cancel is clicked
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("told");
    // The export waits to read the notes, the import to write them.
    QTest::newRow("export") << "mnuFileExportNotes"
                            << "EXCLUSIVE"
                            << "Exporting the notes..."
                            << QStringList{"File Exists. Overwrite it?"};
    // An IMMEDIATE hold still lets others read, so the import can check its file against the book
    // and gets stuck only when it writes. Its one row goes to a paragraph without a note, so no
    // question comes up and no message is expected.
    QTest::newRow("import") << "mnuFileImportNotes"
                            << "IMMEDIATE"
                            << "Importing the notes..." << QStringList();
}

// Cancel in the progress window of a long export leaves the file that was there as it was, and
// of a long import leaves the book's notes as they were, on the file and in the window.
void tst_NotesCommands::cancelInTheProgressWindowChangesNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, hold);
    QFETCH(QString, label);
    QFETCH(QStringList, told);
    // The work waits for the other program rather than failing.
    const int timeout = BookTable::busyTimeout();
    // Sixty seconds is far longer than the click takes, so the lock does not time out first. The
    // setting is static and would carry over to later tests.
    BookTable::setBusyTimeout(60000);
    // A shared_ptr calls its deleter even for a null pointer, so the old timeout comes back on
    // every way out, including the early return of a failed check.
    const std::shared_ptr<void> restore(nullptr,
                                        [timeout](void*) { BookTable::setBusyTimeout(timeout); });
    MainWindowFixture r(book(), installNotes);
    // One file serves both rows: the export is asked to overwrite it, and the import reads it.
    write(r.path("notes.csv"), "ID,page,section,paragraph,note\r\n2,3,I,So she,new\r\n");
    r.fakes.dialogs.saveName = r.path("notes.csv");
    r.fakes.dialogs.saveFilter = 1;
    r.fakes.dialogs.openName = r.path("notes.csv");
    r.fakes.messages.answers = {true};
    r.dat().FindFirst(Criterion::idEquals(2));
    // Has to be read before the hold is taken, since an EXCLUSIVE one would keep this reader out
    // too.
    const QMap<qint64, QString> before = notesOnDisk(r.book);
    const QByteArray old = readAll(r.path("notes.csv"));

    Hold other(r.book, hold);
    QVERIFY(other.held());
    // Declared after the hold it refers to, so it is destroyed first and its timer stops while the
    // hold still exists.
    CancelWhenShown cancel(r.w.get(), other);
    control<QAction>(r.w.get(), command)->trigger();
    // Shows that the window did come up. Without this check, a command that did nothing at all
    // would meet the comparisons on the file and the book.
    QVERIFY(cancel.clicked);
    QCOMPARE(cancel.label, label);
    QCOMPARE(r.fakes.messages.texts(), told);
    QCOMPARE(readAll(r.path("notes.csv")), old);
    // Hidden files are listed as well and the pattern is open at both ends, so a temporary file
    // with a leading dot or an added ending would be found.
    QCOMPARE(QDir(r.dir.path()).entryList({"*notes.csv*"}, QDir::Files | QDir::Hidden),
             QStringList{"notes.csv"});
    QCOMPARE(notesOnDisk(r.book), before);
    // Position 1 is ID 2, the paragraph the import was about to fill. The table in memory and the
    // note box are checked apart from the disk, as either could have taken the note before the
    // cancel.
    QCOMPARE(r.dat().table()->note(1), std::nullopt);
    QVERIFY(r.w->txtNote()->toPlainText().isEmpty());
}

void tst_NotesCommands::foreignOrDamagedFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray header = "ID,page,section,paragraph,note\r\n";
    // The IDs and pages fit this book, but paragraph 1 begins with "Alice was" and paragraph 2
    // with "So she". The start of the text is what gives the foreign file away.
    QTest::newRow("another book's notes")
        << header + "1,3,I,Once upon a time,x\r\n2,3,I,In a hole,y\r\n"
        << "are not notes of this book: no paragraph begins as the file says.\r\nNothing was "
           "changed.";
    QTest::newRow("damaged")
        << header + "1,3,I,\"Alice was,x\r\n"
        << "cannot be imported: line 2: a quoted field is not closed.\r\nNothing was changed.";
    QTest::newRow("not a notes file")
        << QByteArray("a,b\r\n1,2\r\n") << "cannot be imported: it is no notes file";
}

void tst_NotesCommands::foreignOrDamagedFileChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    MainWindowFixture r(book(), installNotes);
    write(r.path("n.csv"), bytes);
    r.fakes.dialogs.openName = r.path("n.csv");
    const QMap<qint64, QString> before = notesOnDisk(r.book);
    control<QAction>(r.w.get(), "mnuFileImportNotes")->trigger();
    QCOMPARE(r.fakes.messages.shown.size(), 1);
    QVERIFY2(r.fakes.messages.texts().first().contains(message),
             qPrintable(r.fakes.messages.texts().first()));
    QCOMPARE(r.fakes.messages.shown.first().icon, Messages::Icon::Exclamation);
    QCOMPARE(notesOnDisk(r.book), before);
    // A refused file leaves no backup behind, so the checks come before the import touches
    // anything.
    QVERIFY(backups().isEmpty());
}

namespace
{
// Writes over a connection of its own and commits at once, so the open window is not told. An ID
// that is not in the book updates no row and gives false, as does a failed open or statement.
bool setNoteBehind(const QString& book, qint64 id, const QString& note)
{
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "behind");
        db.setDatabaseName(book);
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("UPDATE tblMain SET note = ? WHERE ID = ?"));
            query.addBindValue(note);
            query.addBindValue(id);
            done = query.exec() && query.numRowsAffected() == 1;
        }
    }
    QSqlDatabase::removeDatabase("behind");
    return done;
}
} // namespace

// Another program writes notes while this one has the book open: one before the import (as
// sqlite3 would), one while its question is on screen. "Keep both" keeps those notes too, and
// the reader is asked again when the book changed under the question.
void tst_NotesCommands::importWeighsAnotherWritersNotes()
{
    MainWindowFixture r(book(), installNotes);
    write(r.path("n.csv"), "ID,page,section,paragraph,note\r\n"
                           "1,3,I,Alice was,from the file\r\n"
                           "4,5,II,\"Down, down\",file four\r\n");
    QVERIFY(setNoteBehind(r.book, 1, QStringLiteral("set by sqlite3")));
    bool written = false;
    // Called while a message is on screen. The exchange sets the flag on the first call, so only
    // the first question is followed by an outside write; a write under the second one would count
    // as yet another change of the book.
    r.fakes.messages.onShown = [&](const FakeMessages::Shown&) {
        if (!std::exchange(written, true))
            QVERIFY(setNoteBehind(r.book, 4, QStringLiteral("written meanwhile")));
    };
    // One answer for each of the two questions, both "Keep both".
    r.fakes.messages.choices = {1, 1};
    r.fakes.dialogs.openName = r.path("n.csv");
    control<QAction>(r.w.get(), "mnuFileImportNotes")->trigger();
    // The callback refers to a local variable that is destroyed before the fixture, so it is taken
    // out as soon as the command has returned.
    r.fakes.messages.onShown = nullptr;

    const QStringList told = r.fakes.messages.texts();
    QCOMPARE(told.size(), 3);
    // Two paragraphs conflict at this point: ID 1 holds the outside note and ID 4 holds "fall".
    // The outside write to ID 4 then replaces "fall", which is why that word is missing from the
    // merged note below.
    QVERIFY2(told[0].startsWith("For 2 paragraphs the book already holds"), qPrintable(told[0]));
    QVERIFY2(told[1].startsWith("Another program changed notes of this book"), qPrintable(told[1]));
    QCOMPARE(told[2],
             "Notes imported from " + r.path("n.csv") + ":\r\n\r\n" + counts(0, 0, 2, 0, 0));
    const QMap<qint64, QString> after = notesOnDisk(r.book);
    QCOMPARE(after.value(1), QStringLiteral("set by sqlite3\r\n\r\nfrom the file"));
    QCOMPARE(after.value(4), QStringLiteral("written meanwhile\r\n\r\nfile four"));
    // Although the question was asked twice, only one backup was made.
    QCOMPARE(backups().size(), 1);
}

void tst_NotesCommands::onlyARegularFileOfAFewMegabytesIsRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("a named pipe: refused at once, never waited on")
        << "fifo"
        << "cannot be imported: it is not a regular file.\r\nNothing was changed.";
    QTest::newRow("a folder") << "folder"
                              << "cannot be imported: it is not a regular file.";
    QTest::newRow("over 64 MB") << "large"
                                << "cannot be imported: it is larger than 64 MB.";
}

void tst_NotesCommands::onlyARegularFileOfAFewMegabytesIsRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    MainWindowFixture r(book(), installNotes);
    const QString path = r.path("n.csv");
    if (kind == QLatin1String("fifo")) {
        // Nobody opens the other end of the pipe, so an ordinary open for reading would wait
        // without end. The kind of file has to be found out before it is opened that way.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else {
        write(path, "ID,page,section,paragraph,note\r\n");
        QFile file(path);
        // This is 67108865 bytes, one more than the limit. The file begins with the right header,
        // so its first line gives no reason to refuse it.
        QVERIFY(file.resize(64 * 1024 * 1024 + 1)); // sparse: no room taken on the disk
    }
    r.fakes.dialogs.openName = path;
    const QMap<qint64, QString> before = notesOnDisk(r.book);
    QElapsedTimer clock;
    clock.start();
    control<QAction>(r.w.get(), "mnuFileImportNotes")->trigger();
    QVERIFY(clock.elapsed() < 2000);
    QCOMPARE(r.fakes.messages.shown.size(), 1);
    QVERIFY2(r.fakes.messages.texts().first().contains(message),
             qPrintable(r.fakes.messages.texts().first()));
    QCOMPARE(notesOnDisk(r.book), before);
}

// Two rows for one paragraph that holds no note: one note lands, and the summary says so.
void tst_NotesCommands::repeatedIdsAreReportedAsSuch()
{
    MainWindowFixture r(book(), installNotes);
    write(r.path("n.csv"), "ID,page,section,paragraph,note\r\n"
                           "2,3,I,So she,first\r\n"
                           "2,3,I,So she,second\r\n");
    r.fakes.dialogs.openName = r.path("n.csv");
    control<QAction>(r.w.get(), "mnuFileImportNotes")->trigger();
    // The second row is counted only in the extra line and not as skipped, so the five counts add
    // up to the one row that was read.
    QCOMPARE(r.fakes.messages.texts(),
             QStringList{"Notes imported from " + r.path("n.csv") + ":\r\n\r\n" +
                         counts(1, 0, 0, 0, 0) +
                         "\r\nRepeated IDs (only the first row of each was read): 1"});
    QCOMPARE(notesOnDisk(r.book).value(2), QStringLiteral("first"));
}

// What a Markdown viewer shows: the heading with the book and the day, and every line of a
// note on a line of its own, the blank one kept.
void tst_NotesCommands::markdownKeepsTheNotesLines()
{
    MainWindowFixture r(book(), installNotes);
    // Position 3 is ID 4. The filter is not set in this test, as the .md ending in the name
    // decides the format.
    QVERIFY(r.dat().writeNotes({{3, QStringLiteral("one\r\ntwo\r\n\r\nfour")}}, nullptr));
    r.fakes.dialogs.saveName = r.path("n.md");
    control<QAction>(r.w.get(), "mnuFileExportNotes")->trigger();
    QTextDocument shown;
    shown.setMarkdown(QString::fromUtf8(readAll(r.path("n.md"))));
    // Line breaks within a paragraph may appear as U+2028 in Qt's documents. Turning them into
    // newlines lets one comparison cover these and paragraph ends.
    const QString text = shown.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n'));
    QVERIFY2(text.startsWith(QStringLiteral("Notes on Velmora, 2026-03-21\n")), qPrintable(text));
    // Markdown joins plain neighbouring lines into one, so "one" and "two" stay apart only if the
    // export wrote real line breaks.
    QVERIFY2(text.contains(QStringLiteral("\none\ntwo\n\nfour")), qPrintable(text));
}

// Both exports offer a name: the page's section and page for the text, the day for the notes;
// the notes' dialog says how a spreadsheet should open the CSV.
void tst_NotesCommands::exportsProposeAName()
{
    MainWindowFixture r(book(), installNotes);
    r.fakes.dialogs.saveName.reset();
    control<QAction>(r.w.get(), "mnuFileExportNotes")->trigger();
    QCOMPARE(r.fakes.dialogs.saveOffered, QStringLiteral("Velmora notes 2026-03-21"));
    // Spreadsheets take a cell that begins with one of these characters for a formula, so a note
    // such as "=x" would not show as its own text.
    QVERIFY2(r.fakes.dialogs.saveHint.contains(QStringLiteral("as text")) &&
                 r.fakes.dialogs.saveHint.contains(QStringLiteral("=, +, - or @")),
             qPrintable(r.fakes.dialogs.saveHint));
}

void tst_NotesCommands::highlightsRoundTrip_data()
{
    QTest::addColumn<int>("answer"); // 0 Replace, 2 Skip
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("told");
    // The file's green covers characters 3 to 6 and the book's pink 0 to 6. Replacing cuts the
    // pink back to the part outside the green, 0 to 3, so both remain side by side.
    QTest::newRow("replace: the file's green over the book's pink")
        << 0 << "1:0:5:yellow 2:0:3:pink 2:3:3:green"
        << "Highlights imported: 2, unchanged: 0, kept both: 0, skipped: 0, refused: 0";
    QTest::newRow("skip: the book's pink stays")
        << 2 << "1:0:5:yellow 2:0:6:pink"
        << "Highlights imported: 1, unchanged: 0, kept both: 0, skipped: 1, refused: 0";
}

// Highlights go out with the notes and come back under the notes' conflict rules, after a
// backup that holds them as they were; the page shows them at once.
void tst_NotesCommands::highlightsRoundTrip()
{
    QFETCH(int, answer);
    QFETCH(QString, expected);
    QFETCH(QString, told);
    MainWindowFixture r(book(), installNotes);
    const QDateTime made(QDate(2026, 3, 1), QTime(9, 0));
    HighlightStore& store = r.w->highlights();
    QVERIFY(store.add({{0, 1, 0, 5, HighlightColour::Yellow, made}}, nullptr));
    QVERIFY(store.add({{0, 2, 3, 3, HighlightColour::Green, made.addSecs(60)}}, nullptr));
    r.fakes.dialogs.saveName = r.path("marks.csv");
    r.fakes.dialogs.saveFilter = 1;
    control<QAction>(r.w.get(), "mnuFileExportNotes")->trigger();
    QCOMPARE(r.fakes.messages.texts(),
             QStringList{"3 note(s) and 2 highlight(s) written to marks.csv"});
    r.fakes.messages.clear();

    QVERIFY(store.removeAt(1, 0, nullptr));
    // The new pink runs over the green added earlier, and the expected result for "Skip" shows
    // that nothing of the green is left. The yellow is gone too, so it comes back without a
    // conflict.
    QVERIFY(store.add({{0, 2, 0, 6, HighlightColour::Pink, {}}}, nullptr));
    r.fakes.dialogs.openName = r.path("marks.csv");
    r.fakes.messages.choices = {answer};
    control<QAction>(r.w.get(), "mnuFileImportNotes")->trigger();
    QCOMPARE(r.fakes.messages.shown.size(), 2);
    QVERIFY2(r.fakes.messages.texts().first().startsWith(
                 "1 highlight(s) of the file overlap a different highlight of the book."),
             qPrintable(r.fakes.messages.texts().first()));
    // The notes were not touched after the export, so all three count as unchanged and the only
    // question is about the highlight.
    QVERIFY2(r.fakes.messages.texts().last().endsWith(counts(0, 3, 0, 0, 0) + "\r\n\r\n" + told),
             qPrintable(r.fakes.messages.texts().last()));

    QStringList now;
    for (const Highlight& h : store.all())
        now << QStringLiteral("%1:%2:%3:%4")
                   .arg(h.id)
                   .arg(h.start)
                   .arg(h.length)
                   .arg(colourName(h.colour));
    QCOMPARE(now.join(' '), expected);
    // A second store read from the file shows that the import saved the highlights and did not
    // only change the window's store.
    HighlightStore onDisk(r.book);
    QVERIFY(onDisk.load(nullptr));
    QCOMPARE(onDisk.all().size(), store.all().size());
    // Paragraphs 1 and 2 are both on page 3, so every highlight in the store has to be drawn on
    // the page shown.
    QCOMPARE(r.w->txtMain()->extraSelections().size(), qsizetype(store.all().size()));
    QCOMPARE(backups().size(), 1);
    // The book held only the pink when the import began, so one highlight is what the backup must
    // have.
    QCOMPARE(countHighlights(backupFolder() + "/" + backups().first()), 1);
}

// File > Restore Notes from Backup lists each backup's highlights, asks about them, and the page
// shows the backup's highlights at once.
void tst_NotesCommands::restoreBringsBackTheHighlights()
{
    MainWindowFixture r(book(), installNotes);
    QVERIFY(r.activate());
    // Sends the backups to a folder of the fixture and takes their time from the fake clock, so
    // the list holds only what this test makes.
    r.context.backups = {r.book, r.path("backups"), [&r] { return r.fakes.clock.now(); }};
    HighlightStore& store = r.w->highlights();
    const QDateTime made(QDate(2026, 3, 1), QTime(9, 0));
    QVERIFY(store.add({{0, 1, 0, 5, HighlightColour::Yellow, made}}, nullptr));
    QVERIFY(makeBackup(r.context.backups, nullptr));
    QVERIFY(store.removeAt(1, 0, nullptr));
    QVERIFY(store.add({{0, 2, 0, 2, HighlightColour::Blue, made.addSecs(60)}}, nullptr));
    // Moves the clock on by an hour, given in milliseconds, so the backup made by the restore has
    // a later time than the first.
    r.fakes.clock.advance(60 * 60 * 1000);

    control<QAction>(r.w.get(), "mnuFileRestore")->trigger();
    auto* form = topLevel<QDialog>(QStringLiteral("frmRestore"));
    QVERIFY(form);
    auto* list = form->findChild<QTreeWidget*>(QStringLiteral("lstBackups"));
    QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("1"));
    // Queued before the click, because the question is asked and answered while the click is being
    // handled.
    r.fakes.messages.answers = {true};
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("cmdRestore")), Qt::LeftButton);
    QVERIFY2(r.fakes.messages.texts().first().startsWith(
                 "Replace the notes and highlights of the book with the 3 notes and 1 highlights"),
             qPrintable(r.fakes.messages.texts().first()));
    // Paragraph 1 gets its yellow back and paragraph 2 loses its blue, which makes two changed
    // paragraphs though only one highlight is restored.
    QVERIFY2(r.fakes.messages.texts().last().endsWith(
                 "The highlights are restored too: 2 paragraph(s) changed."),
             qPrintable(r.fakes.messages.texts().last()));
    QCOMPARE(store.all().size(), size_t(1));
    QCOMPARE(store.all().front().id, 1);
    // The time a highlight was made comes back from the backup; it is not set anew by the restore.
    QCOMPARE(store.all().front().made, made);
    QCOMPARE(r.w->txtMain()->extraSelections().size(), 1);
    // The highlights as they were before the restore are in the backup made first.
    const QList<BackupFile> backups = listBackups(r.path("backups"));
    // One is from makeBackup above, the other was made by the restore before it changed the book.
    QCOMPARE(backups.size(), 2);
    QCOMPARE(countHighlights(backups.first().path), 1);
}

// Gives the tests a QApplication, which widgets need. The class is declared in a source file, so
// its moc output has to be included below it.
QTEST_MAIN(tst_NotesCommands)
#include "tst_notescommands.moc"
