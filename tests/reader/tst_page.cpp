/*
 * Checks how the main window composes a page: its text, caption, length limit and search
 * highlight, and how it treats a note that cannot be written. Each test gets its own unopened
 * MainWindowFixture, sets display state or file hooks on it where they must be in place first,
 * then opens a book, moves through the data control and reads back boxes, caption and recorded
 * messages. The order matters, because opening already shows a page. The tests of damaged books
 * compare the file byte for byte before and after, so that a refusal which still wrote something
 * would fail.
 */
#include "Backups.h"
#include "BookTable.h"
#include "MainWindowFixture.h"
#include "NotesInstall.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFontInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

namespace
{
// Follows every paragraph of a page, the last one included. Its four characters count towards the
// page limit.
const QString kCrLf2 = QStringLiteral("\r\n\r\n");

// Pages 12, 12, 12, 13, 14, 15; labels IV, IV, IV, V, Null, empty.
std::vector<BookRow> pagedRows()
{
    // Rows 1 and 5 carry a note and the others none, so the starting rows used by composition()
    // cover both a filled and an empty note box.
    return {row(1, 12, QStringLiteral("First para."), QStringLiteral("IV"), QStringLiteral("n1")),
            row(2, 12, QStringLiteral("Second para."), QStringLiteral("IV")),
            row(3, 12, QStringLiteral("Third para."), QStringLiteral("IV")),
            row(4, 13, QStringLiteral("Fourth para."), QStringLiteral("V")),
            row(5, 14, QStringLiteral("Fifth para."), std::nullopt, QStringLiteral("n5")),
            row(6, 15, QStringLiteral("Sixth para."), QString())};
}
} // namespace

// The slots share one fixture through m_f. QtTest calls init() and cleanup() around every data row
// as well as every test, so a flag set in one row cannot reach the next.
class TestPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void composition_data();
    void composition();
    void pageLimit_data();
    void pageLimit();
    void busyDisplayChangesNothing();
    void emptyQueryReturnsToWholeBook();
    void failedFind();
    void pageMoveWithoutPage();
    void highlight_data();
    void highlight();
    void defaultDisplay();
    void damagedBookIsReadOnly_data();
    void damagedBookIsReadOnly();
    void damageFoundLateIsNeverWritten_data();
    void damageFoundLateIsNeverWritten();
    void noteFailureAdvice_data();
    void noteFailureAdvice();
    void noteInEmptyBookIsNotDroppedAtExit();

private:
    // A failing QVERIFY in here normally returns from this helper alone: the failure is recorded,
    // but the calling test goes on to its own next line.
    void open(const std::vector<BookRow>& rows);
    std::unique_ptr<MainWindowFixture> m_f;
};

void TestPage::init()
{
    // Nothing is opened yet, so a test can still set the paragraphs per page, alterBook or
    // waitForBook before the window shows its first page.
    m_f = std::make_unique<MainWindowFixture>();
}

void TestPage::cleanup()
{
    m_f.reset();
    // This switch belongs to BookTable and outlives the fixture. The first row of
    // damageFoundLateIsNeverWritten() ends with it still on, and the next test's book would then
    // be held too.
    BookTable::holdReads(false);
}

void TestPage::open(const std::vector<BookRow>& rows)
{
    QVERIFY(m_f->open(rows));
}

