/*
 * Drives the note search window over a nine-paragraph book and checks what a user would see: the
 * current paragraph, the part of the note selected, the messages, the focus and the open windows.
 * A test builds its own fixture, opens the window through the Tools menu, sets the search text and
 * presses a cmdNoteSearch button: 0 finds the first match, 1 closes, 2 goes forward, 3 goes back.
 * The text is typed in the search window, while the result is read from txtNote in the main
 * window.
 */
#include "MainWindowFixture.h"
#include "SearchInstall.h"
#include "TextBox.h"
#include "frmNoteSearch.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

using namespace velmora;
using namespace velmora::test;

namespace
{
// One paragraph per page, pages 3 to 11; bodies with "x" stand for a query's results (2 and 5).
std::vector<BookRow> book()
{
    // Paragraphs without a note have std::nullopt, not an empty string. Row n stands on page n +
    // 2, so page 9 is row 7, which editInMainWindowThenNext relies on.
    const std::optional<QString> none;
    // The texts are UTF-8 bytes. The literal of row 8 is split because a hex escape takes in the
    // hex digits that follow, and the b and e of "ber" would become part of it.
    auto note = [](const char* text) { return std::optional<QString>(QString::fromUtf8(text)); };
    return {row(1, 3, QStringLiteral("one"), none, none),
            row(2, 4, QStringLiteral("two x"), none, note("Old LAMP here")),
            row(3, 5, QStringLiteral("three"), none, note("the lamp, and the Lamp")),
            row(4, 6, QStringLiteral("four"), none, note("keys of it's door")),
            row(5, 7, QStringLiteral("five x"), none, note("a key under")),
            row(6, 8, QStringLiteral("six"), none, note("100% [sure]_")),
            row(7, 9, QStringLiteral("seven"), none, none),
            row(8, 10, QStringLiteral("eight"), none,
                note("\xc3\x84rger \xc3\xbc"
                     "ber \xc3\x96l")),
            row(9, 11, QStringLiteral("nine"), none, note("last key."))};
}

// Waits until the window is active, because focus and key events depend on that. Null means that
// no window appeared or that it did not become active, so callers check the pointer first.
frmNoteSearch* open(MainWindowFixture& r)
{
    control<QAction>(r.w.get(), "mnuTools", 3)->trigger();
    frmNoteSearch* s = openNoteSearch();
    return s && activateAndWait(s) ? s : nullptr;
}

const QString kHubNoMore = QStringLiteral("No more text found with your attributes.");

// The main window's report of the failed find comes first, then the window's own.
QStringList noMore(const QString& text)
{
    // The text follows two line feeds, so splitting the second message at line feeds gives three
    // parts, the middle one empty; nextAndPrevious reads the third.
    return {kHubNoMore, QStringLiteral("No more notes contain the text: \n\n") + text};
}
} // namespace

class tst_frmNoteSearch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeAndKeys();
    void findFirst_data();
    void findFirst();
    void nextAndPrevious();
    void underQuery();
    void emptyText();
    void editInMainWindowThenNext();
    void notePaneTurnedOff();
    void typingGoesIntoTheNoteFound();
};

void tst_frmNoteSearch::placeAndKeys()
{
    MainWindowFixture r(book(), installSearch);
    // The setting and its menu item both start switched off, so the check after open() passes only
    // if opening the window turned the pane on.
    r.state.gDisplay.ViewNote = false;
    control<QAction>(r.w.get(), "mnuView", 2)->setChecked(false);
    frmNoteSearch* s = open(r);
    QVERIFY(s);
    QVERIFY(r.state.gDisplay.ViewNote); // Find Your Note turns the note pane on
    QCOMPARE(s->windowTitle(), QStringLiteral("Search Notes"));
    // The expected place is the top right corner: with a screen 1920 wide at x 0 and a frame 400
    // wide, the left edge is at 1520.
    const QRect screen = s->screen()->geometry();
    QCOMPARE(s->frameGeometry().topLeft(),
             QPoint(screen.x() + screen.width() - s->frameGeometry().width(), screen.y()));

    // Enter in the search box is Find First, even where Find Next would land elsewhere.
    r.dat().FindFirst(Criterion::idEquals(5));
    control<QLineEdit>(s, "txtNoteSearch")->setFocus();
    QTest::keyClicks(control<QLineEdit>(s, "txtNoteSearch"), QStringLiteral("key"));
    QTest::keyClick(control<QLineEdit>(s, "txtNoteSearch"), Qt::Key_Return);
    // Row 5 was current, so a forward search would have gone on to row 9. Row 4 shows that the
    // search began at the top.
    QCOMPARE(r.currentId(), 4);
    QVERIFY(r.page().startsWith(QStringLiteral("four")));
    QCOMPARE(openNoteSearch(), s);

    QTest::keyClick(control<QLineEdit>(s, "txtNoteSearch"), Qt::Key_Escape);
    QTRY_VERIFY(!openNoteSearch());
    QCOMPARE(r.currentId(), 4);
    QVERIFY(r.fakes.messages.shown.isEmpty());
}

