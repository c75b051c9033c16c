/*
 * Checks the main window's menus, shortcuts, access keys, zoom keys and close key by driving real
 * controls and reading what the window did. Each test builds its own window over a three-row book,
 * so no state passes from one row of a table to the next. Where a menu or button should hand work
 * on, recording handlers replace the dialogs: the test presses or triggers something and compares
 * the list of calls. Where the window does the work itself, as with sections per page, zoom and
 * closing, the tests read the display state, the check marks and the saved settings instead.
 */
#include "MainWindowFixture.h"
#include "Settings.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QWheelEvent>

using namespace velmora;
using namespace velmora::test;

namespace
{
// Three paragraphs on pages 3, 4 and 5, the middle one without a label. The tests here are about
// controls, so the book needs only enough rows for the window to open on.
std::vector<BookRow> book()
{
    return {row(1, 3, "First.", "Top"), row(2, 4, "Second."), row(3, 5, "Third.", "Bottom")};
}

// The name beside each command is the text that the expected values in the data tables are written
// in. A command that is not listed here gets no recorder, so a new routing row needs its command
// added to this list first.
const QList<std::pair<Command, const char*>> kCommands = {
    {Command::FilePrint, "FilePrint"},
    {Command::FileExport, "FileExport"},
    {Command::EditCopy, "EditCopy"},
    {Command::ViewTempWindow, "ViewTempWindow"},
    {Command::ShowHeaders, "ShowHeaders"},
    {Command::ShowContents, "ShowContents"},
    {Command::ShowOptions, "ShowOptions"},
    {Command::ShowNoteSearch, "ShowNoteSearch"},
    {Command::ShowGoto, "ShowGoto"},
    {Command::ShowFindAll, "ShowFindAll"},
    {Command::ShowFeast, "ShowFeast"},
    {Command::BookMark, "BookMark"},
    {Command::HelpOtherTitles, "HelpOtherTitles"},
    {Command::HelpKeys, "HelpKeys"},
    {Command::HelpAbout, "HelpAbout"},
    {Command::Find, "Find"},
    {Command::Query, "Query"},
    {Command::ShowAllNotes, "ShowAllNotes"},
    {Command::ExportNotes, "ExportNotes"},
    {Command::ImportNotes, "ImportNotes"},
};

// Records each command the window hands on, as "Name index".
QStringList* recordCommands(frmMain& w)
{
    // The caller owns the returned list, but the handlers keep the bare pointer to it, so it must
    // live as long as the test can still set off a command. The callers hold it in a unique_ptr
    // for the length of the test.
    auto* calls = new QStringList;
    for (const auto& [command, name] : kCommands) {
        // Copied into a QString that the lambda captures by value, so each handler carries its own
        // name after the loop has moved on.
        const QString text = QLatin1String(name);
        w.setCommand(command,
                     [calls, text](int index) { *calls << QString("%1 %2").arg(text).arg(index); });
    }
    return calls;
}

// Turns a menu into lines that can be compared at a glance: text, then the shortcut in brackets,
// then the check state. A checked entry with a key reads "&Yellow [Ctrl+Shift+H] (x)", an
// unchecked one without a key "&Green ( )", and a separator "-". Hidden entries are left out, so a
// test that cares about them must look at actions() itself.
QStringList visibleEntries(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions()) {
        if (!a->isVisible())
            continue;
        QString text = a->isSeparator() ? QString("-") : a->text();
        if (!a->shortcut().isEmpty())
            text += " [" + a->shortcut().toString() + "]";
        // An entry that cannot be checked gets no suffix at all, so the comparison also tells a
        // plain entry from an unchecked one.
        if (a->isCheckable())
            text += a->isChecked() ? " (x)" : " ( )";
        out << text;
    }
    return out;
}
} // namespace

