// Under the pseudo-translation every text the program shows passes through a translation, so
// each reads "[...]": a window opened from the menus that shows a plain text has a text the
// translators never see. Checked for the main window with its menus, the splash, and the windows,
// messages and dialogs of kCheckedOpeners.
#include "AboutInstall.h"
#include "BookmarksInstall.h"
#include "FeastInstall.h"
#include "MainWindowFixture.h"
#include "NotesInstall.h"
#include "OptionsInstall.h"
#include "OutputInstall.h"
#include "SearchInstall.h"
#include "frmSplash.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace velmora;
using namespace velmora::test;

namespace
{
// What the menus and buttons of the main window open: every window, dialog and message they
// show. "a>b" triggers a, then clicks the button b of the windows it opened (the Feast wizard's
// steps); "box=text" types text into the box of that name first.
const QStringList kCheckedOpeners = {
    QStringLiteral("mnuView_0"),
    QStringLiteral("mnuView_1"),
    QStringLiteral("mnuContents"),
    QStringLiteral("mnuViewAllNotes"),
    QStringLiteral("mnuTools_1"),
    QStringLiteral("mnuTools_3"),
    QStringLiteral("mnuFindAll"),
    QStringLiteral("mnuTools_4"),
    QStringLiteral("mnuTools_6"),
    QStringLiteral("mnuTools_6>cmdNext_0"),
    QStringLiteral("mnuTools_6>cmdNext_0>cmdNext_1"),
    QStringLiteral("mnuTools_6>cmdNext_0>cmdNext_1>cmdNext_2"),
    QStringLiteral("mnuTools_6>cmdNext_0>cmdNext_1>cmdNext_2>cmdNext_3"),
    QStringLiteral("mnuTools_6>cmdNext_0>cmdNext_1>cmdNext_2>txtConcept=2>cmdNext_3"),
    QStringLiteral("mnuBookMark_0"),
    QStringLiteral("mnuBookMark_1"),
    QStringLiteral("mnuHelpAbout"),
    QStringLiteral("mnuKeys"),
    QStringLiteral("mnuHelpOtherTitles"),
    QStringLiteral("cmdQuery_0"),
    QStringLiteral("cmdFind_0"),
    QStringLiteral("cmdGoTo"),
    QStringLiteral("mnuFile_2"),
    QStringLiteral("mnuFilePdf"),
    QStringLiteral("mnuFileOpenBook"),
    QStringLiteral("mnuFileExportNotes"),
    QStringLiteral("mnuFileImportNotes"),
    QStringLiteral("mnuFileRestore"),
    QStringLiteral("mnuEdit_0"),
    QStringLiteral("mnuEditCitation"),
    QStringLiteral("mnuHighlightColour_0"),
    QStringLiteral("mnuRemoveHighlight"),
};

// Handed to each MainWindowFixture below, so that those tests look at the main window with the
// same features installed.
void installAll(MainForm& main)
{
    installSearch(main);
    installBookmarks(main);
    installOutput(main);
    installNotes(main);
    installOptions(main);
    installFeast(main);
    installAbout(main);
}

// The book's own texts, which no translation changes.
const QStringList kBookTexts = {QStringLiteral("Top"), QStringLiteral("Bottom"),
                                QStringLiteral("II"), QStringLiteral("Velmora")};

// Other parts of the tests rely on these texts: the headings must also stand in kBookTexts, and "2
// 3." is named by an import case and looked for in the English output.
std::vector<BookRow> book()
{
    return {row(1, 3, "1.", std::optional<QString>("Top")), row(2, 3, "2 3."),
            row(3, 4, "4.", std::optional<QString>("II")),
            row(4, 5, "5.", std::optional<QString>("Bottom"))};
}

// The same book with a note, for what carries the notes.
std::vector<BookRow> noted()
{
    std::vector<BookRow> rows = book();
    // A digit, so that the note itself has no letter for translated() to object to when a message
    // or window shows it.
    rows[1].note = QStringLiteral("2");
    return rows;
}

// A text passes when every letter of it lies within brackets, in one of the book's texts, in a
// path (the book's, its folder's) or in a key's name.
bool translated(QString text)
{
    // Matches only a pair with no bracket inside, which is the innermost one. "[ñó [á]]" loses
    // "[á]" first, then "[ñó ]", and nothing is left.
    static const QRegularExpression wrapped(QStringLiteral("\\[[^\\[\\]]*\\]"));
    // Runs from a slash to the next space, colon, comma, parenthesis or bracket. Stopping at a
    // bracket keeps the pair whole: "[Óp /tmp/a.mdb]" becomes "[Óp ]", which the bracket pattern
    // still matches.
    static const QRegularExpression path(QStringLiteral("/[^\\s:,()\\[\\]]+"));
    text.remove(path);
    // Key names ("Ctrl+Shift+F1", "Alt+Left") are Qt's own texts, translated by Qt's translation.
    static const QRegularExpression keys(QStringLiteral(
        "(?:(?:Ctrl|Shift|Alt|Meta)\\+)+(?:F\\d+|Left|Right|Up|Down|PgUp|PgDown|Home|End|Del|Ins|"
        "Esc|Tab|Backspace|Return|Enter|Space|.)|\\bF\\d+\\b"));
    // In the pattern the named keys must come before the final dot, which takes a single
    // character: with the dot first, "Ctrl+Left" would lose only "Ctrl+L" and leave "eft" as an
    // untranslated text.
    text.remove(keys);
    // Inside out: a translated sentence can hold a translated reason, "[... [...]]".
    while (text.contains(wrapped))
        text.remove(wrapped);
    // Plain, case-sensitive removal, also inside a longer word: "Topic" loses "Top", but the "ic"
    // left over still makes it fail.
    for (const QString& own : kBookTexts)
        text.remove(own);
    // Only letters count, so numbers, punctuation and an empty text pass.
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

// Every text a reader sees in window, as "what: text".
QStringList visibleTexts(QWidget* window)
{
    // Collects the title of window and then the texts of its descendants. findChildren does not
    // return window itself, so of its own properties only the title is read.
    QStringList texts;
    const auto add = [&texts](const QObject* where, const QString& what, const QString& text) {
        // The three values go into one arg() call, so a "%1" inside a shown text is not taken for
        // a place marker. The ": " is what untranslated() cuts at, so no value of what may contain
        // it.
        if (!text.isEmpty())
            texts << QStringLiteral("%1 %2: %3").arg(where->objectName(), what, text);
    };
    add(window, QStringLiteral("title"), window->windowTitle());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // isVisibleTo asks whether w would show once window is shown, so hidden parts are skipped
        // even before window is on screen. A child that is a window of its own, such as a dialog
        // or a menu, is left to a call that is given that window.
        if (!w->isVisibleTo(window) || (w->isWindow() && w != window))
            continue;
        add(w, QStringLiteral("tooltip"), w->toolTip());
        if (auto* label = qobject_cast<QLabel*>(w))
            add(w, QStringLiteral("label"), label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(w, QStringLiteral("button"), button->text());
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            add(w, QStringLiteral("frame"), group->title());
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            add(w, QStringLiteral("placeholder"), edit->placeholderText());
        // From here on the checks are separate ifs, because a widget can match several: a
        // QTreeWidget gives its items here and its column headers as a QAbstractItemView further
        // down.
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                add(w, QStringLiteral("item"), combo->itemText(i));
        }
        if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            // The iterator goes through the items at every depth, those under collapsed parents
            // included.
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                for (int c = 0; c < tree->columnCount(); ++c)
                    add(w, QStringLiteral("item"), (*it)->text(c));
            }
        }
        if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i)
                add(w, QStringLiteral("item"), list->item(i)->text());
        }
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(w, QStringLiteral("tab"), tabs->tabText(i));
        }
        // A view may have no model yet. Where a model sets no header text, Qt's default is the
        // column number, which has no letter and passes.
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            for (int c = 0; c < view->model()->columnCount(); ++c)
                add(w, QStringLiteral("header"),
                    view->model()->headerData(c, Qt::Horizontal).toString());
        }
        // Covers the entries of a menu bar and of context menus made from actions; a separator has
        // no text and is dropped by add.
        for (QAction* action : w->actions())
            add(action, QStringLiteral("entry"), action->text());
    }
    return texts;
}

