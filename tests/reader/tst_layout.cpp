#include "MainWindowFixture.h"
#include "Twips.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>

using namespace velmora;
using namespace velmora::test;

namespace
{
// Twips are whole pixels only at some sizes: allow the rounding of each step.
bool near(const QRect& got, const QRect& want, int slack = 2)
{
    return std::abs(got.x() - want.x()) <= slack && std::abs(got.y() - want.y()) <= slack &&
           std::abs(got.width() - want.width()) <= slack &&
           std::abs(got.height() - want.height()) <= slack;
}
#define COMPARE_NEAR(got, want)                                                                    \
    do {                                                                                           \
        const QRect g = (got), e = (want);                                                         \
        if (!near(g, e))                                                                           \
            QFAIL(qPrintable(QString("%1: got %2,%3 %4x%5, want %6,%7 %8x%9")                      \
                                 .arg(#got)                                                        \
                                 .arg(g.x())                                                       \
                                 .arg(g.y())                                                       \
                                 .arg(g.width())                                                   \
                                 .arg(g.height())                                                  \
                                 .arg(e.x())                                                       \
                                 .arg(e.y())                                                       \
                                 .arg(e.width())                                                   \
                                 .arg(e.height())));                                               \
    } while (false)

void sendMouse(QWidget* w, QEvent::Type type, int y, Qt::MouseButtons buttons,
               Qt::MouseButton button = Qt::NoButton)
{
    const QPointF local(10, y);
    QMouseEvent event(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

std::vector<BookRow> book()
{
    return {row(1, 3, "First.", "Top", QString("a note")), row(2, 4, "Second."),
            row(3, 5, "Third.", "Bottom")};
}
} // namespace

class tst_Layout : public QObject
{
    Q_OBJECT
private slots:
    // The places of the window's design, for the controls the layout leaves alone.
    void controlsInTheirPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place");
        QTest::newRow("txtFind") << "txtFind"
                                 << "famTextToLookFor" << QRect(120, 240, 2175, 285);
        QTest::newRow("optFind0") << "optFind0"
                                  << "famTextToLookFor" << QRect(2280, 160, 1200, 195);
        QTest::newRow("optFind1") << "optFind1"
                                  << "famTextToLookFor" << QRect(2280, 360, 1200, 195);
        QTest::newRow("cmdFind0") << "cmdFind0"
                                  << "famTextToLookFor" << QRect(960, 600, 800, 375);
        QTest::newRow("cmdFind1") << "cmdFind1"
                                  << "famTextToLookFor" << QRect(120, 600, 800, 375);
        QTest::newRow("cmdFind2") << "cmdFind2"
                                  << "famTextToLookFor" << QRect(1800, 600, 800, 375);
        QTest::newRow("cmdFind3") << "cmdFind3"
                                  << "famTextToLookFor" << QRect(2640, 600, 800, 375);
        QTest::newRow("datMain") << "datMain"
                                 << "famMove" << QRect(120, 250, 2790, 300);
        QTest::newRow("hsbMain") << "hsbMain"
                                 << "famMove" << QRect(120, 735, 2790, 255);
        QTest::newRow("cmdQuery0") << "cmdQuery0"
                                   << "famQuery" << QRect(130, 255, 855, 330);
        QTest::newRow("cmdQuery1") << "cmdQuery1"
                                   << "famQuery" << QRect(135, 660, 855, 330);
        QTest::newRow("cmbGoto") << "cmbGoto"
                                 << "famGoTo" << QRect(105, 255, 990, 315);
        QTest::newRow("cmdGoTo") << "cmdGoTo"
                                 << "famGoTo" << QRect(90, 645, 975, 330);
    }
    void controlsInTheirPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        MainWindowFixture r(book());
        QWidget* control = r.w->findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->parentWidget()->objectName(), parent);
        COMPARE_NEAR(control->geometry(),
                     twipsRect(place.x(), place.y(), place.width(), place.height()));
        QVERIFY(!control->accessibleName().isEmpty());
    }