void tst_frmNoteSearch::findFirst_data()
{
    // Finding ignores letter case but placing the selection does not. Where the exact text is
    // absent from the note found, as many characters as the search text has are selected from
    // position 0: "Lamp" finds "Old LAMP here" and selects its first four.
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("selected");
    QTest::newRow("other letter case: the note's first characters")
        << QStringLiteral("Lamp") << qint64(2) << 0 << QStringLiteral("Old ");
    // "the lamp" at 0 differs in its letter case, so the selection goes to the second occurrence,
    // at 14.
    QTest::newRow("selection respects letter case")
        << QStringLiteral("the Lamp") << qint64(3) << 14 << QStringLiteral("the Lamp");
    // Trimmed to "key", the text would already match row 4. With its blanks it fits row 5 alone,
    // as row 9 has a full stop after the word.
    QTest::newRow("blanks at the ends kept")
        << QStringLiteral(" key ") << qint64(5) << 1 << QStringLiteral(" key ");
    QTest::newRow("apostrophe literal")
        << QStringLiteral("it's") << qint64(4) << 8 << QStringLiteral("it's");
    QTest::newRow("percent, brackets, underscore literal")
        << QStringLiteral("% [sure]_") << qint64(6) << 3 << QStringLiteral("% [sure]_");
    // This needs case folding beyond ASCII, Ü against ü. The four characters selected are letters,
    // not UTF-8 bytes. The literal is split because B and E are hex digits.
    QTest::newRow("accented letters in another case")
        << QString::fromUtf8("\xc3\x9c"
                             "BER")
        << qint64(8) << 0 << QString::fromUtf8("\xc3\x84rge");
    // k*f matches "keys of" in row 4, yet the note does not contain those three characters as
    // typed, so its first three are selected.
    QTest::newRow("asterisk is the wildcard")
        << QStringLiteral("k*f") << qint64(4) << 0 << QStringLiteral("key");
}

void tst_frmNoteSearch::findFirst()
{
    QFETCH(QString, text);
    QFETCH(qint64, id);
    QFETCH(int, start);
    QFETCH(QString, selected);
    MainWindowFixture r(book(), installSearch);
    // Starting on the last paragraph makes a search that merely runs forward from the current one
    // fail, since the expected rows lie before it.
    r.dat().FindFirst(Criterion::idEquals(9));
    frmNoteSearch* s = open(r);
    QVERIFY(s);
    control<QLineEdit>(s, "txtNoteSearch")->setText(text);
    control<QPushButton>(s, "cmdNoteSearch", 0)->click();
    QVERIFY2(r.fakes.messages.shown.isEmpty(), qPrintable(r.fakes.messages.texts().join('|')));
    QCOMPARE(r.currentId(), id);
    QVERIFY(r.page().startsWith(r.dat().currentRow()->body));
    QPlainTextEdit* note = control<QPlainTextEdit>(r.w.get(), "txtNote");
    QCOMPARE(note->textCursor().selectionStart(), start);
    QCOMPARE(selectedText(note), selected);
    QCOMPARE(control<QLineEdit>(s, "txtNoteSearch")->text(), text);
    s->close();
    QTRY_VERIFY(!openNoteSearch());
}

