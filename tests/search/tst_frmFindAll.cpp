/*
 * Drives the window that lists the paragraphs holding a search text, using a main window over a
 * small fixed book and once over a very large one. The usual path is to fill a find box, open the
 * list, wait in settled() until the search ends, and then compare the lines, the count label or
 * the place the main window jumped to. The expected lines and counts rest on the wording in
 * book(), so an edit there shifts results in several tests. The list fills while the event loop
 * runs, so reading it before settled() may give a partial one.
 */
#include "Controls.h"
#include "MainWindowFixture.h"
#include "SearchInstall.h"
#include "TextBox.h"
#include "frmFindAll.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace velmora;
using namespace velmora::test;

namespace
{
// Row 4 gets no section, which the list must show as an empty column. Row 3 has a line break
// before its hits, which tests the offsets. "light" stands as a whole word in rows 2, 3 and 6 and
// inside a longer word in rows 4 and 7.
std::vector<BookRow> book()
{
    return {row(1, 3, QStringLiteral("Opening words of the book."), QStringLiteral("Top")),
            row(2, 3, QStringLiteral("The LIGHT shone; light again."), QStringLiteral("I")),
            row(3, 4, QStringLiteral("First line\r\nthen the light of \u00c1lvaro."),
                QStringLiteral("I")),
            row(4, 4, QStringLiteral("A lighthouse stood there.")),
            row(5, 5, QStringLiteral("Plain row, dark."), QStringLiteral("II")),
            row(6, 5, QStringLiteral("Words end in light"), QStringLiteral("II")),
            row(7, 6, QStringLiteral("Closing row, all delight."), QStringLiteral("Bottom"))};
}

QLineEdit* box(frmFindAll* f)
{
    return control<QLineEdit>(f, "txtFindAll");
}
QAbstractItemView* list(frmFindAll* f)
{
    return control<QAbstractItemView>(f, "lstFindAll");
}
QString count(frmFindAll* f)
{
    return control<QLabel>(f, "lblCount")->text();
}

// Each line as "page | section | words", the hit between [ and ].
QStringList lines(frmFindAll* f)
{
    // Reads the model and not the painted view, so lines scrolled out of sight are compared too.
    const QAbstractItemModel* model = list(f)->model();
    QStringList out;
    for (int i = 0; i < model->rowCount(); ++i) {
        QString words = model->index(i, FindAllModel::TextColumn).data().toString();
        // The hit is packed into a point: x is its start and y its length, counted in the words as
        // listed. The closing bracket goes in first, since an insert at x would push the end along
        // by one. For "dark" in "Plain row, dark." the hit is (11, 4), so ] goes in at 15 and then
        // [ at 11.
        const QPoint hit =
            model->index(i, FindAllModel::TextColumn).data(FindAllModel::HitRole).toPoint();
        words.insert(hit.x() + hit.y(), QLatin1Char(']'));
        words.insert(hit.x(), QLatin1Char('['));
        out << model->index(i, FindAllModel::PageColumn).data().toString() + " | " +
                   model->index(i, FindAllModel::SectionColumn).data().toString() + " | " + words;
    }
    return out;
}

// The wait is generous: a find over the big book under the sanitizers on a loaded machine takes
// seconds, and only the end, not its speed, is checked here.
bool settled(frmFindAll* f)
{
    // Gives false on a timeout, so callers wrap it in QVERIFY; a bare call would let a test go on
    // with a half-filled list.
    return QTest::qWaitFor([f] { return !f->isSearching(); }, 30000);
}

// A book as large as the tenfold King James book: 246,080 paragraphs of about 170
// characters, nine in ten of them with "the lord".
std::vector<BookRow> bigBook(int* withLord)
{
    std::vector<BookRow> rows;
    rows.reserve(246080);
    *withLord = 0;
    for (int i = 1; i <= 246080; ++i) {
        // Multiples of ten get "he" instead, 24,608 of them, which leaves 221,472 in withLord.
        const bool lord = i % 10 != 0;
        *withLord += lord;
        // Pages run from 3 to 94, as 246080 / 2700 is 91 in whole numbers. The fixed words matter
        // too: "the people" and "the land" let "the" and "the l" hit every paragraph, so those
        // lists are as long as the book.
        rows.push_back(row(i, 3 + i / 2700,
                           QStringLiteral("%1:%2 And it came to pass in those days, that %3 spake "
                                          "unto the people, saying, Go ye up into the land which "
                                          "I give you, and dwell therein.")
                               .arg(i / 30)
                               .arg(i % 30)
                               .arg(lord ? QStringLiteral("the lord") : QStringLiteral("he")),
                           QString::number(i / 8000)));
    }
    return rows;
}
} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for its
// namesake, which runs once for each. Every test builds its own fixture, so no cursor or text
// carries over.
class tst_frmFindAll : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listsEveryParagraph_data();
    void listsEveryParagraph();
    void followsTypingAndChoice();
    void jump_data();
    void jump();
    void enterRightAfterTyping();
    void underQuery();
    void typingIsNeverHeldUp();
};

