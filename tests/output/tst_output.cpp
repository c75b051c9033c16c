/*
 * Runs the commands that take a page out of a real main window: text and PDF export, print and
 * preview, copying with or without a citation, and the temporary window. A test opens a
 * MainWindowFixture over a few rows, sets what the fake dialogs, messages, printer and clipboard
 * will answer, triggers the action and reads back what the fakes recorded. The answers have to be
 * set before the trigger, because the command uses them while it runs. Exports write real files in
 * the fixture's folder, which are then compared byte by byte or read with pdftotext and pdfinfo.
 */
#include "ChildProcess.h"
#include "DataControl.h"
#include "MainWindowFixture.h"
#include "OutputCommands.h"
#include "OutputInstall.h"
#include "TextBox.h"
#include "TextFile.h"
#include "frmTempWindow.h"

#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

namespace
{
// A file that cannot be opened gives "<missing>", so it cannot be mistaken for an empty one and
// shows up plainly in a failed comparison.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failed QVERIFY leaves only this helper, but the test is still marked as failed. The bytes are
// flushed when the QFile goes out of scope, so they are on disk before the command under test
// runs.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The main window over these rows, so many paragraphs a page, with this area's commands.
bool openMain(MainWindowFixture& main, const std::vector<BookRow>& rows, int paragraphsPerPage = 1)
{
    // Set before open(), so that the first page shown already has this many paragraphs.
    main.state.gDisplay.ParagraphsPerPage = paragraphsPerPage;
    return main.open(rows, installOutput);
}

// The "-" sends the text to standard output, with a form feed after each sheet, which exportPdf
// counts. A program that does not start, takes over 30 seconds or exits with an error gives a
// marker text, so the caller's check fails and shows why.
QString pdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    return process.waitForFinished(30000) && process.exitCode() == 0
               ? QString::fromUtf8(process.readAllStandardOutput())
               : QStringLiteral("<pdftotext failed>");
}

// The document title pdfinfo reads from a PDF file.
QString pdfTitle(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<pdfinfo failed>");
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        // The value starts after the six characters of "Title:", and trimmed() takes off the
        // padding that pdfinfo puts before it.
        if (line.startsWith(QStringLiteral("Title:")))
            return line.mid(6).trimmed();
    }
    // No title line gives an empty string, which stays distinct from the marker for a failed run.
    return {};
}

// Null when there is no temporary window and also when there are several, so a caller's check
// proves that exactly one is open.
frmTempWindow* tempWindow(frmMain& w)
{
    const auto windows = w.findChildren<frmTempWindow*>();
    return windows.size() == 1 ? windows.first() : nullptr;
}
} // namespace

// The class has no fields: each test builds its own fixture, so nothing carries over from one test
// or data row to the next.
class tst_output : public QObject
{
    Q_OBJECT

private slots:
    void exportBytes_data();
    void exportBytes();
    void exportOverwrite_data();
    void exportOverwrite();
    void exportCancelAndNameUnchanged();
    void exportFailureIsReported();
    void exportFailureKeepsOldFile();
    void exportFullDiskKeepsOldFile();

    void printPage();
    void printCancelOrFailureIsSilent_data();
    void printCancelOrFailureIsSilent();

    void editCopy_data();
    void editCopy();
    void copyWithCitation_data();
    void copyWithCitation();

    void previewShowsThePrintedText();
    void exportPdf_data();
    void exportPdf();
    void bookTitle_data();
    void bookTitle();
    void exportRefusesOddTargets_data();
    void exportRefusesOddTargets();

    void tempWindowSnapshot();
    void tempWindowButtons();
};

