/*
 * Shows the common dialogs as modal calls that give back the choice, or nothing on Cancel. The
 * save calls all end in showSaveAsWithHint(), so they share one remembered file name, m_fileName,
 * which lives as long as the object. The print dialog belongs to the backend of the SharedPrinter,
 * so its settings reach whoever else holds that printer. Colours and fonts are converted to Qt's
 * types on the way in and back again on the way out.
 */
#include "QtPrinter.h"
#include "QtServices.h"
#include "TextBox.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QStandardPaths>
#include <utility>

namespace velmora
{

namespace
{

// The folder that stands for "c:\": the documents folder, or home where there is none.
QString initialSaveFolder()
{
    // The check for an empty path matters: QDir takes an empty path as the current folder, which
    // exists, so without it an unknown documents folder would be returned as an empty string.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists())
        return documents;
    return QDir::homePath();
}

class QtDialogs : public Dialogs
{
public:
    explicit QtDialogs(std::shared_ptr<SharedPrinter> printer) : m_printer(std::move(printer)) {}

    std::optional<int> showPrinter(QWidget* parent) override
    {
        // The dialog works on the shared printer, so its choices stay for the next time.
        PrintBackend* backend = m_printer->backendOrSayWhy();
        // Without a backend the caller gets the same empty result as on Cancel, and need not show
        // a message: backendOrSayWhy() has already given the reason.
        return backend ? backend->showPrintDialog(parent) : std::nullopt;
    }

    std::optional<QString> showSave(QWidget* parent, const QString& title) override
    {
        // The one save dialog, with the single text type and the name chosen the last time.
        const std::optional<SaveChoice> chosen = showSaveAsWithHint(
            parent, title, {QCoreApplication::translate("velmora::QtDialogs", "Text File (*.txt)")},
            {}, {});
        return chosen ? std::optional(chosen->path) : std::nullopt;
    }

    std::optional<SaveChoice> showSaveAs(QWidget* parent, const QString& title,
                                         const QStringList& filters,
                                         const QString& offeredName) override
    {
        return showSaveAsWithHint(parent, title, filters, offeredName, {});
    }

    std::optional<SaveChoice> showSaveAsWithHint(QWidget* parent, const QString& title,
                                                 const QStringList& filters,
                                                 const QString& offeredName,
                                                 const QString& hint) override
    {
        QFileDialog dialog(parent, title, initialSaveFolder());
        // The dialog's own grid takes one more row, below the type of file.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()); grid && !hint.isEmpty()) {
            auto* label = new QLabel(hint, &dialog);
            label->setObjectName(QStringLiteral("lblHint"));
            label->setWordWrap(true);
            // Rows count from 0, so rowCount() is the first free one: in a grid of 4 rows the
            // label becomes row 4. It spans all the columns, which gives the wrapped text the full
            // width.
            grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
        }
        dialog.setObjectName(QStringLiteral("cdlPrintSave"));
        // With DontConfirmOverwrite an existing file is accepted without a question, so asking
        // before it is replaced is left to the caller.
        dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters(filters);
        // m_fileName is a full path, so offering it also takes the dialog to the folder of the
        // last save in place of initialSaveFolder(). Before the first save both can be empty, and
        // then no name is offered.
        const QString offered = offeredName.isEmpty() ? m_fileName : offeredName;
        if (!offered.isEmpty())
            dialog.selectFile(offered);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty() || chosen.first().isEmpty())
            return std::nullopt;
        // Stored only once a path is accepted, so Cancel keeps the earlier name. A name chosen
        // through showSaveAs() is therefore also what the next showSave() offers.
        m_fileName = chosen.first();
        // The index counts within the caller's filters: the second of two gives 1. A filter that
        // is not found gives -1, which max() turns into 0, the first type.
        return SaveChoice{m_fileName,
                          std::max(0, int(filters.indexOf(dialog.selectedNameFilter())))};
    }

    std::optional<QString> showOpen(QWidget* parent, const QString& title,
                                    const QStringList& filters) override
    {
        QFileDialog dialog(parent, title, initialSaveFolder());
        dialog.setObjectName(QStringLiteral("cdlOpen"));
        dialog.setOptions(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(filters);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty() || chosen.first().isEmpty())
            return std::nullopt;
        // m_fileName stays as it was, so opening a file does not change the name that the next
        // save offers.
        return chosen.first();
    }

    std::optional<quint32> showColor(QWidget* parent, quint32 current) override
    {
        const QColor chosen = QColorDialog::getColor(colorFromBgr(current), parent, QString(),
                                                     QColorDialog::DontUseNativeDialog);
        // QColorDialog reports Cancel as an invalid colour. Black is a valid one, so it comes back
        // as the choice 0 and not as nothing.
        if (!chosen.isValid())
            return std::nullopt;
        return bgrFromColor(chosen);
    }

    std::optional<FontChoice> showFont(QWidget* parent, const FontChoice& current) override
    {
        QFont wanted(current.name);
        // The dialog lists installed families only: offer the one that stands in for a name
        // such as "Times New Roman", and give the name back when the reader keeps that family.
        const QString installed = QFontInfo(wanted).family();
        QFont initial(installed);
        // A font size must be above zero for Qt, so a zero or negative one becomes 12, the default
        // of FontChoice.
        initial.setPointSizeF(current.size > 0 ? current.size : 12);
        initial.setBold(current.bold);
        initial.setItalic(current.italic);
        bool ok = false;
        const QFont chosen =
            QFontDialog::getFont(&ok, initial, parent, QString(), QFontDialog::DontUseNativeDialog);
        if (!ok)
            return std::nullopt;
        // If "Times New Roman" is shown as another installed family and the reader changes only
        // the size, chosen.family() still equals installed and the name "Times New Roman" is
        // returned. Without this, merely confirming the dialog would replace the wanted name by
        // its substitute.
        const QString name = chosen.family() == installed ? current.name : chosen.family();
        return FontChoice{name, chosen.pointSizeF(), chosen.bold(), chosen.italic()};
    }

private:
    // Used without a null check, so makeQtDialogs() must be given a real printer.
    std::shared_ptr<SharedPrinter> m_printer;
    QString m_fileName; // never cleared: offered again next time
};

} // namespace

std::unique_ptr<Dialogs> makeQtDialogs(std::shared_ptr<SharedPrinter> printer)
{
    return std::make_unique<QtDialogs>(std::move(printer));
}

} // namespace velmora
