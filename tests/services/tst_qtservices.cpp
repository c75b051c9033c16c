/*
 * Exercises printing, preview, the save and font dialogs and the clipboard against real Qt
 * objects. Printed output goes to a PDF file, which is read back with the pdfinfo and pdftotext
 * programs, so these have to be installed. A modal dialog blocks its caller, so a test first
 * arranges through onDialog() what is to happen and then opens the dialog. initTestCase() sets the
 * print backend maker for the whole run, and the test that replaces it puts it back at its end.
 */
#include "MainWindowFixture.h"
#include "PrintText.h"
#include "QtPrintBackend.h"
#include "QtServices.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

using namespace velmora;
using namespace velmora::test;

namespace
{
QString run(const QString& program, const QStringList& args)
{
    // An empty string stands for a program that did not start, took longer than 30 seconds or
    // exited with an error, but also for one that printed nothing; callers cannot tell these
    // apart.
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The print system's printer under the program's printer.
QPrinter& qprinter(QtPrinter& printer)
{
    // The cast is unchecked. It holds because initTestCase() installs makeQtPrintBackend, so this
    // must not be used while another maker is in place.
    return static_cast<QtPrintBackend*>(printer.backend())->printer();
}

int pdfPages(const QString& pdf)
{
    // pdfinfo prints a line such as "Pages: 3" with a run of blanks in it. -1 sets a failed run
    // apart from a page count.
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto match = pages.match(run(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString pdfText(const QString& pdf)
{
    // -layout keeps the text in its place on the page, and the final hyphen sends it to standard
    // output instead of a file.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// Where the cups-pdf queue writes this user's files, from its configuration.
QString cupsPdfFolder()
{
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (!conf.open(QIODevice::ReadOnly))
        return QString();
    QString out;
    // A later Out line replaces an earlier one, and one behind a comment sign does not start with
    // Out and is passed over. With USER unset, root is assumed, so "Out ${HOME}/PDF" gives
    // /root/PDF; for a user tester it gives /home/tester/PDF. Without such a line the result is
    // empty, and the CUPS test skips.
    for (const QByteArray& line : conf.readAll().split('\n')) {
        if (line.startsWith("Out "))
            out = QString::fromLocal8Bit(line.mid(4).trimmed());
    }
    const QString user = qEnvironmentVariable("USER", QStringLiteral("root"));
    out.replace(QStringLiteral("${USER}"), user);
    out.replace(QStringLiteral("${HOME}"), user == QLatin1String("root")
                                               ? QStringLiteral("/root")
                                               : QStringLiteral("/home/") + user);
    return out;
}

// Acts on the save dialog once it shows; rejects it when the check fails, so nothing hangs.
// Acts on the real dialog once it shows; rejects it when the act fails, so nothing hangs.
template <typename Dialog> void onDialog(std::function<bool(Dialog*)> act)
{
    // The timer looks for the dialog from inside the dialog's own event loop, since the code that
    // opened it is blocked until it closes. So onDialog() must be called before the dialog is
    // opened.
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    // act is copied into the connection, but what the caller's lambda captures by reference has to
    // live until the dialog has closed. The timer stops before act runs, so act runs once, and
    // deleteLater() is used because the timer is still emitting its signal.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        auto* dialog = topLevel<Dialog>();
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        if (!act(dialog))
            dialog->reject();
    });
    timer->start();
}

void onSaveDialog(std::function<bool(QFileDialog*)> act)
{
    onDialog<QFileDialog>(std::move(act));
}
} // namespace

class tst_qtservices : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots. The temporary home keeps the Documents folder
    // that saveDialog creates away from the user's own.
    void initTestCase()
    {
        temporaryHome();
        // The printing library linked in, not the module the program loads.
        setPrintBackendMaker(&makeQtPrintBackend);
    }
    void printToPdfFile();
    void printFlowsOverSheets_data();
    void printFlowsOverSheets();
    void previewShowsThePrintedSheets();
    void printFailureIsFalse();
    void withoutThePrintModule();
    void printThroughCupsQueue();
    void saveDialog();
    void saveDialogWithTypes();
    void fontDialog();
    void clipboardRoundTrip();
};

void tst_qtservices::printToPdfFile()
{
    QtPrinter printer;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    qprinter(printer).setOutputFormat(QPrinter::PdfFormat);
    qprinter(printer).setOutputFileName(pdf);

    QVERIFY(PrintText(
        &printer, QStringLiteral("Alice was beginning to get very tired\r\n\r\nVelmora p.12"), 3));
    QCOMPARE(qprinter(printer).copyCount(), 3);
    QCOMPARE(qprinter(printer).pageLayout().orientation(), QPageLayout::Portrait);
    // The file keeps no copy count, so the three copies are three pages.
    QCOMPARE(pdfPages(pdf), 3);
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Alice was beginning to get very tired")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Velmora p.12")), qPrintable(text));
}