void TestPage::composition_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("perPage");
    // Sets the query flag alone; the record source stays the whole book, so any difference in the
    // caption comes from the flag.
    QTest::addColumn<bool>("query");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    // Rows 1 to 3 are all on page 12; the 13 comes from row 4, the first row not shown.
    QTest::newRow("three on page 12, next row on 13: pp. form")
        << 1ll << 3 << false << "First para.\r\n\r\nSecond para.\r\n\r\nThird para.\r\n\r\n"
        << "Velmora - Section: IV  pp.12-13";
    // Here the row after the page is row 3, also on page 12, so both ends agree and the short form
    // is used.
    QTest::newRow("last page is that of the row after the page")
        << 1ll << 2 << false << "First para.\r\n\r\nSecond para.\r\n\r\n"
        << "Velmora - Section: IV  p.12";
    // No row follows row 6, so the last page number is that of the last row shown: 14 from row 5
    // and 15 from row 6.
    QTest::newRow("second-to-last row: two shown, Null label")
        << 5ll << 3 << false << "Fifth para.\r\n\r\nSixth para.\r\n\r\n"
        << "Velmora  pp.14-15";
    QTest::newRow("last row alone, empty label") << 6ll << 3 << false << "Sixth para.\r\n\r\n"
                                                 << "Velmora  p.15";
    // Only row 4 is shown, yet the caption reaches to 14, the page of row 5.
    QTest::newRow("one per page") << 4ll << 1 << false << "Fourth para.\r\n\r\n"
                                  << "Velmora - Section: V  pp.13-14";
    // The same start and size as the first case, which gave pp.12-13: with the query flag on, the
    // following row is not looked at for the caption.
    QTest::newRow("query: always the one-page form")
        << 1ll << 3 << true << "First para.\r\n\r\nSecond para.\r\n\r\nThird para.\r\n\r\n"
        << "Velmora - Section: IV  p.12";
}

void TestPage::composition()
{
    QFETCH(qint64, start);
    QFETCH(int, perPage);
    QFETCH(bool, query);
    // Set before open(), because the first page is composed while the book opens.
    m_f->state.gDisplay.ParagraphsPerPage = perPage;
    m_f->state.gQueryActive = query;
    open(pagedRows());
    m_f->w->datMain().FindFirst(Criterion::idEquals(start));
    QTEST(m_f->w->pageText(), "text");
    QTEST(m_f->w->windowTitle(), "caption");
    // The page's first paragraph is current again, with its note in the box.
    QCOMPARE(m_f->w->datMain().currentRow()->id, start);
    // The expected text is read from the current row, not from the table above. A row without a
    // note gives an empty string here, which must match an empty box.
    QCOMPARE(control<QPlainTextEdit>(m_f->w.get(), "txtNote")->toPlainText(),
             m_f->w->datMain().Fields(QStringLiteral("note")).toString());
    // A flag left on would make every later DisplayPage() do nothing, as
    // busyDisplayChangesNothing() shows.
    QVERIFY(!m_f->state.gDisplayBusy);
    QVERIFY(m_f->fakes.messages.shown.isEmpty());
}

void TestPage::pageLimit_data()
{
    QTest::addColumn<int>("composed");
    QTest::addColumn<bool>("cut");
    // The limit is inclusive and counts the blank lines after the paragraphs, not just their text.
    QTest::newRow("exactly 31,500 characters shown whole") << 31500 << false;
    QTest::newRow("31,501 characters cut with the warning") << 31501 << true;
    QTest::newRow("cut inside a paragraph") << 40000 << true;
}

void TestPage::pageLimit()
{
    QFETCH(int, composed);
    QFETCH(bool, cut);
    m_f->state.gDisplay.ParagraphsPerPage = 2;
    // Two paragraphs whose composed page (with their blank lines) has the given length.
    const QString a = QString(20000, QLatin1Char('a'));
    // The 8 is the two blank lines of four characters each. For 31,501 this gives 11,493 letters:
    // 20,000 + 4 + 11,493 + 4 = 31,501.
    const QString b = QString(composed - 20000 - 8, QLatin1Char('b'));
    // The third row is not shown with two paragraphs per page; it supplies the 5 in the caption
    // pp.3-5. None of the rows has a label, so the caption has no section.
    open({row(1, 3, a), row(2, 4, b), row(3, 5, QStringLiteral("after"))});
    const QString full = a + kCrLf2 + b + kCrLf2;
    QCOMPARE(full.size(), composed);
    QString shown = full.left(31500);
    // Applies to the 31,501 case: the cut drops just the final line feed and leaves a carriage
    // return at the end. At 40,000 the cut falls among the letters of the second paragraph, after
    // 11,496 of them, and nothing is chopped.
    if (shown.endsWith(QLatin1Char('\r')))
        shown.chop(1); // the lone CR that the cut leaves does not survive in the box
    // The warning is added after the cut, so the box ends up holding more than 31,500 characters.
    // The limit applies to the book's text alone.
    const QString expected =
        cut ? shown + kCrLf2 + QString(17, QLatin1Char('-')) + QStringLiteral("\r\n") +
                  QStringLiteral("WARNING: You requested more than 32,000 characters, which is "
                                 "more than can be displayed. This output has been truncated to "
                                 "31500 characters.")
            : full;
    QCOMPARE(m_f->w->pageText(), expected);
    QCOMPARE(m_f->w->windowTitle(), QStringLiteral("Velmora  pp.3-5"));
}