void tst_frmFindAll::listsEveryParagraph_data()
{
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("countLine");
    QTest::newRow("any part, any case, first hit of each")
        << "light" << false
        << QStringList({"3 | I | The [LIGHT] shone; light again.",
                        "4 | I | First line then the [light] of \u00c1lvaro.",
                        "4 |  | A [light]house stood there.", "5 | II | Words end in [light]",
                        "6 | Bottom | Closing row, all de[light]."})
        << "5 paragraphs";
    QTest::newRow("whole word: next to punctuation and at the paragraph's end too")
        << "light" << true
        << QStringList({"3 | I | The [LIGHT] shone; light again.",
                        "4 | I | First line then the [light] of \u00c1lvaro.",
                        "5 | II | Words end in [light]"})
        << "3 paragraphs";
    QTest::newRow("whole word before a full stop")
        << "dark" << true << QStringList({"5 | II | Plain row, [dark]."}) << "1 paragraph";
    // A small accented letter must find the capital one, so folding case for ASCII letters alone
    // would fail here.
    QTest::newRow("accented capital")
        << QStringLiteral("\u00e1LVARO") << false
        << QStringList({"4 | I | First line then the light of [\u00c1lvaro]."}) << "1 paragraph";
    // The star spans the text from the first "the", the one inside "then", up to "of". Row 1 holds
    // both words in the opposite order and must stay out.
    QTest::newRow("wildcard") << "the*of" << false
                              << QStringList(
                                     {"4 | I | First line [then the light of] \u00c1lvaro."})
                              << "1 paragraph";
    // A search without hits reports a zero, whereas an empty search leaves the count blank, as
    // followsTypingAndChoice() checks.
    QTest::newRow("nothing") << "zebra" << false << QStringList() << "0 paragraphs";
}