void tst_output::exportBytes_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QByteArray>("expected");

    // The whole page stands in one pair of double quotes. This holds the opening one, and each
    // expected value ends with the closing one and a CR LF. Section XII and page 12 come from the
    // row that exportBytes() makes.
    const QByteArray head = "\"Velmora - Section: XII  p.12\r\n\r\n";
    QTest::newRow("empty note: no note line") << "Alice was tired."
                                              << "" << head + "Alice was tired.\r\n\r\n\r\n\"\r\n";
    QTest::newRow("one-character note: no note line")
        << "Alice was tired."
        << "x" << head + "Alice was tired.\r\n\r\n\r\n\"\r\n";
    // A note counts from two characters on: "x" above leaves no trace in the file, while "ok"
    // brings the "Your Note:" line.
    QTest::newRow("two-character note is written")
        << "Alice was tired."
        << "ok" << head + "Alice was tired.\r\n\r\n\r\nYour Note:\r\nok\"\r\n";
    QTest::newRow("note of several lines keeps CR LF")
        << "Alice was tired."
        << "first\nsecond\nthird"
        << head + "Alice was tired.\r\n\r\n\r\nYour Note:\r\nfirst\r\nsecond\r\nthird\"\r\n";
    QTest::newRow("quote inside the page is written unchanged")
        << "She said \"no\" twice."
        << "" << head + "She said \"no\" twice.\r\n\r\n\r\n\"\r\n";
    // Each of these letters is a single byte in Windows-1252: the dash is 96, the curly quotes 93
    // and 94, the euro sign 80. The literal is split after \x80 because a hex escape would take
    // the following 5 as one more digit.
    QTest::newRow("letters outside ASCII in Windows-1252")
        << QString::fromUtf8("Caf\u00e9 \u2013 \u201cyes\u201d \u20ac5")
        << QString::fromUtf8("\u00fc\u00df")
        << head + "Caf\xe9 \x96 \x93yes\x94 \x80"
                  "5\r\n\r\n\r\nYour Note:\r\n\xfc\xdf\"\r\n";
    // One character the code page lacks makes the whole file UTF-8 after a byte-order mark.
    QTest::newRow("character Windows-1252 lacks: UTF-8 with a mark")
        << QString::fromUtf8("\u03a9 caf\u00e9 \u2603") << ""
        << "\xef\xbb\xbf" + head + "\xce\xa9 caf\xc3\xa9 \xe2\x98\x83\r\n\r\n\r\n\"\r\n";
    // The page itself is plain ASCII here, so the note alone has to bring about UTF-8. The emoji
    // takes two UTF-16 units in a QString and has to come out as one sequence of four bytes, F0 9F
    // 98 80.
    QTest::newRow("Hebrew and an emoji in the note: UTF-8 with a mark")
        << "Plain." << QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd \U0001F600")
        << "\xef\xbb\xbf" + head +
               "Plain.\r\n\r\n\r\nYour Note:\r\n\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d "
               "\xf0\x9f\x98\x80\"\r\n";
    // Encoders often put "?" for a character they lack. This row shows that a real question mark
    // is not taken for such a loss.
    QTest::newRow("a question mark of its own stays Windows-1252")
        << "Why?"
        << "" << head + "Why?\r\n\r\n\r\n\"\r\n";
}

void tst_output::exportBytes()
{
    QFETCH(QString, body);
    QFETCH(QString, note);
    QFETCH(QByteArray, expected);
    MainWindowFixture main;
    QVERIFY(openMain(main, {row(1, 12, body, QStringLiteral("XII"))}));
    // The note goes into the box after the window has opened and is not in the row, so the export
    // has to take up what was just typed.
    control<QPlainTextEdit>(main.w.get(), "txtNote")->setPlainText(note);
    const QString path = main.path(QStringLiteral("page.txt"));
    main.fakes.dialogs.saveName = path;

    // Item 2 of the mnuFile array exports the page as text; item 0 prints it.
    control<QAction>(main.w.get(), "mnuFile", 2)->trigger();

    QCOMPARE(main.fakes.dialogs.calls,
             QStringList{QStringLiteral("save:Save current page as text")});
    // Named as the PDF of the page would be.
    QCOMPARE(main.fakes.dialogs.saveOffered, QStringLiteral("Velmora, XII, p.12.txt"));
    QCOMPARE(readAll(path), expected);
    // Only a file written in UTF-8 is followed by a word, and that word says so.
    if (expected.startsWith("\xef\xbb\xbf")) {
        QCOMPARE(main.fakes.messages.texts(), QStringList{utf8Notice(path)});
        QVERIFY(utf8Notice(path).contains(QStringLiteral("UTF-8")));
    } else {
        QCOMPARE(main.fakes.messages.shown.size(), 0);
    }
}

void tst_output::exportOverwrite_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes replaces the whole file") << true;
    QTest::newRow("No writes nothing") << false;
}

