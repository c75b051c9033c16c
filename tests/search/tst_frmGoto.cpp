/*
 * Exercises the dialog that takes a page number and moves the main window there. open() brings it
 * up from the menu, type() fills its entry, and the tests then press a button or key and look at
 * the current row, the page text and the recorded messages. A number from 3 to 94 is accepted:
 * that page is tried, then up to ten beyond it, and if none has a paragraph the dialog closes with
 * nothing changed. Other input brings a message and leaves the dialog open.
 */
#include "MainWindowFixture.h"
#include "SearchInstall.h"
#include "TextBox.h"
#include "frmGoto.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace velmora;
using namespace velmora::test;

namespace
{
// Pages with a paragraph: 3, 4, 6, 10, 12, 13, 40, 94 (ID = page, so a landing names its page).
// Bodies holding "x" stand for a query's results: pages 3, 10 and 40.
std::vector<BookRow> book()
{
    std::vector<BookRow> rows;
    // The gaps carry the ten-page cases: from 30 the next paragraph is ten pages on, at 40, and
    // from 29 it is eleven.
    for (int page : {3, 4, 6, 10, 12, 13, 40, 94}) {
        const bool result = page == 3 || page == 10 || page == 40;
        rows.push_back(
            row(page, page, QStringLiteral("Page %1 %2.").arg(page).arg(result ? "x" : "o")));
    }
    return rows;
}

frmGoto* open(MainWindowFixture& r)
{
    control<QAction>(r.w.get(), "mnuTools", 4)->trigger();
    frmGoto* g = openGoto();
    // Gives null when the dialog is missing or does not become active, so callers check the result
    // first.
    return g && activateAndWait(g) ? g : nullptr;
}

void type(frmGoto* g, const QString& text)
{
    // Sets the text in one go without key events, so completion in the combo box plays no part;
    // typedKeyByKey() covers that path.
    control<QComboBox>(g, "cmbPage")->lineEdit()->selectAll();
    control<QComboBox>(g, "cmbPage")->lineEdit()->setText(text);
}
} // namespace

// Every test builds its own fixture, so the cursor position and the recorded messages start afresh
// for each data row.
class tst_frmGoto : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entriesOnOpening();
    void go_data();
    void go();
    void outOfRange_data();
    void outOfRange();
    void typedKeyByKey_data();
    void typedKeyByKey();
    void underQuery_data();
    void underQuery();
    void keys_data();
    void keys();
    void cancelAndCloseBox_data();
    void cancelAndCloseBox();
};

void tst_frmGoto::entriesOnOpening()
{
    MainWindowFixture r(book(), installSearch);
    frmGoto* g = open(r);
    QVERIFY(g);
    QCOMPARE(g->windowTitle(), QStringLiteral("Go to page..."));
    auto* page = control<QComboBox>(g, "cmbPage");
    // 94 - 3 + 1 makes 92: pages without a paragraph, such as 5, are offered as well.
    QCOMPARE(page->count(), 92);
    for (int i = 0; i < 92; ++i)
        QCOMPARE(page->itemText(i), QString::number(i + 3));
    QCOMPARE(page->currentText(), QStringLiteral("3"));
    QCOMPARE(page->lineEdit()->selectedText(), QStringLiteral("3")); // typing replaces it
    // A second Goto Page brings the open one up.
    control<QAction>(r.w.get(), "mnuTools", 4)->trigger();
    // The same pointer shows that the open dialog is reused and no second one is made.
    QCOMPARE(openGoto(), g);
    control<QPushButton>(g, "cmdGoto", 1)->click();
    QTRY_VERIFY(!openGoto());
}

// Start on page 4; where Go lands (the page's ID), or 4 when nothing changes.
void tst_frmGoto::go_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("landing");
    QTest::newRow("a page") << QStringLiteral("12") << qint64(12);
    QTest::newRow("digits then letters read as the number")
        << QStringLiteral("12abc") << qint64(12);
    QTest::newRow("leading blanks skipped") << QStringLiteral("  13") << qint64(13);
    QTest::newRow("picked entry 94, the last page") << QStringLiteral("94") << qint64(94);
    QTest::newRow("no paragraph: next page that has one") << QStringLiteral("5") << qint64(6);
    // After 30 itself the tries run from 31 to 40, so 40 is just within reach. From 29 they end at
    // 39 and the cursor stays on 4.
    QTest::newRow("ten pages ahead still tried") << QStringLiteral("30") << qint64(40);
    QTest::newRow("eleven pages ahead not tried") << QStringLiteral("29") << qint64(4);
    // 12.5 lies within the range, so no message comes, yet no whole page number equals it.
    QTest::newRow("a fraction matches no page") << QStringLiteral("12.5") << qint64(4);
}

