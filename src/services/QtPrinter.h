#pragma once

#include "Services.h"

#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

namespace velmora
{

// The print dialog, printing and the preview on one printer of the print system. They live in
// a module of their own (printing/), loaded when first used: Qt's print support, linked in,
// took close to a millisecond of every start to load.
class PrintBackend
{
public:
    virtual ~PrintBackend() = default;
    // The print dialog on the printer; the number of copies chosen, nothing on Cancel.
    virtual std::optional<int> showPrintDialog(QWidget* parent) = 0;
    virtual bool printTexts(const QStringList& texts, int copies) = 0;
    virtual void previewTexts(QWidget* parent, const QStringList& texts) = 0;
    virtual QPageLayout pageLayout() const = 0;
};

// What the module calls back into the program for: the names a screen reader reads for the
// preview's controls, given as the program gives its own.
struct PrintHooks {
    void (*nameForReader)(QWidget* control, const QString& name) = nullptr;
};

// Makes a backend, or nothing with the reason in error. The program's maker loads the module;
// a test that links the printing library itself gives its maker instead.
using PrintBackendMaker = std::unique_ptr<PrintBackend> (*)(const PrintHooks& hooks,
                                                            QString* error);
void setPrintBackendMaker(PrintBackendMaker maker);

// The sheet of a printer the print dialog has not set up (A4 when printing is not available),
// for pages that go to a file.
QPageLayout defaultPageLayout();

// The printer that the print dialog sets up and printing uses; main.cpp hands the same one to
// both, so that the printer (or PDF file) chosen in the dialog is the one that prints. It is
// made when first used: making one asks the print system for its printers, which takes longer
// than a start can spare.
class SharedPrinter
{
public:
    // The backend; nullptr when printing is not available.
    PrintBackend* backend() const;
    // The same, having told the reader why when it is not: for what the reader asked to print.
    PrintBackend* backendOrSayWhy() const;

private:
    mutable std::unique_ptr<PrintBackend> m_backend;
    mutable QString m_error; // why there is none
    mutable bool m_tried = false;
};

class QtPrinter : public Printer
{
public:
    explicit QtPrinter(std::shared_ptr<SharedPrinter> printer = std::make_shared<SharedPrinter>());
    bool printTexts(const QStringList& texts, int copies) override;
    void previewTexts(QWidget* parent, const QStringList& texts) override;
    QPageLayout pageLayout() const override;
    PrintBackend* backend() const { return m_printer->backend(); }

private:
    std::shared_ptr<SharedPrinter> m_printer;
};

} // namespace velmora