void TestPage::busyDisplayChangesNothing()
{
    open(pagedRows());
    const QString text = m_f->w->pageText();
    const QString caption = m_f->w->windowTitle();
    // Set by hand, as if a page were just being composed. Both the move and the direct call below
    // must then leave text and caption alone, and must not clear a flag they did not set.
    m_f->state.gDisplayBusy = true;
    m_f->w->datMain().FindFirst(Criterion::idEquals(5));
    m_f->w->DisplayPage();
    QCOMPARE(m_f->w->pageText(), text);
    QCOMPARE(m_f->w->windowTitle(), caption);
    QVERIFY(m_f->state.gDisplayBusy);
    m_f->state.gDisplayBusy = false;
    // The move to row 5 did take place while the flag was on; only its display was held back, so
    // this call shows row 5 without another move.
    m_f->w->DisplayPage();
    QVERIFY(m_f->w->pageText().startsWith(QStringLiteral("Fifth para.")));
}

void TestPage::emptyQueryReturnsToWholeBook()
{
    open(pagedRows());
    m_f->state.gQueryActive = true;
    DataControl& dat = m_f->w->datMain();
    // None of the six bodies contains zzz, so the refresh finds no row. The control then goes back
    // to the whole table and its first row instead of staying on an empty set.
    dat.setRecordSource(
        RecordSource::bodyQuery({{QueryTerm::Join::None, QStringLiteral("*zzz*")}}));
    dat.Refresh();
    QCOMPARE(m_f->fakes.messages.texts(),
             QStringList{QStringLiteral("There were no paragraphs with the text you chose. Try "
                                        "other text, or less text.")});
    QCOMPARE(m_f->fakes.messages.shown[0].icon, Messages::Icon::Information);
    QCOMPARE(dat.RecordSource(), QStringLiteral("tblMain"));
    QCOMPARE(dat.RecordCount(), 6);
    QCOMPARE(dat.currentRow()->id, 1);
    QVERIFY(m_f->w->pageText().startsWith(QStringLiteral("First para.")));
    // With three paragraphs from row 1 the whole book would read pp.12-13. The one-page form
    // appears because the fallback leaves gQueryActive on, which the last check confirms.
    QCOMPARE(m_f->w->windowTitle(), QStringLiteral("Velmora - Section: IV  p.12"));
    QVERIFY(m_f->state.gQueryActive);
}

void TestPage::failedFind()
{
    open(pagedRows());
    DataControl& dat = m_f->w->datMain();
    dat.FindFirst(Criterion::idEquals(4));
    // Emptied by hand so that the text checked below can only come from the failed find composing
    // the page again.
    control<QPlainTextEdit>(m_f->w.get(), "txtMain")->clear();
    // The pages run from 12 to 15, so 40 cannot match. The current row must stay row 4.
    dat.FindNext(Criterion::pageEquals(40));
    QCOMPARE(m_f->fakes.messages.texts(),
             QStringList{QStringLiteral("No more text found with your attributes.")});
    QVERIFY(m_f->w->pageText().startsWith(QStringLiteral("Fourth para.")));
    QVERIFY(dat.NoMatch());
}

