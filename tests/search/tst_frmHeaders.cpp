/*
 * Exercises the window that lists paragraphs from the current one onward, a line for each, and
 * jumps to the chosen line. Building the list walks the main window's own cursor row by row and
 * then puts it back, so tests compare the current row, and in places the page text and busy flags,
 * once the list is up. HeaderIDs runs parallel to the lines and holds the paragraph behind each.
 * Under a query the list starts at the first result instead. If the cursor refuses to move, the
 * lines gathered so far stay and the title gives no count.
 */
#include "MainWindowFixture.h"
#include "SearchInstall.h"
#include "frmHeaders.h"

#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace velmora;
using namespace velmora::test;

// Every test builds its own fixture; the noteCannotBeSaved() rows also share a named database
// connection, which has to be gone before the next row adds it again.
class tst_frmHeaders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linesFromCurrentPage();
    void limit_data();
    void limit();
    void queryStartsAtFirstResult();
    void jump_data();
    void jump();
    void closeKeepsPage();
    void noteCannotBeSaved_data();
    void noteCannotBeSaved();
};

void tst_frmHeaders::linesFromCurrentPage()
{
    MainWindowFixture r({row(1, 3, QStringLiteral("First.")), row(2, 3, QStringLiteral("Second.")),
                         row(3, 4, QStringLiteral("   Indented text")),
                         row(4, 5, QString(80, QLatin1Char('w')) + QStringLiteral(" tail")),
                         row(5, 6, QStringLiteral("Last."))},
                        installSearch);
    // Starting on row 3 leaves two earlier paragraphs that must not be listed, so three of the
    // five remain.
    r.dat().FindFirst(Criterion::pageEquals(4));
    const QString page = r.page();
    control<QPushButton>(r.w.get(), "cmdGoTo")->click();
    frmHeaders* h = openHeaders();
    QVERIFY(h);
    QCOMPARE(control<QListWidget>(h, "lstAll")->count(), 3);
    // Leading blanks are dropped, and the dots are added even though this text is short enough to
    // fit.
    QCOMPARE(control<QListWidget>(h, "lstAll")->item(0)->text(),
             QStringLiteral(" Page: 4  Indented text..."));
    // The paragraph has 80 letters before its first blank; the line keeps 70 of them and cuts
    // inside the word.
    QCOMPARE(control<QListWidget>(h, "lstAll")->item(1)->text(),
             QStringLiteral(" Page: 5  ") + QString(70, QLatin1Char('w')) + QStringLiteral("..."));
    QCOMPARE(h->HeaderIDs, (QList<qint64>{3, 4, 5}));
    QCOMPARE(h->windowTitle(),
             QStringLiteral("All headers from current page onward (3 displayed)"));
    QCOMPARE(control<QListWidget>(h, "lstAll")->currentRow(), 0);
    QCOMPARE(r.currentId(), 3);
    QCOMPARE(r.page(), page);
    // Both flags have to be down again once the list is built.
    QVERIFY(!r.state.gDisplayBusy && !r.state.gIgnoreEvents);
    control<QPushButton>(r.w.get(), "cmdGoTo")->click(); // showing it again does not rebuild
    QCOMPARE(openHeaders(), h);
    QCOMPARE(control<QListWidget>(h, "lstAll")->count(), 3);
    h->close();
}

void tst_frmHeaders::limit_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("caption");
    QTest::newRow("more than 500") << 600 << 500 << QStringLiteral("Only 500 headers can be shown");
    // With 500 rows nothing is left out, yet the title speaks of the limit; 499 is the largest
    // list that is called complete.
    QTest::newRow("exactly 500: limit tested first")
        << 500 << 500 << QStringLiteral("Only 500 headers can be shown");
    QTest::newRow("499") << 499 << 499
                         << QStringLiteral("All headers from current page onward (499 displayed)");
}

void tst_frmHeaders::limit()
{
    QFETCH(int, rows);
    QFETCH(int, lines);
    QFETCH(QString, caption);
    MainWindowFixture r(numberedRows(rows, 10), installSearch);
    control<QPushButton>(r.w.get(), "cmdGoTo")->click();
    frmHeaders* h = openHeaders();
    QCOMPARE(control<QListWidget>(h, "lstAll")->count(), lines);
    QCOMPARE(h->windowTitle(), caption);
    QCOMPARE(r.currentId(), 1);
    h->close();
}

void tst_frmHeaders::queryStartsAtFirstResult()
{
    MainWindowFixture r(numberedRows(20), installSearch);
    r.state.gQueryActive = true;
    // Of the numbers 1 to 20, eleven contain a 1: 1 itself and 10 to 19.
    r.dat().setRecordSource(
        RecordSource::bodyQuery({{QueryTerm::Join::None, QStringLiteral("*1*")}}));
    QVERIFY(r.dat().Refresh());
    // Four steps from the first result lead to the fifth, so a list that started at the cursor
    // would miss four lines.
    for (int i = 0; i < 4; ++i)
        r.dat().MoveNext();
    const qint64 fifth = r.currentId();
    control<QPushButton>(r.w.get(), "cmdGoTo")->click();
    frmHeaders* h = openHeaders();
    QCOMPARE(h->HeaderIDs.first(), 1);
    QCOMPARE(control<QListWidget>(h, "lstAll")->count(), 11);
    QCOMPARE(h->windowTitle(), QStringLiteral("Headers from your 'Query' (11 displayed)"));
    QCOMPARE(r.currentId(), fifth);
    h->close();
}