void tst_output::exportOverwrite()
{
    QFETCH(bool, yes);
    MainWindowFixture main;
    QVERIFY(openMain(main, {row(1, 12, QStringLiteral("Short."), QStringLiteral("XII"))}));
    const QString path = main.path(QStringLiteral("page.txt"));
    // Far longer than the new page, so a save that wrote over the start without cutting off the
    // rest would leave a tail of "o" and fail the comparison.
    const QByteArray old(5000, 'o');
    writeFile(path, old);
    main.fakes.dialogs.saveName = path;
    // The fake message box gives this as its answer to the overwrite question.
    main.fakes.messages.answers = {yes};

    control<QAction>(main.w.get(), "mnuFile", 2)->trigger();

    QCOMPARE(main.fakes.messages.shown.size(), 1);
    QCOMPARE(main.fakes.messages.shown[0].text, QStringLiteral("File Exists. Overwrite it?"));
    QVERIFY(main.fakes.messages.shown[0].question);
    QCOMPARE(readAll(path),
             yes ? QByteArray("\"Velmora - Section: XII  p.12\r\n\r\nShort.\r\n\r\n\r\n\"\r\n")
                 : old);
}

void tst_output::exportCancelAndNameUnchanged()
{
    MainWindowFixture main;
    QVERIFY(openMain(main, {row(1, 12, QStringLiteral("Short."))}));

    // No saveName is set yet, so the fake dialog behaves as cancelled: it is asked once and no
    // message follows.
    control<QAction>(main.w.get(), "mnuFile", 2)->trigger(); // Cancel
    QCOMPARE(main.fakes.dialogs.calls.size(), 1);
    QVERIFY(main.fakes.messages.shown.isEmpty());

    // The text export takes the name as typed and adds no .txt, whereas the PDF export adds .pdf
    // to a name without it.
    main.fakes.dialogs.saveName = main.path(QStringLiteral("page"));
    control<QAction>(main.w.get(), "mnuFile", 2)->trigger();
    QVERIFY(QFile::exists(main.path(QStringLiteral("page"))));
    QVERIFY(!QFile::exists(main.path(QStringLiteral("page.txt"))));
    QVERIFY(main.fakes.messages.shown.isEmpty());
}

void tst_output::exportFailureIsReported()
{
    MainWindowFixture main;
    QVERIFY(openMain(main, {row(1, 12, QStringLiteral("Short."))}));
    // A path that leads through a plain file cannot be opened by root either, so this failure does
    // not depend on who runs the test.
    writeFile(main.path(QStringLiteral("plain")), "a file, not a folder");
    const QString path = main.path(QStringLiteral("plain/page.txt"));
    main.fakes.dialogs.saveName = path;

    control<QAction>(main.w.get(), "mnuFile", 2)->trigger();

    QCOMPARE(main.fakes.messages.shown.size(), 1);
    const QString text = main.fakes.messages.shown[0].text;
    QVERIFY2(text.startsWith(QStringLiteral("The page could not be saved to ") + path +
                             QStringLiteral(":\r\n")),
             qPrintable(text));
    // "The page could not be saved to " has 31 characters and the colon with CR LF has 3, which
    // makes 34. Anything beyond that and the path is the reason.
    QVERIFY2(text.size() > path.size() + 34, "the reason is missing");
    QCOMPARE(main.fakes.messages.shown[0].icon, Messages::Icon::Exclamation);
}

void tst_output::exportFailureKeepsOldFile()
{
    // An immutable file cannot be replaced, not even by root: the rename of the new copy fails.
    MainWindowFixture main;
    QVERIFY(openMain(main, {row(1, 12, QStringLiteral("Short."))}));
    const QString path = main.path(QStringLiteral("page.txt"));
    writeFile(path, "old content");
    // A non-zero result also covers a chattr that could not be started, so the test is then
    // skipped rather than failed.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) != 0)
        QSKIP("chattr +i is not possible here (needs root and a file system that has it)");
    main.fakes.dialogs.saveName = path;
    main.fakes.messages.answers = {true};

    control<QAction>(main.w.get(), "mnuFile", 2)->trigger();
    // The flag comes off before the checks, because a failed check returns at once and an
    // immutable file would keep the temporary folder from being removed.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});

    // The overwrite question comes first and the failure second.
    QCOMPARE(main.fakes.messages.shown.size(), 2);
    QVERIFY(main.fakes.messages.shown[1].text.startsWith(
        QStringLiteral("The page could not be saved")));
    QCOMPARE(readAll(path), QByteArray("old content"));
    // No partly written copy named after the page may stay behind.
    QCOMPARE(QDir(main.dir.path()).entryList({QStringLiteral("page.txt*")}, QDir::Files),
             QStringList{QStringLiteral("page.txt")});
}

