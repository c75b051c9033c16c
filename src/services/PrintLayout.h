#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QStringList>

class QPagedPaintDevice;

namespace velmora
{

// Lays texts out on sheets of a page layout in the print font (Arial, 11.25 point, bold) with
// the print margins: each text begins a sheet of its own and flows over as many as it needs.
// Printing, the preview and the PDF all paint these same sheets, so they never disagree.
class PrintSheets
{
public:
    PrintSheets(const QStringList& texts, QPagedPaintDevice& device);
    ~PrintSheets();
    PrintSheets(const PrintSheets&) = delete;
    PrintSheets& operator=(const PrintSheets&) = delete;

    int count() const;
    // Paints every sheet on the device the layout was made for, `repeat` times over (a device
    // that cannot take a copy count gets each copy as sheets of its own). False on failure.
    bool paint(int repeat = 1);

private:
    struct Layout;
    Layout* m_layout;
};

// The sheets of texts as a PDF document on pages of this layout, with this document title.
QByteArray pdfOfSheets(const QStringList& texts, const QPageLayout& layout,
                       const QString& title = {});

} // namespace velmora
