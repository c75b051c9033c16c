/*
 * Turns chosen paragraphs into finished Feast writings and gives them out on paper, as a text file
 * or as an OpenDocument text. composeWriting builds each writing as one string with CRLF line
 * ends, and printing and saving take the list of those strings. Saving settles the path and format
 * first, then builds the content through feastFileRecords or feastDocument, and reports the
 * outcome to the reader itself, so callers need only the returned bool.
 */
#include "FeastWritings.h"

#include "PrintText.h"
#include "Services.h"
#include "Startup.h"
#include "TextFile.h"

#include "SafeFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>

namespace velmora
{

QString composeWriting(const QString& community, const QString& feastItem, const QVariant& roman,
                       const QString& body, qint64 page)
{
    // A Null roman and a blank one both give an empty label; the two spaces before the body stay,
    // so the paragraph then starts indented. With label "IV" the line begins "IV  " and the body
    // follows.
    const QString label = roman.isNull() ? QString() : trimBlanks(roman.toString());
    // What is printed and saved, so in English whatever the reader's language.
    return community + QStringLiteral("  -  The Feast of ") + feastItem + kCrLf + kCrLf + label +
           QStringLiteral("  ") + body + kCrLf + kCrLf + kTitle + QStringLiteral(" p.") +
           QString::number(page);
}

QString feastListLine(qint64 page, const QString& body)
{
    // Both values go into one arg call, so a "%1" inside the book's text is not taken for a place
    // to fill. The dots follow even when the body has fewer than 70 characters.
    return QCoreApplication::translate("velmora::FeastWritings", "Page: %1    %2...")
        .arg(QString::number(page), trimBlanks(body).left(70));
}

QStringList feastFileRecords(const QStringList& writings)
{
    // The plus signs bind tighter than <<, so a writing adds exactly two records: itself and the
    // marker between line ends. Two writings give four records, with a marker after the last one
    // too.
    QStringList records;
    for (const QString& writing : writings)
        records << writing << kCrLf + kFeastMarker + kCrLf;
    return records;
}

void PrintFeastWritings(const Services& services, QWidget* window, const QStringList& writings)
{
    const std::optional<int> copies = services.dialogs->showPrinter(window);
    if (!copies)
        return;
    // One job, so that a printer into a file makes one document with every writing.
    PrintText(services.printer, writings, *copies);
}

QByteArray feastDocument(const QStringList& writings)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    // Kept so that it can be passed explicitly for ordinary lines. insertBlock without a format
    // copies the current block's, and the page break would then spread from a writing's first line
    // to the lines after it.
    const QTextBlockFormat plain = cursor.blockFormat();
    QTextBlockFormat newPage = plain;
    newPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    bool firstBlock = true;
    for (qsizetype i = 0; i < writings.size(); ++i) {
        const QStringList lines =
            QString(writings[i]).replace(kCrLf, QStringLiteral("\n")).split(u'\n');
        for (qsizetype j = 0; j < lines.size(); ++j) {
            // A new document already contains one empty block, which takes the very first line;
            // inserting another would leave a blank paragraph on top. Later, the first line of
            // writing 1, 2 and so on gets the page break.
            if (!firstBlock)
                cursor.insertBlock(i > 0 && j == 0 ? newPage : plain);
            firstBlock = false;
            cursor.insertText(lines[j]);
        }
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "ODF");
    return writer.write(&document) ? buffer.data() : QByteArray();
}

bool SaveFeastWritings(const Services& services, QWidget* window, const QStringList& writings)
{
    const QStringList filters = {
        QCoreApplication::translate("velmora::FeastWritings", "Text File (*.txt)"),
        QCoreApplication::translate("velmora::FeastWritings", "OpenDocument Text (*.odt)")};
    const std::optional<Dialogs::SaveChoice> chosen = services.dialogs->showSaveAs(
        window, QCoreApplication::translate("velmora::FeastWritings", "Save Feast Writings"),
        filters, QString());
    if (!chosen)
        return false;
    // A typed extension chooses the format; a name without one takes the shown type's.
    QString path = QFileInfo(chosen->path).absoluteFilePath();
    // Other endings count as part of the name: "feast.doc" becomes "feast.doc.txt" under filter 0
    // and "feast.doc.odt" under filter 1, the position of the OpenDocument entry in filters. The
    // question about overwriting comes after this, so that it asks about the path really written.
    bool odt = path.endsWith(QStringLiteral(".odt"), Qt::CaseInsensitive);
    if (!odt && !path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) {
        odt = chosen->filter == 1;
        path += odt ? QStringLiteral(".odt") : QStringLiteral(".txt");
    }
    if (FileExists(path) && !messages().question(QCoreApplication::translate(
                                "velmora::FeastWritings", "File Exists. Overwrite it?")))
        return false;
    QString error;
    bool written = false;
    bool utf8 = false;
    if (odt) {
        // An empty document means that feastDocument failed. The reason is set beforehand because
        // && then skips writeFileAtomically, which is handed the same variable for its own errors.
        const QByteArray document = feastDocument(writings);
        error = QCoreApplication::translate("velmora::FeastWritings",
                                            "The document could not be made.");
        written = !document.isEmpty() && writeFileAtomically(path, document, &error);
    } else {
        written = writeQuotedRecords(path, feastFileRecords(writings), &error, &utf8);
    }
    if (!written) {
        // Silence here would look like success; the old file, if any, is still intact.
        messages().exclamation(
            QCoreApplication::translate("velmora::FeastWritings",
                                        "The Feast Writings could not be saved to the file %1")
                .arg(path) +
            kCrLf + kCrLf + error);
        return false;
    }
    if (odt)
        messages().information(
            QCoreApplication::translate(
                "velmora::FeastWritings",
                "Done. The Feast Writings are saved, each on a page of its own, in "
                "the file: \r\n\r\n%1")
                .arg(path));
    else
        messages().information(
            QCoreApplication::translate(
                "velmora::FeastWritings",
                "Done. Now exit this program and go to your copy of Microsoft Word, "
                "or Lotus Word Pro, or WordPerfect etc. and load the file: "
                "\r\n\r\n%1 to edit it.")
                .arg(path) +
            (utf8 ? kCrLf + kCrLf + utf8Notice(path) : QString()));
    return true;
}

} // namespace velmora