// A page move that finds no page within reach is silent and leaves the page alone.
void TestPage::pageMoveWithoutPage()
{
    open(pagedRows());
    DataControl& dat = m_f->w->datMain();
    dat.FindFirst(Criterion::idEquals(4));
    // The box is emptied here for the opposite reason to failedFind(): it has to stay empty, which
    // proves that no page was composed.
    control<QPlainTextEdit>(m_f->w.get(), "txtMain")->clear();
    QSignalSpy repositioned(&dat, &DataControl::repositioned);
    // Reports the miss through its result and NoMatch(), with no message and no repositioned
    // signal, unlike the Find calls.
    QVERIFY(!dat.findPage(40));
    QVERIFY(dat.NoMatch());
    QCOMPARE(repositioned.count(), 0);
    QCOMPARE(m_f->currentId(), 4);
    QVERIFY(m_f->fakes.messages.shown.isEmpty());
    QVERIFY(m_f->w->pageText().isEmpty());
    // ... and a failed find after it is reported again.
    dat.FindFirst(Criterion::pageEquals(40));
    QCOMPARE(m_f->fakes.messages.texts(),
             QStringList{QStringLiteral("No more text found with your attributes.")});
}

void TestPage::highlight_data()
{
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("start"); // -1: nothing selected
    // The start is a cursor position in the box, where a line break counts as one: 11 characters
    // of "First para." and two breaks give 13, not the 15 of the CR LF text.
    QTest::newRow("found inside the page, any case") << "SECOND" << 13;
    // Position 0 is a real hit and must not be mistaken for "not found".
    QTest::newRow("at the very first character: highlighted too") << "First" << 0;
    // The letter does occur on the page, in "Second"; the term is too short to be highlighted.
    QTest::newRow("one character: not highlighted") << "S" << -1;
    // The word is in row 5, while the page shown holds rows 1 to 3.
    QTest::newRow("not on the page") << "Fifth" << -1;
}

void TestPage::highlight()
{
    QFETCH(QString, find);
    QFETCH(int, start);
    open(pagedRows());
    control<QLineEdit>(m_f->w.get(), "txtFind")->setText(find);
    // The highlight is made while a page is displayed, so the page is shown again once the find
    // box is filled.
    m_f->w->DisplayPage();
    const QTextCursor cursor = control<QPlainTextEdit>(m_f->w.get(), "txtMain")->textCursor();
    if (start < 0) {
        QVERIFY(!cursor.hasSelection());
        return;
    }
    QCOMPARE(cursor.selectionStart(), start);
    // The selection keeps the page's own spelling, "Second" for the term "SECOND", so both sides
    // are lowered before comparing.
    QCOMPARE(cursor.selectedText().toLower(), find.toLower());
}

void TestPage::defaultDisplay()
{
    open(pagedRows());
    for (QPlainTextEdit* box : {control<QPlainTextEdit>(m_f->w.get(), "txtMain"),
                                control<QPlainTextEdit>(m_f->w.get(), "txtNote")}) {
        // Where the face is missing, the one shown is the stand-in the font database finds.
        QCOMPARE(QFontInfo(box->font()).family(),
                 QFontInfo(QFont(QStringLiteral("Times New Roman"))).family());
        QCOMPARE(box->font().pointSize(), 12);
        QVERIFY(!box->font().bold());
        QVERIFY(!box->font().italic());
        QCOMPARE(box->palette().color(QPalette::Text), QColor(Qt::white));
        QCOMPARE(box->palette().color(QPalette::Base), QColor(Qt::blue));
    }
    // One blank line follows each paragraph, so three of them mean that three paragraphs per page
    // is the default.
    QCOMPARE(m_f->w->pageText().count(kCrLf2), 3);
}

