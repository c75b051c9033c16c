/*
 * Tests the contents window, which lists where each labelled section of the book begins and jumps
 * there. The list is built from the whole book even while a query is active, but a jump reaches
 * just the rows the query holds. Selection works in both directions: moving the reader changes the
 * selected section, and picking a section by button, double click or Enter moves the reader. The
 * helpers turn list entries and selection into plain strings, so a failed comparison shows what
 * was listed.
 */
#include "Controls.h"
#include "MainWindowFixture.h"
#include "SearchInstall.h"
#include "frmContents.h"

#include <QAction>
#include <QPushButton>
#include <QTreeWidget>

using namespace velmora;
using namespace velmora::test;

namespace
{
const QString kNotFound = QStringLiteral("No more text found with your attributes.");

// Null, empty and blank labels between sections, and a label that comes back later.
std::vector<BookRow> book()
{
    // Row 7 has "I " with a trailing blank and still counts as part of the section begun at row 3,
    // while row 10 repeats "I" after "II" and so begins a section of its own.
    return {row(1, 3, QStringLiteral("Title page."), QStringLiteral("Top")),
            row(2, 3, QStringLiteral("Unlabelled front matter.")),
            row(3, 4, QStringLiteral("Down the rabbit hole she went, falling for a long time."),
                QStringLiteral("I")),
            row(4, 4, QStringLiteral("Still the first chapter."), QStringLiteral("I")),
            row(5, 5, QStringLiteral("No label inside the first chapter.")),
            row(6, 5, QStringLiteral("Empty label."), QString()),
            row(7, 6, QStringLiteral("The first chapter once more."), QStringLiteral("I ")),
            row(8, 7, QStringLiteral("The pool of tears."), QStringLiteral("II")),
            row(9, 8, QStringLiteral("A blank label."), QStringLiteral("  ")),
            row(10, 9, QStringLiteral("The first label comes back."), QStringLiteral("I")),
            row(11, 9, QStringLiteral("The end."), QStringLiteral("Bottom"))};
}

// Joins the three columns, which are label, page and opening text, in list order.
QStringList entries(const QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        out << item->text(0) + " | " + item->text(1) + " | " + item->text(2);
    }
    return out;
}

QTreeWidget* listOf(frmContents* c)
{
    return control<QTreeWidget>(c, "lstContents");
}

// The page is part of the result because two sections are both labelled "I": "I@4" and "I@9". With
// no selection, or more than one, the result is empty.
QString selected(frmContents* c)
{
    const QList<QTreeWidgetItem*> items = listOf(c)->selectedItems();
    return items.size() == 1 ? items.first()->text(0) + "@" + items.first()->text(1) : QString();
}
} // namespace

class tst_frmContents : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sectionsInReadingOrder();
    void opensOnCurrentSectionAndFollows();
    void jump_data();
    void jump();
    void jumpUnderQuery();
    void escCloses();
};

void tst_frmContents::sectionsInReadingOrder()
{
    MainWindowFixture r(book(), installSearch);
    control<QAction>(r.w.get(), "mnuContents")->trigger();
    frmContents* c = openContents();
    QVERIFY(c);
    QCOMPARE(c->windowTitle(), QStringLiteral("Contents"));
    QCOMPARE(entries(listOf(c)),
             QStringList({"Top | 3 | Title page.",
                          "I | 4 | Down the rabbit hole she went, falling for a long time.",
                          "II | 7 | The pool of tears.", "I | 9 | The first label comes back.",
                          "Bottom | 9 | The end."}));
    // Runs parallel to the list: entry 3 of the list, the second "I", belongs to row ID 10. Rows
    // that merely continue a section, such as 4 and 7, have no entry.
    QCOMPARE(c->ContentsIDs, (QList<qint64>{1, 3, 8, 10, 11}));
    QCOMPARE(r.currentId(), 1); // listing moves nothing
    c->close();
}

