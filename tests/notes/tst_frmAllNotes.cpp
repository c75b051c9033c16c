#include "Controls.h"
#include "MainWindowFixture.h"
#include "NotesInstall.h"
#include "frmAllNotes.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace velmora;
using namespace velmora::test;

namespace
{
// Notes on 2, 4, 5 and 7; the blank ones on 3 and 6 do not count. Bodies with "x" stand for a
// query's results (2 and 5).
std::vector<BookRow> book()
{
    const std::optional<QString> none;
    auto text = [](const char* t) { return std::optional<QString>(QString::fromUtf8(t)); };
    return {row(1, 3, "One.", text("I"), none),
            row(2, 3, "Two x, the lamp.", text(" I "), text("Lamp oil\r\nbuy")),
            row(3, 4, "Three.", text("II"), text(" ")),
            row(4, 5, "Four: \xc3\x89t\xc3\xa9 came.", text("II"), text("warm")),
            row(5, 6, "Five x.", text("II"), text("\xc3\x84rger")),
            row(6, 7, "Six.", none, text("\r\n")),
            row(7, 8, "Seven.", none, text("last"))};
}

frmAllNotes* open(MainWindowFixture& r)
{
    if (!r.activate())
        return nullptr;
    QTest::keyClick(r.w.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    frmAllNotes* notes = openAllNotes();
    // The window system reports the window active a little before the application does.
    const bool active = notes && activateAndWait(notes) &&
                        QTest::qWaitFor([notes] { return QApplication::activeWindow() == notes; });
    return active ? notes : nullptr;
}

// The list fills in slices while the window takes its events; what it shows once it is full.
void waitUntilFilled(frmAllNotes* notes)
{
    const auto* count = control<QLabel>(notes, "lblCount");
    if (!QTest::qWaitFor([count] { return !count->text().endsWith(QStringLiteral("so far...")); }))
        qWarning("The list of notes is still filling in.");
}

QStringList listed(frmAllNotes* notes)
{
    waitUntilFilled(notes);
    QStringList out;
    const QAbstractItemModel* model = control<QAbstractItemView>(notes, "lstNotes")->model();
    for (int i = 0; i < model->rowCount(); ++i) {
        QStringList texts;
        for (int c = 0; c < 4; ++c)
            texts << model->index(i, c).data().toString();
        out << texts.join('|');
    }
    return out;
}

QList<qint64> listedIds(frmAllNotes* notes)
{
    waitUntilFilled(notes);
    QList<qint64> out;
    const QAbstractItemModel* model = control<QAbstractItemView>(notes, "lstNotes")->model();
    for (int i = 0; i < model->rowCount(); ++i)
        out << model->index(i, 0).data(Qt::UserRole).toLongLong();
    return out;
}

const QString kNotFound = QStringLiteral("No more text found with your attributes.");
} // namespace

class tst_frmAllNotes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listInBookOrder();
    void filter_data();
    void filter();
    void goToParagraph();
    void underQuery();
    void followsEdits();
    void keysTypedWhileItOpensGoToTheFilter();
    void aWrittenNoteRedrawsItsRow();
};

void tst_frmAllNotes::listInBookOrder()
{
    MainWindowFixture r(book(), installNotes);
    frmAllNotes* notes = open(r);
    QVERIFY(notes);
    QCOMPARE(notes->windowTitle(), QStringLiteral("All Notes and Highlights"));
    QCOMPARE(listed(notes),
             QStringList({"3|I|Two x, the lamp.|Lamp oil buy",
                          QString::fromUtf8("5|II|Four: \xc3\x89t\xc3\xa9 came.|warm"),
                          QString::fromUtf8("6|II|Five x.|\xc3\x84rger"), "8||Seven.|last"}));
    QCOMPARE(control<QLabel>(notes, "lblCount")->text(), QStringLiteral("4 notes"));
    QCOMPARE(control<QLineEdit>(notes, "txtFilter")->hasFocus(), true);
    // Opening it again only brings it to the front.
    QVERIFY(r.activate());
    control<QAction>(r.w.get(), "mnuViewAllNotes")->trigger();
    QCOMPARE(openAllNotes(), notes);
    notes->close();
}

void tst_frmAllNotes::filter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QString>("count");
    QTest::newRow("note, other case") << "LAMP OIL" << QList<qint64>{2} << "1 note";
    QTest::newRow("paragraph text") << "came" << QList<qint64>{4} << "1 note";
    QTest::newRow("accented capital finds small")
        << QString::fromUtf8("\xc3\xa4rger") << QList<qint64>{5} << "1 note";
    QTest::newRow("accented small finds capital")
        << QString::fromUtf8("\xc3\x89T\xc3\x89") << QList<qint64>{4} << "1 note";
    QTest::newRow("section label") << "ii" << QList<qint64>{4, 5} << "2 notes";
    QTest::newRow("blanks around are ignored") << "  x.  " << QList<qint64>{5} << "1 note";
    QTest::newRow("star is no wildcard") << "l*p" << QList<qint64>{} << "0 notes";
    QTest::newRow("nothing matches") << "zebra" << QList<qint64>{} << "0 notes";
}

