#pragma once

#include "Services.h"

#include <QPrinter>
#include <memory>

namespace velmora
{

// The one printer the print dialog sets up and printing uses, so that the printer (or PDF
// file) chosen in the dialog is the one that prints.
std::shared_ptr<QPrinter> sharedPrinter();

// Copies and orientation are set afresh before every page.
void SetUpPrinter(QPrinter& printer, int copies);

class QtPrinter : public Printer
{
public:
    QtPrinter();
    bool printTexts(const QStringList& texts, int copies) override;
    void previewTexts(QWidget* parent, const QStringList& texts) override;
    QPrinter& printer() { return *m_printer; }

private:
    std::shared_ptr<QPrinter> m_printer;
};

} // namespace velmora
