#pragma once

#include "QtPrinter.h"

#include <QPrinter>
#include <memory>

namespace velmora
{

// Copies and orientation are set afresh before every page.
void SetUpPrinter(QPrinter& printer, int copies);

// Printing on a QPrinter of Qt's print support; the print module's backend, and the tests'.
class QtPrintBackend : public PrintBackend
{
public:
    explicit QtPrintBackend(const PrintHooks& hooks = {});
    std::optional<int> showPrintDialog(QWidget* parent) override;
    bool printTexts(const QStringList& texts, int copies) override;
    void previewTexts(QWidget* parent, const QStringList& texts) override;
    QPageLayout pageLayout() const override { return m_printer.pageLayout(); }
    QPrinter& printer() { return m_printer; }

private:
    PrintHooks m_hooks;
    QPrinter m_printer{QPrinter::ScreenResolution};
};

// A maker for setPrintBackendMaker: the backend of this library, without the module.
std::unique_ptr<PrintBackend> makeQtPrintBackend(const PrintHooks& hooks, QString* error);

} // namespace velmora
