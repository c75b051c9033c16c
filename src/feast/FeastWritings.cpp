#include "FeastWritings.h"

#include "PrintText.h"
#include "Services.h"
#include "Startup.h"
#include "TextFile.h"

#include <QFileInfo>

namespace velmora
{

QString composeWriting(const QString& community, const QString& feastItem, const QVariant& roman,
                       const QString& body, qint64 page)
{
    const QString label = roman.isNull() ? QString() : trimBlanks(roman.toString());
    return community + QStringLiteral("  -  The Feast of ") + feastItem + kCrLf + kCrLf + label +
           QStringLiteral("  ") + body + kCrLf + kCrLf + kTitle + QStringLiteral(" p.") +
           QString::number(page);
}

QString feastListLine(qint64 page, const QString& body)
{
    return QStringLiteral("Page: ") + QString::number(page) + QStringLiteral("    ") +
           trimBlanks(body).left(70) + QStringLiteral("...");
}

QStringList feastFileRecords(const QStringList& writings)
{
    QStringList records;
    for (const QString& writing : writings)
        records << writing << kCrLf + kFeastMarker + kCrLf;
    return records;
}

void PrintFeastWritings(QWidget* window, const QStringList& writings)
{
    const std::optional<int> copies = services().dialogs->showPrinter(window);
    if (!copies)
        return;
    // One job, so that a printer into a file makes one document with every writing.
    PrintText(writings, *copies);
}

bool SaveFeastWritings(QWidget* window, const QStringList& writings)
{
    const std::optional<QString> chosen =
        services().dialogs->showSave(window, QStringLiteral("Save Feast Writings"));
    if (!chosen)
        return false;
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    if (FileExists(path) && !messages().question(QStringLiteral("File Exists. Overwrite it?")))
        return false;
    QString error;
    bool utf8 = false;
    if (!writeQuotedRecords(path, feastFileRecords(writings), &error, &utf8)) {
        // Silence here would look like success; the old file, if any, is still intact.
        messages().exclamation(
            QStringLiteral("The Feast Writings could not be saved to the file ") + path + kCrLf +
            kCrLf + error);
        return false;
    }
    messages().information(
        QStringLiteral("Done. Now exit this program and go to your copy of Microsoft Word, or "
                       "Lotus Word Pro, or WordPerfect etc. and load the file: ") +
        kCrLf + kCrLf + path + QStringLiteral(" to edit it.") +
        (utf8 ? kCrLf + kCrLf + utf8Notice(path) : QString()));
    return true;
}

} // namespace velmora
