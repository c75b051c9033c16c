/*
 * Opens the query window from the main window's button and checks its effect on the record source,
 * the current paragraph, the messages and the saved query state. The form has seven text boxes and
 * six AND/OR boxes, where connector k stands between boxes k and k + 1; cmdQuery 0 runs the query,
 * 1 clears the form and 2 cancels. The live count arrives some time after an edit, so the tests
 * poll for it. A test creates its own fixture, so no book or query carries over to the next.
 */
#include "MainWindowFixture.h"
#include "SearchInstall.h"
#include "frmHeaders.h"
#include "frmQuery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace velmora;
using namespace velmora::test;

namespace
{
// Eight of the nine bodies have an a, "nothing here" being the exception, and row 9 is the last of
// the eight; countMessage depends on both facts.
std::vector<BookRow> book()
{
    return {row(1, 3, QStringLiteral("alpha beta")),    row(2, 3, QStringLiteral("alpha")),
            row(3, 4, QStringLiteral("gamma")),         row(4, 4, QStringLiteral("delta epsilon")),
            row(5, 5, QStringLiteral("zeta epsilon")),  row(6, 5, QStringLiteral("eta")),
            row(7, 6, QStringLiteral("beta gamma")),    row(8, 6, QStringLiteral("nothing here")),
            row(9, 7, QStringLiteral("say \"hi\" now"))};
}
// Returns what openQuery() finds after the click, without waiting for the window to be active.
// Tests that look at the focus or the active window call activateAndWait() themselves.
frmQuery* open(MainWindowFixture& r)
{
    control<QPushButton>(r.w.get(), "cmdQuery", 0)->click();
    return openQuery();
}
} // namespace

class tst_frmQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void precedence_data();
    void precedence();
    void emptyFirstBox();
    void clearFormThenReload();
    void cancelKeepsTexts();
    void countMessage();
    void emptyResult();
    void headerOptionEndState_data();
    void headerOptionEndState();
    void noteCannotBeSaved();
    void liveCountsPerRow();
    void typingNeverWaitsForTheCount();
};

void tst_frmQuery::precedence_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("joins"); // one letter per connector: A or O
    QTest::addColumn<QList<qint64>>("ids");
    // Read as (alpha AND beta) OR (gamma AND delta) OR (epsilon AND zeta) OR nothing, this gives
    // row 1, no row, row 5 and row 8. Taken strictly from left to right, the terms would give 5
    // and 8 without row 1.
    QTest::newRow("all seven, AND binds tighter than OR")
        << QStringList{"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "nothing"}
        << QStringLiteral("AOAOAO") << QList<qint64>{1, 5, 8};
    // The connector in front of a filled box counts: box 7 brings its OR, and the five ANDs before
    // empty boxes have no effect.
    QTest::newRow("rows 1 and 7 only, joined by row 7's connector")
        << QStringList{"alpha", "", "", "", "", "", "gamma"} << QStringLiteral("AAAAAO")
        << QList<qint64>{1, 2, 3, 7};
    // Connector 1 stands before beta and says AND, so row 1 is left. If the OR before the empty
    // box were used, rows 2 and 7 would come in too.
    QTest::newRow("empty middle box skipped with its connector")
        << QStringList{"alpha", "", "beta", "", "", "", ""} << QStringLiteral("OAAAAA")
        << QList<qint64>{1};
    QTest::newRow("a blank is text") << QStringList{" ", "", "", "", "", "", ""}
                                     << QStringLiteral("AAAAAA") << QList<qint64>{1, 4, 5, 7, 8, 9};
    QTest::newRow("double quote searched literally")
        << QStringList{"\"hi\"", "", "", "", "", "", ""} << QStringLiteral("AAAAAA")
        << QList<qint64>{9};
    // a*a takes bodies with a second a somewhere after the first, as in alpha and gamma; "delta
    // epsilon" has a single a and drops out. The other text matches no body, so it adds nothing
    // through its OR.
    QTest::newRow("wildcards and brackets literal")
        << QStringList{"a*a", "", "[x]%_'", "", "", "", ""} << QStringLiteral("AOAAAA")
        << QList<qint64>{1, 2, 3, 7};
}