    void captions()
    {
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        QCOMPARE(w.famLumira->title(), QString());
        QCOMPARE(w.famTextToLookFor->title(), QString("Text to look for"));
        QCOMPARE(w.famMove->title(), QString("Moving between pages"));
        QCOMPARE(w.famQuery->title(), QString("Query"));
        QCOMPARE(w.famGoTo->title(), QString("To Section..."));
        QCOMPARE(w.cmdBar->text(), QString("Enter note here"));
        QCOMPARE(w.m_optFind[0]->text(), QString("Whole Word"));
        QVERIFY(w.m_optFind[1]->isChecked());
        QCOMPARE(w.cmdLocate->text(), QString("LOCATE"));
        QVERIFY(!w.cmdLocate->isVisible());
        // The radio captions are not cut: indicator, spacing and text fit the button.
        for (QRadioButton* opt : w.m_optFind) {
            const int needed = opt->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                               opt->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) +
                               opt->fontMetrics().horizontalAdvance(opt->text());
            QVERIFY2(needed <= opt->width(), qPrintable(QString::number(needed)));
            QVERIFY(opt->geometry().right() < w.famTextToLookFor->width());
        }
    }

    void noteBoxGreetsUntilTheBookOpens()
    {
        MainWindowFixture r;
        makeBook(r.book, book());
        r.w = std::make_unique<frmMain>();
        r.w->setDatabaseCandidates({{r.book, r.book}});
        QVERIFY(r.w->Form_Load());
        QCOMPARE(r.w->noteText(), QString("Enter Your Note Here\r\n"));
        r.w->show();
        QVERIFY(r.w->openBook());
        QCOMPARE(r.w->noteText(), QString("a note"));
        QVERIFY(!r.w->txtNote()->document()->isModified());
    }

    void layout_data()
    {
        QTest::addColumn<bool>("viewNote");
        QTest::addColumn<int>("noteHeight");
        QTest::newRow("pane on, opening height") << true << 700;
        QTest::newRow("pane on, tall note") << true << 2000;
        QTest::newRow("pane off") << false << 700;
    }
    void layout()
    {
        QFETCH(bool, viewNote);
        QFETCH(int, noteHeight);
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        QCOMPARE(gDisplay.NoteHeight, 700);
        w.resize(760, 560);
        gDisplay.ViewNote = viewNote;
        gDisplay.NoteHeight = noteHeight;
        w.LayoutMainWindow();

        const int H = toTwips(w.centralWidget()->height());
        const int W = toTwips(w.centralWidget()->width());
        const int bottomTop = H - 1095 - 50;
        COMPARE_NEAR(w.famTextToLookFor->geometry(), twipsRect(0, bottomTop, 3510, 1095));
        COMPARE_NEAR(w.famMove->geometry(), twipsRect(3570, bottomTop, 3045, 1095));
        COMPARE_NEAR(w.famQuery->geometry(), twipsRect(6720, bottomTop, 1110, 1095));
        COMPARE_NEAR(w.famGoTo->geometry(), twipsRect(7920, bottomTop, 1215, 1095));
        const int F = H - 1095 - 100;
        COMPARE_NEAR(w.famLumira->geometry(), twipsRect(0, 0, W, F));
        if (viewNote) {
            const int mainHeight = F - 225 - noteHeight - 195;
            COMPARE_NEAR(w.m_txtMain->geometry(), twipsRect(50, 150, W - 100, mainHeight));
            COMPARE_NEAR(w.cmdBar->geometry(), twipsRect(50, 150 + mainHeight, W - 100, 195));
            COMPARE_NEAR(w.m_txtNote->geometry(),
                         twipsRect(50, 150 + mainHeight + 195, W - 100, noteHeight));
            // No gap and no overlap between page box, bar and note box.
            QCOMPARE(w.cmdBar->y(), w.m_txtMain->geometry().bottom() + 1);
            QCOMPARE(w.m_txtNote->y(), w.cmdBar->geometry().bottom() + 1);
        } else {
            COMPARE_NEAR(w.m_txtMain->geometry(), twipsRect(50, 150, W - 100, F - 225));
            QCOMPARE(w.m_txtNote->x(), twips(-20000));
            QCOMPARE(w.cmdBar->x(), twips(-20000));
            QCOMPARE(w.m_txtNote->height(), twips(noteHeight));
            QVERIFY(!w.m_txtNote->isVisible() && !w.cmdBar->isVisible());
        }
    }

    void togglingThePane()
    {
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        QVERIFY(w.mnuView[2]->isChecked());
        const int pageHeight = w.m_txtMain->height();
        w.mnuView[2]->trigger();
        QVERIFY(!gDisplay.ViewNote);
        QVERIFY(!w.mnuView[2]->isChecked());
        QVERIFY(std::abs(w.m_txtMain->height() - (pageHeight + twips(700) + twips(195))) <= 2);
        QVERIFY(!w.m_txtNote->isVisible() && !w.cmdBar->isVisible());
        w.mnuView[2]->trigger();
        QVERIFY(gDisplay.ViewNote);
        QVERIFY(w.mnuView[2]->isChecked());
        QCOMPARE(w.m_txtMain->height(), pageHeight);
        QVERIFY(w.m_txtNote->x() > 0 && w.m_txtNote->isVisible() && w.cmdBar->isVisible());
    }

    void minimumSize()
    {
        MainWindowFixture r(book());
        r.w->resize(twips(600), twips(600));
        QCOMPARE(r.w->width(), twips(1000));
        QCOMPARE(r.w->height(), twips(1000));
    }

    void minimisedWindowIsLeftAlone()
    {
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        const QRect note = w.m_txtNote->geometry();
        w.setWindowState(Qt::WindowMinimized);
        QVERIFY(w.isMinimized());
        gDisplay.ViewNote = false;
        w.LayoutMainWindow();
        QCOMPARE(w.m_txtNote->geometry(), note);
        w.setWindowState(Qt::WindowNoState);
        QCOMPARE(w.m_txtNote->x(), twips(-20000));
    }

    void splitterDragAndClamp_data()
    {
        QTest::addColumn<int>("releaseTwips"); // the bar's top when released, in the frame
        QTest::addColumn<QString>("expect");
        QTest::newRow("free height") << -1 << "free";
        QTest::newRow("very low: 500 at least") << -2 << "500";
        QTest::newRow("very top: frame less 500") << 0 << "top";
    }
    void splitterDragAndClamp()
    {
        QFETCH(int, releaseTwips);
        QFETCH(QString, expect);
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        QVERIFY(r.activate());
        w.m_txtFind->setFocus();
        QCOMPARE(w.cmdBar->cursor().shape(), Qt::SizeVerCursor);
        const int F = toTwips(w.famLumira->height());
        const int barTop = toTwips(w.cmdBar->y());
        // A target top for the bar, in twips within the frame.
        int target = releaseTwips;
        if (expect == "free")
            target = barTop - 600;
        else if (expect == "500")
            target = F - 150 - 200;
        const QRect page = w.m_txtMain->geometry();
        const QRect note = w.m_txtNote->geometry();

        sendMouse(w.cmdBar, QEvent::MouseButtonPress, 5, Qt::LeftButton, Qt::LeftButton);
        sendMouse(w.cmdBar, QEvent::MouseMove, twips(target - barTop), Qt::LeftButton);
        // Only the bar moves during the drag, drawn over the boxes.
        QVERIFY(std::abs(toTwips(w.cmdBar->y()) - target) <= 30);
        QCOMPARE(w.m_txtMain->geometry(), page);
        QCOMPARE(w.m_txtNote->geometry(), note);
        QCOMPARE(w.famLumira->children().last(), w.cmdBar);
        const int dragged = gDisplay.NoteHeight;
        QVERIFY(std::abs(dragged - (F - 150 - target)) <= 30);

        sendMouse(w.cmdBar, QEvent::MouseButtonRelease, twips(target - barTop) + 5, Qt::NoButton,
                  Qt::LeftButton);
        if (expect == "free")
            QCOMPARE(gDisplay.NoteHeight, dragged);
        else if (expect == "500")
            QCOMPARE(gDisplay.NoteHeight, 500);
        else
            QCOMPARE(gDisplay.NoteHeight, F - 500);
        // Laid out again at the new height; the note box has the focus.
        QVERIFY(std::abs(w.m_txtNote->height() - twips(gDisplay.NoteHeight)) <= 1);
        QCOMPARE(w.cmdBar->y(), w.m_txtMain->geometry().bottom() + 1);
        QVERIFY(w.m_txtNote->hasFocus());
    }

    void moveWithoutButtonOnlySetsPointer()
    {
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        const int height = gDisplay.NoteHeight;
        const QRect bar = w.cmdBar->geometry();
        sendMouse(w.cmdBar, QEvent::MouseMove, 3, Qt::NoButton);
        QCOMPARE(w.cmdBar->cursor().shape(), Qt::SizeVerCursor);
        QCOMPARE(w.cmdBar->geometry(), bar);
        QCOMPARE(gDisplay.NoteHeight, height);
    }

    void emptyNoteGetsOneBlank_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("mouse moves over it") << true;
        QTest::newRow("it loses the focus") << false;
    }
    void emptyNoteGetsOneBlank()
    {
        QFETCH(bool, byMouse);
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        QVERIFY(r.activate());
        QCOMPARE(w.noteText(), QString("a note"));
        w.m_txtNote->setFocus();
        w.m_txtNote->selectAll();
        QTest::keyClick(w.m_txtNote, Qt::Key_Delete);
        QCOMPARE(w.noteText(), QString());
        if (byMouse)
            sendMouse(w.m_txtNote->viewport(), QEvent::MouseMove, 5, Qt::NoButton);
        else
            w.m_txtFind->setFocus();
        QCOMPARE(w.noteText(), QString(" "));
        // The blank is the row's note once the cursor leaves it.
        w.datMain().MoveNext();
        w.datMain().MoveFirst();
        QCOMPARE(w.datMain().Fields("note").toString(), QString(" "));
        // A note with text is left alone.
        sendMouse(w.m_txtNote->viewport(), QEvent::MouseMove, 6, Qt::NoButton);
        QCOMPARE(w.noteText(), QString(" "));
    }

    void fontSizes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("size");
        QTest::newRow("small") << 0 << "&Small" << 10;
        QTest::newRow("medium") << 1 << "&Medium" << 14;
        QTest::newRow("large") << 2 << "&Large" << 17;
        QTest::newRow("extra large") << 3 << "&Extra Large" << 24;
        QTest::newRow("really too large") << 4 << "&Really too large" << 30;
    }
    void fontSizes()
    {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(int, size);
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        for (QAction* a : w.mnuFont)
            QVERIFY(!a->isChecked());
        w.mnuFont[2]->trigger();
        QCOMPARE(w.mnuFont[size_t(index)]->text(), caption);
        w.mnuFont[size_t(index)]->trigger();
        QCOMPARE(gDisplay.FontSize, size);
        QCOMPARE(w.m_txtMain->font().pointSize(), size);
        QCOMPARE(w.m_txtNote->font().pointSize(), size);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(w.mnuFont[size_t(i)]->isChecked(), i == index);
        QCOMPARE(w.pageText(), QString("First.\r\n\r\nSecond.\r\n\r\nThird.\r\n\r\n"));
    }
};

QTEST_MAIN(tst_Layout)
#include "tst_layout.moc"