// A file size limit in a child process makes every write fail as on a full disk: a real short
// write, which a buffered save would not notice until it had emptied the old file.
void tst_output::exportFullDiskKeepsOldFile()
{
    MainWindowFixture main;
    QVERIFY(openMain(main, {row(1, 12, QStringLiteral("Short."))}));
    const QString path = main.path(QStringLiteral("page.txt"));
    writeFile(path, "old content");
    main.fakes.dialogs.saveName = path;
    main.fakes.messages.answers = {true};
    // What the fakes record in the child stays in the child's memory, so the message texts come
    // back as the function's result, joined with "|".
    const ChildOutcome outcome = runInChild(
        [&] {
            control<QAction>(main.w.get(), "mnuFile", 2)->trigger();
            return main.fakes.messages.texts().join(u'|').toUtf8();
        },
        10000, 0);
    QVERIFY2(outcome.returned(), qPrintable(outcome.describe()));
    // Field 0 is the overwrite question. With no end given, section() returns everything from
    // field 1 on, so the whole failure message is compared.
    QCOMPARE(QString::fromUtf8(outcome.output).section(u'|', 1),
             QStringLiteral("The page could not be saved to ") + path +
                 QStringLiteral(":\r\nThe disk is full, or the file would be larger than "
                                "allowed there (File too large)."));
    QCOMPARE(readAll(path), QByteArray("old content"));
    // Hidden files are listed too, since a temporary copy may have a name that starts with a dot.
    QCOMPARE(
        QDir(main.dir.path()).entryList({QStringLiteral("*page.txt*")}, QDir::Files | QDir::Hidden),
        QStringList{QStringLiteral("page.txt")});
}

void tst_output::printPage()
{
    // Two paragraphs on pages 12 and 13 make one screen page; the closing line names 12 only.
    MainWindowFixture main;
    QVERIFY(openMain(main,
                     {row(1, 12, QStringLiteral("First."), QStringLiteral("XII")),
                      row(2, 13, QStringLiteral("Second.")), row(3, 14, QStringLiteral("Third."))},
                     2));
    // The note must not reach the paper: the text expected from the printer is the page and the
    // closing line alone.
    control<QPlainTextEdit>(main.w.get(), "txtNote")->setPlainText(QStringLiteral("my note"));
    const QString page = control<QPlainTextEdit>(main.w.get(), "txtMain")->toPlainText();
    // Text, note and position are compared again after printing, to show that the command leaves
    // the window as it was.
    const int position = main.w->datMain().position();
    main.fakes.dialogs.copies = 3;

    control<QAction>(main.w.get(), "mnuFile", 0)->trigger();

    QCOMPARE(main.fakes.printer.jobs.size(), 1);
    // Three copies are one job with a count of 3, not three jobs.
    QCOMPARE(main.fakes.printer.jobs[0].copies, 3);
    QCOMPARE(main.fakes.printer.jobs[0].texts,
             QStringList{main.w->pageText() + QStringLiteral("\r\n\r\nVelmora p.12")});
    QCOMPARE(control<QPlainTextEdit>(main.w.get(), "txtMain")->toPlainText(), page);
    QCOMPARE(control<QPlainTextEdit>(main.w.get(), "txtNote")->toPlainText(),
             QStringLiteral("my note"));
    QCOMPARE(main.w->datMain().position(), position);
    QVERIFY(main.fakes.messages.shown.isEmpty());
}

void tst_output::printCancelOrFailureIsSilent_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("Cancel in the print dialog") << true;
    QTest::newRow("the printer fails") << false;
}

void tst_output::printCancelOrFailureIsSilent()
{
    QFETCH(bool, cancel);
    MainWindowFixture main;
    QVERIFY(openMain(main, {row(1, 12, QStringLiteral("First."))}));
    // Without a number of copies the fake print dialog counts as cancelled. With 1 the command
    // goes on to the printer, which then fails; both ways have to end without a message.
    if (!cancel)
        main.fakes.dialogs.copies = 1;
    main.fakes.printer.fail = true;

    control<QAction>(main.w.get(), "mnuFile", 0)->trigger();

    QCOMPARE(main.fakes.dialogs.calls, QStringList{QStringLiteral("printer")});
    QVERIFY(main.fakes.printer.jobs.isEmpty());
    QVERIFY(main.fakes.messages.shown.isEmpty());
}

void tst_output::editCopy_data()
{
    QTest::addColumn<int>("length");
    // The selection starts at "ice" in "Alice": length 1 is "i", one short of what a copy needs,
    // and length 2 is "ic".
    QTest::newRow("one character: message, clipboard kept") << 1;
    QTest::newRow("two characters are copied") << 2;
    QTest::newRow("across a line break") << 9;
}