void tst_frmQuery::precedence()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, joins);
    QFETCH(QList<qint64>, ids);
    MainWindowFixture r(book(), installSearch);
    frmQuery* q = open(r);
    QVERIFY(q);
    for (int k = 0; k < 7; ++k)
        control<QLineEdit>(q, "txtQuery", k)->setText(texts[k]);
    // Index 0 of a connector is AND, index 1 is OR.
    for (int k = 0; k < 6; ++k)
        control<QComboBox>(q, "cboAndOr", k)->setCurrentIndex(joins[k] == QLatin1Char('A') ? 0 : 1);
    // The live count says beforehand what OK finds.
    QTRY_COMPARE(control<QLabel>(q, "lblCount")->text(),
                 ids.size() == 1 ? QStringLiteral("1 paragraph")
                                 : QStringLiteral("%1 paragraphs").arg(ids.size()));
    control<QPushButton>(q, "cmdQuery", 0)->click();
    QCOMPARE(r.ids(), ids);
    QCOMPARE(r.currentId(), ids.first());
    QVERIFY(r.state.gQueryActive);
    QCOMPARE(control<QLineEdit>(r.w.get(), "txtFind")->text(), texts[0]);
}

void tst_frmQuery::emptyFirstBox()
{
    MainWindowFixture r(book(), installSearch);
    frmQuery* q = open(r);
    QVERIFY(activateAndWait(q));
    control<QLineEdit>(q, "txtQuery", 1)->setText(QStringLiteral("alpha"));
    control<QPushButton>(q, "cmdQuery", 0)->click();
    QCOMPARE(r.fakes.messages.texts(),
             QStringList{QStringLiteral(
                 "Please enter some text to look for in at least the first text box.")});
    QCOMPARE(openQuery(), q);
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(q, "txtQuery", 0));
    // The refusal leaves both the query state and the record source as they were.
    QVERIFY(!r.state.gQueryActive);
    QCOMPARE(r.dat().RecordSource(), QStringLiteral("tblMain"));
}

void tst_frmQuery::clearFormThenReload()
{
    MainWindowFixture r(book(), installSearch);
    frmQuery* q = open(r);
    QCOMPARE(q->windowTitle(), QStringLiteral("Query to view only certain paragraphs"));
    control<QLineEdit>(q, "txtQuery", 0)->setText(QStringLiteral("x"));
    control<QCheckBox>(q, "chkHeader")->setChecked(true);
    control<QPushButton>(q, "cmdQuery", 1)->click();
    for (int k = 0; k < 7; ++k)
        QVERIFY(control<QLineEdit>(q, "txtQuery", k)->text().isEmpty());
    // Clearing puts the connectors on OR, while a form opened afresh has them on AND; the loop
    // after the reopening shows that the cleared state is not kept.
    for (int k = 0; k < 6; ++k)
        QCOMPARE(control<QComboBox>(q, "cboAndOr", k)->currentText(), QStringLiteral("OR"));
    QTest::keyClick(q, Qt::Key_Escape);
    QTRY_VERIFY(!openQuery());
    q = open(r);
    for (int k = 0; k < 6; ++k)
        QCOMPARE(control<QComboBox>(q, "cboAndOr", k)->currentText(), QStringLiteral("AND"));
    QVERIFY(!control<QCheckBox>(q, "chkHeader")->isChecked());
}

void tst_frmQuery::cancelKeepsTexts()
{
    MainWindowFixture r(book(), installSearch);
    frmQuery* q = open(r);
    control<QLineEdit>(q, "txtQuery", 0)->setText(QStringLiteral("alpha"));
    control<QLineEdit>(q, "txtQuery", 6)->setText(QStringLiteral("it's"));
    control<QPushButton>(q, "cmdQuery", 2)->click();
    QTRY_VERIFY(!openQuery());
    QCOMPARE(r.dat().RecordSource(), QStringLiteral("tblMain"));
    q = open(r);
    QCOMPARE(control<QLineEdit>(q, "txtQuery", 0)->text(), QStringLiteral("alpha"));
    QCOMPARE(control<QLineEdit>(q, "txtQuery", 6)->text(), QStringLiteral("it's"));
}