void tst_frmFindAll::listsEveryParagraph()
{
    QFETCH(QString, find);
    QFETCH(bool, wholeWord);
    QFETCH(QStringList, expected);
    QFETCH(QString, countLine);
    MainWindowFixture r(book(), installSearch);
    // Text and choice are set before the list opens, because the shortcut has to carry both over.
    r.w->txtFind()->setText(find);
    // Button 0 is whole word and button 1 any part, and the list's own pair is numbered the same
    // way.
    r.w->optFind(wholeWord ? 0 : 1)->setChecked(true);
    QVERIFY(r.activate());
    QTest::keyClick(r.w->txtMain(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    frmFindAll* f = openFindAll();
    QVERIFY(f);
    QCOMPARE(box(f)->text(), find);
    QCOMPARE(control<QRadioButton>(f, "optFindAll", 0)->isChecked(), wholeWord);
    QVERIFY(settled(f));
    QCOMPARE(lines(f), expected);
    QCOMPARE(count(f), countLine);

    // The count is the cursor's own: the finds step through as many paragraphs.
    const Criterion criterion =
        wholeWord ? Criterion::bodyWord(f->searchText()) : Criterion::bodyContains(f->searchText());
    int steps = 0;
    // Counts one step per paragraph, so row 2 with its two hits adds one, just as it fills one
    // line.
    for (r.dat().FindFirst(criterion); !r.dat().NoMatch(); r.dat().FindNext(criterion))
        ++steps;
    QCOMPARE(steps, int(expected.size()));
    f->close();
}

void tst_frmFindAll::followsTypingAndChoice()
{
    MainWindowFixture r(book(), installSearch);
    frmFindAll* f = showFindAll(*r.w);
    QVERIFY(activateAndWait(f));
    QCOMPARE(box(f)->text(), QString()); // an empty find box leaves the search empty
    QCOMPARE(count(f), QString());
    QTest::keyClicks(box(f), "dark");
    // The search must count as running as soon as the keys are in. Otherwise settled() would
    // return at once and the old list would be compared.
    QVERIFY(f->isSearching());
    QVERIFY(settled(f));
    QCOMPARE(lines(f), QStringList{"5 | II | Plain row, [dark]."});
    // The first line becomes current without a click, which lets jump() press the button without
    // choosing a line.
    QCOMPARE(list(f)->currentIndex().row(), 0);

    // Two letters go and one comes, which turns "dark" into "day", a text the book lacks.
    QTest::keyClick(box(f), Qt::Key_Backspace);
    QTest::keyClick(box(f), Qt::Key_Backspace);
    QTest::keyClicks(box(f), "y");
    QVERIFY(settled(f));
    QCOMPARE(count(f), QStringLiteral("0 paragraphs"));

    // Rows 1 to 4 hold these letters; as a whole word they drop out of row 4, while row 3 stays
    // for the "the" after its "then".
    box(f)->setText(QStringLiteral("the"));
    QVERIFY(settled(f));
    QCOMPARE(count(f), QStringLiteral("4 paragraphs"));
    control<QRadioButton>(f, "optFindAll", 0)->click();
    QVERIFY(settled(f));
    QCOMPARE(count(f), QStringLiteral("3 paragraphs")); // not "then" nor "there"
    box(f)->clear();
    QVERIFY(settled(f));
    QCOMPARE(list(f)->model()->rowCount(), 0);
    QCOMPARE(count(f), QString());
    f->close();
}

void tst_frmFindAll::jump_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("button") << QStringLiteral("button");
    QTest::newRow("double click") << QStringLiteral("double");
    QTest::newRow("Enter") << QStringLiteral("enter");
}

// The paragraph comes first on the page and its first hit is selected, after a line break too.
void tst_frmFindAll::jump()
{
    QFETCH(QString, how);
    MainWindowFixture r(book(), installSearch);
    // Differs from the text searched below, so the selection at the end shows that the jump uses
    // the list's own text.
    r.w->txtFind()->setText(QStringLiteral("lig"));
    frmFindAll* f = showFindAll(*r.w);
    QVERIFY(activateAndWait(f));
    box(f)->setText(QStringLiteral("light of"));
    QVERIFY(settled(f));
    QCOMPARE(list(f)->model()->rowCount(), 1);
    QAbstractItemView* view = list(f);
    const QModelIndex line = view->model()->index(0, FindAllModel::TextColumn);
    if (how == QLatin1String("button")) {
        QTest::mouseClick(control<QPushButton>(f, "cmdGoTo"), Qt::LeftButton);
    } else if (how == QLatin1String("double")) {
        const QRect rect = view->visualRect(line);
        // An item view accepts a double click just on the item pressed before it, so a single
        // click has to come first.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    } else {
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Return);
    }
    QCOMPARE(r.currentId(), 3);
    QVERIFY(r.page().startsWith(QStringLiteral("First line")));
    // The list shows the line break as one blank while the book stores two characters, so a jump
    // that ignored the difference could select the wrong stretch.
    QCOMPARE(selectedText(r.w->txtMain()), QStringLiteral("light of"));
    QVERIFY(openFindAll()); // stays open for the next hit
    QVERIFY(r.fakes.messages.shown.isEmpty());
    f->close();
}

