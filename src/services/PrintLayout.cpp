/*
 * Lays texts out as sheets for a paged device and paints them, or returns them as PDF bytes. The
 * constructor builds one text document measured in the device's pixels, with each text beginning
 * on a new sheet; paint then shows that tall document one page height at a time. The device's page
 * layout must be final before the sheets are built, as the page size is read once.
 */
#include "PrintLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <algorithm>
#include <cmath>

namespace velmora
{

namespace
{
// The white margin around the text, as on the window that pages were once printed from.
constexpr double kMarginTwips = 105;
} // namespace

// The device is borrowed and must outlive this; page is the size of its paintable area in device
// pixels.
struct PrintSheets::Layout {
    QPagedPaintDevice* device = nullptr;
    QTextDocument document;
    QSizeF page;
};

PrintSheets::PrintSheets(const QStringList& texts, QPagedPaintDevice& device) : m_layout(new Layout)
{
    m_layout->device = &device;
    QTextDocument& doc = m_layout->document;
    // Measured with the device's own resolution, so lines break where they will on paper.
    doc.documentLayout()->setPaintDevice(&device);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(11.25);
    font.setBold(true);
    doc.setDefaultFont(font);
    const int dpi = device.logicalDpiY();
    m_layout->page = device.pageLayout().paintRectPixels(device.logicalDpiX()).size();
    doc.setPageSize(m_layout->page);
    // A twip is 1/1440 inch: at 600 dpi the margin is 105 * 600 / 1440 = 43.75 pixels.
    doc.setDocumentMargin(kMarginTwips * dpi / 1440.0);

    // One block a line; only the first line of each later text is pushed onto a new sheet.
    QTextCursor cursor(&doc);
    const QTextBlockFormat plain = cursor.blockFormat();
    QTextBlockFormat newSheet = plain;
    newSheet.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    bool firstBlock = true;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QStringList lines =
            QString(texts[i]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
        for (qsizetype j = 0; j < lines.size(); ++j) {
            // A new document already has one block, which takes the first line. The format is
            // passed each time, since a block inserted without one would inherit the page break.
            if (!firstBlock)
                cursor.insertBlock(i > 0 && j == 0 ? newSheet : plain);
            firstBlock = false;
            cursor.insertText(lines[j]);
        }
    }
}

PrintSheets::~PrintSheets()
{
    delete m_layout;
}

int PrintSheets::count() const
{
    return std::max(1, m_layout->document.pageCount());
}

bool PrintSheets::paint(int repeat)
{
    QPagedPaintDevice& device = *m_layout->device;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QSizeF page = m_layout->page;
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    bool first = true;
    for (int copy = 0; copy < std::max(1, repeat); ++copy) {
        for (int sheet = 0; sheet < count(); ++sheet) {
            // begin() has opened the first page, so two copies of three sheets ask for five new
            // ones.
            if (!first && !device.newPage())
                return false;
            first = false;
            // With a page height of 3000, sheet index 2 covers 6000 to 9000; moving up by 6000
            // puts it on the page and the clip keeps its neighbours off.
            const QRectF shown(0, sheet * page.height(), page.width(), page.height());
            painter.save();
            painter.translate(0, -shown.top());
            context.clip = shown;
            m_layout->document.documentLayout()->draw(&painter, context);
            painter.restore();
        }
    }
    return painter.end();
}

QByteArray pdfOfSheets(const QStringList& texts, const QPageLayout& layout, const QString& title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer before the buffer is read, and sheets, declared later,
        // goes before its device.
        QPdfWriter writer(&buffer);
        writer.setPageLayout(layout);
        writer.setCreator(QStringLiteral("Velmora"));
        writer.setTitle(title);
        PrintSheets sheets(texts, writer);
        if (!sheets.paint())
            return QByteArray();
    }
    return buffer.data();
}

} // namespace velmora