void tst_output::editCopy()
{
    QFETCH(int, length);
    MainWindowFixture main;
    // A known value from the start shows whether the refused copy left the clipboard alone or
    // emptied it.
    main.fakes.clipboard.value = QStringLiteral("before");
    QVERIFY(openMain(main, {row(1, 12, QStringLiteral("Alice")), row(2, 12, QStringLiteral("Bob"))},
                     2));
    const int start = int(control<QPlainTextEdit>(main.w.get(), "txtMain")
                              ->toPlainText()
                              .indexOf(QStringLiteral("ice")));
    selectText(control<QPlainTextEdit>(main.w.get(), "txtMain"), start, length);

    control<QAction>(main.w.get(), "mnuEdit", 0)->trigger();

    if (length < 2) {
        QCOMPARE(main.fakes.messages.texts(),
                 QStringList{QStringLiteral("Please highlight some text first")});
        QCOMPARE(main.fakes.messages.shown[0].icon, Messages::Icon::Information);
        QCOMPARE(main.fakes.clipboard.value, QStringLiteral("before"));
    } else {
        QVERIFY(main.fakes.messages.shown.isEmpty());
        QCOMPARE(main.fakes.clipboard.value,
                 selectedText(control<QPlainTextEdit>(main.w.get(), "txtMain")));
        // Ties the result to a known text; the comparison above would also hold if both of its
        // sides were wrong in the same way.
        QCOMPARE(main.fakes.clipboard.value.left(2), QStringLiteral("ic"));
    }
}

void tst_output::copyWithCitation_data()
{
    QTest::addColumn<QString>("from"); // the selection begins at this text
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("cited"); // empty: the message, nothing copied
    QTest::newRow("paragraph without a section") << "Alice" << 5 << "Velmora p.30";
    // The row stores the section as " IV ", so untrimmed blanks would show up around it in the
    // citation. With a section the parts are set off by commas; without one, title and page are
    // joined by a blank.
    QTest::newRow("paragraph with a section, blanks trimmed")
        << "Queen" << 5 << "Velmora, IV, p.31";
    QTest::newRow("across two paragraphs: the first is cited") << "ice sat" << 20 << "Velmora p.30";
    QTest::newRow("one character: the message, as Edit > Copy") << "Alice" << 1 << "";
}

void tst_output::copyWithCitation()
{
    QFETCH(QString, from);
    QFETCH(int, length);
    QFETCH(QString, cited);
    MainWindowFixture main;
    main.fakes.clipboard.value = QStringLiteral("before");
    QVERIFY(openMain(main,
                     {row(1, 30, QStringLiteral("Alice sat\r\non the bank.")),
                      row(2, 31, QStringLiteral("The Queen shouted."), QStringLiteral(" IV "))},
                     2));
    auto* box = control<QPlainTextEdit>(main.w.get(), "txtMain");
    const int start = int(box->toPlainText().indexOf(from));
    // indexOf() gives -1 for text that is not on the page, which must not be used as the start of
    // a selection.
    QVERIFY(start >= 0);
    selectText(box, start, length);

    // This test uses the keys Ctrl+Shift+C instead of the menu action, and Qt matches such a
    // shortcut only in the active window, so the activation has to be waited for.
    main.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.w.get()));
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);

    if (cited.isEmpty()) {
        QCOMPARE(main.fakes.messages.texts(),
                 QStringList{QStringLiteral("Please highlight some text first")});
        QCOMPARE(main.fakes.clipboard.value, QStringLiteral("before"));
    } else {
        QVERIFY(main.fakes.messages.shown.isEmpty());
        // A blank line, written as two CR LF, parts the quoted text from its source.
        QCOMPARE(main.fakes.clipboard.value,
                 selectedText(box) + QStringLiteral("\r\n\r\n") + cited);
    }
}

void tst_output::previewShowsThePrintedText()
{
    MainWindowFixture main;
    QVERIFY(openMain(main, {row(1, 12, QStringLiteral("First."), QStringLiteral("XII"))}));
    control<QAction>(main.w.get(), "mnuFilePreview")->trigger();
    // One preview holding one text, with the same closing line that printPage() expects on paper.
    QCOMPARE(main.fakes.printer.previews,
             QList<QStringList>{{main.w->pageText() + QStringLiteral("\r\n\r\nVelmora p.12")}});
    QVERIFY(main.fakes.printer.jobs.isEmpty());
}