// What the messages and the file dialogs showed.
QStringList servicesTexts(const FakeServices& fakes)
{
    // Reads what the fakes recorded instead of showing it. Each line gets a label ending in ": ",
    // the form untranslated() expects.
    QStringList texts;
    for (const QString& text : fakes.messages.texts())
        texts << QStringLiteral("message: ") + text;
    for (const QString& button : fakes.messages.lastButtons)
        texts << QStringLiteral("message button: ") + button;
    const FakeDialogs& dialogs = fakes.dialogs;
    for (const QString& call : dialogs.calls) {
        // A recorded call has the form "save...:title" or "open...:title". Cutting at the first
        // colon keeps a colon within the title; calls of other kinds are passed over.
        const qsizetype colon = call.indexOf(u':');
        if (colon > 0 &&
            (call.startsWith(QStringLiteral("save")) || call.startsWith(QStringLiteral("open"))))
            texts << QStringLiteral("dialog title: ") + call.mid(colon + 1);
    }
    for (const QString& filter : dialogs.saveFilters + dialogs.openFilters)
        texts << QStringLiteral("dialog file type: ") + filter;
    if (!dialogs.saveHint.isEmpty())
        texts << QStringLiteral("dialog hint: ") + dialogs.saveHint;
    return texts;
}

// The texts of the lines that do not pass.
QStringList untranslated(const QStringList& texts)
{
    // Tests only what follows the first ": ", so the English labels and object names in front do
    // not count: of "mnuX entry: Open" it checks "Open". The lines come back whole, so that the
    // failure message says where the text stands. A line without ": " would lose its first
    // character, so whatever builds one must put it in.
    QStringList plain;
    for (const QString& text : texts) {
        if (!translated(text.mid(text.indexOf(QStringLiteral(": ")) + 2)))
            plain << text;
    }
    return plain;
}

