#include "MainWindowFixture.h"
#include "SearchInstall.h"
#include "TextBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace velmora;
using namespace velmora::test;

namespace
{
const QString kNoMore =
    QStringLiteral("There were no more paragraphs found containing your search text.");
const QString kHubNoMore = QStringLiteral("No more text found with your attributes.");

// The main window's Next, Previous, First and Last buttons, as cmdFind indexes them.
std::array<QPushButton*, 4> findButtons(frmMain* w)
{
    std::array<QPushButton*, 4> buttons{};
    for (int i = 0; i < 4; ++i)
        buttons[size_t(i)] = control<QPushButton>(w, "cmdFind", i);
    return buttons;
}

std::vector<BookRow> book()
{
    return {row(1, 3, QStringLiteral("Opening words of the book.")),
            row(2, 3, QStringLiteral("The light shone light bright.")),
            row(3, 4, QStringLiteral("Light stands first here.")),
            row(4, 4, QStringLiteral("Words end in light")),
            row(5, 5, QStringLiteral("A lighthouse, with light, and more.")),
            row(6, 5, QStringLiteral("Plain row with the king's men.")),
            row(7, 6, QStringLiteral("The delight is real.")),
            row(8, 6, QStringLiteral("Percent 100% done_ok [bracket] quote \"yes\" Ärger café")),
            row(9, 7, QStringLiteral("Star a*b here; shared light light end.")),
            row(10, 7, QStringLiteral("Closing row."))};
}
} // namespace

class tst_FindInText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void anyPartWalksPageThenBook();
    void wholeWordStandsBesidePunctuation();
    void noMoreRestoresRow();
    void occurrenceAtPageStartNotSelected();
    void oneCharacterSelectedOnlyByItsFind();
    void queryLimitsFirst();
    void enterPressesNextAndClearsHighlight();
    void blanksOnly();
    void literalTexts_data();
    void literalTexts();
};

void tst_FindInText::anyPartWalksPageThenBook()
{
    MainWindowFixture r(book(), installSearch);
    QLineEdit* txtFind = control<QLineEdit>(r.w.get(), "txtFind");
    QPlainTextEdit* txtMain = control<QPlainTextEdit>(r.w.get(), "txtMain");
    const std::array<QPushButton*, 4> cmdFind = findButtons(r.w.get());
    QVERIFY(r.opened);
    txtFind->setText(QStringLiteral("  light "));
    cmdFind[2]->click();
    QCOMPARE(txtFind->text(), QStringLiteral("light"));
    QCOMPARE(r.currentId(), 2);
    QCOMPARE(SelStart(txtMain), 4);
    QCOMPARE(SelLength(txtMain), 5);
    const QString page = r.page();
    cmdFind[0]->click(); // the second on the page, no recomposition
    QCOMPARE(r.currentId(), 2);
    QCOMPARE(SelStart(txtMain), 16);
    QCOMPARE(r.page(), page);
    // Walking on: "Light" of row 3 and "light" of row 4 are still on this page.
    cmdFind[0]->click();
    QCOMPARE(SelStart(txtMain), int(page.indexOf(QStringLiteral("Light stands"))));
    cmdFind[0]->click();
    cmdFind[0]->click(); // no more on the page: the next matching row after row 2
    QCOMPARE(r.currentId(), 3);
    QCOMPARE(SelLength(txtMain), 0); // "Light" at the page's very start
    cmdFind[3]->click();
    QCOMPARE(r.currentId(), 9);
    cmdFind[1]->click();
    QCOMPARE(r.currentId(), 7); // "delight"
    cmdFind[1]->click();
    QCOMPARE(r.currentId(), 5); // "lighthouse"
    QVERIFY(r.fakes.messages.shown.isEmpty());
}