void tst_frmNoteSearch::nextAndPrevious()
{
    MainWindowFixture r(book(), installSearch);
    frmNoteSearch* s = open(r);
    QVERIFY(s);
    control<QLineEdit>(s, "txtNoteSearch")->setText(QStringLiteral("key"));
    // Messages are cleared before the click, so a check after press() sees those of that click
    // alone.
    auto press = [&](int index) {
        r.fakes.messages.clear();
        control<QPushButton>(s, "cmdNoteSearch", index)->click();
        return r.currentId();
    };
    QCOMPARE(press(2), 4); // Next from the first paragraph
    QCOMPARE(selectedText(control<QPlainTextEdit>(r.w.get(), "txtNote")), QStringLiteral("key"));
    QCOMPARE(press(2), 5);
    QCOMPARE(selectedText(control<QPlainTextEdit>(r.w.get(), "txtNote")), QStringLiteral("key"));
    QCOMPARE(press(2), 9);
    const QString last = r.page();
    QCOMPARE(press(2), 9); // no wrap-around
    QCOMPARE(r.fakes.messages.texts(), noMore(QStringLiteral("key")));
    QCOMPARE(r.fakes.messages.shown[1].icon, Messages::Icon::Information);
    QCOMPARE(r.page(), last);
    QCOMPARE(press(3), 5);
    QCOMPARE(press(3), 4);
    const QString first = r.page();
    QCOMPARE(press(3), 4);
    QCOMPARE(r.fakes.messages.texts(), noMore(QStringLiteral("key")));
    QCOMPARE(r.fakes.messages.texts()[1].split(QLatin1Char('\n'))[2], QStringLiteral("key"));
    QCOMPARE(r.page(), first);
    QCOMPARE(openNoteSearch(), s);
    control<QPushButton>(s, "cmdNoteSearch", 1)->click();
    QTRY_VERIFY(!openNoteSearch());
    QCOMPARE(r.currentId(), 4);
}

void tst_frmNoteSearch::underQuery()
{
    MainWindowFixture r(book(), installSearch);
    // The query is set up directly on the record source, without the query window, and is
    // refreshed before the search window opens.
    r.state.gQueryActive = true;
    r.dat().setRecordSource(
        RecordSource::bodyQuery({{QueryTerm::Join::None, QStringLiteral("*x*")}}));
    QVERIFY(r.dat().Refresh());
    frmNoteSearch* s = open(r);
    QVERIFY(s);
    control<QLineEdit>(s, "txtNoteSearch")->setText(QStringLiteral("key"));
    control<QPushButton>(s, "cmdNoteSearch", 0)->click();
    QCOMPARE(r.currentId(), 5); // row 4's note is outside the results
    // Row 5 is the one result whose note has "key", so both directions fail, and the messages of
    // the two clicks add up to four.
    control<QPushButton>(s, "cmdNoteSearch", 2)->click();
    control<QPushButton>(s, "cmdNoteSearch", 3)->click();
    QCOMPARE(r.fakes.messages.texts(),
             noMore(QStringLiteral("key")) + noMore(QStringLiteral("key")));
    QCOMPARE(r.currentId(), 5);
    control<QLineEdit>(s, "txtNoteSearch")->setText(QStringLiteral("lamp"));
    control<QPushButton>(s, "cmdNoteSearch", 0)->click();
    QCOMPARE(r.currentId(), 2);
    s->close();
}

void tst_frmNoteSearch::emptyText()
{
    MainWindowFixture r(book(), installSearch);
    r.dat().FindFirst(Criterion::idEquals(3));
    frmNoteSearch* s = open(r);
    QVERIFY(s);
    // click() does not move the focus, so it is placed on the button first; the later check then
    // shows that the window moved it to the search box.
    control<QPushButton>(s, "cmdNoteSearch", 2)->setFocus();
    control<QPushButton>(s, "cmdNoteSearch", 2)->click();
    QCOMPARE(r.fakes.messages.texts(),
             QStringList{QStringLiteral("Please enter text to search for.")});
    QCOMPARE(r.fakes.messages.shown[0].icon, Messages::Icon::Information);
    QVERIFY(control<QLineEdit>(s, "txtNoteSearch")->hasFocus());
    QCOMPARE(r.currentId(), 3);
    QCOMPARE(openNoteSearch(), s);
    s->close();
}

