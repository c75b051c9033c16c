/*
 * Loads the print module when it is first needed and puts its backend behind printing, preview and
 * page layout. A call goes from QtPrinter to SharedPrinter::backend(), which asks makeBackend()
 * once and keeps the outcome, be it a backend or an error text. makeBackend() uses the maker in
 * force, loadModule() unless setPrintBackendMaker() put another there. Without a backend printing
 * returns false and page layouts fall back to A4.
 */
#include "QtPrinter.h"

#include "Accessibility.h"
#include "QtServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <dlfcn.h>
#include <utility>

namespace velmora
{

namespace
{
constexpr char kModuleFile[] = "velmora-print.so";

void nameForReader(QWidget* control, const QString& name)
{
    setAccessibleCaption(control, name);
}

// The module beside the program (a build tree), else where it is installed beside the program.
QString moduleFile()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    QString beside = programDir.filePath(QLatin1String(kModuleFile));
    if (QFileInfo::exists(beside))
        return beside;
    // filePath() leaves an absolute path as it is, so the macro may hold one or a path relative to
    // the program's folder. Nothing checks that the file exists: if it does not, dlopen() fails
    // and supplies the reason.
    return QDir::cleanPath(programDir.filePath(QStringLiteral(VELMORA_INSTALLED_MODULES "/") +
                                               QLatin1String(kModuleFile)));
}

std::unique_ptr<PrintBackend> loadModule(const PrintHooks& hooks, QString* error)
{
    using Make = PrintBackend* (*)(const PrintHooks*);
    const QString file = moduleFile();
    // Never closed: the backend's code and Qt's print support stay for the rest of the run.
    void* handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    // dlsym() is skipped when there is no handle, so that dlerror() below still reports why
    // dlopen() failed.
    const auto make = handle ? reinterpret_cast<Make>( // NOLINT(*-reinterpret-cast)
                                   dlsym(handle, "velmora_make_print_backend"))
                             : nullptr;
    if (!make) {
        *error = QCoreApplication::translate("velmora::QtPrinter",
                                             "the print module %1 could not be loaded: %2")
                     .arg(QDir::toNativeSeparators(file), QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    return std::unique_ptr<PrintBackend>(make(&hooks));
}

PrintBackendMaker& maker()
{
    static PrintBackendMaker current = &loadModule;
    return current;
}

std::unique_ptr<PrintBackend> makeBackend(QString* error)
{
    // Static because the module is given the address of the hooks, which must stay valid for as
    // long as a backend may use it.
    static const PrintHooks hooks{&nameForReader};
    return maker()(hooks, error);
}

// The sheet of a page for a file where printing is not available.
QPageLayout withoutPrinting()
{
    return {QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()};
}
} // namespace

void setPrintBackendMaker(PrintBackendMaker make)
{
    // Set this before the first use of a SharedPrinter: one that has already tried keeps its
    // result and does not ask the new maker.
    maker() = make;
}

QPageLayout defaultPageLayout()
{
    // The backend made here is separate from any SharedPrinter and goes away on return. The error
    // is not passed on, since A4 serves instead.
    QString error;
    if (const std::unique_ptr<PrintBackend> backend = makeBackend(&error))
        return backend->pageLayout();
    return withoutPrinting();
}

PrintBackend* SharedPrinter::backend() const
{
    if (!m_tried) {
        // Set whatever the outcome, so a failed load is not repeated at every call; m_error keeps
        // its reason for backendOrSayWhy().
        m_tried = true;
        m_backend = makeBackend(&m_error);
    }
    return m_backend.get();
}

PrintBackend* SharedPrinter::backendOrSayWhy() const
{
    PrintBackend* made = backend();
    // messages() needs setMessages() to have been called before this point.
    if (!made)
        messages().exclamation(
            QCoreApplication::translate("velmora::QtPrinter", "Printing is not available: %1.")
                .arg(m_error));
    return made;
}

QtPrinter::QtPrinter(std::shared_ptr<SharedPrinter> printer) : m_printer(std::move(printer)) {}

bool QtPrinter::printTexts(const QStringList& texts, int copies)
{
    PrintBackend* backend = m_printer->backend();
    // No message is shown here when the backend is missing: the caller sees false, just as when
    // the printing itself fails.
    return backend && backend->printTexts(texts, copies);
}

void QtPrinter::previewTexts(QWidget* parent, const QStringList& texts)
{
    if (PrintBackend* backend = m_printer->backendOrSayWhy())
        backend->previewTexts(parent, texts);
}

// A page that goes to a file needs no printer: without one it takes A4.
QPageLayout QtPrinter::pageLayout() const
{
    if (PrintBackend* backend = m_printer->backend())
        return backend->pageLayout();
    return withoutPrinting();
}

std::unique_ptr<Printer> makeQtPrinter(std::shared_ptr<SharedPrinter> printer)
{
    return std::make_unique<QtPrinter>(std::move(printer));
}

} // namespace velmora