class tst_Menus : public QObject
{
    Q_OBJECT
private slots:
    void menuTree()
    {
        // A fresh window with nothing triggered yet, so the check marks expected below are the
        // starting state: the note window on, three sections per page, and no font size checked.
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        QStringList tops;
        for (QAction* a : w.menuBar()->actions())
            tops << a->text();
        QCOMPARE(tops, QStringList({"&File", "&Edit", "&View", "&Tools", "&BookMark", "&Help"}));
        QCOMPARE(visibleEntries(control<QMenu>(&w, "mnuMain", 0)),
                 QStringList({"&Open Book...", "Recent &Books", "-", "&Print [Ctrl+P]",
                              "Print Pre&view...", "Export to P&DF...", "-",
                              "&Export to Text File [Ctrl+T]", "Export All &Notes...",
                              "&Import Notes...", "&Restore Notes from Backup...", "-",
                              "E&xit [Ctrl+X]"}));
        QCOMPARE(visibleEntries(control<QMenu>(&w, "mnuMain", 1)),
                 QStringList({"&Copy [Ctrl+C]", "Copy with Ci&tation [Ctrl+Shift+C]", "&Highlight",
                              "&Remove Highlight"}));
        // The default colour carries the highlight key.
        QCOMPARE(
            visibleEntries(control<QAction>(&w, "mnuHighlight")->menu()),
            QStringList({"&Yellow [Ctrl+Shift+H] (x)", "&Green ( )", "&Blue ( )", "&Pink ( )"}));
        QCOMPARE(visibleEntries(control<QMenu>(&w, "mnuMain", 2)),
                 QStringList({"&Back [Alt+Left]", "F&orward [Alt+Right]", "-",
                              "&This text in new window... [Ctrl+N]", "&Headers Index... [Ctrl+H]",
                              "&Contents... [F6]", "&All Notes and Highlights... [Ctrl+Shift+N]",
                              "&Note Window (x)", "-", "&Sections per page", "&Font Size"}));
        // Both %1 marks take the same number, so i = 4 gives "4 [Shift+F4] ( )". The tenth entry
        // breaks the pattern by using Shift+F11 and is added by hand after the loop.
        QStringList para;
        for (int i = 1; i <= 9; ++i)
            para << QString("%1 [Shift+F%1]").arg(i) + (i == 3 ? " (x)" : " ( )");
        para << "10 [Shift+F11] ( )";
        QCOMPARE(visibleEntries(control<QAction>(&w, "mnuView", 4)->menu()), para);
        QCOMPARE(visibleEntries(control<QAction>(&w, "mnuView", 5)->menu()),
                 QStringList({"&Small ( )", "&Medium ( )", "&Large ( )", "&Extra Large ( )",
                              "&Really too large ( )", "-", "Zoom &In [Ctrl++]",
                              "Zoom &Out [Ctrl+-]", "Size from O&ptions [Ctrl+0]"}));
        QCOMPARE(visibleEntries(control<QMenu>(&w, "mnuMain", 3)),
                 QStringList({"&Options... [Ctrl+O]", "-", "&Find Your Note... [Ctrl+Y]",
                              "Find &All... [Ctrl+Shift+F]", "&Goto Page... [F5]", "-",
                              "&Feast Preparation Wizard..."}));
        QCOMPARE(visibleEntries(control<QMenu>(&w, "mnuMain", 4)),
                 QStringList({"&Add Bookmark [Ctrl+A]", "&Edit/Remove BookMarks", "-"}));
        // Counts hidden entries too: the three visible ones above and nine bookmark slots that
        // stay hidden while there are no bookmarks to show.
        QCOMPARE(control<QMenu>(&w, "mnuMain", 4)->actions().size(), 12);
        // The first Help entry is dropped by mid(1), so its text is not compared here.
        QCOMPARE(visibleEntries(control<QMenu>(&w, "mnuMain", 5)).mid(1),
                 QStringList({"&Keys...", "-", "&About..."}));
        // Indices as the handlers receive them.
        QVERIFY(!w.findChild<QAction*>(controlName("mnuTools", 0)));
        // There is no entry 0 in this array, and the numbers are not positions among the visible
        // lines: index 6 must be the feast entry, because the routing tests and the window look
        // entries up by these numbers.
        QCOMPARE(control<QAction>(&w, "mnuTools", 6)->text(),
                 QString("&Feast Preparation Wizard..."));
        // Compares the action objects themselves, not their texts, which shows that index 11 is
        // the twelfth and last action of the menu.
        QCOMPARE(control<QAction>(&w, "mnuBookMark", 11),
                 control<QMenu>(&w, "mnuMain", 4)->actions().last());
        QCOMPARE(control<QAction>(&w, "mnuPara", 10)->text(), QString("10"));
    }

