#pragma once

#include "Globals.h"
#include "TestSupport.h"
#include "frmMain.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace velmora::test
{

// A main window over a small book of its own, loaded, shown and opened as the program does.
struct ReaderTestWindow {
    explicit ReaderTestWindow(const std::vector<BookRow>& rows)
    {
        resetGlobals();
        BuildFixedTables();
        configDir();
        const QString path = dir.filePath("velmor.mdb");
        makeBook(path, rows);
        w = std::make_unique<frmMain>();
        w->setDatabaseCandidates({{path, path}});
        loaded = w->Form_Load();
        w->show();
        opened = loaded && w->openBook();
    }
    ~ReaderTestWindow() { w.reset(); }

    // One settings folder for the whole test run: the program's store is opened only once.
    static QString configDir()
    {
        static QTemporaryDir config;
        static const bool set = qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        Q_UNUSED(set);
        return config.path();
    }

    qint64 currentId() const
    {
        const BookRow* row = w->datMain().currentRow();
        return row ? row->id : -1;
    }
    // Makes the window active and waits for it, as a click would on a desktop.
    bool activate()
    {
        w->activateWindow();
        return QTest::qWaitForWindowActive(w.get());
    }

    QTemporaryDir dir;
    FakeServices fakes;
    std::unique_ptr<frmMain> w;
    bool loaded = false;
    bool opened = false;
};

} // namespace velmora::test
