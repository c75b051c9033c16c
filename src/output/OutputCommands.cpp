/*
 * Puts the current page into words and sends them to the printer, a PDF, a text file or the
 * clipboard. Printing, preview and PDF share printedPageText, so all three carry the same text,
 * while the text file has its own form with the window's caption and the reader's note. The
 * citation helpers supply the line under a printed page, the file names offered and the source
 * added to copied text. Nothing is kept between calls: each command reads the main window as it
 * stands.
 */
#include "OutputCommands.h"

#include "BookDetails.h"
#include "DataControl.h"
#include "MainForm.h"
#include "PrintText.h"
#include "Services.h"
#include "Startup.h"
#include "TextBox.h"
#include "TextFile.h"

#include "PrintLayout.h"
#include "QtPrinter.h"
#include "SafeFile.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace velmora
{

// The texts printed, copied and saved are the book's with the program's marks around them, in
// English whatever the reader's language.
QString printedPageText(MainForm& main)
{
    // Without a current row the page is given as 0, so the closing line is still written and ends
    // in "p.0".
    const std::optional<BookRow> row = main.datMain().currentRow();
    const qint64 page = row ? row->page : 0;
    // Both values go into one arg() call, which fills the places in a single pass, so a title that
    // itself contains "%2" is left alone.
    return main.pageText() + kCrLf + kCrLf +
           QStringLiteral("%1 p.%2").arg(citedTitle(main), QString::number(page));
}

QString citedTitle(MainForm& main)
{
    // A book with an empty title is cited by kTitle.
    const QString& title = main.book().title;
    return title.isEmpty() ? kTitle : title;
}

QString citation(qint64 page, const QString& section, const QString& title)
{
    // Page 12 of section IV gives "Title, IV, p.12"; with an empty section it is "Title p.12",
    // without commas.
    const QString at = QStringLiteral("p.%1").arg(page);
    return section.isEmpty() ? title + u' ' + at
                             : QStringLiteral("%1, %2, %3").arg(title, section, at);
}

QString citationAt(MainForm& main, int position)
{
    // Finds the last paragraph that starts at or before the position. With starts at 0, 120 and
    // 300, positions 120 and 150 both give the second. The loop does not stop early, so it relies
    // on the paragraphs being in ascending order. A position before the first start gives the
    // first paragraph, and an empty page gives the title alone.
    const QList<ShownParagraph> shown = main.shownParagraphs();
    const ShownParagraph* found = shown.isEmpty() ? nullptr : &shown.first();
    // Has to be a reference: found keeps the address of the list's element, and a copy would be
    // gone after each turn.
    for (const ShownParagraph& paragraph : shown) {
        if (paragraph.start <= position)
            found = &paragraph;
    }
    return found ? citation(found->page, found->section, citedTitle(main)) : citedTitle(main);
}

QString withSuffix(const QString& path, const QString& suffix)
{
    // The suffix comes without its dot. For "pdf", "page" becomes "page.pdf", "page.PDF" stays as
    // it is, and "page.txt" becomes "page.txt.pdf".
    return path.endsWith(u'.' + suffix, Qt::CaseInsensitive) ? path : path + u'.' + suffix;
}

void FilePrint(MainForm& main)
{
    // Cancel and a printer failure both end here without a word.
    const Services& services = main.context().services;
    const std::optional<int> copies = services.dialogs->showPrinter(main.window());
    if (!copies)
        return;
    PrintText(services.printer, printedPageText(main), *copies);
}

void FilePreview(MainForm& main)
{
    // With no printer there is no preview, and nothing is said about it.
    if (Printer* printer = main.context().services.printer)
        printer->previewTexts(main.window(), {printedPageText(main)});
}

void ExportPagePdf(MainForm& main)
{
    // The offered name is the citation plus the suffix, such as "Title, IV, p.12.pdf". A row
    // without a section leaves that part out, and without a row no name is offered.
    const std::optional<BookRow> row = main.datMain().currentRow();
    const QString offered =
        row ? citation(row->page, row->roman ? trimBlanks(*row->roman) : QString(),
                       citedTitle(main)) +
                  QStringLiteral(".pdf")
            : QString();
    const Services& services = main.context().services;
    const std::optional<Dialogs::SaveChoice> chosen = services.dialogs->showSaveAs(
        main.window(),
        QCoreApplication::translate("velmora::OutputCommands", "Save current page as PDF"),
        {QCoreApplication::translate("velmora::OutputCommands", "PDF File (*.pdf)")}, offered);
    if (!chosen)
        return;
    // The suffix is added before the test for an existing file, so the question concerns the file
    // that will really be written: typing "page" asks about "page.pdf".
    const QString path = withSuffix(chosen->path, QStringLiteral("pdf"));
    if (FileExists(path) && !messages().question(QCoreApplication::translate(
                                "velmora::OutputCommands", "File Exists. Overwrite it?")))
        return;
    // The sheets of File > Print on the chosen printer's paper, made whole before any is written.
    const QByteArray pdf = pdfOfSheets(
        {printedPageText(main)},
        services.printer ? services.printer->pageLayout() : defaultPageLayout(), citedTitle(main));
    // This text stands when no PDF came out, because the write is then skipped; a write that is
    // tried gets the same string for its own reason.
    QString error =
        QCoreApplication::translate("velmora::OutputCommands", "The PDF could not be made.");
    if (pdf.isEmpty() || !writeFileAtomically(path, pdf, &error))
        messages().exclamation(QCoreApplication::translate("velmora::OutputCommands",
                                                           "The page could not be saved to %1:")
                                   .arg(path) +
                               kCrLf + error);
}

QString exportedPageText(MainForm& main)
{
    // The caption and the page are parted by a blank line, and the page ends with a line break so
    // that a note starts on its own line.
    QString text = main.caption() + kCrLf + kCrLf + main.pageText() + kCrLf;
    const QString note = main.noteText();
    // The box keeps a lone blank when there is no note; that is not worth a line.
    if (note.size() > 1)
        text += QStringLiteral("Your Note:") + kCrLf + note;
    return text;
}

void ExportPage(MainForm& main)
{
    // Named as the PDF of the page is: the book, the section and the page.
    const std::optional<BookRow> row = main.datMain().currentRow();
    const QString offered =
        row ? citation(row->page, row->roman ? trimBlanks(*row->roman) : QString(),
                       citedTitle(main)) +
                  QStringLiteral(".txt")
            : QString();
    const std::optional<Dialogs::SaveChoice> chosen = main.context().services.dialogs->showSaveAs(
        main.window(),
        QCoreApplication::translate("velmora::OutputCommands", "Save current page as text"),
        {QCoreApplication::translate("velmora::OutputCommands", "Text File (*.txt)")}, offered);
    if (!chosen)
        return;
    const std::optional<QString> path = chosen->path;
    if (FileExists(*path) && !messages().question(QCoreApplication::translate(
                                 "velmora::OutputCommands", "File Exists. Overwrite it?")))
        return;
    QString error;
    bool utf8 = false;
    // The whole page is passed as a single record. The utf8 flag is looked at only after a
    // successful write, and then brings up a notice about the file.
    if (!writeQuotedRecords(*path, {exportedPageText(main)}, &error, &utf8)) {
        // Said aloud: a silent failure could not be told from a saved page.
        messages().exclamation(QCoreApplication::translate("velmora::OutputCommands",
                                                           "The page could not be saved to %1:")
                                   .arg(*path) +
                               kCrLf + error);
    } else if (utf8) {
        messages().information(utf8Notice(*path));
    }
}

void EditCopy(MainForm& main)
{
    const QString selection = selectedText(main.txtMain());
    // A selection of one character is treated as none, here and in EditCopyCitation.
    if (selection.size() > 1)
        main.context().services.clipboard->setText(selection);
    else
        messages().information(QCoreApplication::translate("velmora::OutputCommands",
                                                           "Please highlight some text first"));
}

void EditCopyCitation(MainForm& main)
{
    QPlainTextEdit* box = main.txtMain();
    const QString selection = selectedText(box);
    if (selection.size() < 2) {
        messages().information(QCoreApplication::translate("velmora::OutputCommands",
                                                           "Please highlight some text first"));
        return;
    }
    // selectionStart is the lower end whichever way the reader dragged, so a selection across two
    // paragraphs is cited by the one it begins in.
    main.context().services.clipboard->setText(
        selection + kCrLf + kCrLf + citationAt(main, box->textCursor().selectionStart()));
}

} // namespace velmora