    void menuRouting_data()
    {
        // The first two columns find the control, the third is what the recorder should hold. The
        // number in the call is the one handed to the command, not the control's own: entry 2 of
        // mnuFile arrives as "FileExport 0", whereas the bookmark entries pass their index
        // through.
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("index"); // -1: no control array
        QTest::addColumn<QString>("call");
        QTest::newRow("print") << "mnuFile" << 0 << "FilePrint 0";
        QTest::newRow("export") << "mnuFile" << 2 << "FileExport 0";
        QTest::newRow("export notes") << "mnuFileExportNotes" << -1 << "ExportNotes 0";
        QTest::newRow("import notes") << "mnuFileImportNotes" << -1 << "ImportNotes 0";
        QTest::newRow("all notes") << "mnuViewAllNotes" << -1 << "ShowAllNotes 0";
        QTest::newRow("copy") << "mnuEdit" << 0 << "EditCopy 0";
        QTest::newRow("temporary window") << "mnuView" << 0 << "ViewTempWindow 0";
        QTest::newRow("headers index") << "mnuView" << 1 << "ShowHeaders 0";
        QTest::newRow("contents") << "mnuContents" << -1 << "ShowContents 0";
        QTest::newRow("find all") << "mnuFindAll" << -1 << "ShowFindAll 0";
        QTest::newRow("options") << "mnuTools" << 1 << "ShowOptions 0";
        QTest::newRow("goto page") << "mnuTools" << 4 << "ShowGoto 0";
        QTest::newRow("feast") << "mnuTools" << 6 << "ShowFeast 0";
        QTest::newRow("add bookmark") << "mnuBookMark" << 0 << "BookMark 0";
        QTest::newRow("edit bookmarks") << "mnuBookMark" << 1 << "BookMark 1";
        // This slot is hidden with no bookmarks set, but trigger() works on a hidden action, so
        // the routing can be checked without filling the slot.
        QTest::newRow("a bookmark slot") << "mnuBookMark" << 5 << "BookMark 5";
        QTest::newRow("other titles") << "mnuHelpOtherTitles" << -1 << "HelpOtherTitles 0";
        QTest::newRow("keys") << "mnuKeys" << -1 << "HelpKeys 0";
        QTest::newRow("about") << "mnuHelpAbout" << -1 << "HelpAbout 0";
        QTest::newRow("headers button") << "cmdGoTo" << -1 << "ShowHeaders 0";
        QTest::newRow("find previous button") << "cmdFind" << 1 << "Find 1";
        QTest::newRow("unquery button") << "cmdQuery" << 1 << "Query 1";
    }
    void menuRouting()
    {
        QFETCH(QString, action);
        QFETCH(int, index);
        QFETCH(QString, call);
        MainWindowFixture r(book());
        std::unique_ptr<QStringList> calls(recordCommands(*r.w));
        // Looked up as a plain QObject because the table mixes menu actions and push buttons; the
        // casts below choose how to set each one off.
        QObject* entry = control<QObject>(r.w.get(), action, index);
        if (auto* a = qobject_cast<QAction*>(entry))
            a->trigger();
        else if (auto* b = qobject_cast<QPushButton*>(entry))
            QTest::mouseClick(b, Qt::LeftButton);
        else
            QFAIL("no such control");
        // Compares the whole list, so a command that ran twice, or a second command beside the
        // right one, fails as well.
        QCOMPARE(*calls, QStringList{call});
    }

