/*
 * Drives the main window's find box and its four buttons over a ten-row book and checks row,
 * selection and page after each press. A press first looks further on the page shown and only then
 * composes a new page that begins with the next matching row; when nothing is left, two messages
 * appear and the reader stays put. The long walk compares what the buttons visit with an
 * independent scan of the rows, while the other tests pin exact positions. A fresh fixture per
 * test keeps caret, query state and messages from carrying over.
 */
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
// A find that runs out shows two messages, kHubNoMore first and kNoMore after it, and the tests
// compare them in that order.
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

// The start counts from the beginning of the row's own text, not of the page, so results stay
// comparable whatever the page length.
struct Occurrence {
    qint64 id;
    int start;
    bool operator==(const Occurrence&) const = default;
};

// QCOMPARE finds this overload through the argument type and frees the string it returns; without
// it a mismatch could not show row and position.
char* toString(const Occurrence& o)
{
    return QTest::toString(QStringLiteral("row %1 at %2").arg(o.id).arg(o.start));
}

// Each place the text stands in the rows, looked for anew after the one before.
QList<Occurrence> plainScan(const std::vector<BookRow>& rows, const QString& what, bool wholeWord)
{
    // A position before the start or past the end counts as no word character, so a match at
    // either edge of a row can be a whole word.
    auto wordCharacter = [](const QString& text, qsizetype at) {
        return at >= 0 && at < text.size() && text[at].isLetterOrNumber();
    };
    QList<Occurrence> found;
    for (const BookRow& row : rows) {
        // In row 5 a whole-word scan for "light" first hits 2, rejects it because "h" follows at
        // 7, goes on from 3 and accepts 19. An accepted hit is skipped in full, so matches do not
        // overlap. The text must not be empty, or the step would be zero.
        for (qsizetype p = 0; (p = row.body.indexOf(what, p, Qt::CaseInsensitive)) >= 0;) {
            if (wholeWord &&
                (wordCharacter(row.body, p - 1) || wordCharacter(row.body, p + what.size()))) {
                ++p;
                continue;
            }
            found.append({row.id, int(p)});
            p += what.size();
        }
    }
    return found;
}

// "light" stands here nine times in any part and seven times as a whole word, and rows 1, 6, 8 and
// 10 are without it. The tests rely on exact offsets, such as 4 and 16 in row 2 and 6 in row 7, so
// changing a text means changing them too.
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
    void walkVisitsEveryOccurrence_data();
    void walkVisitsEveryOccurrence();
    void anyPartWalksPageThenBook();
    void wholeWordStandsBesidePunctuation();
    void noMoreRestoresRow();
    void occurrenceAtPageStartSelected();
    void oneCharacterSelectedOnlyByItsFind();
    void queryLimitsFirst();
    void enterPressesNextAndClearsHighlight();
    void blanksOnly();
    void literalTexts_data();
    void literalTexts();
};

void tst_FindInText::walkVisitsEveryOccurrence_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<bool>("forward");
    // "light": twice in row 2, first in row 3, last in row 4 (the last row of its page), inside
    // words in rows 5 and 7, twice side by side in row 9.
    QTest::newRow("next from first, three a page") << "light" << false << 3 << true;
    QTest::newRow("previous from last, three a page") << "light" << false << 3 << false;
    QTest::newRow("next, one a page: every hit at or after the page's start")
        << "light" << false << 1 << true;
    QTest::newRow("previous, one a page") << "light" << false << 1 << false;
    // The book has ten rows, so after First the walk runs to the end without another page.
    QTest::newRow("next, the whole book on one page") << "light" << false << 10 << true;
    QTest::newRow("previous across paragraphs of one page") << "light" << false << 10 << false;
    QTest::newRow("whole word next") << "light" << true << 3 << true;
    QTest::newRow("whole word previous") << "light" << true << 2 << false;
    // Row 4 begins with "Words", so on its own page the hit is at offset 0, where a search that
    // starts one past the caret would miss it.
    QTest::newRow("a word at the page's first character") << "words" << false << 1 << true;
}

