// The highlights in the All Notes window: listed after the note of their paragraph, filtered and
// gone to as notes are, following every write of them, and filled in slices with the notes.
#include "Controls.h"
#include "Folding.h"
#include "Highlights.h"
#include "MainWindowFixture.h"
#include "NotesInstall.h"
#include "NotesModel.h"
#include "frmAllNotes.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace velmora;
using namespace velmora::test;

namespace
{
// Notes on 2 and 4; highlights on 1, 2 (two) and 4.
std::vector<BookRow> book()
{
    const std::optional<QString> none;
    auto text = [](const char* t) { return std::optional<QString>(QString::fromUtf8(t)); };
    return {row(1, 3, "One bright day.", text("I"), none),
            row(2, 3, "Two x, the lamp.", text("I"), text("Lamp oil")),
            row(3, 4, "Three.", text("II"), none),
            row(4, 5, "Four came\r\nlate.", text("II"), text("warm"))};
}

const QDateTime kMade(QDate(2026, 3, 1), QTime(8, 0));

// Each call stamps its highlight one second later than the one before, so no two share a time; the
// counter is static and runs on across tests. A failed QVERIFY leaves only this helper: the test
// is marked failed, but its caller goes on.
void highlight(MainWindowFixture& r, qint64 id, int start, int length, HighlightColour colour)
{
    static int made = 0;
    QVERIFY(
        r.w->highlights().add({{0, id, start, length, colour, kMade.addSecs(++made)}}, nullptr));
}

void highlightBook(MainWindowFixture& r)
{
    highlight(r, 1, 4, 6, HighlightColour::Pink);    // "bright"
    // Offsets count from 0 in the stored text: the l of "lamp" is character 11 of "Two x, the
    // lamp." It is added before "Two", so the order the tests expect comes from the place in the
    // text, not from the order of adding.
    highlight(r, 2, 11, 4, HighlightColour::Yellow); // "lamp"
    highlight(r, 2, 0, 3, HighlightColour::Green);   // "Two"
    // 4 letters, the two characters of the line break and 4 letters again make the length of 10.
    highlight(r, 4, 5, 10, HighlightColour::Blue);   // "came\r\nlate"
}

// Returns null when the main window can't be made active or no list window is found, so callers
// check the result before using it.
frmAllNotes* open(MainWindowFixture& r)
{
    if (!r.activate())
        return nullptr;
    control<QAction>(r.w.get(), "mnuViewAllNotes")->trigger();
    frmAllNotes* notes = openAllNotes();
    // The list otherwise fills in slices; finishing it here lets a test read its lines and count
    // straight away.
    if (notes)
        notes->finishFilling();
    return notes;
}

// page|note column of each line.
QStringList listed(frmAllNotes* notes)
{
    QStringList out;
    const QAbstractItemModel* model = control<QAbstractItemView>(notes, "lstNotes")->model();
    for (int i = 0; i < model->rowCount(); ++i)
        out << model->index(i, 0).data().toString() + '|' + model->index(i, 3).data().toString();
    return out;
}
} // namespace

// Every test builds its own MainWindowFixture or models, so the order of the tests does not
// matter.
class tst_AllHighlights : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void filter_data();
    void filter();
    void goToHighlight();
    void followsHighlightWrites();
    void slicesInterleaveNotesAndHighlights_data();
    void slicesInterleaveNotesAndHighlights();
};

void tst_AllHighlights::filter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("count");
    const QString bright = "3|Highlight, pink: bright";
    const QString note2 = "3|Lamp oil";
    const QString lamp = "3|Highlight, yellow: lamp";
    const QString two = "3|Highlight, green: Two";
    const QString note4 = "5|warm";
    const QString late = "5|Highlight, blue: came late";
    QTest::newRow("nothing typed: each after its paragraph's note, in book order")
        << "" << QStringList{bright, note2, two, lamp, note4, late}
        << "2 note(s) and 4 highlight(s)";
    QTest::newRow("the highlighted words")
        << "BRIGHT" << QStringList{bright} << "0 note(s) and 1 highlight(s)";
    // The highlight shows its line break as a blank, so the typed blank matches it. The note on 4
    // stays out, although its paragraph holds the same words with a raw line break between them.
    QTest::newRow("words across a line break")
        << "came late" << QStringList{late} << "0 note(s) and 1 highlight(s)";
    QTest::newRow("the colour's name")
        << "green" << QStringList{two} << "0 note(s) and 1 highlight(s)";
    // Highlights on the same paragraph are not found by the text of its note.
    QTest::newRow("the note finds its note alone")
        << "oil" << QStringList{note2} << "1 note(s) and 0 highlight(s)";
    // Row 3 is in section II as well, but has neither note nor highlight and so gives no line.
    QTest::newRow("the section label")
        << "ii" << QStringList{note4, late} << "1 note(s) and 1 highlight(s)";
    // Only the paragraph's text holds "the lamp"; neither the note nor the highlighted words do. A
    // match there brings in every line of the paragraph, the green "Two" included.
    QTest::newRow("narrowed further")
        << "the lamp" << QStringList{note2, two, lamp} << "1 note(s) and 2 highlight(s)";
}