    void findYourNoteTurnsThePaneOn_data()
    {
        QTest::addColumn<bool>("paneOn");
        QTest::newRow("pane off") << false;
        QTest::newRow("pane on") << true;
    }
    void findYourNoteTurnsThePaneOn()
    {
        QFETCH(bool, paneOn);
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        // The pane starts out on, so triggering its View entry once turns it off. The check after
        // it confirms the starting point for both rows.
        if (!paneOn)
            control<QAction>(&w, "mnuView", 2)->trigger();
        QCOMPARE(r.state.gDisplay.ViewNote, paneOn);
        bool paneShownFirst = false;
        // The state is read inside the handler, at the moment the command is called. Checking only
        // afterwards would also pass if the pane were turned on after the search had opened. The
        // position of the note box is included so that the flag and the check mark alone are not
        // enough.
        w.setCommand(Command::ShowNoteSearch, [&](int) {
            paneShownFirst = r.state.gDisplay.ViewNote &&
                             control<QAction>(&w, "mnuView", 2)->isChecked() &&
                             control<QPlainTextEdit>(&w, "txtNote")->x() > 0;
        });
        control<QAction>(&w, "mnuTools", 3)->trigger();
        QVERIFY(paneShownFirst);
        // For the row that starts with the pane on, this shows that the entry turns the pane on
        // and does not toggle it.
        QVERIFY(r.state.gDisplay.ViewNote);
    }

