/*
 * Builds a throwaway book in a temporary directory and opens it in a real main window with the
 * search area installed. The constructor leaves its outcome in ok, and the accessors then read
 * row, page and record set straight from that window.
 */
#pragma once

#include "DataControl.h"
#include "Globals.h"
#include "SearchInstall.h"
#include "TestSupport.h"
#include "TextBox.h"
#include "frmMain.h"

#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace velmora::test
{

// A real main window over a small book, with the search area installed.
struct Reader {
    explicit Reader(const std::vector<BookRow>& rows)
    {
        QStandardPaths::setTestModeEnabled(true);
        resetGlobals();
        BuildFixedTables();
        path = dir.path() + QStringLiteral("/velmor.mdb");
        makeBook(path, rows);
        w = std::make_unique<frmMain>();
        w->setDatabaseCandidates({{path, path}});
        ok = w->Form_Load();
        w->show();
        // Short-circuits: after a failed Form_Load the book is not opened and ok stays false.
        ok = ok && w->openBook();
        installSearch(*w);
    }
    DataControl& dat() { return w->datMain(); }
    // Gives -1 when there is no current row, as in an empty record set.
    qint64 currentId() { return dat().currentRow() ? dat().currentRow()->id : -1; }
    QString page() { return w->txtMain()->toPlainText(); }
    // IDs of the record set, walked without recomposing the page.
    QList<qint64> ids()
    {
        QList<qint64> out;
        const RowBookmark mark = dat().Bookmark();
        // Raised for the whole walk and lowered only after the bookmark is restored, so that going
        // back to the old row recomposes nothing either.
        gDisplayBusy = true;
        for (dat().MoveFirst(); !dat().Eof(); dat().MoveNext())
            out.append(dat().currentRow()->id);
        dat().setBookmark(mark);
        gDisplayBusy = false;
        return out;
    }
    void activateMain()
    {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    FakeServices fakes;
    QTemporaryDir dir;
    QString path;
    // Declared after dir, so the window is destroyed before the temporary directory that holds its
    // database.
    std::unique_ptr<frmMain> w;
    bool ok = false;
};

} // namespace velmora::test
