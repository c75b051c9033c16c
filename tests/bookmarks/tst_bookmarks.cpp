/*
 * Drives the bookmark menu of a real main window: its captions, adding, editing and removing, and
 * jumping to a bookmark. A test writes the bookmark table as strings with setSlots, calls
 * openMain, whose load builds the menu from that table, and then triggers menu entries and clicks
 * dialog buttons. Results are read back from the same ReaderState with slotState or slotStates,
 * from the menu with visibleCaptions, and from the fixture's recorded messages. Entry 0 adds,
 * entry 1 edits, and entry 3 + s belongs to slot s, for slots 0 to 8.
 */
#include "BookmarksInstall.h"
#include "DataControl.h"
#include "MainWindowFixture.h"
#include "ReaderState.h"
#include "frmAddBookMark.h"
#include "frmBookMark.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace
{
// One slot as "description|section|page|ID".
QString slotState(const ReaderState& state, int s)
{
    const size_t i = size_t(s);
    return QStringList{state.gBookmarkText[i], state.gBookmarkSection[i], state.gBookmarkPage[i],
                       state.gBookmarkID[i]}
        .join(QLatin1Char('|'));
}

// Covers kBookmarkSlots slots; editRemove cuts the list to the first nine before it compares.
QStringList slotStates(const ReaderState& state)
{
    QStringList states;
    for (int s = 0; s < kBookmarkSlots; ++s)
        states << slotState(state, s);
    return states;
}

// Stores "description|section|page|ID" cells in slots 0, 1, ...
void setSlots(ReaderState& state, const QStringList& states)
{
    // Each string must hold three bars, because four cells are read without a check. Empty cells
    // are kept by split, so "|||-1" gives three empty texts and the ID -1. Slots beyond the list
    // keep what they had.
    for (int s = 0; s < states.size(); ++s) {
        const QStringList cells = states[s].split(QLatin1Char('|'));
        state.gBookmarkText[size_t(s)] = cells[0];
        state.gBookmarkSection[size_t(s)] = cells[1];
        state.gBookmarkPage[size_t(s)] = cells[2];
        state.gBookmarkID[size_t(s)] = cells[3];
    }
}

// Reads the nine slot entries, 3 to 11. A hidden entry that still has a text is added as an extra
// line, so a comparison also fails when an unused entry was hidden but its caption not emptied.
QStringList visibleCaptions(frmMain& w)
{
    QStringList captions;
    for (int i = 3; i <= 11; ++i) {
        if (control<QAction>(&w, "mnuBookMark", i)->isVisible())
            captions << control<QAction>(&w, "mnuBookMark", i)->text();
        else if (!control<QAction>(&w, "mnuBookMark", i)->text().isEmpty())
            captions << QStringLiteral("hidden with text: ") +
                            control<QAction>(&w, "mnuBookMark", i)->text();
    }
    return captions;
}
} // namespace

class TestBookmarks : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;

    // Loads the main window over a twelve-row book, pages 3 to 8, with the bookmark tables as
    // they stand (the load builds the menu from them).
    void openMain()
    {
        std::vector<BookRow> rows;
        // Two rows share a page: row 1 is on page 3, row 6 on 3 + 5 / 2 = 5 and row 12 on 3 + 11 /
        // 2 = 8. Rows 3, 6, 9 and 12 have a null section; the others have XII with blanks round
        // it, which captions and stored bookmarks must not show.
        for (int i = 1; i <= 12; ++i)
            rows.push_back(row(i, 3 + (i - 1) / 2, QStringLiteral("Paragraph %1.").arg(i),
                               i % 3 == 0 ? std::optional<QString>()
                                          : std::optional<QString>(QStringLiteral(" XII "))));
        QVERIFY(f->open(rows, installBookmarks, MainWindowFixture::When::BeforeLoad));
    }

    // Chooses a menu entry and returns the dialog of type T it opened. The result is null when the
    // window has no such child or the child is hidden, so callers check it before use.
    template <class T> T* openDialog(int index)
    {
        control<QAction>(f->w.get(), "mnuBookMark", index)->trigger();
        T* dialog = f->w->findChild<T*>();
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }

private Q_SLOTS:
    // Runs before each row of test data too, so no bookmark, message or open dialog carries over
    // from one row to the next.
    void init() { f = std::make_unique<MainWindowFixture>(); }

    void cleanup() { f.reset(); }

    void menuCaptions_data()
    {
        QTest::addColumn<QStringList>("table");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("no bookmarks: nothing below the separator")
            << QStringList{} << QStringList{};
        QTest::newRow("section, blank, description; page left out")
            << QStringList{"my favourite|XII|7|5"} << QStringList{"XII my favourite"};
        // A null section is kept as one blank. With the blank that separates section and
        // description, the caption begins with two.
        QTest::newRow("null section: two leading blanks")
            << QStringList{"untitled|" + QStringLiteral(" ") + "|4|3"} << QStringList{"  untitled"};
        QTest::newRow("single character") << QStringList{"a|I|3|1"} << QStringList{"I a"};
        // Nine marks fill slots 0 to 8 and so use every entry from 3 to 11.
        QStringList nine, nineCaptions;
        for (int s = 0; s < 9; ++s) {
            nine << QStringLiteral("mark %1|X|3|%2").arg(s).arg(s + 1);
            nineCaptions << QStringLiteral("X mark %1").arg(s);
        }
        QTest::newRow("nine bookmarks, all shown") << nine << nineCaptions;
    }

    void menuCaptions()
    {
        QFETCH(QStringList, table);
        QFETCH(QStringList, captions);
        // The table has to be in place before openMain, because the load is what turns it into
        // captions.
        setSlots(f->state, table);
        openMain();
        QCOMPARE(visibleCaptions(*f->w), captions);
        QVERIFY(control<QAction>(f->w.get(), "mnuBookMark", 2)->isVisible());
    }

    void addBookmark_data()
    {
        QTest::addColumn<int>("filled");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("openAt"); // the row current when the dialog opens
        QTest::addColumn<qint64>("moveTo"); // the row current at OK
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored"); // the slot after the filled ones; empty: none

        // The dialog opens on row 1 (page 3) and the reader then moves to row 5 (page 5). The
        // stored page 3 and ID 1 show that the row is fixed at opening, not at OK. Slots 0 to 2
        // are filled, so slot 3 takes the mark.
        QTest::newRow("trimmed, into the first free slot, from the row the caption names")
            << 3 << "  my favourite  " << qint64(1) << qint64(5) << QString()
            << "my favourite|XII|3|1";
        // Row 6 has a null section and is on page 5, hence "x| |5|6".
        QTest::newRow("null section stored as one blank")
            << 0 << "x" << qint64(6) << qint64(1) << QString() << "x| |5|6";
        QTest::newRow("blanks only are refused")
            << 0 << "   " << qint64(1) << qint64(5)
            << "Please enter a description for this section's bookmark." << QString();
        QTest::newRow("nine stored: no free space")
            << 9 << "tenth" << qint64(1) << qint64(5)
            << "There are no more free spaces for your bookmarks. Use the BOOKMARK menu to "
               "delete one."
            << QString();
    }

    void addBookmark()
    {
        QFETCH(int, filled);
        QFETCH(QString, typed);
        QFETCH(qint64, openAt);
        QFETCH(qint64, moveTo);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        QStringList before;
        for (int s = 0; s < filled; ++s)
            before << QStringLiteral("old %1|I|3|1").arg(s);
        setSlots(f->state, before);
        openMain();
        f->w->datMain().FindFirst(Criterion::idEquals(openAt));

        auto* add = openDialog<frmAddBookMark>(0);
        QVERIFY(add);
        // The title is compared for row 1 alone; addCaptionWithoutSection covers a row with a null
        // section.
        if (openAt == 1)
            QCOMPARE(add->windowTitle(), QStringLiteral("Add BookMark to Section: XII, page 3"));
        // The dialog must leave the main window usable, since the reader may move to another row
        // while it is open, as this test does below.
        QVERIFY(!add->isModal());
        // Choosing the entry again only brings the open dialog to the front.
        control<QAction>(f->w.get(), "mnuBookMark", 0)->trigger();
        QCOMPARE(f->w->findChildren<frmAddBookMark*>().size(), 1);

        control<QLineEdit>(add, "txtAddBookMark")->setText(typed);
        f->w->datMain().FindFirst(Criterion::idEquals(moveTo));
        // Taken just before the click, so that a refused bookmark can be shown to have changed no
        // slot.
        const QStringList untouched = slotStates(f->state);
        control<QPushButton>(add, "cmdAddBookMark", 0)->click();

        if (message.isEmpty()) {
            QVERIFY(f->fakes.messages.texts().isEmpty());
            QCOMPARE(slotState(f->state, filled), stored);
            // The search comes first because the dialog may already be deleted after a successful
            // OK; add is looked at only while the window still has such a child.
            QVERIFY(!f->w->findChild<frmAddBookMark*>() || !add->isVisible());
            // Builds the caption from the stored cells: "my favourite|XII|3|1" gives "XII my
            // favourite", expected at entry 3 + 3 = 6.
            const QString caption = stored.section(QLatin1Char('|'), 1, 1) + QLatin1Char(' ') +
                                    stored.section(QLatin1Char('|'), 0, 0);
            QCOMPARE(control<QAction>(f->w.get(), "mnuBookMark", 3 + filled)->text(), caption);
            QVERIFY(control<QAction>(f->w.get(), "mnuBookMark", 3 + filled)->isVisible());
        } else {
            QCOMPARE(f->fakes.messages.texts(), QStringList{message});
            QCOMPARE(f->fakes.messages.shown[0].icon, Messages::Icon::Information);
            QCOMPARE(slotStates(f->state), untouched);
            QVERIFY(add->isVisible());
        }
    }

    // Row 3 has a null section and is on page 3 + 2 / 2 = 4. The title shows nothing between the
    // colon and the comma, unlike the table, where such a section is stored as one blank.
    void addCaptionWithoutSection()
    {
        openMain();
        f->w->datMain().FindFirst(Criterion::idEquals(3));
        auto* add = openDialog<frmAddBookMark>(0);
        QVERIFY(add);
        QCOMPARE(add->windowTitle(), QStringLiteral("Add BookMark to Section: , page 4"));
        QTest::keyClick(add, Qt::Key_Escape);
        // Waits with the event loop running, as the dialog need not be gone at once when the key
        // press returns.
        QTRY_VERIFY(!f->w->findChild<frmAddBookMark*>());
        QCOMPARE(f->state.gBookmarkText[0], QString());
    }

    void editRemove_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QList<int>>("cleared");
        QTest::addColumn<QList<int>>("erased"); // descriptions erased by hand
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("after"); // slots 0 to 8

        const QStringList five{"a|I|3|1", "b|II|3|2", "c| |4|3", "d|IV|4|4", "e|V|5|5"};
        // What OK leaves in an unused slot: three empty texts and the ID -1. A slot never written
        // has an empty ID instead, and the cancel case below relies on that difference.
        const QString empty = QStringLiteral("|||-1");
        QTest::newRow("third of five cleared: the rest move up")
            << five << QList<int>{2} << QList<int>{} << true
            << QStringList{"a|I|3|1", "b|II|3|2", "d|IV|4|4", "e|V|5|5", empty,
                           empty,     empty,      empty,      empty};
        QTest::newRow("erasing by hand is clearing")
            << five << QList<int>{} << QList<int>{2} << true
            << QStringList{"a|I|3|1", "b|II|3|2", "d|IV|4|4", "e|V|5|5", empty,
                           empty,     empty,      empty,      empty};
        QTest::newRow("first and last cleared; blank section kept")
            << five << QList<int>{0, 4} << QList<int>{} << true
            << QStringList{"b|II|3|2", "c| |4|3", "d|IV|4|4", empty, empty,
                           empty,      empty,     empty,      empty};
        QTest::newRow("nothing changed: same table, never-used slots become -1")
            << QStringList{"a|I|3|1"} << QList<int>{} << QList<int>{} << true
            << QStringList{"a|I|3|1", empty, empty, empty, empty, empty, empty, empty, empty};
        QTest::newRow("all cleared")
            << five << QList<int>{0, 1, 2, 3, 4} << QList<int>{} << true << QStringList(9, empty);
        // Cancel must not write the table at all, so slots 5 to 8 keep their empty ID and do not
        // become -1.
        QStringList untouched = five;
        for (int s = 5; s < 9; ++s)
            untouched << QStringLiteral("|||");
        QTest::newRow("cancel after clearing changes nothing")
            << five << QList<int>{0, 2} << QList<int>{4} << false << untouched;
    }

    void editRemove()
    {
        QFETCH(QStringList, before);
        QFETCH(QList<int>, cleared);
        QFETCH(QList<int>, erased);
        QFETCH(bool, ok);
        QFETCH(QStringList, after);
        setSlots(f->state, before);
        // Index 9 lies beyond the nine slots this dialog edits. Its text must neither move up into
        // slot 8 when others are cleared nor be erased.
        f->state.gBookmarkText[9] = QStringLiteral("slot nine");
        openMain();

        auto* edit = openDialog<frmBookMark>(1);
        QVERIFY(edit);
        QCOMPARE(edit->windowTitle(), QStringLiteral("Bookmarks"));
        // Only rows with a bookmark show a text field; with five bookmarks, fields 0 to 4 are
        // shown and 5 to 8 are not.
        for (int r = 0; r < 9; ++r)
            QCOMPARE(control<QLineEdit>(edit, "txtBookmark", r)->isVisibleTo(edit),
                     r < before.size());
        for (int r : cleared)
            control<QPushButton>(edit, "cmdClear", r)->click();
        for (int r : erased)
            control<QLineEdit>(edit, "txtBookmark", r)->clear();
        // Esc does not cancel this dialog.
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(edit->isVisible());
        // Button 1 is OK and button 0 is Cancel.
        control<QPushButton>(edit, "cmdBookmark", ok ? 1 : 0)->click();
        QTRY_VERIFY(!f->w->findChild<frmBookMark*>());

        QCOMPARE(slotStates(f->state).mid(0, 9), after);
        QCOMPARE(f->state.gBookmarkText[9], QStringLiteral("slot nine"));
        // The menu must show one entry for each slot that still has a description: with the first
        // and last of five cleared, three.
        int shown = 0;
        for (const QString& state : after)
            shown += state.section(QLatin1Char('|'), 0, 0).isEmpty() ? 0 : 1;
        QCOMPARE(visibleCaptions(*f->w).size(), shown);
        QVERIFY(f->fakes.messages.texts().isEmpty());
    }

    // A slot whose ID is -1 counts as empty even if it has a description. The dialog still opens
    // after the message, and OK then empties the leftover description as well.
    void editWithNoBookmarks()
    {
        f->state.gBookmarkText[0] = QStringLiteral("never found");
        f->state.gBookmarkID[0] = QStringLiteral("-1");
        openMain();
        auto* edit = openDialog<frmBookMark>(1);
        QVERIFY(edit);
        QCOMPARE(f->fakes.messages.texts(),
                 QStringList{" There are no Bookmarks to edit/remove. Please add at least one."});
        QVERIFY(!control<QLineEdit>(edit, "txtBookmark", 0)->isVisibleTo(edit));
        control<QPushButton>(edit, "cmdBookmark", 1)->click();
        QCOMPARE(slotState(f->state, 0), QStringLiteral("|||-1"));
    }

    void jump()
    {
        QStringList nine;
        // Slot s points to row s + 2. Every slot says page 3, though row 10 is on page 7, so the
        // jump has to go by the ID and not by the page.
        for (int s = 0; s < 9; ++s)
            nine << QStringLiteral("m%1|XII|3|%2").arg(s).arg(s + 2);
        setSlots(f->state, nine);
        openMain();
        // Going from slot 8 down to 0 visits rows 10 to 2, so after the first jump each target
        // lies before the current row. The last one leaves row 2 on show, which the page text
        // below confirms.
        for (int s = 8; s >= 0; --s) {
            control<QAction>(f->w.get(), "mnuBookMark", 3 + s)->trigger();
            QCOMPARE(f->w->datMain().currentRow()->id, qint64(s + 2));
        }
        QVERIFY(f->w->pageText().startsWith(QStringLiteral("Paragraph 2.")));
        QVERIFY(f->fakes.messages.texts().isEmpty());
    }

    // With a query active, a jump can reach only rows the query found. Row 11 is among them; row 2
    // is not, so the second jump must give the message and leave the current row, the page, the
    // slot and its caption as they were.
    void jumpUnderQuery()
    {
        setSlots(f->state, {"in query|XII|8|11", "outside|XII|3|2"});
        openMain();
        // Rows 1, 10, 11 and 12.
        f->w->datMain().setRecordSource(
            RecordSource::bodyQuery({{QueryTerm::Join::None, QStringLiteral("*Paragraph 1*")}}));
        QVERIFY(f->w->datMain().Refresh());
        // The query is set on the data control directly, so the flag that says one is active has
        // to be set by hand.
        f->state.gQueryActive = true;

        control<QAction>(f->w.get(), "mnuBookMark", 3)->trigger();
        QCOMPARE(f->w->datMain().currentRow()->id, qint64(11));
        const QString page = f->w->pageText();

        control<QAction>(f->w.get(), "mnuBookMark", 4)->trigger();
        QCOMPARE(f->fakes.messages.texts(),
                 QStringList{"No more text found with your attributes."});
        QCOMPARE(f->w->datMain().currentRow()->id, qint64(11));
        QCOMPARE(f->w->pageText(), page);
        QCOMPARE(slotState(f->state, 1), QStringLiteral("outside|XII|3|2"));
        QCOMPARE(control<QAction>(f->w.get(), "mnuBookMark", 4)->text(),
                 QStringLiteral("XII outside"));
    }
};

QTEST_MAIN(TestBookmarks)
#include "tst_bookmarks.moc"