void TestPage::damagedBookIsReadOnly_data()
{
    QTest::addColumn<bool>("backups");
    QTest::newRow("the newest backup is named") << true;
    QTest::newRow("no backup yet: the folder is named") << false;
}

// A book that SQLite's check finds damaged still shows its pages, but takes no note, and the
// reader learns where the last backup is.
void TestPage::damagedBookIsReadOnly()
{
    QFETCH(bool, backups);
    const QString folder = backupFolder();
    // Backups left from an earlier run would change which file the message names, so the folder is
    // emptied before the book opens and again once the message has been made.
    QDir(folder).removeRecursively();
    if (backups) {
        QVERIFY(QDir().mkpath(folder));
        const QDateTime now = QDateTime::currentDateTime();
        // By the time written, not by name; a hidden name is one still being written.
        const QList<std::pair<QString, int>> files = {
            {"velmor-b.mdb", -300}, {"velmor-a.mdb", -60}, {".velmor-c.mdb", 0}};
        // The ages are in seconds. By time alone .velmor-c.mdb would win and by the last name
        // velmor-b.mdb, so velmor-a.mdb is named only if hidden files are skipped and the rest are
        // compared by time.
        for (const auto& [name, age] : files) {
            QFile file(folder + u'/' + name);
            // The file has to be open for its time to be set. It stays empty, so naming the last
            // backup cannot depend on its contents.
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.setFileTime(now.addSecs(age), QFileDevice::FileModificationTime));
        }
    }
    // An extra page that nothing in the database refers to makes SQLite's check report "never
    // used", while the rows themselves stay readable. That is why the page can still be shown.
    m_f->alterBook = [](const QString& book) { QVERIFY(addUnusedPage(book)); };
    open(pagedRows());
    QDir(folder).removeRecursively();
    QVERIFY(m_f->page().startsWith(pagedRows().front().body));
    QCOMPARE(m_f->fakes.messages.shown.size(), 1);
    const QString text = m_f->fakes.messages.shown[0].text;
    // The words in parentheses are SQLite's own, so just a fragment of them is checked; the start
    // and the end of the message are compared exactly.
    QVERIFY2(text.startsWith(QStringLiteral("The book file %1 is damaged (").arg(m_f->book)) &&
                 text.contains(QStringLiteral("never used")) &&
                 text.contains(QStringLiteral("read-only")),
             qPrintable(text));
    QVERIFY2(
        text.endsWith(
            backups ? QStringLiteral("The last backup of your book is %1/velmor-a.mdb.").arg(folder)
                    : QStringLiteral("There is no backup of your book in %1.").arg(folder)),
        qPrintable(text));
    QVERIFY(m_f->w->txtNote()->isReadOnly());

    // A note that reaches the file another way is refused too, and the file stays as it was.
    QFile book(m_f->book);
    QVERIFY(book.open(QIODevice::ReadOnly));
    // Taken after opening, so the comparisons below cover the refused note and the refused
    // restore, not the opening itself.
    const QByteArray before = book.readAll();
    book.close();
    QString error;
    m_f->w->txtNote()->setPlainText(QStringLiteral("typed"));
    // setPlainText() gets past a read-only box but resets the modified mark. Without setting it
    // again there would be no edit for commitNote() to refuse.
    m_f->w->txtNote()->document()->setModified(true);
    QVERIFY(!m_f->dat().commitNote(&error));
    QVERIFY2(error.contains(QStringLiteral("damaged")), qPrintable(error));
    QVERIFY(book.open(QIODevice::ReadOnly));
    QCOMPARE(book.readAll(), before);
    book.close();

    // Nor does a restore write into it: refused with the same words.
    QVERIFY(QDir().mkpath(folder));
    // A copy of this very book, so the restore cannot be turned down for belonging to another one.
    QVERIFY(QFile::copy(m_f->book, folder + QStringLiteral("/velmor-20260301-080000.mdb")));
    // The refused text no longer counts as an edit, so the one message expected below has to come
    // from the restore and not from a pending note.
    m_f->w->txtNote()->document()->setModified(false);
    installNotes(*m_f->w);
    m_f->w->findChild<QAction*>(QStringLiteral("mnuFileRestore"))->trigger();
    auto* form = topLevel<QDialog>(QStringLiteral("frmRestore"));
    QVERIFY(form);
    // Drops the message shown at opening, so that the list compared below holds what the restore
    // says and nothing else.
    m_f->fakes.messages.shown.clear();
    // A yes is ready should the restore ask. The single message expected shows that it refuses
    // without asking.
    m_f->fakes.messages.answers = {true};
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("cmdRestore")), Qt::LeftButton);
    QCOMPARE(m_f->fakes.messages.texts(),
             QStringList{damagedBookMessage(m_f->book, m_f->dat().damage())});
    // The message at opening begins with the same words and goes on to say where the backup is.
    QVERIFY(text.startsWith(m_f->fakes.messages.texts().first()));
    form->close();
    QDir(folder).removeRecursively();
    QVERIFY(book.open(QIODevice::ReadOnly));
    QCOMPARE(book.readAll(), before);
}