void tst_frmQuery::countMessage()
{
    MainWindowFixture r(book(), installSearch);
    frmQuery* q = open(r);
    control<QLineEdit>(q, "txtQuery", 0)->setText(QStringLiteral("a"));
    QString pageAtMessage;
    // The page is read while the message is up. At that moment the last result is shown, and
    // afterwards the first becomes current, so a check after the click would miss it.
    r.fakes.messages.onShown = [&](const FakeMessages::Shown&) { pageAtMessage = r.page(); };
    control<QPushButton>(q, "cmdQuery", 0)->click();
    QCOMPARE(r.fakes.messages.texts(),
             QStringList{QStringLiteral("Query Results:\r\n\r\nThere were 8 paragraph/sections "
                                        "found.\r\n\r\nTo see a nice list of their headers choose "
                                        "the VIEW menu then the HEADERS INDEX option.")});
    QVERIFY(pageAtMessage.startsWith(QStringLiteral("say \"hi\" now"))); // the last result
    QCOMPARE(r.currentId(), 1);
    QTRY_VERIFY(!openQuery());
    QCOMPARE(r.dat().RecordSource(),
             QStringLiteral("SELECT * FROM tblMain WHERE body LIKE \"*a*\""));
    control<QPushButton>(r.w.get(), "cmdQuery", 1)->click(); // UnQuery
    QVERIFY(!r.state.gQueryActive);
    QCOMPARE(r.dat().RecordSource(), QStringLiteral("tblMain"));
    QCOMPARE(r.dat().RecordCount(), 9);
}

void tst_frmQuery::emptyResult()
{
    MainWindowFixture r(book(), installSearch);
    control<QScrollBar>(r.w.get(), "hsbMain")->setValue(5);
    frmQuery* q = open(r);
    control<QLineEdit>(q, "txtQuery", 0)->setText(QStringLiteral("omega"));
    control<QPushButton>(q, "cmdQuery", 0)->click();
    QCOMPARE(r.fakes.messages.texts(),
             QStringList{QStringLiteral("There were no paragraphs with the text you chose. Try "
                                        "other text, or less text.")});
    QTRY_VERIFY(!openQuery());
    QCOMPARE(r.dat().RecordSource(), QStringLiteral("tblMain"));
    // The query counts as active although the whole table is shown again; the text stays in
    // gQueryTerms and in the find box.
    QVERIFY(r.state.gQueryActive);
    QCOMPARE(r.currentId(), 1);
    QCOMPARE(control<QLineEdit>(r.w.get(), "txtFind")->text(), QStringLiteral("omega"));
    QCOMPARE(r.state.gQueryTerms[0], QStringLiteral("omega"));
}

void tst_frmQuery::headerOptionEndState_data()
{
    QTest::addColumn<bool>("enter");
    QTest::newRow("OK clicked") << false;
    // The release of that Enter reaches the list of the window it opened.
    QTest::newRow("Enter in the first box") << true;
}

void tst_frmQuery::headerOptionEndState()
{
    QFETCH(bool, enter);
    MainWindowFixture r(book(), installSearch);
    QVERIFY(r.activate());
    frmQuery* q = open(r);
    QVERIFY(activateAndWait(q));
    control<QLineEdit>(q, "txtQuery", 0)->setText(QStringLiteral("epsilon"));
    control<QCheckBox>(q, "chkHeader")->setChecked(true);
    // With a real keyboard, Enter is pressed in one window and released in the next, as the press
    // already opens the headers window. keyClick() would send both halves to the text box and hide
    // what a stray release does to the list.
    if (enter)
        QTest::keyPress(control<QLineEdit>(q, "txtQuery", 0), Qt::Key_Return);
    else
        control<QPushButton>(q, "cmdQuery", 0)->click();
    frmHeaders* h = openHeaders();
    QVERIFY(h);
    QVERIFY(QTest::qWaitForWindowActive(h));
    if (enter) {
        // The release goes to the widget that has the focus by then, so the test waits for the
        // list to get it.
        QTRY_COMPARE(QApplication::focusWidget(), control<QListWidget>(h, "lstAll"));
        QTest::keyRelease(control<QListWidget>(h, "lstAll"), Qt::Key_Return);
        QCOMPARE(openHeaders(), h);
    }
    QTest::qWait(50); // any bounce would have happened by now
    QTRY_VERIFY(!openQuery());
    QCOMPARE(QApplication::activeWindow(), h);
    QCOMPARE(r.fakes.messages.beeps, 0);
    // With the header option no count message appears; the number of results stands in the window
    // title instead.
    QVERIFY(r.fakes.messages.shown.isEmpty());
    QCOMPARE(control<QListWidget>(h, "lstAll")->count(), 2);
    QCOMPARE(h->HeaderIDs, (QList<qint64>{4, 5}));
    QCOMPARE(h->windowTitle(), QStringLiteral("Headers from your 'Query' (2 displayed)"));
    h->close();
}

