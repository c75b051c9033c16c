#include "QtPrinter.h"

#include "Accessibility.h"
#include "PrintLayout.h"
#include "QtServices.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <algorithm>
#include <utility>

namespace velmora
{

std::shared_ptr<QPrinter> makeSharedPrinter()
{
    return std::make_shared<QPrinter>(QPrinter::ScreenResolution);
}

QPrinter& SharedPrinter::printer() const
{
    if (!m_printer)
        m_printer = makeSharedPrinter();
    return *m_printer;
}

void SetUpPrinter(QPrinter& printer, int copies)
{
    // The font and the scale are the layout's own (PrintSheets); these are the printer's.
    printer.setCopyCount(std::max(1, copies));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(false);
}

QtPrinter::QtPrinter(std::shared_ptr<SharedPrinter> printer) : m_printer(std::move(printer)) {}

namespace
{
// A PDF file cannot carry a copy count: there each copy is sheets of its own.
int repeatFor(QPrinter& printer)
{
    return printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
}
} // namespace

bool QtPrinter::printTexts(const QStringList& texts, int copies)
{
    QPrinter& target = m_printer->printer();
    if (!target.isValid())
        return false;
    SetUpPrinter(target, copies);
    PrintSheets sheets(texts, target);
    return sheets.paint(repeatFor(target)) && target.printerState() != QPrinter::Error;
}

void QtPrinter::previewTexts(QWidget* parent, const QStringList& texts)
{
    SetUpPrinter(m_printer->printer(), 1);
    QPrintPreviewDialog dialog(&m_printer->printer(), parent);
    dialog.setObjectName(QStringLiteral("cdlPrintPreview"));
    // Painted afresh for the preview and for a print started from it, with its copies then.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&texts](QPrinter* printer) {
                         PrintSheets sheets(texts, *printer);
                         sheets.paint(repeatFor(*printer));
                     });
    // Qt's own preview leaves its page box, zoom box and sheet view unnamed for a screen reader.
    for (QComboBox* zoom : dialog.findChildren<QComboBox*>())
        setAccessibleCaption(zoom, QCoreApplication::translate("velmora::QtPrinter", "Zoom"));
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        if (!qobject_cast<QComboBox*>(edit->parentWidget()))
            setAccessibleCaption(edit, QCoreApplication::translate("velmora::QtPrinter", "Page"));
    }
    for (QGraphicsView* view : dialog.findChildren<QGraphicsView*>()) {
        setAccessibleCaption(view, QCoreApplication::translate("velmora::QtPrinter", "Sheets"));
        view->viewport()->setAccessibleName(
            QCoreApplication::translate("velmora::QtPrinter", "Sheets"));
        if (view->parentWidget())
            setAccessibleCaption(view->parentWidget(),
                                 QCoreApplication::translate("velmora::QtPrinter", "Sheets"));
    }
    dialog.exec();
}

std::unique_ptr<Printer> makeQtPrinter(std::shared_ptr<SharedPrinter> printer)
{
    return std::make_unique<QtPrinter>(std::move(printer));
}

} // namespace velmora