void tst_frmGoto::go()
{
    QFETCH(QString, text);
    QFETCH(qint64, landing);
    MainWindowFixture r(book(), installSearch);
    // Page 4 is neither the first page nor a landing of a successful row, so staying put can be
    // told from a jump.
    r.dat().FindFirst(Criterion::pageEquals(4));
    const QString before = r.page();
    frmGoto* g = open(r);
    QVERIFY(g);
    type(g, text);
    control<QPushButton>(g, "cmdGoto", 0)->click();
    QTRY_VERIFY(!openGoto());
    QCOMPARE(r.currentId(), landing);
    // The blank after the number in the other branch matters: without it "Page 1" would also
    // accept "Page 12".
    if (landing == 4)
        QCOMPARE(r.page(), before);
    else
        QVERIFY(r.page().startsWith(QStringLiteral("Page %1 ").arg(landing)));
    QVERIFY(r.fakes.messages.shown.isEmpty());
    // Lets the event loop run for a moment, so that a beep queued while closing would be counted.
    QTest::qWait(20);
    QCOMPARE(r.fakes.messages.beeps, 0);
}

void tst_frmGoto::outOfRange_data()
{
    QTest::addColumn<QString>("text");
    // The decimals sit just outside the limits: 2.9 must not be rounded up to 3, nor 94.5 cut down
    // to 94. The empty text gets a row name of its own to be readable in the report.
    for (const char* t : {"1", "2", "0", "95", "page 12", "", "2.9", "94.5", "-12"})
        QTest::newRow(*t ? t : "empty") << QString::fromLatin1(t);
}

void tst_frmGoto::outOfRange()
{
    QFETCH(QString, text);
    MainWindowFixture r(book(), installSearch);
    r.dat().FindFirst(Criterion::pageEquals(4));
    frmGoto* g = open(r);
    QVERIFY(g);
    type(g, text);
    // Moves the focus away first, and click() does not take it, so finding it in the box
    // afterwards shows that the dialog put it back.
    control<QPushButton>(g, "cmdGoto", 1)->setFocus();
    control<QPushButton>(g, "cmdGoto", 0)->click();
    QCOMPARE(r.fakes.messages.texts(),
             QStringList{QStringLiteral("Please enter or choose a number between 3 and 94")});
    QCOMPARE(r.fakes.messages.shown[0].icon, Messages::Icon::Information);
    QTest::qWait(20);
    QCOMPARE(openGoto(), g);
    QTRY_VERIFY(control<QComboBox>(g, "cmbPage")->hasFocus());
    QCOMPARE(r.currentId(), 4);
    QCOMPARE(r.fakes.messages.beeps, 0);
    g->close();
}

// Typed as the reader types, key by key over the selected entry: what is typed is what is read.
void tst_frmGoto::typedKeyByKey_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<qint64>("landing"); // -1: the range message
    QTest::newRow("1, though entries begin with it") << QStringLiteral("1") << qint64(-1);
    QTest::newRow("2, though entries begin with it") << QStringLiteral("2") << qint64(-1);
    QTest::newRow("95") << QStringLiteral("95") << qint64(-1);
    QTest::newRow("a word") << QStringLiteral("page") << qint64(-1);
    // Page 9 has no paragraph, so the next one with text is 10; read as 90 it would have landed on
    // 94.
    QTest::newRow("9 is not read as 90") << QStringLiteral("9") << qint64(10);
    QTest::newRow("12") << QStringLiteral("12") << qint64(12);
}