void tst_frmContents::opensOnCurrentSectionAndFollows()
{
    MainWindowFixture r(book(), installSearch);
    r.dat().FindFirst(Criterion::idEquals(6)); // unlabelled, inside the first chapter
    frmContents* c = showContents(*r.w);
    // The nearest section start at or before row 6 is row 3, on page 4.
    QCOMPARE(selected(c), QStringLiteral("I@4"));
    // The window stays open while the reader moves, so from here on the selection has to follow
    // without being reopened.
    r.dat().FindFirst(Criterion::idEquals(10));
    QCOMPARE(selected(c), QStringLiteral("I@9"));
    r.dat().FindFirst(Criterion::idEquals(8));
    QCOMPARE(selected(c), QStringLiteral("II@7"));
    c->close();

    // Before the first section nothing is selected.
    MainWindowFixture untitled({row(1, 3, QStringLiteral("Preface.")),
                                row(2, 4, QStringLiteral("Chapter."), QStringLiteral("I"))},
                               installSearch);
    c = showContents(*untitled.w);
    // Row 1 is current and the first label comes at row 2, so there is no section to select.
    QCOMPARE(selected(c), QString());
    c->close();
}

void tst_frmContents::jump_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("button") << QStringLiteral("button");
    QTest::newRow("double click") << QStringLiteral("double");
    QTest::newRow("Enter") << QStringLiteral("enter");
}

void tst_frmContents::jump()
{
    QFETCH(QString, how);
    MainWindowFixture r(book(), installSearch);
    frmContents* c = showContents(*r.w);
    QVERIFY(activateAndWait(c));
    QTreeWidget* list = listOf(c);
    // Selecting an entry must not be enough to jump; each of the three ways below adds the action
    // that does.
    list->setCurrentItem(list->topLevelItem(3)); // the second "I"
    if (how == QLatin1String("button")) {
        QTest::mouseClick(control<QPushButton>(c, "cmdGoTo"), Qt::LeftButton);
    } else if (how == QLatin1String("double")) {
        const QRect rect = list->visualItemRect(list->topLevelItem(3));
        // The item's rectangle is in viewport coordinates, so the events go to the viewport. A
        // single click comes first, as it does when a user double-clicks.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    } else {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
    }
    QCOMPARE(r.currentId(), 10);
    QVERIFY(r.page().startsWith(QStringLiteral("The first label comes back.")));
    // The caption names the section and page of the row jumped to, so it shows that the main
    // window was updated along with the record set.
    QCOMPARE(r.w->windowTitle(), QStringLiteral("Velmora - Section: I  p.9"));
    QVERIFY(openContents()); // stays open beside the reader
    QCOMPARE(selected(c), QStringLiteral("I@9"));
    QVERIFY(r.fakes.messages.shown.isEmpty());
    c->close();
}

void tst_frmContents::jumpUnderQuery()
{
    MainWindowFixture r(book(), installSearch);
    r.state.gQueryActive = true;
    r.dat().setRecordSource(
        RecordSource::bodyQuery({{QueryTerm::Join::None, QStringLiteral("*first*")}}));
    // The query keeps the rows containing "first", which are 4, 5, 7 and 10, so row 4 becomes
    // current.
    QVERIFY(r.dat().Refresh());
    frmContents* c = showContents(*r.w);
    QTreeWidget* list = listOf(c);
    QCOMPARE(list->topLevelItemCount(), 5); // the whole book's sections
    // Row 4 belongs to the section that begins at row 3, which is outside the query; the section
    // is still found and selected.
    QCOMPARE(selected(c), QStringLiteral("I@4"));

    list->setCurrentItem(list->topLevelItem(2)); // II holds no "first"
    c->Jump();
    QCOMPARE(r.fakes.messages.texts(), QStringList{kNotFound});
    // A jump that fails leaves the reader where it was.
    QCOMPARE(r.currentId(), 4);

    // Emptied so that the check after the next jump sees just that jump's messages.
    r.fakes.messages.clear();
    // This section begins at row 10, which the query holds, so the jump succeeds.
    list->setCurrentItem(list->topLevelItem(3));
    c->Jump();
    QVERIFY(r.fakes.messages.shown.isEmpty());
    QCOMPARE(r.currentId(), 10);
    c->close();
}

void tst_frmContents::escCloses()
{
    MainWindowFixture r(book(), installSearch);
    QVERIFY(r.activate());
    // Opens the window by its key from the main text, where the other tests use the menu action or
    // a direct call.
    QTest::keyClick(r.w->txtMain(), Qt::Key_F6);
    frmContents* c = openContents();
    QVERIFY(c);
    QVERIFY(activateAndWait(c));
    QTest::keyClick(listOf(c), Qt::Key_Escape);
    // Polls, because the window may still need a turn of the event loop before it counts as
    // closed.
    QTRY_VERIFY(!openContents());
    QCOMPARE(r.currentId(), 1);
}

QTEST_MAIN(tst_frmContents)
#include "tst_frmContents.moc"