void tst_frmHeaders::jump_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("button") << QStringLiteral("button");
    QTest::newRow("double click") << QStringLiteral("double");
    QTest::newRow("Enter") << QStringLiteral("enter");
}

void tst_frmHeaders::jump()
{
    QFETCH(QString, how);
    MainWindowFixture r(numberedRows(12), installSearch);
    control<QPushButton>(r.w.get(), "cmdGoTo")->click();
    frmHeaders* h = openHeaders();
    QVERIFY(activateAndWait(h));
    auto* list = control<QListWidget>(h, "lstAll");
    list->setCurrentRow(6);
    if (how == QLatin1String("button")) {
        QTest::mouseClick(control<QPushButton>(h, "cmdOk"), Qt::LeftButton);
    } else if (how == QLatin1String("double")) {
        const QRect rect = list->visualItemRect(list->item(6));
        // The press before the double click is needed, since the view ignores a double click on an
        // item that was not pressed first.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    } else {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
    }
    QTRY_VERIFY(!openHeaders());
    QCOMPARE(r.currentId(), 7);
    QVERIFY(r.page().startsWith(QStringLiteral("Paragraph 7.")));
    QTest::qWait(20);
    QCOMPARE(r.fakes.messages.beeps, 0);
}

void tst_frmHeaders::closeKeepsPage()
{
    MainWindowFixture r(numberedRows(12), installSearch);
    r.dat().FindFirst(Criterion::idEquals(4));
    control<QPushButton>(r.w.get(), "cmdGoTo")->click();
    frmHeaders* h = openHeaders();
    // Choosing a line must not move the main window by itself; Esc then leaves paragraph 4 where
    // it was.
    control<QListWidget>(h, "lstAll")->setCurrentRow(5);
    QTest::keyClick(h, Qt::Key_Escape);
    QTRY_VERIFY(!openHeaders());
    QCOMPARE(r.currentId(), 4);
    QVERIFY(r.page().startsWith(QStringLiteral("Paragraph 4.")));
}

// The build moves the cursor row by row; a changed note that cannot be written (its paragraph
// was removed from the book file underneath) refuses every move.
void tst_frmHeaders::noteCannotBeSaved_data()
{
    QTest::addColumn<bool>("query");
    QTest::newRow("whole book") << false;
    QTest::newRow("under a query") << true;
}

void tst_frmHeaders::noteCannotBeSaved()
{
    QFETCH(bool, query);
    QCoreApplication::processEvents(); // the note report of the previous row is re-armed
    MainWindowFixture r(numberedRows(12), installSearch);
    QPlainTextEdit* txtNote = control<QPlainTextEdit>(r.w.get(), "txtNote");
    if (query) {
        r.state.gQueryActive = true;
        // Among twelve paragraphs 3 is the one result, so both data rows start on the same
        // paragraph and expect the same single line.
        r.dat().setRecordSource(
            RecordSource::bodyQuery({{QueryTerm::Join::None, QStringLiteral("*3*")}}));
        QVERIFY(r.dat().Refresh());
    }
    const QString source = r.dat().RecordSource();
    // The move has to come before the typing, because a changed note is written when the cursor
    // leaves its row.
    r.dat().FindFirst(Criterion::idEquals(3));
    QCOMPARE(r.currentId(), 3);
    txtNote->setFocus();
    QTest::keyClicks(txtNote, QStringLiteral("mine"));
    // Another program holds the write lock, so the note cannot be written.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "other");
    other.setDatabaseName(r.book);
    QVERIFY(other.open());
    QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    // A guard is used because a failing QVERIFY returns early, and the lock must be released then
    // too. It is declared after the fixture and so runs before the fixture is torn down. The
    // handle is emptied before removeDatabase(), since Qt wants no copy of a connection left in
    // use.
    const auto release = qScopeGuard([&other] {
        other.rollback();
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("other");
    });

    control<QPushButton>(r.w.get(), "cmdGoTo")->click();
    frmHeaders* h = openHeaders();
    QVERIFY(h);
    QCOMPARE(control<QListWidget>(h, "lstAll")->count(),
             1); // the lines so far stay, nothing doubled
    QCOMPARE(h->HeaderIDs, QList<qint64>{3});
    // The title carries no count, as the walk was cut short after the first line.
    QCOMPARE(h->windowTitle(), QStringLiteral("All Headers"));
    // The flags must come down on this failed path as well.
    QVERIFY(!r.state.gDisplayBusy && !r.state.gIgnoreEvents);
    // One message in all: the refused move must not be reported again when the cursor is put back.
    QCOMPARE(r.fakes.messages.shown.size(), 1);
    QVERIFY(
        r.fakes.messages.shown[0].text.startsWith(QStringLiteral("Your note could not be saved")));
    // The note stays in its box on its row; the record source still says what the cursor reads.
    QCOMPARE(txtNote->toPlainText(), QStringLiteral("mine"));
    QCOMPARE(r.currentId(), 3);
    QCOMPARE(r.dat().RecordSource(), source);
    QCOMPARE(r.state.gQueryActive, query);
    h->close();
    QTRY_VERIFY(!openHeaders());
}

QTEST_MAIN(tst_frmHeaders)
#include "tst_frmHeaders.moc"