void tst_FindInText::wholeWordStandsBesidePunctuation()
{
    MainWindowFixture r(book(), installSearch);
    QLineEdit* txtFind = control<QLineEdit>(r.w.get(), "txtFind");
    QPlainTextEdit* txtMain = control<QPlainTextEdit>(r.w.get(), "txtMain");
    const std::array<QPushButton*, 4> cmdFind = findButtons(r.w.get());
    control<QRadioButton>(r.w.get(), "optFind", 0)->setChecked(true);
    txtFind->setText(QStringLiteral(" light "));
    cmdFind[3]->click();
    QCOMPARE(txtFind->text(), QStringLiteral("light")); // trimmed, not padded
    QCOMPARE(r.currentId(), 9);
    const int first = SelStart(txtMain);
    QCOMPARE(r.page().mid(first, 12), QStringLiteral("light light "));
    QCOMPARE(SelLength(txtMain), 5); // the word itself
    cmdFind[0]->click();             // "light light": the second one is found too
    QCOMPARE(r.currentId(), 9);
    QCOMPARE(SelStart(txtMain), first + 6);
    // Back through "light," (row 5, after its "lighthouse"), the last word of row 4 and the
    // first of row 3; "delight" in row 7 is passed over.
    cmdFind[1]->click();
    QCOMPARE(r.currentId(), 5);
    QCOMPARE(SelStart(txtMain), int(r.page().indexOf(QStringLiteral("light,"))));
    QCOMPARE(SelLength(txtMain), 5);
    cmdFind[1]->click();
    QCOMPARE(r.currentId(), 4);
    QCOMPARE(SelStart(txtMain), int(r.page().indexOf(QStringLiteral("light"))));
    cmdFind[1]->click();
    QCOMPARE(r.currentId(), 3);
    cmdFind[1]->click();
    QCOMPARE(r.currentId(), 2);
    QVERIFY(r.fakes.messages.shown.isEmpty());
    // The same word in any part stops at "delight".
    control<QRadioButton>(r.w.get(), "optFind", 1)->setChecked(true);
    cmdFind[3]->click();
    cmdFind[1]->click();
    QCOMPARE(r.currentId(), 7);
}

void tst_FindInText::noMoreRestoresRow()
{
    MainWindowFixture r(book(), installSearch);
    const std::array<QPushButton*, 4> cmdFind = findButtons(r.w.get());
    control<QLineEdit>(r.w.get(), "txtFind")->setText(QStringLiteral("light"));
    cmdFind[2]->click();
    const QString page = r.page();
    const QString caption = r.w->caption();
    cmdFind[1]->click();
    QCOMPARE(r.fakes.messages.texts(), QStringList({kHubNoMore, kNoMore}));
    QCOMPARE(r.fakes.messages.shown.last().icon, Messages::Icon::Information);
    QCOMPARE(r.currentId(), 2);
    QCOMPARE(r.page(), page);
    QCOMPARE(r.w->caption(), caption);
}

void tst_FindInText::occurrenceAtPageStartNotSelected()
{
    MainWindowFixture r(book(), installSearch);
    QPlainTextEdit* txtMain = control<QPlainTextEdit>(r.w.get(), "txtMain");
    const std::array<QPushButton*, 4> cmdFind = findButtons(r.w.get());
    control<QLineEdit>(r.w.get(), "txtFind")->setText(QStringLiteral("closing"));
    cmdFind[2]->click();
    QCOMPARE(r.currentId(), 10);
    QCOMPARE(SelStart(txtMain), 0);
    QCOMPARE(SelLength(txtMain), 0);
    // With the caret at the start, Next moves at once and finds nothing further.
    cmdFind[0]->click();
    QCOMPARE(r.fakes.messages.texts().last(), kNoMore);
    QCOMPARE(r.currentId(), 10);
}

// A find of one letter selects it on the page it lands on; a page reached otherwise leaves a
// single letter unselected.
void tst_FindInText::oneCharacterSelectedOnlyByItsFind()
{
    MainWindowFixture r(book(), installSearch);
    QPlainTextEdit* txtMain = control<QPlainTextEdit>(r.w.get(), "txtMain");
    control<QLineEdit>(r.w.get(), "txtFind")->setText(QStringLiteral("h"));
    findButtons(r.w.get())[2]->click();
    QCOMPARE(r.currentId(), 1);
    QCOMPARE(SelStart(txtMain), int(r.page().indexOf(QStringLiteral("he book"))));
    QCOMPARE(SelLength(txtMain), 1);
    r.dat().MoveNext();
    QCOMPARE(r.currentId(), 2);
    QCOMPARE(SelLength(txtMain), 0);
}

