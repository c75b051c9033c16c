#include "QtPrinter.h"

#include "QtServices.h"

#include <QPainter>
#include <QPicture>
#include <QWidget>
#include <algorithm>

namespace velmora
{

std::shared_ptr<QPrinter> sharedPrinter()
{
    // Shared while the dialogs or the printer live; gone with them, before the application.
    static std::weak_ptr<QPrinter> shared;
    std::shared_ptr<QPrinter> printer = shared.lock();
    if (!printer) {
        printer = std::make_shared<QPrinter>(QPrinter::ScreenResolution);
        shared = printer;
    }
    return printer;
}

void SetUpPrinter(QPrinter& printer, int copies)
{
    // A font and character-cell scale only matter to text drawn by hand; the page is a picture.
    printer.setCopyCount(std::max(1, copies));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(false);
}

QtPrinter::QtPrinter() : m_printer(sharedPrinter()) {}

bool QtPrinter::printWidget(QWidget* window, int copies)
{
    if (!window || !m_printer->isValid())
        return false;
    SetUpPrinter(*m_printer, copies);

    // Recorded as drawing commands, not pixels, so the text stays text on the page.
    QPicture picture;
    {
        QPainter recorder(&picture);
        window->render(&recorder, QPoint(), QRegion(),
                       QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    const QSize size = window->size();

    QPainter painter;
    if (!painter.begin(m_printer.get()))
        return false;
    const QRect paper = m_printer->pageLayout().paintRectPixels(m_printer->resolution());
    const double fit = std::min(double(paper.width()) / std::max(1, size.width()),
                                double(paper.height()) / std::max(1, size.height()));
    // The window's own size when it fits, smaller when it does not.
    painter.scale(std::min(1.0, fit), std::min(1.0, fit));
    // A PDF file cannot carry a copy count: there each copy is a page of its own.
    const int pages = m_printer->supportsMultipleCopies() ? 1 : std::max(1, copies);
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !m_printer->newPage())
            break;
        painter.drawPicture(0, 0, picture);
    }
    const bool ended = painter.end();
    return ended && m_printer->printerState() != QPrinter::Error;
}

std::unique_ptr<Printer> makeQtPrinter()
{
    return std::make_unique<QtPrinter>();
}

} // namespace velmora