const char* const kHint = "not translated (wrap in tr(), then build the target velmora_lupdate):\n";
} // namespace

// The tests share one translator, installed before the first of them and in force for all but the
// English half of outputStaysEnglish. Each test builds its own window after that, because a text
// fetched by tr() while a window is built keeps the language of that moment.
class tst_Pseudo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this first and runs no test function if it fails, so a missing or unreadable
    // .qm file gives one failure with its path instead of one for each text.
    void initTestCase()
    {
        QVERIFY2(m_translator.load(QStringLiteral(VELMORA_PSEUDO_QM)), VELMORA_PSEUDO_QM);
        QCoreApplication::installTranslator(&m_translator);
    }

    // The opener is also the row's name, so a failure names the menu path that led to it.
    void everyTextTranslated_data()
    {
        QTest::addColumn<QString>("opener"); // an action or a button of the main window
        for (const QString& opener : kCheckedOpeners)
            QTest::newRow(qPrintable(opener)) << opener;
    }
    // Plays the steps of opener and gathers texts from three places: modal windows, read while
    // they are open; windows still open after the last step; and the messages and dialogs recorded
    // by the fakes.
    void everyTextTranslated()
    {
        QFETCH(QString, opener);
        MainWindowFixture r(book(), installAll);
        QVERIFY(r.opened);
        QVERIFY(r.activate());
        // Drops what opening the book recorded, so that the texts checked below come from the
        // opener.
        r.fakes.messages.clear();
        r.fakes.dialogs.calls.clear();
        // Windows are told apart by this snapshot: only a top-level widget created after it counts
        // as opened by a step.
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        QStringList texts;
        // A window that a step opens modally is read, and closed, from within its own loop.
        const auto readModal = [&] {
            // Has to be armed before the step, because a modal exec() does not return until its
            // window closes. The zero timer fires inside that window's event loop, reads it and
            // closes it, which lets the step go on. If no modal window appears it fires later and
            // does nothing.
            QTimer::singleShot(0, this, [&] {
                if (QWidget* modal = QApplication::activeModalWidget();
                    modal && modal != r.w.get()) {
                    texts << visibleTexts(modal);
                    modal->close();
                }
            });
        };
        const QStringList steps = opener.split(u'>');
        readModal();
        // The first name is tried as an action and, if there is none, taken as a push button of
        // the main window.
        if (auto* action = r.w->findChild<QAction*>(steps.first()))
            action->trigger();
        else
            control<QPushButton>(r.w.get(), steps.first())->click();
        // Worked out anew at each call, since every step can open or close windows.
        const auto opened = [&] {
            QList<QWidget*> tops;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->isVisible() && top != r.w.get() && !before.contains(top))
                    tops << top;
            }
            return tops;
        };
        // A step is "name" for a click or "name=text" for typing: "txtConcept=2" gives the name
        // txtConcept and the text 2. Everything after the first '=' is typed, so the text may hold
        // another one.
        for (const QString& step : steps.mid(1)) {
            const QString name = step.section(u'=', 0, 0);
            QWidget* control = nullptr;
            // The first opened window that has a child of this name wins; the others are then not
            // searched.
            for (QWidget* top : opened())
                control = control ? control : top->findChild<QWidget*>(name);
            // A button that exists but is hidden, as on another page of a wizard, fails the row:
            // the steps must follow a path a reader could click through.
            QVERIFY2(control && control->isVisible(), qPrintable(step));
            if (auto* box = qobject_cast<QLineEdit*>(control)) {
                box->setText(step.section(u'=', 1));
                continue;
            }
            // Each timer fires once, so every click needs its own.
            readModal();
            qobject_cast<QPushButton*>(control)->click();
        }
        // Runs a timer that no modal loop has used, while the locals it refers to still exist, and
        // lets the windows handle events the steps have posted before they are read.
        QCoreApplication::processEvents();

        // Non-modal windows are read only here, in their final state. A wizard page passed on the
        // way is not seen, which is why kCheckedOpeners has a row for each step of the path as
        // well as for the whole of it.
        for (QWidget* top : opened())
            texts << visibleTexts(top);
        texts << servicesTexts(r.fakes);
        // Without this an opener that does nothing would pass, having no text to fail on.
        QVERIFY2(!texts.isEmpty(), "nothing shown");
        const QStringList plain = untranslated(texts);
        QVERIFY2(plain.isEmpty(), qPrintable(QLatin1String(kHint) + plain.join(u'\n')));
        // Closes only what this row opened. The main window belongs to the fixture, and top-level
        // widgets from before the row are left alone.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != r.w.get() && !before.contains(top))
                top->close();
        }
    }

    // The messages that follow a file chosen in a save or open dialog: written, read, refused.
    void answeredDialogsTranslated_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("file");       // the name chosen, in the book's folder
        QTest::addColumn<QByteArray>("content"); // what the file holds before; none: no file
        // A default-constructed QByteArray is null, and isNull() in the test takes that as "write
        // no file". QByteArray("") would not do: it is empty but not null, and would create an
        // empty file.
        const QByteArray none;
        QTest::newRow("export notes") << "mnuFileExportNotes"
                                      << "out.csv" << none;
        QTest::newRow("export over a file") << "mnuFileExportNotes"
                                            << "out.md" << QByteArray("x");
        QTest::newRow("export page over a file") << "mnuFile_2"
                                                 << "page.txt" << QByteArray("x");
        QTest::newRow("export PDF over a file") << "mnuFilePdf"
                                                << "page.pdf" << QByteArray("x");
        QTest::newRow("import notes") << "mnuFileImportNotes"
                                      << "in.csv" << QByteArray("ID,paragraph,note\r\n1,1.,x\r\n");
        // Names the paragraph "2 3.", the one that noted() gives a note, so the import meets a
        // note already there.
        QTest::newRow("import over a note")
            << "mnuFileImportNotes"
            << "in.csv" << QByteArray("ID,paragraph,note\r\n2,2 3.,x\r\n");
        // Neither the ID 9 nor the paragraph 7 occurs in book(), so this line fits no row.
        QTest::newRow("import other notes")
            << "mnuFileImportNotes"
            << "in.csv" << QByteArray("ID,paragraph,note\r\n9,7,x\r\n");
        QTest::newRow("import no notes file") << "mnuFileImportNotes"
                                              << "in.csv" << QByteArray("x");
        // The quote before the 1 is never closed, so the field is still open when the file ends.
        QTest::newRow("import bad CSV") << "mnuFileImportNotes"
                                        << "in.csv" << QByteArray("ID,paragraph,note\r\n\"1,");
        QTest::newRow("open a missing book") << "mnuFileOpenBook"
                                             << "gone.mdb" << none;
        QTest::newRow("open no book") << "mnuFileOpenBook"
                                      << "other.mdb" << QByteArray("x");
    }
    // Triggers one action with the dialog answers set beforehand and checks only what the fakes
    // recorded; windows are not read here.
    void answeredDialogsTranslated()
    {
        QFETCH(QString, opener);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        // The book with a note, so that an export has something to write and an import something
        // to run into.
        MainWindowFixture r(noted(), installAll);
        QVERIFY(r.opened);
        const QString path = r.path(file);
        // The file must be in place before the action runs, as its presence or content decides
        // which message follows.
        if (!content.isNull()) {
            QFile written(path);
            QVERIFY(written.open(QIODevice::WriteOnly) && written.write(content) == content.size());
        }
        // Both answers are set, since some rows ask for a file to save and others for one to open.
        r.fakes.dialogs.saveName = path;
        r.fakes.dialogs.openName = path;
        r.fakes.messages.clear();
        r.w->findChild<QAction*>(opener)->trigger();
        QStringList texts = servicesTexts(r.fakes);
        // A dialog title alone is not enough: at least one message must follow the choice, or the
        // row has tested nothing new.
        QVERIFY(!r.fakes.messages.texts().isEmpty());
        // A message may give the name without its folder, and the path pattern of translated()
        // needs a slash. Taking out "out.csv" also leaves a full path in a form the pattern still
        // removes.
        texts.replaceInStrings(file, QString()); // the name the reader gave
        const QStringList plain = untranslated(texts);
        QVERIFY2(plain.isEmpty(), qPrintable(QLatin1String(kHint) + plain.join(u'\n')));
    }

    // What is printed, copied and saved stays English under a translation, byte for byte.
    void outputStaysEnglish_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("file"); // the name chosen in the save dialog; none: no file
        // No file is read back for this row; the clipboard and the print jobs are what it
        // compares.
        QTest::newRow("copy") << "mnuEdit_0" << QString();
        QTest::newRow("copy with citation") << "mnuEditCitation" << QString();
        QTest::newRow("print") << "mnuFile_0" << QString();
        QTest::newRow("export page") << "mnuFile_2"
                                     << "page.txt";
        QTest::newRow("export notes as CSV") << "mnuFileExportNotes"
                                             << "notes.csv";
        QTest::newRow("export notes as Markdown") << "mnuFileExportNotes"
                                                  << "notes.md";
    }
    // Runs the same action twice, first without the translator and then with it, and expects the
    // same output from both.
    void outputStaysEnglish()
    {
        QFETCH(QString, opener);
        QFETCH(QString, file);
        // Builds a new window for each run, so that both the window and its output come about
        // under the translator then in force.
        const auto output = [&] {
            MainWindowFixture r(noted(), installAll);
            // QVERIFY returns without a value and so cannot stand in this lambda. The empty list
            // fails the checks below instead: the search for "2 3." in the first run, the
            // comparison in the second.
            if (!r.opened)
                return QStringList();
            // Gives the copy actions a selection to work on.
            r.w->txtMain()->selectAll();
            r.fakes.dialogs.saveName = r.path(file);
            r.fakes.dialogs.copies = 1;
            r.w->findChild<QAction*>(opener)->trigger();
            // The clipboard, the print jobs and the saved file are gathered whatever the action,
            // so a text that turns up in the wrong one under the translator is noticed too.
            QStringList written = {r.fakes.clipboard.value};
            for (const FakePrinter::Job& job : r.fakes.printer.jobs)
                written << job.texts;
            // The folder is cut out of the content, so that a path written into the file cannot
            // make the two runs differ.
            if (QFile saved(r.path(file)); !file.isEmpty() && saved.open(QIODevice::ReadOnly))
                written << QString::fromUtf8(saved.readAll()).replace(r.dir.path(), QString());
            return written;
        };
        // The translator goes back in before the first check, because a failing QVERIFY returns at
        // once and would leave the later tests without it.
        QCoreApplication::removeTranslator(&m_translator);
        const QStringList english = output();
        QCoreApplication::installTranslator(&m_translator);
        // Two empty outputs would also be equal; a paragraph number from the book proves that the
        // action wrote something.
        QVERIFY(english.join(QString()).contains(QStringLiteral("2 3.")));
        QCOMPARE(output(), english);
    }

    // The main window as it opens: its caption, frames, buttons, and every menu with its entries.
    void mainWindowTranslated()
    {
        // visibleTexts leaves out menus, which are windows of their own. Their titles and entries
        // are therefore taken straight from the QMenu and QAction objects, without opening a menu,
        // and hidden entries are checked as well.
        MainWindowFixture r(book(), installAll);
        QVERIFY(r.opened);
        QStringList texts = visibleTexts(r.w.get());
        for (const QMenu* menu : r.w->findChildren<QMenu*>())
            texts << QStringLiteral("%1 menu: %2").arg(menu->objectName(), menu->title());
        for (const QAction* action : r.w->findChildren<QAction*>()) {
            // The recent books are named by their paths, which no translation changes.
            if (!action->objectName().startsWith(QStringLiteral("mnuRecentBook")))
                texts << QStringLiteral("%1 entry: %2").arg(action->objectName(), action->text());
        }
        // A lower limit, so that a window that came up without its menus and buttons cannot pass
        // for want of texts.
        QVERIFY(texts.size() > 50);
        const QStringList plain = untranslated(texts);
        QVERIFY2(plain.isEmpty(), qPrintable(QLatin1String(kHint) + plain.join(u'\n')));
    }

    // Needs no fixture: the splash is created on its own, after initTestCase has installed the
    // translator, and must show at least one text.
    void splashTranslated()
    {
        frmSplash splash;
        splash.show();
        const QStringList texts = visibleTexts(&splash);
        QVERIFY(!texts.isEmpty());
        const QStringList plain = untranslated(texts);
        QVERIFY2(plain.isEmpty(), qPrintable(QLatin1String(kHint) + plain.join(u'\n')));
    }

private:
    // The application keeps only a pointer to it, so it must live as long as the tests run.
    // Removing it leaves its loaded data in place, and outputStaysEnglish can install it again
    // without another load().
    QTranslator m_translator;
};

// Creates the QApplication before the test object, which the widgets and the translator need.
QTEST_MAIN(tst_Pseudo)
#include "tst_pseudo.moc"