void tst_output::exportPdf_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("name without .pdf gets it") << "page"
                                               << "page.pdf";
    // The ending is recognised whatever its case, so the name does not become page.PDF.pdf.
    QTest::newRow("name with .PDF is kept") << "page.PDF"
                                            << "page.PDF";
}

void tst_output::exportPdf()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    MainWindowFixture main;
    // Each paragraph has 19 characters of opening and 40 times the 15 of " the rabbit ran", 619 in
    // all. Eight of them make nearly 5000, too much for one sheet.
    std::vector<BookRow> rows;
    for (int i = 1; i <= 8; ++i)
        rows.push_back(row(i, 30,
                           QStringLiteral("Paragraph %1 begins.").arg(i) +
                               QString(QStringLiteral(" the rabbit ran")).repeated(40),
                           QStringLiteral("IV")));
    QVERIFY(openMain(main, rows, 8));
    main.fakes.dialogs.saveName = main.path(typed);

    control<QAction>(main.w.get(), "mnuFilePdf")->trigger();

    QCOMPARE(main.fakes.dialogs.calls,
             QStringList{QStringLiteral("save:Save current page as PDF")});
    QCOMPARE(main.fakes.dialogs.saveFilters, QStringList{QStringLiteral("PDF File (*.pdf)")});
    // The offered name includes the section, while the closing line checked further down has only
    // title and page.
    QCOMPARE(main.fakes.dialogs.saveOffered, QStringLiteral("Velmora, IV, p.30.pdf"));
    QVERIFY2(main.fakes.messages.shown.isEmpty(),
             qPrintable(main.fakes.messages.texts().join(u'|')));
    const QString text = pdfText(main.path(written));
    for (int i = 1; i <= 8; ++i)
        QVERIFY2(text.contains(QStringLiteral("Paragraph %1 begins.").arg(i)), qPrintable(text));
    QVERIFY(text.trimmed().endsWith(QStringLiteral("Velmora p.30")));
    // pdftotext ends each sheet with a form feed, so two sheets give at least two.
    QVERIFY2(text.count(u'\f') >= 2, "a long page goes on to a second sheet");
    // A single match, hidden files included, shows that neither a file under the name as typed nor
    // a temporary copy was left beside the PDF.
    QCOMPARE(
        QDir(main.dir.path()).entryList({QStringLiteral("*page*")}, QDir::Files | QDir::Hidden),
        QStringList{written});
}

void tst_output::bookTitle_data()
{
    QTest::addColumn<bool>("table");    // the book has tblInfo
    QTest::addColumn<QString>("title"); // the title stored; empty: none
    QTest::addColumn<QString>("cited");
    QTest::newRow("no table of details: the program's name") << false << ""
                                                             << "Velmora";
    QTest::newRow("a table without a title: the program's name") << true << ""
                                                                 << "Velmora";
    QTest::newRow("the book's title") << true << "The King James Bible"
                                      << "The King James Bible";
}

void tst_output::bookTitle()
{
    QFETCH(bool, table);
    QFETCH(QString, title);
    QFETCH(QString, cited);
    MainWindowFixture main;
    // Has to be set before openMain(), so that the details are in the book file by the time the
    // window reads it. Returning early leaves the book without the table.
    main.alterBook = [&](const QString& book) {
        if (!table)
            return;
        // The "source" entry gives the table a row even when no title is stored, so a table that
        // lacks only the title is tested apart from a missing table.
        QList<QPair<QString, QString>> entries{{QStringLiteral("source"), QStringLiteral("x")}};
        if (!title.isEmpty())
            entries.append({QStringLiteral("title"), title});
        addBookInfo(book, entries);
    };
    QVERIFY(
        openMain(main, {row(1, 30, QStringLiteral("In the beginning."), QStringLiteral("Genesis")),
                        row(2, 31, QStringLiteral("And the earth."))}));
    // The caption keeps its form whatever the book's title.
    QCOMPARE(main.w->caption(), QStringLiteral("Velmora - Section: Genesis  pp.30-31"));

    auto* box = control<QPlainTextEdit>(main.w.get(), "txtMain");
    // The first six characters of the page are "In the".
    selectText(box, 0, 6);
    control<QAction>(main.w.get(), "mnuEditCitation")->trigger();
    QCOMPARE(main.fakes.clipboard.value,
             QStringLiteral("In the\r\n\r\n") + cited + QStringLiteral(", Genesis, p.30"));

    // The title just seen in the citation has to turn up in four more places: the printed closing
    // line, the offered file name, the text of the PDF and its document title.
    main.fakes.dialogs.copies = 1;
    control<QAction>(main.w.get(), "mnuFile", 0)->trigger();
    QCOMPARE(main.fakes.printer.jobs.size(), 1);
    // value(0) gives an empty string for a job without texts, so the check would fail instead of
    // reading past the end of the list.
    QVERIFY(main.fakes.printer.jobs[0].texts.value(0).endsWith(QStringLiteral("\r\n\r\n") + cited +
                                                               QStringLiteral(" p.30")));

    main.fakes.dialogs.saveName = main.path(QStringLiteral("page.pdf"));
    control<QAction>(main.w.get(), "mnuFilePdf")->trigger();
    QCOMPARE(main.fakes.dialogs.saveOffered, cited + QStringLiteral(", Genesis, p.30.pdf"));
    QVERIFY(main.fakes.messages.shown.isEmpty());
    QVERIFY(pdfText(main.path(QStringLiteral("page.pdf")))
                .trimmed()
                .endsWith(cited + QStringLiteral(" p.30")));
    QCOMPARE(pdfTitle(main.path(QStringLiteral("page.pdf"))), cited);
}