void TestPage::damageFoundLateIsNeverWritten_data()
{
    QTest::addColumn<bool>("heard"); // the check's answer arrived before the note was typed
    QTest::newRow("a note typed before the check, then a move") << false;
    QTest::newRow("the check's answer arrives first") << true;
}

// The first page of a damaged book shows before the check has found it so; from then on the
// book is read-only, and a note typed meanwhile is refused rather than written.
void TestPage::damageFoundLateIsNeverWritten()
{
    QFETCH(bool, heard);
    m_f->alterBook = [](const QString& book) { QVERIFY(addUnusedPage(book)); };
    // Lets open() return while the book is still being read. Together with the hold on reads,
    // which must be set before opening, this keeps the check from finishing before the first
    // assertions run.
    m_f->waitForBook = false;
    BookTable::holdReads(true);
    open(pagedRows());
    // Kept as a witness: not yet read here, it must be read after the click below.
    const std::shared_ptr<BookTable> table = BookTable::openReading(m_f->book, nullptr);
    QVERIFY(table && !table->isRead());
    QVERIFY(m_f->page().startsWith(pagedRows().front().body));
    QVERIFY(m_f->fakes.messages.shown.isEmpty());
    QFile book(m_f->book);
    QVERIFY(book.open(QIODevice::ReadOnly));
    const QByteArray before = book.readAll();
    book.close();
    QPlainTextEdit* note = m_f->w->txtNote();
    // Releasing the reads lets the check finish, and QTRY_VERIFY runs the event loop until its
    // answer has closed the note box. In the other row the reads stay held and the box still
    // accepts typing.
    if (heard) {
        BookTable::holdReads(false);
        QTRY_VERIFY(note->isReadOnly());
        QCOMPARE(m_f->fakes.messages.shown.size(), 1);
    } else {
        QVERIFY(!note->isReadOnly());
    }
    note->setPlainText(QStringLiteral("typed"));
    note->document()->setModified(true);
    // Moving on has to save the note first. In the row where reads are still held, the table is
    // nevertheless read once this returns: the note is not written ahead of the check's answer.
    control<QToolButton>(m_f->w.get(), "cmdNext")->click();
    QVERIFY(table->isRead());
    QVERIFY(note->isReadOnly());
    const QStringList texts = m_f->fakes.messages.texts();
    QVERIFY2(!texts.isEmpty() &&
                 texts.first().startsWith(
                     QStringLiteral("The book file %1 is damaged (").arg(m_f->book)),
             qPrintable(texts.join('|')));
    // The damage is told first and the refused note second. With "heard" the first message came
    // before the click; otherwise both come after the note box was found still open for typing.
    QVERIFY2(texts.size() == 2 && texts.last().contains(QStringLiteral("damaged")),
             qPrintable(texts.join('|')));
    QCOMPARE(m_f->currentId(), 1); // the note kept the reader on its paragraph
    QVERIFY(book.open(QIODevice::ReadOnly));
    QCOMPARE(book.readAll(), before);
}