void tst_FindInText::queryLimitsFirst()
{
    MainWindowFixture r(book(), installSearch);
    QLineEdit* txtFind = control<QLineEdit>(r.w.get(), "txtFind");
    const std::array<QPushButton*, 4> cmdFind = findButtons(r.w.get());
    txtFind->setText(QStringLiteral("words"));
    cmdFind[2]->click();
    QCOMPARE(r.currentId(), 1);
    r.state.gQueryActive = true;
    r.dat().setRecordSource(
        RecordSource::bodyQuery({{QueryTerm::Join::None, QStringLiteral("*light*")}}));
    QVERIFY(r.dat().Refresh());
    cmdFind[2]->click();
    QCOMPARE(r.currentId(), 4);
    txtFind->setText(QStringLiteral("row"));
    cmdFind[3]->click(); // rows 6 and 10 lie outside the query
    QCOMPARE(r.fakes.messages.texts().last(), kNoMore);
}

void tst_FindInText::enterPressesNextAndClearsHighlight()
{
    MainWindowFixture r(book(), installSearch);
    QLineEdit* txtFind = control<QLineEdit>(r.w.get(), "txtFind");
    QPlainTextEdit* txtMain = control<QPlainTextEdit>(r.w.get(), "txtMain");
    txtFind->setFocus();
    QTest::keyClicks(txtFind, QStringLiteral("delight"));
    QTest::keyClick(txtFind, Qt::Key_Return);
    QCOMPARE(r.currentId(), 7);
    // The caret stands at the start of the found text, nothing highlighted.
    QCOMPARE(SelStart(txtMain), 4);
    QCOMPARE(SelLength(txtMain), 0);
}

void tst_FindInText::blanksOnly()
{
    MainWindowFixture r(book(), installSearch);
    QLineEdit* txtFind = control<QLineEdit>(r.w.get(), "txtFind");
    const std::array<QPushButton*, 4> cmdFind = findButtons(r.w.get());
    control<QRadioButton>(r.w.get(), "optFind", 0)->setChecked(true);
    txtFind->setText(QStringLiteral("    "));
    cmdFind[2]->click();
    QCOMPARE(r.fakes.messages.texts(),
             QStringList{QStringLiteral("Please enter some text to first look for.")});
    QCOMPARE(txtFind->text(), QString());
    QCOMPARE(r.currentId(), 1);
}

void tst_FindInText::literalTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("found"); // -1: the no-more message
    QTest::newRow("apostrophe of a possessive") << QStringLiteral("king's") << qint64(6);
    QTest::newRow("percent sign is itself") << QStringLiteral("100% d") << qint64(8);
    QTest::newRow("percent is no wildcard") << QStringLiteral("Perc%done") << qint64(-1);
    QTest::newRow("underscore is itself") << QStringLiteral("done_ok") << qint64(8);
    QTest::newRow("underscore is no wildcard") << QStringLiteral("d_ne") << qint64(-1);
    QTest::newRow("bracket is itself") << QStringLiteral("[bracket]") << qint64(8);
    QTest::newRow("double quotes") << QStringLiteral("\"yes\"") << qint64(8);
    QTest::newRow("accented letters fold") << QStringLiteral("ärger CAFÉ") << qint64(8);
    QTest::newRow("asterisk is the wildcard") << QStringLiteral("Star*here") << qint64(9);
    QTest::newRow("10,000 characters") << QString(10000, QLatin1Char('x')) << qint64(-1);
}

void tst_FindInText::literalTexts()
{
    QFETCH(QString, text);
    QFETCH(qint64, found);
    MainWindowFixture r(book(), installSearch);
    const std::array<QPushButton*, 4> cmdFind = findButtons(r.w.get());
    control<QLineEdit>(r.w.get(), "txtFind")->setText(text);
    cmdFind[2]->click();
    if (found < 0) {
        QCOMPARE(r.fakes.messages.texts(), QStringList({kHubNoMore, kNoMore}));
        QCOMPARE(r.currentId(), 1);
    } else {
        QVERIFY(r.fakes.messages.shown.isEmpty());
        QCOMPARE(r.currentId(), found);
    }
}

QTEST_MAIN(tst_FindInText)
#include "tst_findintext.moc"