void tst_frmAllNotes::filter()
{
    QFETCH(QString, typed);
    QFETCH(QList<qint64>, ids);
    QFETCH(QString, count);
    MainWindowFixture r(book(), installNotes);
    frmAllNotes* notes = open(r);
    QVERIFY(notes);
    // QTest types ASCII only; the rest goes in as an input method would put it.
    bool ascii = true;
    for (QChar c : typed)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        QTest::keyClicks(control<QLineEdit>(notes, "txtFilter"), typed);
    else
        control<QLineEdit>(notes, "txtFilter")->insert(typed);
    QCOMPARE(listedIds(notes), ids);
    QCOMPARE(control<QLabel>(notes, "lblCount")->text(), count);
    QCOMPARE(control<QPushButton>(notes, "cmdGo")->isEnabled(), !ids.isEmpty());
    // Emptying the filter brings every note back.
    control<QLineEdit>(notes, "txtFilter")->clear();
    QCOMPARE(listedIds(notes), (QList<qint64>{2, 4, 5, 7}));
    notes->close();
}

void tst_frmAllNotes::goToParagraph()
{
    MainWindowFixture r(book(), installNotes);
    frmAllNotes* notes = open(r);
    QVERIFY(notes);
    // Enter in the filter goes to the first note listed.
    QTest::keyClicks(control<QLineEdit>(notes, "txtFilter"), QStringLiteral("ii"));
    QTest::keyClick(control<QLineEdit>(notes, "txtFilter"), Qt::Key_Return);
    QCOMPARE(r.currentId(), 4);
    QVERIFY(r.w->txtMain()->toPlainText().startsWith(QString::fromUtf8("Four: \xc3\x89t\xc3\xa9")));

    // Down moves into the list; Enter there goes to the chosen note.
    QTest::keyClick(control<QLineEdit>(notes, "txtFilter"), Qt::Key_Down);
    QVERIFY(control<QAbstractItemView>(notes, "lstNotes")->hasFocus());
    QTest::keyClick(control<QAbstractItemView>(notes, "lstNotes"), Qt::Key_Down);
    QTest::keyClick(control<QAbstractItemView>(notes, "lstNotes"), Qt::Key_Return);
    QCOMPARE(r.currentId(), 5);
    QCOMPARE(openAllNotes(), notes); // stays open for the next one

    // A double-click.
    control<QLineEdit>(notes, "txtFilter")->clear();
    const QModelIndex last = control<QAbstractItemView>(notes, "lstNotes")->model()->index(3, 0);
    QTRY_VERIFY(control<QAbstractItemView>(notes, "lstNotes")
                    ->visualRect(last)
                    .isValid()); // laid out after the refill
    const QRect place = control<QAbstractItemView>(notes, "lstNotes")->visualRect(last);
    // Qt's double click sends the second press as the double-click event.
    QTest::mouseClick(control<QAbstractItemView>(notes, "lstNotes")->viewport(), Qt::LeftButton, {},
                      place.center());
    QCOMPARE(r.currentId(), 5); // a single click only chooses
    QTest::mouseDClick(control<QAbstractItemView>(notes, "lstNotes")->viewport(), Qt::LeftButton,
                       {}, place.center());
    QCOMPARE(r.currentId(), 7);
    QVERIFY(r.fakes.messages.shown.isEmpty());
    notes->close();
}

void tst_frmAllNotes::underQuery()
{
    MainWindowFixture r(book(), installNotes);
    r.state.gQueryActive = true;
    r.dat().setRecordSource(
        RecordSource::bodyQuery({{QueryTerm::Join::None, QStringLiteral("*x*")}}));
    QVERIFY(r.dat().Refresh());
    r.dat().FindFirst(Criterion::idEquals(5));
    frmAllNotes* notes = open(r);
    QVERIFY(notes);
    // Every note is listed, also those outside the query.
    QCOMPARE(listedIds(notes), (QList<qint64>{2, 4, 5, 7}));
    control<QAbstractItemView>(notes, "lstNotes")
        ->setCurrentIndex(
            control<QAbstractItemView>(notes, "lstNotes")->model()->index(1, 0)); // row 4, outside
    control<QPushButton>(notes, "cmdGo")->click();
    QCOMPARE(r.fakes.messages.texts(), QStringList{kNotFound});
    QCOMPARE(r.currentId(), 5);
    control<QAbstractItemView>(notes, "lstNotes")
        ->setCurrentIndex(
            control<QAbstractItemView>(notes, "lstNotes")->model()->index(0, 0)); // row 2, inside
    control<QPushButton>(notes, "cmdGo")->click();
    QCOMPARE(r.currentId(), 2);
    QCOMPARE(r.fakes.messages.texts().size(), 1);
    notes->close();
}