void tst_frmFindAll::enterRightAfterTyping()
{
    MainWindowFixture r(book(), installSearch);
    frmFindAll* f = showFindAll(*r.w);
    QVERIFY(activateAndWait(f));
    QTest::keyClicks(box(f), "house");
    QTest::keyClick(box(f), Qt::Key_Return); // before the typing pause is over
    // Nothing waits between the key and this check, so Return must search and jump while the key
    // is being handled.
    QCOMPARE(r.currentId(), 4);
    QCOMPARE(selectedText(r.w->txtMain()), QStringLiteral("house"));
    f->close();
}

void tst_frmFindAll::underQuery()
{
    MainWindowFixture r(book(), installSearch);
    r.state.gQueryActive = true;
    // The query leaves rows 5 and 7, and the list must keep to them although "l" occurs in six
    // paragraphs.
    r.dat().setRecordSource(
        RecordSource::bodyQuery({{QueryTerm::Join::None, QStringLiteral("*row*")}}));
    QVERIFY(r.dat().Refresh());
    r.w->txtFind()->setText(QStringLiteral("l"));
    frmFindAll* f = showFindAll(*r.w);
    QVERIFY(settled(f));
    QCOMPARE(lines(f), QStringList({"5 | II | P[l]ain row, dark.",
                                    "6 | Bottom | C[l]osing row, all delight."}));

    // UnQuery: the list is made anew over the whole book.
    r.state.gQueryActive = false;
    // Nothing is typed from here on, so the list has to notice the new record source by itself.
    r.dat().setRecordSource(RecordSource::table());
    QVERIFY(r.dat().Refresh());
    QVERIFY(settled(f));
    QCOMPARE(count(f), QStringLiteral("6 paragraphs"));
    f->close();
}

// Keys come in one by one while the list of each text fills on a book of the tenfold size:
// each is taken between two slices of the fill, and the box ends up with the whole text.
void tst_frmFindAll::typingIsNeverHeldUp()
{
    int withLord = 0;
    MainWindowFixture r(bigBook(&withLord), installSearch);
    QCOMPARE(r.dat().RecordCount(), 246080);

    frmFindAll* f = showFindAll(*r.w);
    QVERIFY(activateAndWait(f));
    QLineEdit* find = box(f);
    QLabel* countLine = control<QLabel>(f, "lblCount");
    QStringList seenAtKeys;
    // Sees each key before the box does and notes what the count label says at that moment.
    // Returning false lets the key go on to the box.
    struct KeyWatch : QObject {
        std::function<void()> onKey;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress)
                onKey();
            return false;
        }
    } watch;
    watch.onKey = [&] { seenAtKeys << countLine->text(); };
    find->installEventFilter(&watch);

    const QString typed = QStringLiteral("the lord");
    find->setText(typed.left(3));
    for (const QChar c : typed.mid(3)) {
        // Wait for the fill of the text so far to be under way, then type the next key.
        QVERIFY(QTest::qWaitFor([&] { return countLine->text().endsWith("so far..."); }, 5000));
        // Posted and not sent: a sent key would be handled at once, while a posted one has to wait
        // until the fill gives the event loop a turn. The event queue takes ownership, so the
        // event must come from new and is not deleted here.
        auto* press = new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, {}, QString(c));
        QCoreApplication::postEvent(find, press);
        // Taken before the event loop runs again, so the posted key cannot be counted yet and the
        // wait below ends with its arrival.
        const int before = int(seenAtKeys.size());
        QVERIFY(QTest::qWaitFor([&] { return seenAtKeys.size() > before; }, 5000));
    }
    QCOMPARE(find->text(), typed);
    QVERIFY(settled(f));
    QCOMPARE(count(f), QStringLiteral("%1 paragraphs").arg(withLord));
    // Another ending would mean that a key arrived outside a running fill, and the test would then
    // show nothing about typing during one.
    for (const QString& seen : seenAtKeys)
        QVERIFY2(seen.endsWith("so far..."), qPrintable(seen));
    f->close();
}

QTEST_MAIN(tst_frmFindAll)
#include "tst_frmFindAll.moc"