namespace
{
// Paragraphs long enough that a page of them needs a second sheet, each with a marker to find.
QString longPage(int paragraphs)
{
    // A paragraph is 444 or 445 characters long: 24 or 25 for its beginning and 60 times 7 for "
    // rabbit". Fourteen of them come to more than 6200 characters.
    QStringList text;
    for (int i = 1; i <= paragraphs; ++i) {
        QString words = QStringLiteral("Paragraph %1 begins here.").arg(i);
        for (int w = 0; w < 60; ++w)
            words += QStringLiteral(" rabbit");
        text << words;
    }
    return text.join(QStringLiteral("\r\n\r\n")) + QStringLiteral("\r\n\r\nVelmora p.40");
}

// Where each needle stands in the haystack; -1 for one missing.
QList<qsizetype> positions(const QString& haystack, const QStringList& needles)
{
    QList<qsizetype> at;
    for (const QString& needle : needles)
        at << haystack.indexOf(needle);
    return at;
}
} // namespace

void tst_qtservices::printFlowsOverSheets_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QStringList>("inOrder"); // read back from the PDF in this order
    QTest::addColumn<int>("pages");           // -1: more than one
    QStringList markers;
    // The word "begins" closes the marker, so "Paragraph 1 begins" cannot be found inside
    // "Paragraph 14 begins".
    for (int i = 1; i <= 14; ++i)
        markers << QStringLiteral("Paragraph %1 begins").arg(i);
    QTest::newRow("long page: every paragraph and the closing line, over further sheets")
        << QStringList{longPage(14)} << 1 << markers + QStringList{QStringLiteral("Velmora p.40")}
        << -1;
    const QStringList writings = {QStringLiteral("First writing\r\n\r\nVelmora p.3"),
                                  QStringLiteral("Second writing\r\n\r\nVelmora p.5"),
                                  QStringLiteral("Third writing\r\n\r\nVelmora p.7")};
    QTest::newRow("three writings: one file, a sheet each, in order")
        << writings << 1
        << QStringList{QStringLiteral("First writing"), QStringLiteral("Velmora p.3"),
                       QStringLiteral("Second writing"), QStringLiteral("Third writing"),
                       QStringLiteral("Velmora p.7")}
        << 3;
    // The list starts with the third writing, so a first writing has to follow it, which happens
    // where a second whole set comes after the first. Printed as two of each, no first writing
    // would stand after a third. Two sets of three make six sheets.
    QTest::newRow("two copies of three writings: the file holds both")
        << writings << 2
        << QStringList{QStringLiteral("Third writing"), QStringLiteral("First writing"),
                       QStringLiteral("Second writing")}
        << 6;
}

