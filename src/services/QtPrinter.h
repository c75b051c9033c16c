#pragma once

#include "Services.h"

#include <QPrinter>
#include <memory>

namespace velmora
{

// A printer for the print dialog to set up and printing to use; main.cpp hands the same one to
// both, so that the printer (or PDF file) chosen in the dialog is the one that prints.
std::shared_ptr<QPrinter> makeSharedPrinter();

// That printer, made when first used: making one asks the print system for its printers, which
// takes longer than a start can spare.
class SharedPrinter
{
public:
    QPrinter& printer() const;

private:
    mutable std::shared_ptr<QPrinter> m_printer;
};

// Copies and orientation are set afresh before every page.
void SetUpPrinter(QPrinter& printer, int copies);

class QtPrinter : public Printer
{
public:
    explicit QtPrinter(std::shared_ptr<SharedPrinter> printer = std::make_shared<SharedPrinter>());
    bool printTexts(const QStringList& texts, int copies) override;
    void previewTexts(QWidget* parent, const QStringList& texts) override;
    QPageLayout pageLayout() const override { return m_printer->printer().pageLayout(); }
    QPrinter& printer() { return m_printer->printer(); }

private:
    std::shared_ptr<SharedPrinter> m_printer;
};

} // namespace velmora