void tst_frmNoteSearch::editInMainWindowThenNext()
{
    MainWindowFixture r(book(), installSearch);
    QPlainTextEdit* txtNote = control<QPlainTextEdit>(r.w.get(), "txtNote");
    frmNoteSearch* s = open(r);
    QVERIFY(s);
    control<QLineEdit>(s, "txtNoteSearch")->setText(QStringLiteral("key"));
    control<QPushButton>(s, "cmdNoteSearch", 0)->click();
    QCOMPARE(r.currentId(), 4);

    // The reader pages on to page 9 and writes a note there, then goes back to the window.
    QVERIFY(r.activate());
    control<QScrollBar>(r.w.get(), "hsbMain")->setValue(9);
    QCOMPARE(r.currentId(), 7);
    txtNote->setFocus();
    QTest::keyClicks(txtNote, QStringLiteral("my key"));
    QTest::qWait(20);
    QCOMPARE(openNoteSearch(), s);
    QCOMPARE(QApplication::activeWindow(), r.w.get());

    QVERIFY(activateAndWait(s));
    control<QPushButton>(s, "cmdNoteSearch", 2)->click(); // from page 9 on, not from row 4
    QCOMPARE(r.currentId(), 9);
    control<QPushButton>(s, "cmdNoteSearch", 3)->click(); // the new note was written and is found
    // Going back from row 9 would have reached row 5 if the typed note were not yet stored.
    QCOMPARE(r.currentId(), 7);
    QCOMPARE(r.dat().currentRow()->note, std::optional<QString>(QStringLiteral("my key")));
    QCOMPARE(selectedText(txtNote), QStringLiteral("key"));
    QVERIFY(r.fakes.messages.shown.isEmpty());
    QCOMPARE(r.fakes.messages.beeps, 0);
    s->close();
}

void tst_frmNoteSearch::notePaneTurnedOff()
{
    MainWindowFixture r(book(), installSearch);
    frmNoteSearch* s = open(r);
    QVERIFY(s);
    control<QAction>(r.w.get(), "mnuView", 2)->trigger();
    QVERIFY(!r.state.gDisplay.ViewNote);
    control<QLineEdit>(s, "txtNoteSearch")->setText(QStringLiteral("key"));
    control<QPushButton>(s, "cmdNoteSearch", 0)->click();
    QCOMPARE(r.fakes.messages.shown.size(), 1);
    const FakeMessages::Shown shown = r.fakes.messages.shown[0];
    QVERIFY2(shown.text.startsWith(QStringLiteral("Error in Note Search: \n\n")),
             qPrintable(shown.text));
    // The fixed beginning is 24 characters long with its two line feeds, so a longer text carries
    // a reason.
    QVERIFY(shown.text.size() > 24); // with the description
    QCOMPARE(shown.icon, Messages::Icon::None);
    QTRY_VERIFY(!openNoteSearch());
    QVERIFY(!control<QPlainTextEdit>(r.w.get(), "txtNote")->hasFocus());
}

void tst_frmNoteSearch::typingGoesIntoTheNoteFound()
{
    MainWindowFixture r(book(), installSearch);
    frmNoteSearch* s = open(r);
    QVERIFY(s);
    QLineEdit* txtNoteSearch = control<QLineEdit>(s, "txtNoteSearch");
    QPlainTextEdit* txtNote = control<QPlainTextEdit>(r.w.get(), "txtNote");
    txtNoteSearch->setFocus();
    QTest::keyClicks(txtNoteSearch, QStringLiteral("under"));
    QTest::keyClick(txtNoteSearch, Qt::Key_Return);
    QCOMPARE(r.currentId(), 5);
    // (isActiveWindow() would count the search window's activation as the main window's.)
    QTRY_COMPARE(QApplication::activeWindow(), r.w.get());
    QCOMPARE(QApplication::focusWidget(), txtNote);
    QVERIFY(s->isVisible()); // still open for the next find
    // The next keys replace the selected "under" in the note, not the search text.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("over"));
    // The selection began at position 6, so "a key " stays in front of the new word.
    QCOMPARE(txtNote->toPlainText(), QStringLiteral("a key over"));
    QCOMPARE(txtNoteSearch->text(), QStringLiteral("under"));
}

QTEST_MAIN(tst_frmNoteSearch)
#include "tst_frmNoteSearch.moc"