void tst_qtservices::printFlowsOverSheets()
{
    QFETCH(QStringList, texts);
    QFETCH(int, copies);
    QFETCH(QStringList, inOrder);
    QFETCH(int, pages);
    QtPrinter printer;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheets.pdf"));
    qprinter(printer).setOutputFormat(QPrinter::PdfFormat);
    qprinter(printer).setOutputFileName(pdf);

    QVERIFY(PrintText(&printer, texts, copies));

    const int printed = pdfPages(pdf);
    if (pages < 0)
        QVERIFY2(printed >= 2, qPrintable(QString::number(printed)));
    else
        QCOMPARE(printed, pages);
    // pdftotext marks each new sheet with a form feed.
    const QString text = pdfText(pdf);
    QCOMPARE(text.count(u'\f'), printed);
    // from moves behind the needle just found, so one that stands earlier in the text counts as
    // missing and the list checks order as well as presence.
    qsizetype from = 0;
    for (const QString& needle : inOrder) {
        const qsizetype at = text.indexOf(needle, from);
        QVERIFY2(at >= 0, qPrintable(needle + QStringLiteral(" is missing after ") +
                                     QString::number(from) + u'\n' + text));
        from = at + needle.size();
    }
    if (texts.size() == 3) {
        // A writing begins its own sheet: the sheet's text starts with it.
        const QStringList sheets = text.split(u'\f');
        // section() takes the text up to the first carriage return, such as "First writing". With
        // two copies, these three sheets are the first set.
        for (int i = 0; i < 3; ++i)
            QVERIFY2(sheets[i].trimmed().startsWith(texts[i].section(u'\r', 0, 0)),
                     qPrintable(sheets[i]));
    }
}

// The preview shows the sheets that printing makes, no more and no fewer.
void tst_qtservices::previewShowsThePrintedSheets()
{
    QtPrinter printer;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheets.pdf"));
    qprinter(printer).setOutputFormat(QPrinter::PdfFormat);
    qprinter(printer).setOutputFileName(pdf);
    const QStringList texts = {longPage(14), QStringLiteral("Another writing")};
    // -1 remains when the dialog or its preview widget was not found, and then the checks below
    // fail.
    int shown = -1;
    onDialog<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
        if (auto* view = dialog->findChild<QPrintPreviewWidget*>())
            shown = view->pageCount();
        dialog->reject();
        return true;
    });
    // This returns once the handler has rejected the dialog. The printing after it uses the same
    // texts and the same printer, so the two counts can be compared.
    printer.previewTexts(nullptr, texts);
    QVERIFY(printer.printTexts(texts, 1));
    // The long page takes at least two sheets and the other writing one more.
    QVERIFY(shown >= 3);
    QCOMPARE(shown, pdfPages(pdf));
    QCOMPARE(positions(pdfText(pdf),
                       {QStringLiteral("Paragraph 14 begins"), QStringLiteral("Another writing")})
                 .contains(-1),
             false);
}