// From First (Last) to the no-more message each occurrence is selected once, in the order of a
// plain scan; one shown on the page is selected without recomposing it.
void tst_FindInText::walkVisitsEveryOccurrence()
{
    QFETCH(QString, text);
    QFETCH(bool, wholeWord);
    QFETCH(int, perPage);
    QFETCH(bool, forward);
    MainWindowFixture r(book(), installSearch);
    QPlainTextEdit* txtMain = control<QPlainTextEdit>(r.w.get(), "txtMain");
    const std::array<QPushButton*, 4> cmdFind = findButtons(r.w.get());
    // The new page length takes effect through ApplyDisplaySettings, so both come before the first
    // press.
    r.state.gDisplay.ParagraphsPerPage = perPage;
    r.w->ApplyDisplaySettings();
    // Option 0 asks for whole words, option 1 for any part of a word.
    control<QRadioButton>(r.w.get(), "optFind", wholeWord ? 0 : 1)->setChecked(true);
    control<QLineEdit>(r.w.get(), "txtFind")->setText(text);
    QList<Occurrence> visited;
    QPushButton* first = cmdFind[forward ? 2 : 3];
    QPushButton* step = cmdFind[forward ? 0 : 1];
    // First or Last is pressed once, then Next or Previous until a message shows. The limit of 50
    // makes a walk that goes round in circles fail the comparison below rather than hang.
    for (QPushButton* button = first; r.fakes.messages.shown.isEmpty() && visited.size() < 50;
         button = step) {
        const QString before = r.page();
        const QList<ShownParagraph> wasShown = r.w->shownParagraphs();
        const qint64 wasFirst = r.currentId();
        button->click();
        if (!r.fakes.messages.shown.isEmpty())
            break;
        const QList<ShownParagraph> shown = r.w->shownParagraphs();
        // Finds the paragraph that holds the selection: with starts 0, 30 and 60 and a selection
        // at 35, k ends at 1.
        int k = 0;
        while (k + 1 < shown.size() && shown[k + 1].start <= SelStart(txtMain))
            ++k;
        // The current row is the first on the page, so the selected paragraph's row is the one k
        // places further in the record set. That holds under any page length.
        const qint64 id = r.ids()[r.ids().indexOf(r.currentId()) + k];
        visited.append({id, SelStart(txtMain) - shown[k].start});
        // The page is lowered but the text is not, so the data rows must give their texts in lower
        // case.
        QCOMPARE(r.page().mid(SelStart(txtMain), SelLength(txtMain)).toLower(), text);
        // Shown already: the page stays. Elsewhere: the page begins with its paragraph.
        const qsizetype onPage = r.ids().indexOf(id) - r.ids().indexOf(wasFirst);
        // The opening First or Last press is left out of this case, since it must put its row at
        // the top of the page even if that row was already visible.
        if (button == step && onPage >= 0 && onPage < wasShown.size())
            QCOMPARE(r.page(), before);
        else
            QCOMPARE(k, 0);
    }
    QCOMPARE(r.fakes.messages.texts(), QStringList({kHubNoMore, kNoMore}));
    QList<Occurrence> expected = plainScan(book(), text, wholeWord);
    if (!forward)
        std::reverse(expected.begin(), expected.end());
    // Two empty lists would compare equal, so a scan that finds nothing must not pass for a good
    // walk.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(visited, expected);
}