void tst_AllHighlights::filter()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, lines);
    QFETCH(QString, count);
    MainWindowFixture r(book(), installNotes);
    highlightBook(r);
    frmAllNotes* notes = open(r);
    QVERIFY(notes);
    // Keys arrive one at a time, so the filter passes through each beginning of the typed text and
    // the final list is reached by successive narrowing.
    QTest::keyClicks(control<QLineEdit>(notes, "txtFilter"), typed);
    notes->finishFilling();
    QCOMPARE(listed(notes), lines);
    QCOMPARE(control<QLabel>(notes, "lblCount")->text(), count);
    notes->close();
}

// Going to a highlight shows its paragraph with the highlighted words selected.
void tst_AllHighlights::goToHighlight()
{
    MainWindowFixture r(book(), installNotes);
    highlightBook(r);
    frmAllNotes* notes = open(r);
    QVERIFY(notes);
    auto* list = control<QAbstractItemView>(notes, "lstNotes");
    // With nothing filtered the lines are bright, Lamp oil, Two, lamp, warm, came late: index 5 is
    // the blue highlight on 4, and index 3 below is "lamp".
    list->setCurrentIndex(list->model()->index(5, 0));
    QTest::mouseClick(control<QPushButton>(notes, "cmdGo"), Qt::LeftButton);
    QCOMPARE(r.currentId(), 4);
    // QTextCursor gives a paragraph break as U+2029. The stored line break takes two characters
    // but the selection has one there, so 10 stored characters become 9 selected ones.
    QCOMPARE(r.w->txtMain()->textCursor().selectedText(), QString("came\u2029late"));
    list->setCurrentIndex(list->model()->index(3, 0));
    QTest::mouseClick(control<QPushButton>(notes, "cmdGo"), Qt::LeftButton);
    QCOMPARE(r.currentId(), 2);
    QCOMPARE(r.w->txtMain()->textCursor().selectedText(), QString("lamp"));
    QVERIFY(r.fakes.messages.shown.isEmpty());
    notes->close();
}

// A highlight made or removed while the list is open comes or goes at once, with its count; the
// chosen line stays chosen.
void tst_AllHighlights::followsHighlightWrites()
{
    MainWindowFixture r(book(), installNotes);
    frmAllNotes* notes = open(r);
    QVERIFY(notes);
    auto* label = control<QLabel>(notes, "lblCount");
    QCOMPARE(label->text(), QStringLiteral("2 notes")); // as before highlights
    auto* list = control<QAbstractItemView>(notes, "lstNotes");
    list->setCurrentIndex(list->model()->index(1, 0)); // the note on 4
    highlight(r, 2, 11, 4, HighlightColour::Yellow);
    // Read without finishFilling: the write itself must have updated the list by the time it
    // returns.
    QCOMPARE(listed(notes), (QStringList{"3|Lamp oil", "3|Highlight, yellow: lamp", "5|warm"}));
    QCOMPARE(label->text(), QStringLiteral("2 note(s) and 1 highlight(s)"));
    // The new line pushed the note on 4 from index 1 to 2, so the choice is checked by paragraph
    // id, not by line number.
    QCOMPARE(list->currentIndex().data(Qt::UserRole).toLongLong(), 4);
    highlight(r, 2, 11, 4, HighlightColour::Pink); // laid over the yellow one
    QCOMPARE(listed(notes), (QStringList{"3|Lamp oil", "3|Highlight, pink: lamp", "5|warm"}));
    // Position 12 is inside the highlight, which covers 11 to 14, and not at its start: any
    // position within it will do.
    QVERIFY(r.w->highlights().removeAt(2, 12, nullptr));
    QCOMPARE(listed(notes), (QStringList{"3|Lamp oil", "5|warm"}));
    QCOMPARE(label->text(), QStringLiteral("2 notes")); // none left in the book
    notes->close();
}

