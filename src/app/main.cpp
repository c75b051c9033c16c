#include "AboutInstall.h"
#include "BookmarksInstall.h"
#include "FeastInstall.h"
#include "Globals.h"
#include "OptionsInstall.h"
#include "OutputInstall.h"
#include "QtServices.h"
#include "SearchInstall.h"
#include "Settings.h"
#include "frmMain.h"
#include "frmSplash.h"

#include <QApplication>
#include <QFont>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setDesktopFileName(QStringLiteral("velmora"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The windows are laid out in twips for an 8-point system font; fontconfig would give the
    // much wider DejaVu Sans for it, so ask for Arial's metric twin instead.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont systemFont(QStringLiteral("MS Sans Serif"));
    systemFont.setPointSizeF(8.25);
    QApplication::setFont(systemFont);

    using namespace velmora;
    QtMessages qtMessages;
    QtClipboard clipboard;
    SystemClock clock;
    const std::unique_ptr<Dialogs> dialogs = makeQtDialogs();
    const std::unique_ptr<Printer> printer = makeQtPrinter();
    setServices({&qtMessages, dialogs.get(), printer.get(), &clipboard, &clock});

    BuildFixedTables();
    LoadSettings();

    auto splash = std::make_unique<frmSplash>();
    splash->show();
    QApplication::processEvents();

    frmMain main;
    installSearch(main);
    installBookmarks(main);
    installOutput(main);
    installOptions(main);
    installFeast(main);
    installAbout(main);
    if (!main.Form_Load())
        return 1; // the reader has been told why; nothing is saved
    splash.reset();
    main.show();
    if (!main.openBook())
        return 1;
    return QApplication::exec();
}