    // Each shortcut pressed where the reader's focus may be; the menu wins over the boxes' keys.
    void shortcuts_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("call");
        // Kept as int to match the type of the modifiers column, since QFETCH needs the exact
        // type. The two flags are separate bits, so ctrl + shift equals combining them with |.
        const int ctrl = Qt::ControlModifier;
        const int shift = Qt::ShiftModifier;
        QTest::newRow("Ctrl+P") << "txtMain" << int(Qt::Key_P) << ctrl << "FilePrint 0";
        QTest::newRow("Ctrl+T") << "txtNote" << int(Qt::Key_T) << ctrl << "FileExport 0";
        QTest::newRow("Ctrl+C in the note") << "txtNote" << int(Qt::Key_C) << ctrl << "EditCopy 0";
        QTest::newRow("Ctrl+C in the page") << "txtMain" << int(Qt::Key_C) << ctrl << "EditCopy 0";
        QTest::newRow("Ctrl+C in the find box")
            << "txtFind" << int(Qt::Key_C) << ctrl << "EditCopy 0";
        QTest::newRow("Ctrl+N") << "txtMain" << int(Qt::Key_N) << ctrl << "ViewTempWindow 0";
        QTest::newRow("Ctrl+H") << "txtFind" << int(Qt::Key_H) << ctrl << "ShowHeaders 0";
        QTest::newRow("Ctrl+O") << "txtNote" << int(Qt::Key_O) << ctrl << "ShowOptions 0";
        QTest::newRow("Ctrl+Y") << "txtNote" << int(Qt::Key_Y) << ctrl << "ShowNoteSearch 0";
        QTest::newRow("F5") << "txtFind" << int(Qt::Key_F5) << 0 << "ShowGoto 0";
        QTest::newRow("F6") << "txtMain" << int(Qt::Key_F6) << 0 << "ShowContents 0";
        QTest::newRow("Ctrl+Shift+F in the find box")
            << "txtFind" << int(Qt::Key_F) << ctrl + shift << "ShowFindAll 0";
        QTest::newRow("Ctrl+Shift+N in the note, not Ctrl+N")
            << "txtNote" << int(Qt::Key_N) << ctrl + shift << "ShowAllNotes 0";
        QTest::newRow("Ctrl+A in the note") << "txtNote" << int(Qt::Key_A) << ctrl << "BookMark 0";
        QTest::newRow("Ctrl+A in the find box")
            << "txtFind" << int(Qt::Key_A) << ctrl << "BookMark 0";
        for (int n = 1; n <= 10; ++n) {
            // The key codes for F1 to F9 follow one another, so n = 4 gives F4. Ten sections skip
            // F10 and use F11, and the row after the loop checks that Shift+F10 does nothing.
            const int key = n <= 9 ? Qt::Key_F1 + n - 1 : Qt::Key_F11;
            QTest::newRow(qPrintable(QString("Shift+F%1").arg(n <= 9 ? n : 11)))
                << "txtNote" << key << shift << QString("sections %1").arg(n);
        }
        // An empty call means that no command may be recorded and that the number of sections must
        // stay as it was.
        QTest::newRow("Shift+F10 is no entry") << "txtMain" << int(Qt::Key_F10) << shift << "";
    }
    void shortcuts()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, call);
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        std::unique_ptr<QStringList> calls(recordCommands(w));
        // A known starting number, against which the rows that should change nothing are compared.
        r.state.gDisplay.ParagraphsPerPage = 3;
        // Qt matches window shortcuts only in the active window, and hasFocus() is true only there
        // too, so this must come before the key press.
        QVERIFY(r.activate());
        QWidget* box = control<QWidget>(&w, focus);
        box->setFocus();
        QVERIFY(box->hasFocus());
        // Both texts are taken before the key press, because the checks at the end compare against
        // them to show that neither box took the key as typing or editing.
        const QString note = w.noteText();
        const QString find = control<QLineEdit>(&w, "txtFind")->text();
        QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (call.startsWith("sections")) {
            // Sections per page is handled by the window without a command, so the recorder stays
            // empty. The number starts after the nine characters of "sections ", so "sections 10"
            // gives 10.
            QVERIFY(calls->isEmpty());
            const int n = call.mid(9).toInt();
            QCOMPARE(r.state.gDisplay.ParagraphsPerPage, n);
            QVERIFY(control<QAction>(&w, "mnuPara", n)->isChecked());
        } else {
            // Joining an empty list gives an empty string, so the same comparison serves the row
            // that expects no call.
            QCOMPARE(calls->join(", "), call);
            if (call.isEmpty())
                QCOMPARE(r.state.gDisplay.ParagraphsPerPage, 3);
        }
        // The box's own key did not run besides (no select-all, no copy of its own).
        QCOMPARE(w.noteText(), note);
        QCOMPARE(control<QLineEdit>(&w, "txtFind")->text(), find);
        // Only the page and note boxes are QPlainTextEdit; for the find box the cast gives null
        // and the selection is not looked at.
        if (auto* edit = qobject_cast<QPlainTextEdit*>(box))
            QVERIFY(!edit->textCursor().hasSelection());
        // The recorder stands in for EditCopy and copies nothing, so any write to the clipboard
        // here would have come from the focused box.
        QCOMPARE(r.fakes.clipboard.sets, 0);
    }

    // Alt with an access key; where a button and a menu share one, the menu opens.
    // Alt and a letter reach one entry of an open menu; the one pair the menu was given with
    // the same letter (Tools: Find Your Note, Feast Preparation Wizard) is cycled by Qt.
    void accessKeysUniqueInEachMenu()
    {
        MainWindowFixture r(book());
        QList<const QMenu*> menus;
        for (QAction* top : r.w->menuBar()->actions())
            menus << top->menu();
        int checked = 0;
        // Submenus are appended to the list during the walk, so the loop goes by index and reads
        // the size again each time. A range-based for would be left with invalid iterators when
        // the list grows.
        for (qsizetype m = 0; m < menus.size(); ++m) {
            // Starts empty for each menu, since a letter has to be unique only among entries that
            // are open together.
            QMap<QString, QString> taken;
            for (const QAction* a : menus[m]->actions()) {
                if (a->menu())
                    menus << a->menu();
                if (a->isSeparator() || a->text().isEmpty())
                    continue;
                const QString letter = QKeySequence::mnemonic(a->text()).toString();
                // An entry without an access key passes only if its text is a positive number,
                // such as "10" in Sections per page.
                QVERIFY2(!letter.isEmpty() || a->text().toInt() > 0,
                         qPrintable("no access key: " + a->text()));
                if (letter.isEmpty())
                    continue; // the numbered Sections per page entries have their Shift+F keys
                const QString other = taken.value(letter);
                // Compared as sets, so it does not matter which of the two entries comes first in
                // the menu.
                const bool givenPair =
                    QSet<QString>{other, a->text()} ==
                    QSet<QString>{"&Find Your Note...", "&Feast Preparation Wizard..."};
                QVERIFY2(other.isEmpty() || givenPair,
                         qPrintable(QString("%1 and %2 share %3").arg(other, a->text(), letter)));
                taken.insert(letter, a->text());
                ++checked;
            }
        }
        // Guards against passing on nothing: if the menus were found empty, the loop would check
        // no letters and report no clash.
        QVERIFY(checked >= 35);
    }

    // The zoom keys step the page and note font through the five sizes, the check mark with
    // them; Ctrl+0 goes back to the size the settings (or Options) chose.
    void zoomKeys_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("checked"); // -1: none
        // The starting size, 12, is not one of the five in the menu, so no entry is checked at
        // first. One step up lands on 14, entry 1, and one step down on 10, entry 0.
        QTest::newRow("plus from 12: the next size up") << "+" << 14 << 1;
        QTest::newRow("equals as plus") << "=" << 14 << 1;
        QTest::newRow("minus from 12") << "-" << 10 << 0;
        QTest::newRow("below the smallest: stays") << "- -" << 10 << 0;
        // Four steps reach the largest size, 30, at entry 4; the last two must leave it there.
        QTest::newRow("up to the largest and stays") << "+ + + + + +" << 30 << 4;
        QTest::newRow("up and down") << "+ + -" << 14 << 1;
        // 12 goes to 14, then 17, then back to 12, which no menu entry stands for, hence -1.
        QTest::newRow("back to the chosen size") << "+ + 0" << 12 << -1;
        QTest::newRow("wheel up twice") << "w+ w+" << 17 << 2;
        QTest::newRow("wheel down") << "w-" << 10 << 0;
    }
    void zoomKeys()
    {
        QFETCH(QString, keys);
        QFETCH(int, size);
        QFETCH(int, checked);
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        QVERIFY(r.activate());
        // All the expected sizes are counted from 12, so a different default should fail here and
        // not in the results below.
        QCOMPARE(r.state.gDisplay.FontSize, 12);
        auto* txtMain = control<QPlainTextEdit>(&w, "txtMain");
        txtMain->setFocus();
        for (const QString& key : keys.split(' ')) {
            if (key.startsWith('w')) {
                const QPoint at = txtMain->viewport()->rect().center();
                // The event goes to the viewport, where a scroll area receives its wheel input.
                // 120 is one notch of an ordinary wheel, so each "w+" or "w-" is one step.
                // sendEvent delivers at once, which lets the event live on the stack.
                QWheelEvent wheel(at, txtMain->viewport()->mapToGlobal(at), {},
                                  {0, key == "w+" ? 120 : -120}, Qt::NoButton, Qt::ControlModifier,
                                  Qt::NoScrollPhase, false);
                QApplication::sendEvent(txtMain->viewport(), &wheel);
                continue;
            }
            // Any key text not named here counts as 0, so a new kind of step in the table needs
            // its own case.
            const Qt::Key code = key == "+"   ? Qt::Key_Plus
                                 : key == "=" ? Qt::Key_Equal
                                 : key == "-" ? Qt::Key_Minus
                                              : Qt::Key_0;
            QTest::keyClick(txtMain, code, Qt::ControlModifier);
        }
        QCOMPARE(r.state.gDisplay.FontSize, size);
        QCOMPARE(txtMain->font().pointSize(), size);
        QCOMPARE(control<QPlainTextEdit>(&w, "txtNote")->font().pointSize(), size);
        // With checked at -1 no i is equal to it, so all five entries must be unchecked.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(control<QAction>(&w, "mnuFont", i)->isChecked(), i == checked);
    }

    void accessKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expect"); // a command, or "menu <index>"
        QTest::newRow("Alt+F opens File, not First") << int(Qt::Key_F) << "menu 0";
        QTest::newRow("Alt+H opens Help, not Headers") << int(Qt::Key_H) << "menu 5";
        QTest::newRow("Alt+V opens View") << int(Qt::Key_V) << "menu 2";
        QTest::newRow("Alt+B opens BookMark") << int(Qt::Key_B) << "menu 4";
        QTest::newRow("Alt+N is Next") << int(Qt::Key_N) << "Find 0";
        QTest::newRow("Alt+P is Previous") << int(Qt::Key_P) << "Find 1";
        QTest::newRow("Alt+L is Last") << int(Qt::Key_L) << "Find 3";
        QTest::newRow("Alt+Q is Query") << int(Qt::Key_Q) << "Query 0";
        QTest::newRow("Alt+U is UnQuery") << int(Qt::Key_U) << "Query 1";
    }
    void accessKeys()
    {
        QFETCH(int, key);
        QFETCH(QString, expect);
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        std::unique_ptr<QStringList> calls(recordCommands(w));
        QVERIFY(r.activate());
        QPlainTextEdit* txtMain = control<QPlainTextEdit>(&w, "txtMain");
        txtMain->setFocus();
        QTest::keyClick(txtMain, Qt::Key(key), Qt::AltModifier);
        if (expect.startsWith("menu")) {
            // The index follows the five characters of "menu ", so "menu 5" gives mnuMain 5.
            QMenu* menu = control<QMenu>(&w, "mnuMain", expect.mid(5).toInt());
            QTRY_VERIFY(menu->isVisible());
            // An open menu is a popup that takes the keyboard and mouse, so it is closed before
            // the test ends. The empty recorder then shows that the button sharing the letter was
            // not clicked.
            menu->hide();
            QVERIFY(calls->isEmpty());
        } else {
            QTRY_COMPARE(calls->join(", "), expect); // a button's access key clicks it animated
        }
    }

    void ctrlXClosesTheProgram_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("from the note box") << "txtNote";
        QTest::newRow("from the find box") << "txtFind";
    }
    void ctrlXClosesTheProgram()
    {
        QFETCH(QString, focus);
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        QVERIFY(r.activate());
        // setPlainText leaves the document unmodified, so the flag is set after it, to make the
        // text count as an edit by the reader. In the opposite order the flag would be lost.
        control<QPlainTextEdit>(&w, "txtNote")->setPlainText("my note");
        control<QPlainTextEdit>(&w, "txtNote")->document()->setModified(true);
        // A setting changed only in memory, so finding it in the file later proves that closing
        // wrote the settings.
        r.state.gDisplay.FontBold = true;
        QWidget* box = control<QWidget>(&w, focus);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
        QVERIFY(!w.isVisible());
        // The note stays (no cut), is written to its row, and the settings are saved.
        QCOMPARE(w.noteText(), QString("my note"));
        // Read from the data row and not from the box, which shows that the edit got past the
        // screen.
        QCOMPARE(w.datMain().Fields("note").toString(), QString("my note"));
        QCOMPARE(r.settings.fileName(), configHome() + "/velmor/velmor.ini");
        // Opened separately on the same path, so the value is looked up by its key in the file and
        // not taken from the display state. True is stored as "-1".
        QSettings saved(r.settings.fileName(), QSettings::IniFormat);
        QCOMPARE(saved.value("Settings/FontBold").toString(), QString("-1"));
        // Closing with an edited note must save it without asking or reporting anything.
        QVERIFY(r.fakes.messages.shown.isEmpty());
    }
};

// Supplies main() with the QApplication that widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_Menus)
#include "tst_menus.moc"