void tst_output::exportRefusesOddTargets_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QString>("kind");
    QTest::newRow("text over a pipe") << false << "pipe";
    QTest::newRow("text over a folder") << false << "folder";
    QTest::newRow("PDF over a pipe") << true << "pipe";
    // The one row here where the save has to succeed; the other targets are refused.
    QTest::newRow("text over a hard link: both names see it") << false << "hardlink";
}

// Over a pipe or a folder nothing is written, and the reader hears why; a file with two names
// keeps them both.
void tst_output::exportRefusesOddTargets()
{
    QFETCH(bool, pdf);
    QFETCH(QString, kind);
    MainWindowFixture main;
    QVERIFY(openMain(main, {row(1, 12, QStringLiteral("Short."), QStringLiteral("XII"))}));
    const QString path = main.path(pdf ? QStringLiteral("page.pdf") : QStringLiteral("page.txt"));
    const QString other = main.path(QStringLiteral("other.txt"));
    // Puts the odd target where the page is to be saved: a named pipe, a folder with the file's
    // name, or a second name for other.txt. The system calls take bytes, hence encodeName().
    if (kind == QLatin1String("pipe"))
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(main.dir.path()).mkdir(QFileInfo(path).fileName()));
    else {
        writeFile(other, "old");
        QVERIFY(::link(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) ==
                0);
    }
    main.fakes.dialogs.saveName = path;
    main.fakes.messages.answers = {true};

    // mnuFilePdf is a single action and gets -1 as its index, while mnuFile is an array.
    control<QAction>(main.w.get(), pdf ? "mnuFilePdf" : "mnuFile", pdf ? -1 : 2)->trigger();

    const QFileInfo after(path);
    if (kind == QLatin1String("hardlink")) {
        QCOMPARE(main.fakes.messages.texts(),
                 QStringList{QStringLiteral("File Exists. Overwrite it?")});
        // Read through the other name: a save that put a new file in place of the path would leave
        // "old" here. The page is plain ASCII, so toLatin1() gives the same bytes as Windows-1252.
        QCOMPARE(
            readAll(other),
            exportedPageText(*main.w).prepend(u'"').append(QStringLiteral("\"\r\n")).toLatin1());
        QCOMPARE(readAll(path), readAll(other));
        return;
    }
    // A folder is not a file that exists, so there is no question before the refusal.
    QCOMPARE(main.fakes.messages.shown.size(), kind == QLatin1String("folder") ? 1 : 2);
    const QString said = main.fakes.messages.shown.last().text;
    // The kind in the data row is also the word the message has to use, as in "page.txt is a
    // pipe".
    QVERIFY2(said.contains(path + QStringLiteral(" is a ") + kind), qPrintable(said));
    // The refused target still has to be what it was: a pipe exists without being a regular file.
    QVERIFY(kind == QLatin1String("pipe") ? !after.isFile() && after.exists() : after.isDir());
}