void tst_AllHighlights::slicesInterleaveNotesAndHighlights_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("then");
    QTest::newRow("every line") << ""
                                << "";
    // Going from "7" to no filter widens the list, so the second fill can't be built from the
    // lines of the first.
    QTest::newRow("a filter") << "7"
                              << "";
    // Whatever holds "13" also holds "1", so the second fill can start from the lines of the
    // first.
    QTest::newRow("narrowed in slices") << "1"
                                        << "13";
}

// A large book's list fills in slices, narrowing the last filter's lines where it can: its lines
// are those of one fill at once, notes and highlights each in their place.
void tst_AllHighlights::slicesInterleaveNotesAndHighlights()
{
    QFETCH(QString, first);
    QFETCH(QString, then);
    std::vector<BookRow> rows;
    std::vector<Highlight> marks;
    for (int i = 1; i <= 3000; ++i) {
        std::optional<QString> note;
        if (i % 3 == 0)
            note = QStringLiteral("note %1").arg(i);
        rows.push_back(row(i, 3 + i / 50, QStringLiteral("Paragraph %1 of the book.").arg(i),
                           std::nullopt, note));
        if (i % 7 == 0 || i % 9 == 0)
            marks.push_back({0, i, 0, 9, HighlightColour::Blue, kMade.addSecs(i)});
        // A multiple of 63 is also one of 3, 7 and 9, so such a paragraph has three lines: its
        // note, the blue highlight and this one.
        if (i % 63 == 0)
            marks.push_back({0, i, 10, 2, HighlightColour::Pink, kMade.addSecs(i)});
    }
    MainWindowFixture r(rows);
    auto lines = [](const NotesModel& model) {
        QStringList out;
        for (int i = 0; i < model.rowCount(); ++i)
            out << model.index(i, 3).data().toString() + '@' + QString::number(model.tableRow(i));
        return out;
    };
    NotesModel sliced(r.dat().table());
    sliced.setHighlights(marks);
    NotesModel whole(r.dat().table());
    whole.setHighlights(marks);
    // Both models keep their state from the first filter to the second, which is what puts
    // narrowing and widening to the test.
    for (const QString& filter : {first, then}) {
        sliced.setFilter(foldForMatch(filter));
        int slices = 0;
        // With no time allowed, advance still does some work on each call and returns true once
        // the list is full. At least one false return shows that the fill really was split.
        while (!sliced.advance(std::chrono::microseconds(0)))
            ++slices;
        QVERIFY(slices > 0);
        whole.setFilter(foldForMatch(filter));
        whole.advance(std::chrono::hours(1));
        QCOMPARE(lines(sliced), lines(whole));
    }
    // In book order, a paragraph's note before its highlights.
    const QStringList all = lines(sliced);
    QVERIFY(!all.isEmpty());
    int lastRow = -1;
    for (int i = 0; i < sliced.rowCount(); ++i) {
        QVERIFY(sliced.tableRow(i) >= lastRow);
        if (sliced.tableRow(i) == lastRow)
            QVERIFY(!sliced.highlightAt(i - 1) || sliced.highlightAt(i));
        lastRow = sliced.tableRow(i);
        QCOMPARE(sliced.lineOf(sliced.tableRow(i)) <= i, true);
    }
    // Only the "every line" case starts empty, and its second filter is empty too, so the list is
    // complete here: 1000 notes (3000 / 3) and 761 highlights. Table rows count from 0, so
    // paragraph 7, the first with a highlight, is row 6.
    if (first.isEmpty()) {
        QCOMPARE(sliced.rowCount(), 1000 + int(marks.size()));
        QCOMPARE(all.at(0), QStringLiteral("note 3@2"));
        QCOMPARE(all.at(1), QStringLiteral("note 6@5"));
        QCOMPARE(all.at(2), QStringLiteral("Highlight, blue: Paragraph@6"));
    }
}

QTEST_MAIN(tst_AllHighlights)
#include "tst_allhighlights.moc"