void tst_frmAllNotes::followsEdits()
{
    MainWindowFixture r(book(), installNotes);
    frmAllNotes* notes = open(r);
    QVERIFY(notes);
    QTest::keyClicks(control<QLineEdit>(notes, "txtFilter"), QStringLiteral("e"));
    control<QAbstractItemView>(notes, "lstNotes")
        ->setCurrentIndex(control<QAbstractItemView>(notes, "lstNotes")->model()->index(1, 0));
    const qint64 chosen = control<QAbstractItemView>(notes, "lstNotes")
                              ->currentIndex()
                              .data(Qt::UserRole)
                              .toLongLong();

    // A note written on row 1 in the main window appears; the one emptied on row 7 goes.
    QVERIFY(r.activate());
    r.dat().FindFirst(Criterion::idEquals(1));
    r.w->txtNote()->selectAll();
    QTest::keyClicks(r.w->txtNote(), QStringLiteral("new one"));
    r.dat().FindFirst(Criterion::idEquals(7));
    QCOMPARE(listedIds(notes).first(), 1);
    r.w->txtNote()->selectAll();
    QTest::keyClick(r.w->txtNote(), Qt::Key_Delete);
    QVERIFY(r.dat().commitNote());
    QVERIFY(!listedIds(notes).contains(7));
    // The filter and the chosen note stay as they were.
    QCOMPARE(control<QLineEdit>(notes, "txtFilter")->text(), QStringLiteral("e"));
    QCOMPARE(control<QAbstractItemView>(notes, "lstNotes")
                 ->currentIndex()
                 .data(Qt::UserRole)
                 .toLongLong(),
             chosen);
    QCOMPARE(control<QLabel>(notes, "lblCount")->text(),
             QStringLiteral("%1 notes").arg(listedIds(notes).size()));
    notes->close();
}

// The window system makes the new window active only a moment after the command: what is
// typed meanwhile into the note box is the filter's.
void tst_frmAllNotes::keysTypedWhileItOpensGoToTheFilter()
{
    MainWindowFixture r(book(), installNotes);
    QVERIFY(r.activate());
    r.dat().FindFirst(Criterion::idEquals(2));
    r.w->txtNote()->setFocus();
    const QString note = r.w->txtNote()->toPlainText();
    QTest::keyClick(r.w.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    frmAllNotes* notes = openAllNotes();
    QVERIFY(notes);
    QVERIFY(QApplication::activeWindow() != notes);
    QTest::keyClicks(r.w->txtNote(), QStringLiteral("lamp"));
    QCOMPARE(control<QLineEdit>(notes, "txtFilter")->text(), QStringLiteral("lamp"));
    QCOMPARE(r.w->txtNote()->toPlainText(), note);
    QCOMPARE(listedIds(notes), QList<qint64>{2});
    // Once the window is active, the note box is the reader's again.
    QVERIFY(activateAndWait(notes));
    QVERIFY(r.activate());
    r.w->txtNote()->setFocus();
    QTest::keyClicks(r.w->txtNote(), QStringLiteral("x"));
    QCOMPARE(control<QLineEdit>(notes, "txtFilter")->text(), QStringLiteral("lamp"));
    QVERIFY(r.dat().commitNote());
    QVERIFY(r.fakes.messages.shown.isEmpty());
    notes->close();
}

// A note written anywhere changes its own line, tooltip too; the other lines and the chosen
// one stay.
void tst_frmAllNotes::aWrittenNoteRedrawsItsRow()
{
    MainWindowFixture r(book(), installNotes);
    frmAllNotes* notes = open(r);
    QVERIFY(notes);
    auto* list = control<QAbstractItemView>(notes, "lstNotes");
    list->setCurrentIndex(list->model()->index(1, 0)); // row 4
    QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(list->model(), &QAbstractItemModel::dataChanged);
    QVERIFY(r.dat().writeNotes({{3, QStringLiteral("warmer\r\nnow")}}, nullptr));
    QCOMPARE(listed(notes).at(1),
             QString::fromUtf8("5|II|Four: \xc3\x89t\xc3\xa9 came.|warmer now"));
    QCOMPARE(list->model()->index(1, 3).data(Qt::ToolTipRole).toString(),
             QStringLiteral("warmer\r\nnow"));
    QCOMPARE(reset.size(), 0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(list->currentIndex().data(Qt::UserRole).toLongLong(), 4);
    QCOMPARE(listedIds(notes), (QList<qint64>{2, 4, 5, 7}));
    notes->close();
}

QTEST_MAIN(tst_frmAllNotes)
#include "tst_frmAllNotes.moc"
