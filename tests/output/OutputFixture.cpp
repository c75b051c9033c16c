/*
 * Opens a real main window over a temporary book and installs the output commands once it has
 * loaded.
 */
#include "OutputFixture.h"

#include "OutputInstall.h"

namespace velmora::test
{

bool MainWindow::open(const std::vector<BookRow>& rows, int paragraphsPerPage)
{
    // Comes first, since a reset further down could undo the page size.
    resetGlobals();
    BuildFixedTables();
    gDisplay.ParagraphsPerPage = paragraphsPerPage;
    const QString book = dir.filePath(QStringLiteral("velmor.mdb"));
    makeBook(book, rows);
    w = std::make_unique<frmMain>();
    w->setDatabaseCandidates({{book, book}});
    if (!w->Form_Load())
        return false;
    w->show();
    if (!w->openBook())
        return false;
    installOutput(*w);
    return true;
}

} // namespace velmora::test