// Relies on the starting settings: any part of a word is matched, and a page that begins with row
// 2 holds rows 2 to 4. Row 5 is therefore the first hit that needs a new page.
void tst_FindInText::anyPartWalksPageThenBook()
{
    MainWindowFixture r(book(), installSearch);
    QLineEdit* txtFind = control<QLineEdit>(r.w.get(), "txtFind");
    QPlainTextEdit* txtMain = control<QPlainTextEdit>(r.w.get(), "txtMain");
    const std::array<QPushButton*, 4> cmdFind = findButtons(r.w.get());
    QVERIFY(r.opened);
    txtFind->setText(QStringLiteral("  light "));
    cmdFind[2]->click();
    // The trimmed text is written back into the box, so the blanks typed around it are gone for
    // later presses too.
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
    // Row 4 ends in the word, so the line break picks out its hit from those of rows 2 and 3.
    QCOMPARE(SelStart(txtMain), int(page.indexOf(QStringLiteral("light\n"))));
    QCOMPARE(r.page(), page);
    cmdFind[0]->click(); // no more on the page: the page begins with the next matching row
    QCOMPARE(r.currentId(), 5);
    QCOMPARE(SelStart(txtMain), 2); // "lighthouse"
    cmdFind[0]->click();
    QCOMPARE(SelStart(txtMain), int(r.page().indexOf(QStringLiteral("light,"))));
    cmdFind[3]->click(); // the last occurrence of the last matching row
    QCOMPARE(r.currentId(), 9);
    QCOMPARE(SelStart(txtMain), int(r.page().indexOf(QStringLiteral("light end"))));
    cmdFind[1]->click();
    QCOMPARE(r.currentId(), 9);
    QCOMPARE(SelStart(txtMain), int(r.page().indexOf(QStringLiteral("light light"))));
    cmdFind[1]->click();
    QCOMPARE(r.currentId(), 7); // "delight"
    QCOMPARE(SelStart(txtMain), 6);
    cmdFind[1]->click();
    QCOMPARE(r.currentId(), 5); // the last of row 5, not its first
    QCOMPARE(SelStart(txtMain), int(r.page().indexOf(QStringLiteral("light,"))));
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
    const int second = SelStart(txtMain);
    // "light " is six characters long, so six back from the second hit the text must read "light
    // light ".
    QCOMPARE(r.page().mid(second - 6, 12), QStringLiteral("light light "));
    QCOMPARE(SelLength(txtMain), 5); // the word itself
    cmdFind[1]->click();             // "light light": the first one is found too
    QCOMPARE(r.currentId(), 9);
    QCOMPARE(SelStart(txtMain), second - 6);
    // Back through "light," (row 5, after its "lighthouse"), the last word of row 4, the
    // first of row 3 and the last of row 2; "delight" in row 7 is passed over.
    cmdFind[1]->click();
    QCOMPARE(r.currentId(), 5);
    QCOMPARE(SelStart(txtMain), int(r.page().indexOf(QStringLiteral("light,"))));
    QCOMPARE(SelLength(txtMain), 5);
    cmdFind[1]->click();
    QCOMPARE(r.currentId(), 4);
    // Going back composes a page that begins with the matching row, so the first "light" on it
    // belongs to row 4.
    QCOMPARE(SelStart(txtMain), int(r.page().indexOf(QStringLiteral("light"))));
    cmdFind[1]->click();
    QCOMPARE(r.currentId(), 3);
    QCOMPARE(SelStart(txtMain), 0);
    cmdFind[1]->click();
    QCOMPARE(r.currentId(), 2);
    // Offset 16 is the second "light" of row 2; stopping at 4 would mean that Previous had entered
    // the row from its front.
    QCOMPARE(SelStart(txtMain), 16);
    QVERIFY(r.fakes.messages.shown.isEmpty());
    // The same word in any part stops at "delight".
    control<QRadioButton>(r.w.get(), "optFind", 1)->setChecked(true);
    // Last takes the second hit of row 9, the first Previous the one before it, and the second
    // Previous leaves for row 7.
    cmdFind[3]->click();
    cmdFind[1]->click();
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
    // Row 2 holds the first occurrence in the book, so Previous has nowhere to go. Page, caption,
    // row and selection are compared with their state before the press, to show that a failed
    // search leaves no trace.
    cmdFind[1]->click();
    QCOMPARE(r.fakes.messages.texts(), QStringList({kHubNoMore, kNoMore}));
    QCOMPARE(r.fakes.messages.shown.last().icon, Messages::Icon::Information);
    QCOMPARE(r.currentId(), 2);
    QCOMPARE(r.page(), page);
    QCOMPARE(r.w->caption(), caption);
    // The walk still stands on the occurrence it found.
    QCOMPARE(SelStart(control<QPlainTextEdit>(r.w.get(), "txtMain")), 4);
    QCOMPARE(SelLength(control<QPlainTextEdit>(r.w.get(), "txtMain")), 5);
}