// A changed note that cannot be written (its row was removed from the book file underneath)
// refuses the refresh: the query is reported as failed and the cursor stays what it was.
void tst_frmQuery::noteCannotBeSaved()
{
    QCoreApplication::processEvents(); // the note report of an earlier row is re-armed
    MainWindowFixture r(book(), installSearch);
    QPlainTextEdit* txtNote = control<QPlainTextEdit>(r.w.get(), "txtNote");
    r.dat().FindFirst(Criterion::idEquals(3));
    txtNote->setFocus();
    QTest::keyClicks(txtNote, QStringLiteral("mine"));
    // Another program holds the write lock, so the note cannot be written.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "other");
    other.setDatabaseName(r.book);
    QVERIFY(other.open());
    // The open transaction keeps an exclusive lock on the book file until it is rolled back, so
    // the program's own connection cannot write. The temporary query is gone at the end of the
    // statement and does not keep this connection in use.
    QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    // A failing check returns early, so a scope guard releases the lock. The handle is reset
    // before removeDatabase(), which expects that no QSqlDatabase object still uses the
    // connection. Being declared after r, the guard also runs before the fixture is destroyed.
    const auto release = qScopeGuard([&other] {
        other.rollback();
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("other");
    });

    frmQuery* q = open(r);
    control<QLineEdit>(q, "txtQuery", 0)->setText(QStringLiteral("alpha"));
    control<QPushButton>(q, "cmdQuery", 0)->click();
    QCOMPARE(r.fakes.messages.shown.size(), 2);
    QVERIFY(
        r.fakes.messages.shown[0].text.startsWith(QStringLiteral("Your note could not be saved")));
    const FakeMessages::Shown& error = r.fakes.messages.shown[1];
    const QString prefix = QStringLiteral("Error in Displaying Query: \n\n");
    QVERIFY2(error.text.startsWith(prefix) && error.text.size() > prefix.size(),
             qPrintable(error.text)); // with the reason after the two line feeds
    QCOMPARE(error.icon, Messages::Icon::None);
    QTest::qWait(20);
    QCOMPARE(openQuery(), q);
    // As with an empty result, the flag is set while the record source is still the table.
    QVERIFY(r.state.gQueryActive);
    QCOMPARE(r.currentId(), 3);
    QCOMPARE(txtNote->toPlainText(), QStringLiteral("mine"));
    QCOMPARE(r.dat().RecordSource(), QStringLiteral("tblMain"));
    control<QPushButton>(q, "cmdQuery", 2)->click();
    QTRY_VERIFY(!openQuery());
}