void tst_qtservices::printFailureIsFalse()
{
    QtPrinter printer;
    QTemporaryDir dir;
    // A plain file stands where the path needs a folder, so creating the PDF fails whatever rights
    // the user has, root included.
    QFile plain(dir.filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    qprinter(printer).setOutputFormat(QPrinter::PdfFormat);
    qprinter(printer).setOutputFileName(dir.filePath(QStringLiteral("plain/page.pdf")));
    QVERIFY(!PrintText(&printer, QStringLiteral("Nowhere to go"), 1));
}

// Without the print module, the print dialog and the preview tell why and show nothing, printing
// fails, and a page that goes to a file still gets a sheet, without a word.
void tst_qtservices::withoutThePrintModule()
{
    // The message receiver and the backend maker are global settings. fake is a local object, so
    // the pointer to it is withdrawn at the end, before it is destroyed.
    FakeMessages fake;
    setMessages(&fake);
    // A maker that writes its reason to *error and returns null plays the part of a module that
    // cannot be loaded.
    setPrintBackendMaker([](const PrintHooks&, QString* error) -> std::unique_ptr<PrintBackend> {
        *error = QStringLiteral("it is missing");
        return nullptr;
    });
    const auto shared = std::make_shared<SharedPrinter>();
    const std::unique_ptr<Dialogs> dialogs = makeQtDialogs(shared);
    const std::unique_ptr<Printer> printer = makeQtPrinter(shared);
    QCOMPARE(printer->pageLayout().pageSize().id(), QPageSize::A4);
    QVERIFY(fake.texts().isEmpty());
    QVERIFY(!dialogs->showPrinter(nullptr));
    printer->previewTexts(nullptr, {QStringLiteral("A page")});
    // One message comes from the print dialog and one from the preview, both with the maker's
    // reason in them. Asking for the page layout before gave A4 silently.
    QCOMPARE(fake.texts(),
             QStringList(2, QStringLiteral("Printing is not available: it is missing.")));
    QVERIFY(!printer->printTexts({QStringLiteral("A page")}, 1));
    setPrintBackendMaker(&makeQtPrintBackend);
    setMessages(nullptr);
}

void tst_qtservices::printThroughCupsQueue()
{
    // A job through the machine's own print system, which scripts/test sets up for it.
    if (qEnvironmentVariable("VELMORA_TEST_SYSTEM") != QLatin1String("1"))
        QSKIP("prints through the system's CUPS queue: VELMORA_TEST_SYSTEM=1 allows it");
    if (!run(QStringLiteral("lpstat"), {QStringLiteral("-r")})
             .contains(QStringLiteral("scheduler is running")))
        QSKIP("cupsd is not running (scripts/start-cups starts it, as root)");
    if (run(QStringLiteral("lpstat"), {QStringLiteral("-v"), QStringLiteral("PDF")}).isEmpty())
        QSKIP("there is no CUPS queue named PDF (scripts/start-cups makes it)");
    const QString folder = cupsPdfFolder();
    if (folder.isEmpty())
        QSKIP("cups-pdf's output folder is unknown (/etc/cups/cups-pdf.conf)");

    QtPrinter printer;
    // The process number goes into the job name, because the PDF is later looked for by that name
    // and the folder may hold files of other jobs.
    const QString job = QStringLiteral("velmora-test-%1").arg(QCoreApplication::applicationPid());
    qprinter(printer).setOutputFormat(QPrinter::NativeFormat);
    qprinter(printer).setPrinterName(QStringLiteral("PDF"));
    qprinter(printer).setDocName(job);
    QVERIFY(qprinter(printer).isValid());
    QVERIFY(PrintText(&printer, QStringLiteral("Down the Rabbit-Hole\r\n\r\nVelmora p.3"), 2));

    QString pdf;
    QElapsedTimer waited;
    waited.start();
    // Printing can return before the queue has written its file, so the folder is polled for up to
    // a minute.
    while (pdf.isEmpty() && waited.elapsed() < 60000) {
        const QStringList found =
            QDir(folder).entryList({job + QStringLiteral("*.pdf")}, QDir::Files);
        if (!found.isEmpty()) {
            pdf = QDir(folder).filePath(found.first());
            QTest::qWait(500); // let cups-pdf finish the file
        } else {
            QTest::qWait(200);
        }
    }
    QVERIFY2(!pdf.isEmpty(), qPrintable(QStringLiteral("no PDF appeared in ") + folder));
    const int pages = pdfPages(pdf);
    const QString text = pdfText(pdf);
    // Pages and text have been read by now. Removing the file before the checks means that a
    // failing one leaves nothing in the folder.
    QFile::remove(pdf);
    QVERIFY2(pages == 2, qPrintable(QStringLiteral("pages: %1").arg(pages)));
    if (!text.contains(QStringLiteral("Rabbit-Hole")))
        qInfo("the queue's PDF has no readable text (Ghostscript may have outlined it)");
}

void tst_qtservices::saveDialog()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Makes sure that the folder about to be created lies in the temporary home.
    QVERIFY(documents.startsWith(temporaryHome()));
    QVERIFY(QDir().mkpath(documents));
    const std::unique_ptr<Dialogs> dialogs = makeQtDialogs();

    bool checked = false;
    onSaveDialog([&](QFileDialog* dialog) {
        checked = dialog->windowTitle() == QLatin1String("Save current page as text") &&
                  dialog->nameFilters() == QStringList{QStringLiteral("Text File (*.txt)")} &&
                  dialog->testOption(QFileDialog::DontUseNativeDialog) &&
                  dialog->testOption(QFileDialog::DontConfirmOverwrite) &&
                  QDir(dialog->directory()) == QDir(documents);
        // fileNameEdit is the object name of the name box in Qt's own file dialog, so finding it
        // depends on DontUseNativeDialog, checked just before.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!checked || !name)
            return false;
        name->setText(QStringLiteral("my page"));
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
        return true;
    });
    const std::optional<QString> chosen =
        dialogs->showSave(nullptr, QStringLiteral("Save current page as text"));
    QVERIFY(checked);
    // The path comes back as typed, without .txt added, and choosing it creates no file.
    QCOMPARE(chosen.value_or(QString()), QDir(documents).filePath(QStringLiteral("my page")));
    QVERIFY(!QFile::exists(*chosen));

    // The name chosen last is offered again; Cancel is nothing.
    QString offered;
    onSaveDialog([&](QFileDialog* dialog) {
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            offered = name->text();
        dialog->reject();
        return true;
    });
    QVERIFY(!dialogs->showSave(nullptr, QStringLiteral("Save Feast Writings")));
    QCOMPARE(offered, QStringLiteral("my page"));
}