void TestPage::noteFailureAdvice_data()
{
    // Chooses how the write is made to fail, and also names the second connection, so each row has
    // a connection name of its own.
    QTest::addColumn<QString>("cause");
    // Compared with the end of the message, so nothing may follow the advice.
    QTest::addColumn<QString>("advice");
    QTest::newRow("locked: another program writes, tried again on the next move")
        << "locked"
        << "Another program is writing to the book file just now; the note will be tried again "
           "when you next move.";
    // A removed paragraph is no failure any more (its note is kept elsewhere); a write the
    // file itself refuses still is.
    QTest::newRow("write refused: make the file writable")
        << "refused"
        << "Copy the note somewhere safe, or make the book file writable and try again.";
}

void TestPage::noteFailureAdvice()
{
    QFETCH(QString, cause);
    QFETCH(QString, advice);
    open(pagedRows());
    const qint64 id = m_f->currentId();
    m_f->w->txtNote()->setPlainText(QStringLiteral("typed"));
    m_f->w->txtNote()->document()->setModified(true);
    {
        // The inner block makes the connection and its query go out of scope before
        // removeDatabase(), which Qt requires; otherwise it warns that the connection is still in
        // use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), cause);
        db.setDatabaseName(m_f->book);
        QVERIFY(db.open());
        QSqlQuery lock(db);
        // BEGIN IMMEDIATE takes the write lock but lets others read, so it is the note's update
        // that fails. The trigger takes no lasting lock; it aborts every update of tblMain, giving
        // a failure with a different cause.
        if (cause == QLatin1String("locked"))
            QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
        else
            QVERIFY(lock.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tblMain "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        // The move tries to save the note first, fails and is given up, so the row stays the same.
        m_f->dat().MoveNext();
        // Frees the lock in the "locked" row. In the other row no transaction is open, so the
        // statement fails, and its result is ignored.
        lock.exec(QStringLiteral("ROLLBACK"));
        lock.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(cause);
    QCOMPARE(m_f->currentId(), id);
    QCOMPARE(m_f->fakes.messages.shown.size(), 1);
    const QString text = m_f->fakes.messages.shown[0].text;
    QVERIFY2(text.endsWith(QStringLiteral("Your text is still in the note box; the page stays "
                                          "where it is. ") +
                           advice),
             qPrintable(text));
}

void TestPage::noteInEmptyBookIsNotDroppedAtExit()
{
    // A book without rows opens, but there is no current row that a note could belong to.
    QVERIFY(m_f->open({}));
    QVERIFY(!m_f->dat().hasCurrentRow());
    m_f->w->txtNote()->setPlainText(QStringLiteral("my thought"));
    m_f->w->txtNote()->document()->setModified(true);
    // The answer is No to the question asked on closing, which must keep the window open.
    m_f->fakes.messages.answers = {false};
    m_f->w->close();
    QVERIFY(m_f->w->isVisible()); // the reader chose to keep the window and the note
    QCOMPARE(m_f->fakes.messages.shown.size(), 1);
    QVERIFY2(m_f->fakes.messages.shown[0].question &&
                 m_f->fakes.messages.shown[0].text.contains(QStringLiteral("no paragraph")),
             qPrintable(m_f->fakes.messages.shown[0].text));
    // A blank is no note: closing then says nothing.
    m_f->fakes.messages.clear();
    m_f->w->txtNote()->setPlainText(QStringLiteral(" "));
    m_f->w->txtNote()->document()->setModified(true);
    // The box is marked as modified here too, so it is the blank text, not a missing edit, that
    // lets the window close without a question.
    m_f->w->close();
    QVERIFY(m_f->fakes.messages.shown.isEmpty());
}

QTEST_MAIN(TestPage)
#include "tst_page.moc"