void tst_frmQuery::liveCountsPerRow()
{
    MainWindowFixture r(book(), installSearch);
    frmQuery* q = open(r);
    QVERIFY(q);
    QVERIFY(control<QLabel>(q, "lblCount")->text().isEmpty());
    control<QLineEdit>(q, "txtQuery", 0)->setText(QStringLiteral("alpha"));
    QTRY_COMPARE(control<QLabel>(q, "lblCount")->text(), QStringLiteral("2 paragraphs"));
    QCOMPARE(control<QLabel>(q, "lblRowCount", 0)->text(), QStringLiteral("2"));
    control<QLineEdit>(q, "txtQuery", 3)->setText(QStringLiteral("epsilon"));
    // Boxes 1 and 2 are empty, so connector 2 joins alpha with epsilon: rows 1 and 2 plus rows 4
    // and 5. With AND, further down, no paragraph has both words.
    control<QComboBox>(q, "cboAndOr", 2)->setCurrentIndex(1); // OR
    QTRY_COMPARE(control<QLabel>(q, "lblCount")->text(), QStringLiteral("4 paragraphs"));
    QCOMPARE(control<QLabel>(q, "lblRowCount", 3)->text(), QStringLiteral("2"));
    for (int k : {1, 2, 4, 5, 6})
        QVERIFY(control<QLabel>(q, "lblRowCount", k)->text().isEmpty()); // empty rows count nothing
    control<QComboBox>(q, "cboAndOr", 2)->setCurrentIndex(0);            // AND
    QTRY_COMPARE(control<QLabel>(q, "lblCount")->text(), QStringLiteral("0 paragraphs"));
    // Only the first box empty: no count at all.
    control<QLineEdit>(q, "txtQuery", 0)->clear();
    // Checked without polling: the old count has to go at once with the edit.
    QVERIFY(control<QLabel>(q, "lblCount")->text().isEmpty());
    QTest::qWait(50); // a late result of the earlier query must not bring a count back
    QVERIFY(control<QLabel>(q, "lblCount")->text().isEmpty());
    QVERIFY(control<QLabel>(q, "lblRowCount", 3)->text().isEmpty());
}

// A book as large as ten King James Bibles (about 40 MB of text), typed into as it is counted.
void tst_frmQuery::typingNeverWaitsForTheCount()
{
    const QStringList words = {"light", "darkness", "and",  "the", "lamp", "oil",  "sun",  "moon",
                               "star",  "said",     "unto", "him", "of",   "Lord", "came", "went"};
    std::vector<BookRow> rows;
    const int n = 240000;
    rows.reserve(n);
    for (int i = 1; i <= n; ++i) {
        QString body;
        // w * w modulo 16 takes the values 0, 1, 4 and 9, so a paragraph repeats four different
        // words; for i = 1 these are moon, star, him and light. The choice of words recurs after
        // sixteen paragraphs.
        for (int w = 0; w < 28; ++w)
            body += words[(i * 7 + w * w) % words.size()] + QLatin1Char(' ');
        // Integer division moves on by one page per 3000 paragraphs, so the last one is on page 3
        // + 80 = 83.
        rows.push_back(row(i, 3 + i / 3000, body));
    }
    MainWindowFixture r(rows, installSearch);
    QVERIFY(r.opened);
    frmQuery* q = open(r);
    QVERIFY(q);
    QVERIFY(activateAndWait(q));
    control<QLineEdit>(q, "txtQuery", 0)->setFocus();
    const QString typed = QStringLiteral("light darkness");
    // The keys go in one by one while a count may be running. The text compared right after them
    // must be complete, so no key may be lost to a count.
    QTest::keyClicks(control<QLineEdit>(q, "txtQuery", 0), typed);
    QCOMPARE(control<QLineEdit>(q, "txtQuery", 0)->text(), typed);
    control<QLineEdit>(q, "txtQuery", 1)->setText(QStringLiteral("lamp"));
    control<QComboBox>(q, "cboAndOr", 0)->setCurrentIndex(1);
    QTest::keyClicks(control<QLineEdit>(q, "txtQuery", 0), QStringLiteral(" and"));
    QCOMPARE(control<QLineEdit>(q, "txtQuery", 0)->text(), typed + QStringLiteral(" and"));
    // The expected number comes from running the form's own query directly on the table. Here it
    // is 60000: no body contains "light darkness and", while lamp stands in four of every sixteen.
    // The label has 20 seconds to arrive at the count for the last edit.
    const int expected = int(r.dat().table()->select(q->BuildQuerySql()).size());
    QTRY_COMPARE_WITH_TIMEOUT(control<QLabel>(q, "lblCount")->text(),
                              QStringLiteral("%1 paragraphs").arg(expected), 20000);
}

QTEST_MAIN(tst_frmQuery)
#include "tst_frmQuery.moc"