void tst_output::tempWindowSnapshot()
{
    MainWindowFixture main;
    QVERIFY(openMain(main, numberedRows(4)));
    // Changed after the main window has opened, so the temporary window has to read the font
    // settings at the moment it is made.
    main.state.gDisplay.FontName = QStringLiteral("Liberation Mono");
    main.state.gDisplay.FontSize = 17;
    main.state.gDisplay.FontBold = true;
    main.state.gDisplay.FontItalic = true;
    control<QAction>(main.w.get(), "mnuView", 0)->trigger();
    frmTempWindow* first = tempWindow(*main.w);
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->windowTitle(), QStringLiteral("Temporary Window"));
    auto* copy = control<QPlainTextEdit>(first, "txtTempWindow");
    const QString page = control<QPlainTextEdit>(main.w.get(), "txtMain")->toPlainText();
    QCOMPARE(copy->toPlainText(), page);
    const QFont font = copy->font();
    QCOMPARE(font.family(), QStringLiteral("Liberation Mono"));
    QCOMPARE(font.pointSize(), 17);
    QVERIFY(font.bold() && font.italic());
    // The font is taken over from the settings, but the background colour is not.
    QVERIFY(copy->palette().color(QPalette::Base) != colorFromBgr(main.state.gDisplay.BackColor));

    // Moving to the next record changes the main page, while the copy has to keep the text it was
    // opened with.
    main.w->datMain().MoveNext();
    QVERIFY(control<QPlainTextEdit>(main.w.get(), "txtMain")->toPlainText() != page);
    QCOMPARE(copy->toPlainText(), page);

    // Editing the copy leaves the book alone.
    copy->setPlainText(QStringLiteral("edited"));
    QVERIFY(control<QPlainTextEdit>(main.w.get(), "txtMain")->toPlainText() !=
            QStringLiteral("edited"));

    // The QPointer turns null when the window is deleted. It is checked without waiting, so the
    // second command has to have deleted the first window by the time trigger() returns.
    QPointer<frmTempWindow> old = first;
    control<QAction>(main.w.get(), "mnuView", 0)->trigger();
    QVERIFY(old.isNull());
    frmTempWindow* second = tempWindow(*main.w);
    QVERIFY(second);
    // The new window shows the page as it is now, after the move, and not the text of the window
    // it replaced.
    QCOMPARE(control<QPlainTextEdit>(second, "txtTempWindow")->toPlainText(),
             control<QPlainTextEdit>(main.w.get(), "txtMain")->toPlainText());
}

void tst_output::tempWindowButtons()
{
    MainWindowFixture main;
    QVERIFY(openMain(main, {row(1, 12, QStringLiteral("Alice")), row(2, 12, QStringLiteral("Bob"))},
                     2));
    control<QAction>(main.w.get(), "mnuView", 0)->trigger();
    QPointer<frmTempWindow> temp = tempWindow(*main.w);
    QVERIFY(temp);
    auto* text = control<QPlainTextEdit>(temp, "txtTempWindow");
    QCOMPARE(control<QPushButton>(temp, "cmdTemp", 1)->text(), QStringLiteral("&Copy"));
    // Being the default button is what lets Return reach Copy further down.
    QVERIFY(control<QPushButton>(temp, "cmdTemp", 1)->isDefault());
    QCOMPARE(control<QPushButton>(temp, "cmdTemp", 2)->text(), QStringLiteral("Select &All"));
    QCOMPARE(control<QPushButton>(temp, "cmdTemp", 0)->text(), QStringLiteral("Cl&ose"));

    // One character is too little to copy here as well.
    selectText(text, 1, 1);
    QTest::mouseClick(control<QPushButton>(temp, "cmdTemp", 1), Qt::LeftButton);
    QCOMPARE(main.fakes.messages.texts(),
             QStringList{QStringLiteral("Please highlight some test first")});
    // Counts the writes to the clipboard, so the refused copy is shown to have made none.
    QCOMPARE(main.fakes.clipboard.sets, 0);

    QTest::mouseClick(control<QPushButton>(temp, "cmdTemp", 2), Qt::LeftButton);
    // Select All has to cover the text from its first character to its last.
    QCOMPARE(SelStart(text), 0);
    QCOMPARE(SelLength(text), int(text->toPlainText().size()));
    // Enter in the text box is the Copy button's.
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(main.fakes.clipboard.value, main.w->pageText());
    // With everything selected, an ordinary Return would have replaced the whole text with a line
    // break, so an unchanged text shows that the box did not take the key.
    QCOMPARE(text->toPlainText(), control<QPlainTextEdit>(main.w.get(), "txtMain")->toPlainText());

    // The window is made active before Esc is sent, so that the key arrives as it would from a
    // reader.
    temp->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(temp));
    QTest::keyClick(temp, Qt::Key_Escape);
    // Esc has to delete the window and not merely hide it; the deletion may need a turn of the
    // event loop, hence the repeated check.
    QTRY_VERIFY(temp.isNull());
}

QTEST_MAIN(tst_output)
#include "tst_output.moc"