void tst_frmGoto::typedKeyByKey()
{
    QFETCH(QString, keys);
    QFETCH(qint64, landing);
    MainWindowFixture r(book(), installSearch);
    r.dat().FindFirst(Criterion::pageEquals(4));
    frmGoto* g = open(r);
    QVERIFY(g);
    auto* page = control<QComboBox>(g, "cmbPage");
    page->setFocus();
    QTest::keyClicks(page->lineEdit(), keys);
    // Inline completion would turn "1" into "10" here, and Return would then jump instead of
    // bringing the message.
    QCOMPARE(page->currentText(), keys);
    QTest::keyClick(page->lineEdit(), Qt::Key_Return);
    if (landing < 0) {
        QCOMPARE(r.fakes.messages.texts(),
                 QStringList{QStringLiteral("Please enter or choose a number between 3 and 94")});
        QCOMPARE(openGoto(), g);
        QCOMPARE(r.currentId(), 4);
        g->close();
    } else {
        QTRY_VERIFY(!openGoto());
        QVERIFY(r.fakes.messages.shown.isEmpty());
        QCOMPARE(r.currentId(), landing);
    }
}

void tst_frmGoto::underQuery_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("landing");
    QTest::newRow("no result on 7, one three pages later") << QStringLiteral("7") << qint64(10);
    QTest::newRow("a result on the page itself") << QStringLiteral("10") << qint64(10);
    // Pages 12 and 13 have paragraphs but are not results, and the next result, 40, lies beyond
    // 21, the last page tried.
    QTest::newRow("no result within ten pages: nothing changes")
        << QStringLiteral("11") << qint64(3);
}

void tst_frmGoto::underQuery()
{
    QFETCH(QString, text);
    QFETCH(qint64, landing);
    MainWindowFixture r(book(), installSearch);
    r.state.gQueryActive = true;
    r.dat().setRecordSource(
        RecordSource::bodyQuery({{QueryTerm::Join::None, QStringLiteral("*x*")}}));
    QVERIFY(r.dat().Refresh());
    // The first result is current before the dialog opens, which makes 3 the landing that means no
    // change.
    QCOMPARE(r.currentId(), 3);
    frmGoto* g = open(r);
    QVERIFY(g);
    type(g, text);
    control<QPushButton>(g, "cmdGoto", 0)->click();
    QTRY_VERIFY(!openGoto());
    QCOMPARE(r.currentId(), landing);
    QVERIFY(r.page().startsWith(QStringLiteral("Page %1 x.").arg(landing)));
    QVERIFY(r.fakes.messages.shown.isEmpty());
    // Going to a page moves within the results and must not end the query.
    QVERIFY(r.state.gQueryActive);
}

void tst_frmGoto::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<qint64>("landing");
    QTest::newRow("Enter runs Go") << int(Qt::Key_Return) << qint64(12);
    QTest::newRow("Esc closes") << int(Qt::Key_Escape) << qint64(3);
}

void tst_frmGoto::keys()
{
    QFETCH(int, key);
    QFETCH(qint64, landing);
    MainWindowFixture r(book(), installSearch);
    frmGoto* g = open(r);
    QVERIFY(g);
    type(g, QStringLiteral("12"));
    control<QComboBox>(g, "cmbPage")->setFocus();
    // The key goes to the line edit inside the combo box, so it has to get through to the dialog
    // from there. The entry is valid, so staying on 3 after Esc shows that it was dropped.
    QTest::keyClick(control<QComboBox>(g, "cmbPage")->lineEdit(), Qt::Key(key));
    QTRY_VERIFY(!openGoto());
    QCOMPARE(r.currentId(), landing);
    QVERIFY(r.fakes.messages.shown.isEmpty());
}

void tst_frmGoto::cancelAndCloseBox_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

void tst_frmGoto::cancelAndCloseBox()
{
    QFETCH(bool, closeBox);
    MainWindowFixture r(book(), installSearch);
    r.dat().FindFirst(Criterion::pageEquals(6));
    const QString before = r.page();
    frmGoto* g = open(r);
    QVERIFY(g);
    // Page 40 exists and would be reached by Go, so still being on 6 shows that the entry was
    // discarded.
    type(g, QStringLiteral("40"));
    if (closeBox)
        g->close();
    else
        QTest::mouseClick(control<QPushButton>(g, "cmdGoto", 1), Qt::LeftButton);
    QTRY_VERIFY(!openGoto());
    QCOMPARE(r.currentId(), 6);
    QCOMPARE(r.page(), before);
    QTest::qWait(20);
    QCOMPARE(r.fakes.messages.beeps, 0);
}

QTEST_MAIN(tst_frmGoto)
#include "tst_frmGoto.moc"