// The type shown comes back with the name as typed; the offered name is in the name box.
void tst_qtservices::saveDialogWithTypes()
{
    const std::unique_ptr<Dialogs> dialogs = makeQtDialogs();
    const QStringList types = {QStringLiteral("Text File (*.txt)"),
                               QStringLiteral("OpenDocument Text (*.odt)")};
    QString offered;
    onSaveDialog([&](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name || dialog->nameFilters() != types)
            return false;
        offered = name->text();
        // Choosing the second type has to show in chosen->filter as index 1, counted from 0, while
        // the name comes back without .odt.
        dialog->selectNameFilter(types[1]);
        name->setText(QStringLiteral("readings"));
        QMetaObject::invokeMethod(dialog, "accept");
        return true;
    });
    const auto chosen = dialogs->showSaveAs(nullptr, QStringLiteral("Save Feast Writings"), types,
                                            QStringLiteral("Velmora p.3.odt"));
    QVERIFY(chosen);
    QCOMPARE(offered, QStringLiteral("Velmora p.3.odt"));
    QCOMPARE(QFileInfo(chosen->path).fileName(), QStringLiteral("readings"));
    QCOMPARE(chosen->filter, 1);
}

// The dialog lists installed families: it offers the stand-in for "Times New Roman", and keeping
// it gives the name back unchanged.
void tst_qtservices::fontDialog()
{
    const std::unique_ptr<Dialogs> dialogs = makeQtDialogs();
    // QFont holds the name asked for and QFontInfo the family really used, so the two differ where
    // Times New Roman is not installed.
    const QString standIn = QFontInfo(QFont(QStringLiteral("Times New Roman"))).family();
    QString offered;
    onDialog<QFontDialog>([&](QFontDialog* dialog) {
        offered = dialog->currentFont().family();
        dialog->accept();
        return true;
    });
    const auto kept =
        dialogs->showFont(nullptr, {QStringLiteral("Times New Roman"), 14, true, false});
    QCOMPARE(offered, standIn);
    QVERIFY(kept);
    QCOMPARE(kept->name, QStringLiteral("Times New Roman"));
    QCOMPARE(kept->size, 14.0);
    QVERIFY(kept->bold);

    const QString other = QFontInfo(QFont(QStringLiteral("DejaVu Sans"))).family();
    // If DejaVu Sans resolves to the same family, choosing it would be no change, so the second
    // half cannot be tested.
    if (other == standIn)
        QSKIP("no second font family installed");
    onDialog<QFontDialog>([&](QFontDialog* dialog) {
        dialog->setCurrentFont(QFont(other, 14));
        dialog->accept();
        return true;
    });
    const auto changed =
        dialogs->showFont(nullptr, {QStringLiteral("Times New Roman"), 14, false, false});
    QVERIFY(changed);
    QCOMPARE(changed->name, other);
}

void tst_qtservices::clipboardRoundTrip()
{
    QtClipboard clipboard;
    clipboard.setText(QStringLiteral("first"));
    // The second text has to replace the first and keep its CR LF pair and the accented letter.
    clipboard.setText(QStringLiteral("Caf\u00e9\r\nline two"));
    QCOMPARE(clipboard.text(), QStringLiteral("Caf\u00e9\r\nline two"));
}

QTEST_MAIN(tst_qtservices)
#include "tst_qtservices.moc"
