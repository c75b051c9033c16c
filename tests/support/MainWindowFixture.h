#pragma once

#include "Controls.h"
#include "DataControl.h"
#include "MainForm.h"
#include "ReaderState.h"
#include "Settings.h"
#include "TestSupport.h"
#include "frmMain.h"

#include <QApplication>
#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

namespace velmora::test
{

// One temporary home for the whole run: HOME and the XDG folders point into it, so that nothing
// a test does reaches the real home. The folder lives as long as the process, as a settings
// store opened over it may. Returns the home's path.
QString temporaryHome();
// The settings folder inside it (XDG_CONFIG_HOME).
QString configHome();

// Makes the window active and waits for it, as a click would on a desktop.
bool activateAndWait(QWidget* window);

// Stands for another application: a bare window that takes the activation from the program.
struct OtherApplication {
    // Shows the window and waits until it is active.
    bool activate();
    QWindow window;
};

// The visible top-level widget of this type (and object name, when given), or nothing.
template <class T> T* topLevel(const QString& objectName = {})
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* found = qobject_cast<T*>(top);
        if (found && found->isVisible() &&
            (objectName.isEmpty() || found->objectName() == objectName))
            return found;
    }
    return nullptr;
}

// A real main window over a small book of its own, loaded, shown and opened as the program does,
// with fakes for every service.
struct MainWindowFixture {
    using Install = std::function<void(MainForm&)>;
    enum class When { AfterOpen, BeforeLoad };

    // The home, the state with its fixed tables, the settings store and the fakes; the window
    // comes with open(), so that a test can set the state (settings, bookmark tables) first.
    MainWindowFixture();
    // ... and the window over a book of these rows, with install run once the book is open.
    explicit MainWindowFixture(const std::vector<BookRow>& rows, const Install& install = {});
    ~MainWindowFixture();
    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    // Writes the book, builds the main window, loads, shows and opens it; install puts an area's
    // commands in (before the load for commands the load itself calls). True when opened.
    bool open(const std::vector<BookRow>& rows, const Install& install = {},
              When when = When::AfterOpen);

    DataControl& dat() { return w->datMain(); }
    // The current row's ID, or -1 without one.
    qint64 currentId();
    QString page();
    // IDs of the record set, walked without recomposing the page.
    QList<qint64> ids();
    // Makes the main window active and waits for it.
    bool activate() { return activateAndWait(w.get()); }
    // Deletes a row from the book file through a connection of its own, behind the program's
    // back (so that writing that row's note fails). False when the file could not be changed.
    bool removeRowUnderneath(qint64 id);
    // A file in the book's folder.
    QString path(const QString& name) const { return dir.filePath(name); }

    // Runs on the written book file before the window loads it (to damage it, say).
    std::function<void(const QString& book)> alterBook;
    // Whether open() waits until the whole book is read after its first page is shown, as most
    // tests would have it; those of the first moment after the window shows turn it off.
    bool waitForBook = true;

    // Points the settings store at the temporary home before it opens.
    struct Home {
        Home() { temporaryHome(); }
    } home;
    ReaderState state;
    FakeServices fakes;
    SettingsStore settings;
    // What the window is handed; a test points its backups where it wants them.
    AppContext context;
    QTemporaryDir dir;
    QString book; // the book file
    std::unique_ptr<frmMain> w;
    bool loaded = false;
    bool opened = false;
};

} // namespace velmora::test