void tst_FindInText::occurrenceAtPageStartSelected()
{
    MainWindowFixture r(book(), installSearch);
    QPlainTextEdit* txtMain = control<QPlainTextEdit>(r.w.get(), "txtMain");
    const std::array<QPushButton*, 4> cmdFind = findButtons(r.w.get());
    control<QLineEdit>(r.w.get(), "txtFind")->setText(QStringLiteral("closing"));
    cmdFind[2]->click();
    QCOMPARE(r.currentId(), 10);
    QCOMPARE(SelStart(txtMain), 0);
    QCOMPARE(SelLength(txtMain), 7);
    // The hit begins at offset 0 and is the only one; Next has to look behind it, or it would find
    // the same word again instead of reporting the end.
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
    // The first "h" of row 1 is the one in "the", which "he book" locates without counting
    // characters.
    QCOMPARE(SelStart(txtMain), int(r.page().indexOf(QStringLiteral("he book"))));
    QCOMPARE(SelLength(txtMain), 1);
    // Moves by the record set, not by a find; "The" in row 2 holds an "h" too, yet it must stay
    // unselected.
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
    // Sets up by hand an active query for rows containing "light"; the new record source applies
    // once Refresh has run.
    r.state.gQueryActive = true;
    r.dat().setRecordSource(
        RecordSource::bodyQuery({{QueryTerm::Join::None, QStringLiteral("*light*")}}));
    QVERIFY(r.dat().Refresh());
    // "words" stands in rows 1 and 4. Row 1 lies outside the query, so First now lands on row 4,
    // where it found row 1 before.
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
    // The keys go to the find box itself, so this covers Return in the box, while the other tests
    // click the buttons.
    txtFind->setFocus();
    QTest::keyClicks(txtFind, QStringLiteral("delight"));
    QTest::keyClick(txtFind, Qt::Key_Return);
    QCOMPARE(r.currentId(), 7);
    // The caret stands at the start of the found text, nothing highlighted.
    QCOMPARE(SelStart(txtMain), 4);
    QCOMPARE(SelLength(txtMain), 0);
    // The next Enter goes on from that hit, not from the caret before it.
    txtFind->setFocus();
    // Selecting all makes the typed text replace "delight" rather than add to it.
    txtFind->selectAll();
    QTest::keyClicks(txtFind, QStringLiteral("light"));
    QTest::keyClick(txtFind, Qt::Key_Return); // from the caret: "delight" itself
    QCOMPARE(r.currentId(), 7);
    QCOMPARE(SelStart(txtMain), 6);
    // The hit at 6 is used up, so the search goes on to row 9. That row is on the page that begins
    // with row 7, which is why the current row does not change.
    QTest::keyClick(txtFind, Qt::Key_Return);
    QCOMPARE(r.currentId(), 7);
    QCOMPARE(SelStart(txtMain), int(r.page().indexOf(QStringLiteral("light light"))));
    QTest::keyClick(txtFind, Qt::Key_Return);
    QCOMPARE(SelStart(txtMain), int(r.page().indexOf(QStringLiteral("light end"))));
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
    // Blanks trim down to nothing, and that is caught before any search: one prompt appears
    // instead of the two no-more messages, and row 1 stays current.
    QCOMPARE(r.fakes.messages.texts(),
             QStringList{QStringLiteral("Please enter some text to first look for.")});
    QCOMPARE(txtFind->text(), QString());
    QCOMPARE(r.currentId(), 1);
}

void tst_FindInText::literalTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("found"); // -1: the no-more message
    // The casts matter, because a data row's values must have exactly the type of their column.
    QTest::newRow("apostrophe of a possessive") << QStringLiteral("king's") << qint64(6);
    QTest::newRow("percent sign is itself") << QStringLiteral("100% d") << qint64(8);
    // Row 8 reads "Percent 100% done_ok", so this would be found if the percent sign stood for any
    // run of characters.
    QTest::newRow("percent is no wildcard") << QStringLiteral("Perc%done") << qint64(-1);
    QTest::newRow("underscore is itself") << QStringLiteral("done_ok") << qint64(8);
    // With the underscore as a one-character wildcard this would match the "done" of row 8.
    QTest::newRow("underscore is no wildcard") << QStringLiteral("d_ne") << qint64(-1);
    QTest::newRow("bracket is itself") << QStringLiteral("[bracket]") << qint64(8);
    QTest::newRow("double quotes") << QStringLiteral("\"yes\"") << qint64(8);
    QTest::newRow("accented letters fold") << QStringLiteral("ärger CAFÉ") << qint64(8);
    // Matches "Star a*b here" in row 9, so the asterisk spans several characters, among them an
    // asterisk.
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
        // A failed First leaves the reader on the row where the book opened.
        QCOMPARE(r.currentId(), 1);
    } else {
        QVERIFY(r.fakes.messages.shown.isEmpty());
        QCOMPARE(r.currentId(), found);
    }
}

QTEST_MAIN(tst_FindInText)
#include "tst_findintext.moc"
