/*
 * Drives the Feast wizard through its real widgets, from the main window's menu to printing or
 * saving the chosen writings. Helpers walk it to step 4 or 5, and each test then checks messages,
 * window state, print jobs or file contents. Dialogs, messages, printer and clock are fakes held
 * by the fixture, so their answers must be set before the click that asks for them. The selection
 * window is modal and blocks that click, so the code that works it is queued beforehand with
 * whenSelecting(). Each test builds its own fixture, and with it fresh rows and a fresh main
 * window.
 */
#include "ChildProcess.h"
#include "DataControl.h"
#include "FeastInstall.h"
#include "FeastWritings.h"
#include "MainWindowFixture.h"
#include "ReaderState.h"
#include "Settings.h"
#include "TestSupport.h"
#include "Twips.h"
#include "frmFeast.h"
#include "frmFeastSelect.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <functional>
#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace
{

// Opens the wizard from the main window's menu.
frmFeast* openFeast(MainWindowFixture& s)
{
    control<QAction>(s.w.get(), "mnuTools", 6)->trigger();
    // Gives null if the menu entry opened nothing; toStep4() and toStep5() pass that null on to
    // the test.
    return s.w->findChild<frmFeast*>();
}

// Opens the wizard and walks it to step 4 with the theme typed in.
frmFeast* toStep4(MainWindowFixture& s, const QString& theme,
                  const QString& number = QStringLiteral("5"))
{
    frmFeast* w = openFeast(s);
    if (!w)
        return nullptr;
    // Each step has its own Next button, numbered one below the step: button 0 leaves step 1,
    // button 2 leaves step 3. The buttons must be pressed in this order, and the number of
    // writings is picked in between, before step 3 is left.
    QTest::mouseClick(control<QPushButton>(w, "cmdNext", 0), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(w, "cmdNext", 1), Qt::LeftButton);
    auto* count = control<QComboBox>(w, "cmbNumber");
    // The number is looked up by its text, so it must be one the box offers; findText() gives -1
    // for any other, which would clear the choice.
    count->setCurrentIndex(count->findText(number));
    QTest::mouseClick(control<QPushButton>(w, "cmdNext", 2), Qt::LeftButton);
    control<QLineEdit>(w, "txtConcept")->setText(theme);
    return w;
}

// Runs act on the selection window once it is shown, then closes it by its close box if act
// left it open, so that the modal loop always ends.
void whenSelecting(QObject* context, std::function<void(frmFeastSelect*)> act)
{
    // The timer fires from the next event loop that runs, which is the selection window's own
    // modal loop once the following click has opened it. That is why this must be called before
    // the click. The lambda keeps a copy of act because this function has returned by then, and
    // the context object cancels the timer if it is destroyed first.
    QTimer::singleShot(0, context, [act] {
        // If no modal window is open, or it is another kind of window, act is not run. A test can
        // therefore tell from a flag set in act whether the selection window appeared.
        QPointer<frmFeastSelect> select =
            qobject_cast<frmFeastSelect*>(QApplication::activeModalWidget());
        if (!select)
            return;
        // The destructor does the closing so that it also happens when a failed check returns
        // early from act; otherwise the modal loop, and the click waiting on it, would hang. The
        // guarded pointer and the visibility test skip a window that act has already closed or
        // that is gone.
        struct Closer {
            QPointer<frmFeastSelect>& s;
            ~Closer()
            {
                if (s && s->isVisible())
                    s->close();
            }
        } closer{select};
        act(select);
    });
}

// Clicks the middle of a list line, counted from 0. The line is scrolled into view first, because
// its rectangle is given in viewport coordinates and would lie outside the viewport for a hidden
// line. The click goes to the viewport, the widget in which an item view receives its mouse
// events.
void clickLine(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = {})
{
    QListWidgetItem* item = list->item(row);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(item).center());
}

std::vector<BookRow> lightRows(int n)
{
    std::vector<BookRow> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back(row(i, 2 + i, QStringLiteral("Light number %1.").arg(i)));
    return rows;
}

// Walks the wizard to step 5 with the given list lines chosen.
frmFeast* toStep5(MainWindowFixture& s, const QString& theme, const QList<int>& chosen)
{
    frmFeast* w = toStep4(s, theme);
    if (!w)
        return nullptr;
    // Entry 1, counted from 0, is Glory (April 9), which the expected headings rely on. Choosing
    // it here makes them independent of the clock.
    control<QComboBox>(w, "cmbFeastname")->setCurrentIndex(1);
    whenSelecting(w, [chosen](frmFeastSelect* select) {
        for (int line : chosen)
            clickLine(control<QListWidget>(select, "lstFeast"), line);
        control<QPushButton>(select, "cmdFeastSelect", 1)->click();
    });
    // This click returns only after the selection window has closed, so the step can be read right
    // after it. A null result means the wizard did not reach step 5, and callers check for it
    // before using the pointer.
    QTest::mouseClick(control<QPushButton>(w, "cmdNext", 3), Qt::LeftButton);
    return w->CurrentStep == 5 ? w : nullptr;
}

const QString kMarker = kFeastMarker;

} // namespace

