#include "QtPrintBackend.h"

#include "PrintLayout.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <algorithm>

namespace velmora
{

void SetUpPrinter(QPrinter& printer, int copies)
{
    // The font and the scale are the layout's own (PrintSheets); these are the printer's.
    printer.setCopyCount(std::max(1, copies));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(false);
}

namespace
{
// A PDF file cannot carry a copy count: there each copy is sheets of its own.
int repeatFor(QPrinter& printer)
{
    return printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
}
} // namespace

QtPrintBackend::QtPrintBackend(const PrintHooks& hooks) : m_hooks(hooks) {}

std::optional<int> QtPrintBackend::showPrintDialog(QWidget* parent)
{
    QPrintDialog dialog(&m_printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return std::max(1, m_printer.copyCount());
}

bool QtPrintBackend::printTexts(const QStringList& texts, int copies)
{
    if (!m_printer.isValid())
        return false;
    SetUpPrinter(m_printer, copies);
    PrintSheets sheets(texts, m_printer);
    return sheets.paint(repeatFor(m_printer)) && m_printer.printerState() != QPrinter::Error;
}

void QtPrintBackend::previewTexts(QWidget* parent, const QStringList& texts)
{
    SetUpPrinter(m_printer, 1);
    QPrintPreviewDialog dialog(&m_printer, parent);
    dialog.setObjectName(QStringLiteral("cdlPrintPreview"));
    // Painted afresh for the preview and for a print started from it, with its copies then.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&texts](QPrinter* printer) {
                         PrintSheets sheets(texts, *printer);
                         sheets.paint(repeatFor(*printer));
                     });
    // Qt's own preview leaves its page box, zoom box and sheet view unnamed for a screen reader.
    const auto name = [this](QWidget* control, const QString& text) {
        if (m_hooks.nameForReader)
            m_hooks.nameForReader(control, text);
        else
            control->setAccessibleName(text);
    };
    for (QComboBox* zoom : dialog.findChildren<QComboBox*>())
        name(zoom, QCoreApplication::translate("velmora::QtPrinter", "Zoom"));
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        if (!qobject_cast<QComboBox*>(edit->parentWidget()))
            name(edit, QCoreApplication::translate("velmora::QtPrinter", "Page"));
    }
    for (QGraphicsView* view : dialog.findChildren<QGraphicsView*>()) {
        name(view, QCoreApplication::translate("velmora::QtPrinter", "Sheets"));
        view->viewport()->setAccessibleName(
            QCoreApplication::translate("velmora::QtPrinter", "Sheets"));
        if (view->parentWidget())
            name(view->parentWidget(), QCoreApplication::translate("velmora::QtPrinter", "Sheets"));
    }
    dialog.exec();
}

std::unique_ptr<PrintBackend> makeQtPrintBackend(const PrintHooks& hooks, QString* /*error*/)
{
    return std::make_unique<QtPrintBackend>(hooks);
}

} // namespace velmora