// Each slot is a test of its own, run in the order declared here. That order matters for the last
// one, which leaves the settings in an error state.
class tst_frmFeast : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots. If it fails, Qt Test skips them, so no test goes on
    // without the temporary home folder.
    void initTestCase() { QVERIFY(!temporaryHome().isEmpty()); }

    void window_stepsAndDefaultFeast()
    {
        MainWindowFixture s(lightRows(3), installFeast);
        QVERIFY(s.opened);
        // The date must be set before the wizard opens, since the proposed Feast is checked right
        // after opening. May 17 is 2 + 16 = 18 days after April 29, just within reach, so Grandeur
        // is expected.
        s.fakes.clock.date = QDate(2026, 4, 29);
        frmFeast* w = openFeast(s);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("19-Day Feast Preparation Wizard"));
        QCOMPARE(w->size(), QSize(twips(4365), twips(2310)));
        QCOMPARE(control<QLabel>(w, "lblStepNumber")->text(), QStringLiteral("1 of 5"));
        QCOMPARE(control<QComboBox>(w, "cmbFeastname")->count(), 19);
        QCOMPARE(control<QComboBox>(w, "cmbFeastname")->currentText(),
                 QStringLiteral("Grandeur (May 17)"));
        QCOMPARE(control<QComboBox>(w, "cmbNumber")->currentText(), QStringLiteral("5"));
        QCOMPARE(control<QGroupBox>(w, "famFeast", 0)->pos(), QPoint(twips(1000), twips(105)));
        QVERIFY(control<QGroupBox>(w, "famFeast", 0)->isVisible());
        QVERIFY(!control<QGroupBox>(w, "famFeast", 1)->isVisible());

        QTest::mouseClick(control<QPushButton>(w, "cmdNext", 0), Qt::LeftButton);
        QCOMPARE(control<QLabel>(w, "lblStepNumber")->text(), QStringLiteral("2 of 5"));
        QVERIFY(control<QGroupBox>(w, "famFeast", 1)->isVisible());
        // A step that is left is also moved far to the left of the window, so the frames are told
        // apart by position as well as by visibility.
        QCOMPARE(control<QGroupBox>(w, "famFeast", 0)->x(), twips(-20000));
        QTest::mouseClick(control<QPushButton>(w, "cmdPrevious", 0), Qt::LeftButton);
        QCOMPARE(w->CurrentStep, 1);

        // A second press of the menu entry brings the same wizard forward.
        control<QAction>(s.w.get(), "mnuTools", 6)->trigger();
        QCOMPARE(s.w->findChildren<frmFeast*>().size(), 1);
    }

    // Follows the name through both places that hold it, the reader's state and the settings. Each
    // press of the first Next must write it, whether it was changed, left alone or emptied.
    void communityName_storedOnEveryNext()
    {
        MainWindowFixture s(lightRows(3), installFeast);
        QVERIFY(s.opened);
        s.state.gCommunityName = QStringLiteral("Riverside");
        frmFeast* w = openFeast(s);
        auto* name = control<QPlainTextEdit>(w, "txtCommunityName");
        QCOMPARE(name->toPlainText(), QStringLiteral("Riverside"));
        // The cursor starts after the nine letters of the name, so typing adds to it. The Return
        // and the second line further down depend on that.
        QCOMPARE(name->textCursor().position(), 9);

        // Unchanged text is still written.
        s.settings.setValue(QStringLiteral("CommunityName"), QStringLiteral("other"));
        QTest::mouseClick(control<QPushButton>(w, "cmdNext", 0), Qt::LeftButton);
        QCOMPARE(s.settings.value(QStringLiteral("communityname"), {}),
                 QStringLiteral("Riverside"));

        QTest::mouseClick(control<QPushButton>(w, "cmdPrevious", 0), Qt::LeftButton);
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
        QTest::keyClicks(name, QStringLiteral("Assembly"));
        QTest::mouseClick(control<QPushButton>(w, "cmdNext", 0), Qt::LeftButton);
        // The editor holds a bare line feed between lines, while the stored name has a carriage
        // return and line feed, the form the composed writings use.
        QCOMPARE(s.state.gCommunityName, QStringLiteral("Riverside\r\nAssembly"));
        QCOMPARE(s.settings.value(QStringLiteral("CommunityName"), {}), s.state.gCommunityName);

        QTest::mouseClick(control<QPushButton>(w, "cmdPrevious", 0), Qt::LeftButton);
        name->clear();
        QTest::mouseClick(control<QPushButton>(w, "cmdNext", 0), Qt::LeftButton);
        // An emptied name is stored as an empty value and the key is kept. The default "x" would
        // come back if the key were missing, so the two cases cannot be confused.
        QVERIFY(s.settings.contains(QStringLiteral("CommunityName")));
        QCOMPARE(s.settings.value(QStringLiteral("CommunityName"), QStringLiteral("x")), QString());
    }

    // Three themes that do not lead to a selection: blanks alone, a word no row holds, and a word
    // with a quote in it. The wizard must stay on step 4 after the first two.
    void theme_blankOrMissing()
    {
        MainWindowFixture s(
            {row(1, 3, QStringLiteral("Light here.")), row(2, 4, QStringLiteral("It's so."))},
            installFeast);
        QVERIFY(s.opened);
        frmFeast* w = toStep4(s, QStringLiteral("   "));
        QTest::mouseClick(control<QPushButton>(w, "cmdNext", 3), Qt::LeftButton);
        QCOMPARE(s.fakes.messages.texts(),
                 QStringList{QStringLiteral("Please enter a concept or theme for this Feast.")});
        QCOMPARE(w->CurrentStep, 4);

        s.fakes.messages.clear();
        control<QLineEdit>(w, "txtConcept")->setText(QStringLiteral("darkness"));
        QTest::mouseClick(control<QPushButton>(w, "cmdNext", 3), Qt::LeftButton);
        QCOMPARE(
            s.fakes.messages.texts(),
            QStringList{QStringLiteral("Sorry, there were no sections containing your text.")});
        // After a search without a hit the wizard's record source is the whole table again, with
        // both rows, not an empty result.
        QCOMPARE(w->datFeast->RecordSource(), QStringLiteral("tblMain"));
        QCOMPARE(w->datFeast->RecordCount(), 2);
        QCOMPARE(w->CurrentStep, 4);

        // A quote in the theme is a character to find; blanks around the word are dropped.
        s.fakes.messages.clear();
        // One row is found where five are wanted, so the wizard asks whether to go on. Answering
        // no keeps the modal selection window from opening, as nothing is queued here to close it.
        s.fakes.messages.answers = {false};
        control<QLineEdit>(w, "txtConcept")->setText(QStringLiteral("  it's "));
        QTest::mouseClick(control<QPushButton>(w, "cmdNext", 3), Qt::LeftButton);
        // The blanks are gone and the quote is doubled, as SQL needs inside a quoted string. The
        // match ignores case: "it's" finds "It's so.".
        QCOMPARE(w->datFeast->RecordSource(),
                 QStringLiteral("SELECT * FROM tblMain WHERE body LIKE '*it''s*'"));
        QCOMPARE(w->datFeast->RecordCount(), 1);
    }

    // An empty question stands for "no question expected". The texts are compared exactly, with
    // the spelling and the two blanks before the number as the wizard shows them.
    void shortfall_data()
    {
        QTest::addColumn<int>("found");
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("question");
        QTest::newRow("3 found, 5 wanted")
            << 3 << "5"
            << "Only 3 Writtings were found, while you requested  5\r\n\r\nContinue on?";
        QTest::newRow("1 found, 19 wanted")
            << 1 << "19"
            << "Only 1 Writtings were found, while you requested  19\r\n\r\nContinue on?";
        QTest::newRow("exactly as many as wanted: no question") << 5 << "5" << QString();
    }

    // With fewer rows than wanted the wizard must ask before it opens the selection, and a no must
    // leave it on step 4. The two answers serve the two presses of Next.
    void shortfall()
    {
        QFETCH(int, found);
        QFETCH(QString, wanted);
        QFETCH(QString, question);
        MainWindowFixture s(lightRows(found), installFeast);
        QVERIFY(s.opened);
        frmFeast* w = toStep4(s, QStringLiteral("light"), wanted);
        s.fakes.messages.answers = {false, false};
        bool selectionOpened = false;
        // Queued for every row of the table. Where the question is answered no, there is no
        // selection window for it to act on and the flag stays false; where no question comes, it
        // sets the flag and the window is closed for it.
        whenSelecting(w, [&](frmFeastSelect*) { selectionOpened = true; });
        QTest::mouseClick(control<QPushButton>(w, "cmdNext", 3), Qt::LeftButton);
        if (question.isEmpty()) {
            QVERIFY(s.fakes.messages.shown.isEmpty());
            QVERIFY(selectionOpened);
            return;
        }
        QCOMPARE(s.fakes.messages.texts(), QStringList{question});
        QCOMPARE(s.fakes.messages.shown.first().icon, Messages::Icon::Question);
        QVERIFY(!selectionOpened);
        QCOMPARE(w->CurrentStep, 4);
        // Next again searches and asks again.
        QTest::mouseClick(control<QPushButton>(w, "cmdNext", 3), Qt::LeftButton);
        QCOMPARE(s.fakes.messages.texts(), (QStringList{question, question}));
    }

    // Follows a choice from clicks to finished texts. The upper-case theme must still find
    // "Light", and the writings must come out in list order whatever order the lines were clicked
    // in.
    void selection_listOrderAndWritings()
    {
        std::vector<BookRow> rows = lightRows(10);
        rows[1].roman = QStringLiteral(" II ");
        MainWindowFixture s(rows, installFeast);
        QVERIFY(s.opened);
        s.state.gCommunityName = QStringLiteral("Riverside\r\nAssembly");
        frmFeast* w = toStep4(s, QStringLiteral("LIGHT"));
        control<QComboBox>(w, "cmbFeastname")->setCurrentIndex(1);
        QStringList lines;
        whenSelecting(w, [&](frmFeastSelect* select) {
            QCOMPARE(select->windowTitle(),
                     QStringLiteral("Select those Writtings for your Feast"));
            // An ordinary sizable window of its own, so the task bar lists it, yet modal.
            QVERIFY(select->windowHandle());
            // A dialog normally has its parent's window as transient parent, which keeps it off
            // the task bar. Both that and the window type are checked, since either could bring
            // the usual dialog behaviour back.
            QCOMPARE(select->windowHandle()->transientParent(), nullptr);
            QCOMPARE(select->windowType(), Qt::Window);
            QVERIFY(select->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
            QCOMPARE(select->windowModality(), Qt::ApplicationModal);
            QListWidget* list = control<QListWidget>(select, "lstFeast");
            for (int i = 0; i < list->count(); ++i)
                lines << list->item(i)->text();
            QVERIFY(list->selectedItems().isEmpty());
            // Lines 5, 2 and 9 clicked in that order; a shift-click adds no range.
            clickLine(list, 4);
            clickLine(list, 1);
            clickLine(list, 8, Qt::ShiftModifier);
            // Space toggles one line: on, then off again.
            list->setCurrentRow(6, QItemSelectionModel::NoUpdate);
            QTest::keyClick(list, Qt::Key_Space);
            QCOMPARE(list->selectedItems().size(), 4);
            QTest::keyClick(list, Qt::Key_Space);
            QCOMPARE(list->selectedItems().size(), 3);
            // One ID is kept for each line shown, ten here, and not just for the selected ones.
            QCOMPARE(select->LineIDs.size(), 10);
            // Dragging across lines toggles only the line pressed on.
            {
                const QPoint from = list->visualItemRect(list->item(7)).center();
                const QPoint to = list->visualItemRect(list->item(9)).center();
                QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
                QTest::mouseMove(list->viewport(), list->visualItemRect(list->item(8)).center());
                QTest::mouseMove(list->viewport(), to);
                QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
                QCOMPARE(list->selectedItems().size(), 4);
                QVERIFY(list->item(7)->isSelected());
                clickLine(list, 7);
            }
            QTest::mouseClick(control<QPushButton>(select, "cmdFeastSelect", 1), Qt::LeftButton);
        });
        QTest::mouseClick(control<QPushButton>(w, "cmdNext", 3), Qt::LeftButton);
        QCOMPARE(lines.size(), 10);
        // The body's own full stop is followed by the three dots of the list line, which makes
        // four.
        QCOMPARE(lines.first(), QStringLiteral("Page: 3    Light number 1...."));
        const QString heading =
            QStringLiteral("Riverside\r\nAssembly  -  The Feast of Glory (April 9)\r\n\r\n");
        QCOMPARE(w->gFeastWritings,
                 (QStringList{heading + QStringLiteral("II  Light number 2.\r\n\r\nVelmora p.4"),
                              heading + QStringLiteral("  Light number 5.\r\n\r\nVelmora p.7"),
                              heading + QStringLiteral("  Light number 9.\r\n\r\nVelmora p.11")}));
        QCOMPARE(w->CurrentStep, 5);
        QCOMPARE(control<QLabel>(w, "lblStepNumber")->text(), QStringLiteral("5 of 5"));
    }

    // The three ways out of the selection window treat an earlier choice differently: OK without a
    // line and Cancel empty it, while the close box keeps it. Five rows are found for the five
    // wanted, so no shortfall question gets among the messages.
    void selection_buttons()
    {
        MainWindowFixture s(lightRows(5), installFeast);
        QVERIFY(s.opened);
        frmFeast* w = toStep4(s, QStringLiteral("light"));
        w->gFeastWritings = {QStringLiteral("earlier")};

        // OK with nothing selected: the message, the window stays, the list is emptied.
        whenSelecting(w, [&](frmFeastSelect* select) {
            QTest::mouseClick(control<QPushButton>(select, "cmdFeastSelect", 1), Qt::LeftButton);
            // The window is still open here because OK refused; whenSelecting() then closes it by
            // its close box, which lets the waiting click return.
            QVERIFY(select->isVisible());
        });
        QTest::mouseClick(control<QPushButton>(w, "cmdNext", 3), Qt::LeftButton);
        QCOMPARE(s.fakes.messages.texts(),
                 QStringList{QStringLiteral("Please select at least one item please.")});
        QVERIFY(w->gFeastWritings.isEmpty());
        QCOMPARE(w->CurrentStep, 4);

        // The close box leaves an earlier choice as it was.
        w->gFeastWritings = {QStringLiteral("earlier")};
        whenSelecting(w, [&](frmFeastSelect* select) {
            // A line is selected first to show that closing the window throws the new selection
            // away and does not take it over.
            clickLine(control<QListWidget>(select, "lstFeast"), 0);
            select->close();
        });
        QTest::mouseClick(control<QPushButton>(w, "cmdNext", 3), Qt::LeftButton);
        QCOMPARE(w->gFeastWritings, QStringList{QStringLiteral("earlier")});

        // Cancel (here by Esc) empties it and the wizard stays on step 4.
        control<QPushButton>(w, "cmdPrevious", 3)->click();
        whenSelecting(w, [&](frmFeastSelect* select) {
            clickLine(control<QListWidget>(select, "lstFeast"), 0);
            // The key goes to the list, which normally has the focus, and must get from there to
            // Cancel.
            QTest::keyClick(control<QListWidget>(select, "lstFeast"), Qt::Key_Escape);
        });
        QTest::mouseClick(control<QPushButton>(w, "cmdNext", 3), Qt::LeftButton);
        QVERIFY(w->gFeastWritings.isEmpty());
        QCOMPARE(w->CurrentStep, 4);
    }

    // The limit is tested one below, at and one above 500. At exactly 500 nothing is left out, but
    // the caption still speaks of the limit.
    void selection_limit_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("caption");
        QTest::newRow("499 keep the caption")
            << 499 << 499 << "Select those Writtings for your Feast";
        QTest::newRow("exactly 500 already say so")
            << 500 << 500 << "Only 500 headers can be shown";
        QTest::newRow("501 show 500") << 501 << 500 << "Only 500 headers can be shown";
    }

    void selection_limit()
    {
        QFETCH(int, rows);
        QFETCH(int, lines);
        QFETCH(QString, caption);
        MainWindowFixture s(numberedRows(rows), installFeast);
        QVERIFY(s.opened);
        frmFeast* w = toStep4(s, QStringLiteral("paragraph"));
        // Starts at -1 so that a window that never opened cannot be taken for one with an empty
        // list.
        int shown = -1;
        QString title;
        whenSelecting(w, [&](frmFeastSelect* select) {
            shown = control<QListWidget>(select, "lstFeast")->count();
            title = select->windowTitle();
        });
        QTest::mouseClick(control<QPushButton>(w, "cmdNext", 3), Qt::LeftButton);
        QCOMPARE(shown, lines);
        QCOMPARE(title, caption);
    }

    void print_oneJobOfEveryWriting()
    {
        MainWindowFixture s(lightRows(5), installFeast);
        QVERIFY(s.opened);
        s.state.gCommunityName = QStringLiteral("Riverside Assembly");
        frmFeast* w = toStep5(s, QStringLiteral("light"), {0, 2, 4});
        QVERIFY(w);
        // No number of copies stands for a cancelled copies dialog: nothing may reach the printer.
        s.fakes.dialogs.copies = std::nullopt;
        QTest::mouseClick(control<QPushButton>(w, "cmdOutput", 0), Qt::LeftButton);
        QVERIFY(s.fakes.printer.jobs.isEmpty());

        s.fakes.dialogs.copies = 2;
        QTest::mouseClick(control<QPushButton>(w, "cmdOutput", 0), Qt::LeftButton);
        QCOMPARE(s.fakes.printer.jobs.size(), 1);
        QCOMPARE(s.fakes.printer.jobs[0].copies, 2);
        QCOMPARE(s.fakes.printer.jobs[0].texts, w->gFeastWritings);
        QCOMPARE(w->gFeastWritings.size(), 3);
        QVERIFY(w->gFeastWritings[2].endsWith(QStringLiteral("Velmora p.7")));
        QVERIFY(w->isVisible());
        QCOMPARE(w->CurrentStep, 5);
    }

    // Checks the text format byte for byte, after a second search has replaced the first choice.
    // The rows cover quotes within a body, a letter beyond ASCII and a missing label.
    void save_exactBytes()
    {
        MainWindowFixture s(
            {row(1, 3, QStringLiteral("He said \"come\" softly."), QStringLiteral("I")),
             row(2, 4, QStringLiteral("No light."), QStringLiteral("II")),
             row(3, 5, QStringLiteral("Caf\u00e9 light."), std::nullopt),
             row(4, 6, QStringLiteral("Last light \"here\"."), QStringLiteral("III"))},
            installFeast);
        QVERIFY(s.opened);
        s.state.gCommunityName = QStringLiteral("Riverside Assembly");
        // A quote as theme finds the first and the last row, which hold one, so this first choice
        // has two writings.
        frmFeast* w = toStep5(s, QStringLiteral("\""), {0, 1});
        QVERIFY(w);
        // Back to step 4 and a fresh search for three writings.
        QTest::mouseClick(control<QPushButton>(w, "cmdPrevious", 3), Qt::LeftButton);
        control<QLineEdit>(w, "txtConcept")->setText(QStringLiteral("light"));
        whenSelecting(w, [](frmFeastSelect* select) {
            // Clicked out of order on purpose; the file must still have the writings in list
            // order.
            for (int line : {2, 0, 1})
                clickLine(control<QListWidget>(select, "lstFeast"), line);
            control<QPushButton>(select, "cmdFeastSelect", 1)->click();
        });
        s.fakes.messages.answers = {true};
        QTest::mouseClick(control<QPushButton>(w, "cmdNext", 3), Qt::LeftButton);
        // "light" finds rows 2, 3 and 4. Three writings, not five, show that the new choice
        // replaces the two from before.
        QCOMPARE(w->gFeastWritings.size(), 3);

        const QString path = s.dir.filePath(QStringLiteral("feast.txt"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old file is longer than the new text, so bytes left over from an overwrite without
        // truncation would show up in the comparison.
        old.write(QByteArray(5000, 'x'));
        old.close();
        s.fakes.messages.clear();
        s.fakes.messages.answers = {true};
        s.fakes.dialogs.saveName = path;
        // The wizard goes away after a successful save, so this guarded pointer is used to watch
        // for it; the plain pointer may not be used after that.
        QPointer<frmFeast> watched = w;
        QTest::mouseClick(control<QPushButton>(w, "cmdOutput", 1), Qt::LeftButton);
        QCOMPARE(s.fakes.dialogs.calls.last(), QStringLiteral("save:Save Feast Writings"));

        // Each record is a quote, the writing, a closing quote, then the marker line between two
        // lines that hold a single quote. Quotes within a body are not doubled, and the accented
        // letter is the single byte E9, not two bytes as in UTF-8.
        const QByteArray heading = "Riverside Assembly  -  The Feast of Glory (April 9)\r\n\r\n";
        const QByteArray marker = "\"\r\n\"\r\n" + kMarker.toLatin1() + "\r\n\"\r\n";
        const QByteArray expected =
            "\"" + heading + "II  No light.\r\n\r\nVelmora p.4" + marker + //
            "\"" + heading +
            "  Caf\xe9"
            " light.\r\n\r\nVelmora p.5" +
            marker + //
            "\"" + heading + "III  Last light \"here\".\r\n\r\nVelmora p.6" + marker;
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), expected);
        QCOMPARE(s.fakes.messages.texts(),
                 (QStringList{QStringLiteral("File Exists. Overwrite it?"),
                              QStringLiteral("Done. Now exit this program and go to your copy of "
                                             "Microsoft Word, or Lotus Word Pro, or WordPerfect "
                                             "etc. and load the file: \r\n\r\n") +
                                  path + QStringLiteral(" to edit it.")}));
        // The wizard may be deleted only when control is back in the event loop, so the check runs
        // that loop until the pointer clears or the wait times out.
        QTRY_VERIFY(!watched);
    }

    // The name decides the format when it ends in .odt or .txt; otherwise the type shown does.
    void save_formatFromName_data()
    {
        // The filter column is a position in the list of file types offered: 0 is text, 1 is
        // OpenDocument. An ending other than the two known ones is kept and the new one added
        // after it.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension, OpenDocument shown") << "feast" << 1 << "feast.odt";
        QTest::newRow("no extension, text shown") << "feast" << 0 << "feast.txt";
        QTest::newRow(".ODT typed, text shown") << "feast.ODT" << 0 << "feast.ODT";
        QTest::newRow(".txt typed, OpenDocument shown") << "feast.txt" << 1 << "feast.txt";
        QTest::newRow("another extension gets one") << "feast.doc" << 1 << "feast.doc.odt";
    }

    void save_formatFromName()
    {
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(QString, written);
        MainWindowFixture s(lightRows(2), installFeast);
        QVERIFY(s.opened);
        frmFeast* w = toStep5(s, QStringLiteral("light"), {0});
        QVERIFY(w);
        s.fakes.dialogs.saveName = s.dir.filePath(typed);
        s.fakes.dialogs.saveFilter = filter;
        // Two rows found where five are wanted brought up the shortfall question on the way here.
        // It is cleared so that the count of one below covers the save alone.
        s.fakes.messages.clear();
        QTest::mouseClick(control<QPushButton>(w, "cmdOutput", 1), Qt::LeftButton);

        QCOMPARE(s.fakes.dialogs.saveFilters,
                 (QStringList{QStringLiteral("Text File (*.txt)"),
                              QStringLiteral("OpenDocument Text (*.odt)")}));
        // The whole list is compared, so the name must match in case, as in feast.ODT, and no
        // second file starting with "feast" may be left beside it.
        QCOMPARE(QDir(s.dir.path()).entryList({QStringLiteral("feast*")}, QDir::Files),
                 QStringList{written});
        QFile file(s.dir.filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const bool odt = written.endsWith(QStringLiteral("odt"), Qt::CaseInsensitive);
        // A text record starts with a quote and then the heading. With no community name set the
        // heading starts with a blank, so these two bytes are expected; the other format is a zip
        // archive, which starts with PK.
        QCOMPARE(file.read(2), odt ? QByteArray("PK") : QByteArray("\" ")); // a zip, or a record
        QCOMPARE(s.fakes.messages.texts().size(), 1);
        const QString done = s.fakes.messages.texts().first();
        QVERIFY2(done.startsWith(QStringLiteral("Done.")) && done.contains(file.fileName()),
                 qPrintable(done));
        QCOMPARE(done.contains(QStringLiteral("Microsoft Word")), !odt);
    }

    // The .odt holds each writing as paragraphs of its own, every later one from a page break,
    // in Unicode.
    void save_openDocument()
    {
        MainWindowFixture s(
            {row(1, 3, QStringLiteral("The Bahá'ís gathered in light."), QStringLiteral("I")),
             row(2, 4, QStringLiteral("A second light.")),
             row(3, 5, QStringLiteral("Third light \"here\"."), QStringLiteral("IV"))},
            installFeast);
        QVERIFY(s.opened);
        s.state.gCommunityName = QStringLiteral("Riverside Assembly");
        frmFeast* w = toStep5(s, QStringLiteral("light"), {0, 1, 2});
        QVERIFY(w);
        const QString path = s.dir.filePath(QStringLiteral("feast.odt"));
        s.fakes.dialogs.saveName = path;
        QTest::mouseClick(control<QPushButton>(w, "cmdOutput", 1), Qt::LeftButton);

        QProcess unzip;
        // The test needs the unzip program on the path; without it the wait fails and so does the
        // test. With -p the file's contents go to standard output, where they are read without
        // unpacking to disk.
        unzip.start(QStringLiteral("unzip"),
                    {QStringLiteral("-p"), path, QStringLiteral("content.xml")});
        QVERIFY(unzip.waitForFinished(30000) && unzip.exitCode() == 0);
        // Paragraph texts, and which of them begin a new page by their style.
        QXmlStreamReader xml(unzip.readAllStandardOutput());
        // A private-use character stands in for counted blanks. It is not white space to the
        // pattern or to trimmed(), so it comes through the collapsing further down and is turned
        // into a blank at the end.
        constexpr QChar kKeptBlank(0xE000);
        QSet<QString> pageBreakStyles;
        QStringList paragraphs;
        QList<int> breaks;
        QString style;
        bool inParagraph = false;
        // The loop also ends on broken XML, since atEnd() is true after an error; the error is
        // checked once the loop is done. Styles come before the paragraphs that use them, so the
        // page-break styles are known when the first paragraph is met.
        while (!xml.atEnd()) {
            xml.readNext();
            const auto name = xml.name();
            if (xml.isStartElement() && name == QLatin1String("style")) {
                // The name is remembered because the page break is given by an element inside the
                // style, which does not repeat the name.
                style = xml.attributes().value(QStringLiteral("style:name")).toString();
            } else if (xml.isStartElement() && name == QLatin1String("paragraph-properties")) {
                if (xml.attributes().value(QStringLiteral("fo:break-before")) ==
                    QLatin1String("page"))
                    pageBreakStyles << style;
            } else if (xml.isStartElement() && name == QLatin1String("p")) {
                // The size is read before the new paragraph is added, so it is that paragraph's
                // own index.
                if (pageBreakStyles.contains(
                        xml.attributes().value(QStringLiteral("text:style-name")).toString()))
                    breaks << int(paragraphs.size());
                paragraphs << QString();
                inParagraph = true;
            } else if (xml.isEndElement() && name == QLatin1String("p")) {
                inParagraph = false;
            } else if (inParagraph && xml.isCharacters()) {
                // Added to the end, not assigned: the reader can deliver a paragraph's text in
                // several pieces, with counted blanks in between.
                paragraphs.last() += xml.text();
            } else if (inParagraph && xml.isStartElement() && name == QLatin1String("s")) {
                // Runs of blanks are written as a count.
                const auto count = xml.attributes().value(QStringLiteral("text:c"));
                // Without a count the element stands for one blank.
                paragraphs.last() += QString(count.isEmpty() ? 1 : count.toInt(), kKeptBlank);
            }
        }
        // As a word processor reads them: white space in the XML collapses to one blank and
        // goes at either end; counted blanks stay.
        static const QRegularExpression white(QStringLiteral("\\s+"));
        for (QString& paragraph : paragraphs)
            paragraph =
                paragraph.replace(white, QStringLiteral(" ")).trimmed().replace(kKeptBlank, u' ');
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        const QString heading =
            QStringLiteral("Riverside Assembly  -  The Feast of Glory (April 9)");
        // Each writing gives five paragraphs: heading, empty, label and body, empty, page. The one
        // without a label still starts with two blanks, which would be lost if they were written
        // as plain white space.
        QCOMPARE(paragraphs, (QStringList{heading, QString(),
                                          QStringLiteral("I  The Bahá'ís gathered in light."),
                                          QString(), QStringLiteral("Velmora p.3"), heading,
                                          QString(), QStringLiteral("  A second light."), QString(),
                                          QStringLiteral("Velmora p.4"), heading, QString(),
                                          QStringLiteral("IV  Third light \"here\"."), QString(),
                                          QStringLiteral("Velmora p.5")}));
        // With five paragraphs to a writing, the second starts at 5 and the third at 10. The first
        // has no break, which would put an empty page in front.
        QCOMPARE(breaks, (QList<int>{5, 10}));
        QVERIFY(!paragraphs.join(u' ').contains(QStringLiteral("INSERT PAGE")));
    }

    // Three ways for a save not to happen. A cancelled dialog and a declined overwrite come from
    // the reader and need no notice; a failed write does, and must name the file.
    void save_declinedOrFailed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("reported");
        QTest::newRow("dialog cancelled: silent") << QString() << false << false;
        QTest::newRow("overwrite declined: old file untouched, silent")
            << "old.txt" << true << false;
        QTest::newRow("folder is a regular file: reported with the name")
            << "blocker/feast.txt" << false << true;
    }

    void save_declinedOrFailed()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QFETCH(bool, reported);
        MainWindowFixture s(lightRows(2), installFeast);
        QVERIFY(s.opened);
        frmFeast* w = toStep5(s, QStringLiteral("light"), {0});
        QVERIFY(w);
        // A regular file is put where the path needs a folder, so creating blocker/feast.txt fails
        // whatever rights the user has.
        QFile blocker(s.dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString path = s.dir.filePath(name);
        if (exists) {
            // The inner scope closes the file, and so writes its bytes out, before the wizard
            // looks at it.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("keep me");
        }
        // For the cancelled case the fake dialog is left without a name, since joining an empty
        // name to the folder would give a path.
        if (!name.isEmpty())
            s.fakes.dialogs.saveName = path;
        s.fakes.messages.clear();
        s.fakes.messages.answers = {false};
        QPointer<frmFeast> watched = w;
        QTest::mouseClick(control<QPushButton>(w, "cmdOutput", 1), Qt::LeftButton);
        // Nothing was saved: the wizard stays on its last step, the reader's five steps kept.
        QTest::qWait(20);
        QVERIFY(watched && watched->isVisible());
        QVERIFY(control<QGroupBox>(w, "famFeast", 4)->isVisible());

        // Questions such as the overwrite one are left out: a "silent" case may ask, but it may
        // not tell the reader anything afterwards.
        QList<FakeMessages::Shown> notices;
        for (const auto& shown : s.fakes.messages.shown)
            if (!shown.question)
                notices << shown;
        QCOMPARE(notices.size(), reported ? 1 : 0);
        if (reported) {
            QVERIFY2(notices.first().text.contains(path), qPrintable(notices.first().text));
            QVERIFY(!notices.first().text.startsWith(QStringLiteral("Done.")));
        }
        if (exists) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("keep me"));
        }
    }

    // On a full disk (a file size limit in a child process makes the short write real) the old
    // file keeps its bytes and the reader is told, never "Done.".
    void save_fullDiskKeepsOldFile()
    {
        MainWindowFixture s(lightRows(2), installFeast);
        QVERIFY(s.opened);
        frmFeast* w = toStep5(s, QStringLiteral("light"), {0});
        QVERIFY(w);
        const QString path = s.dir.filePath(QStringLiteral("feast.txt"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("keep me");
        old.close();
        s.fakes.dialogs.saveName = path;
        s.fakes.messages.clear();
        s.fakes.messages.answers = {true};
        // The child works on its own copy of memory, so messages it adds to the fakes never reach
        // this process. They are joined into bytes and handed back as the child's output, while
        // the files on disk are shared and can be checked here.
        const ChildOutcome outcome = runInChild(
            [&] {
                // click(), not a mouse press, which repaints: the painter's helper threads
                // are not in the forked copy.
                control<QPushButton>(w, "cmdOutput", 1)->click();
                return s.fakes.messages.texts().join(u'|').toUtf8();
            },
            10000, 0);
        // Checked before the text, so that a child that crashed or ran out of time is reported as
        // such and not as a wrong message.
        QVERIFY2(outcome.returned(), qPrintable(outcome.describe()));
        const QString said = QString::fromUtf8(outcome.output);
        QVERIFY2(said.contains(QStringLiteral("could not be saved to the file ") + path) &&
                     said.contains(QStringLiteral("The disk is full")) &&
                     !said.contains(QStringLiteral("Done.")),
                 qPrintable(said));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("keep me"));
        // The pattern allows extra characters on both sides and hidden files are included, so a
        // temporary file left over from the failed write would be listed too.
        QCOMPARE(QDir(s.dir.path())
                     .entryList({QStringLiteral("*feast.txt*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("feast.txt")});
    }

    // The wizard searches with a data control of its own. This test puts the main window on a
    // record in the middle of a search, goes through choosing, printing and saving, and checks
    // that nothing the main window shows has moved.
    void mainWindow_untouchedByWholeRun()
    {
        std::vector<BookRow> rows;
        for (int i = 1; i <= 12; ++i)
            rows.push_back(row(i, 2 + i,
                               i % 2 ? QStringLiteral("Light and dark %1.").arg(i)
                                     : QStringLiteral("Only light %1.").arg(i)));
        MainWindowFixture s(rows, installFeast);
        QVERIFY(s.opened);
        DataControl& dat = s.w->datMain();
        // The odd rows hold "dark", which gives six of twelve. Page 7 is row 5, so the current
        // record is not the first one, and a control that was reset or queried again would show a
        // different ID.
        dat.setRecordSource(RecordSource::bodyQuery({{QueryTerm::Join::None, "*dark*"}}));
        QVERIFY(dat.Refresh());
        dat.FindFirst(Criterion::pageEquals(7));
        QVERIFY(!dat.NoMatch());
        const QString caption = s.w->caption();
        const QString source = dat.RecordSource();
        const QVariant id = dat.Fields(QStringLiteral("ID"));
        const QString page = s.w->pageText();

        frmFeast* w = toStep5(s, QStringLiteral("light"), {1, 3});
        QVERIFY(w);
        // All twelve rows hold "light", so the wizard's own control has twelve records while the
        // main window's search stays on "dark".
        QCOMPARE(w->datFeast->RecordCount(), 12);
        s.fakes.dialogs.copies = 1;
        QTest::mouseClick(control<QPushButton>(w, "cmdOutput", 0), Qt::LeftButton);
        s.fakes.dialogs.saveName = s.dir.filePath(QStringLiteral("out.txt"));
        // The save can delete the wizard, so from here on the checks look at the main window
        // alone.
        QTest::mouseClick(control<QPushButton>(w, "cmdOutput", 1), Qt::LeftButton);

        QCOMPARE(dat.RecordSource(), source);
        QCOMPARE(dat.Fields(QStringLiteral("ID")), id);
        QCOMPARE(s.w->caption(), caption);
        QCOMPARE(s.w->pageText(), page);
    }

    // Last: QSettings stays in error once a write failed, so no case may follow this one.
    void communityName_unsavedIsReported()
    {
        MainWindowFixture s(lightRows(3), installFeast);
        QVERIFY(s.opened);
        frmFeast* w = openFeast(s);
        // A folder where the settings file should be makes the write fail, even for root.
        const QString ini = s.settings.fileName();
        // The file must go first, since a folder cannot be created where a file of that name
        // stands.
        QFile::remove(ini);
        QVERIFY(QDir().mkpath(ini));
        control<QPlainTextEdit>(w, "txtCommunityName")->setPlainText(QStringLiteral("Riverside"));
        QTest::mouseClick(control<QPushButton>(w, "cmdNext", 0), Qt::LeftButton);
        // Removed before the checks, so that a failed one does not leave the folder behind in
        // place of the settings file.
        QDir(ini).removeRecursively();
        // A failed write does not hold the reader up: the wizard goes on to step 2 and the name
        // still counts for this session, with one message that names the settings file.
        QCOMPARE(w->CurrentStep, 2);
        QCOMPARE(s.state.gCommunityName, QStringLiteral("Riverside"));
        const QStringList said = s.fakes.messages.texts();
        QVERIFY2(said.size() == 1 &&
                     said[0].startsWith(
                         QStringLiteral("The community name could not be saved to ") + ini),
                 qPrintable(said.join(QLatin1Char('|'))));
    }
};

// Starts a full QApplication, which the widgets, mouse clicks and modal windows in these tests
// need.
QTEST_MAIN(tst_frmFeast)
#include "tst_frmFeast.moc"
