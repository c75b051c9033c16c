/*
 * Sets up a real main window over a temporary book file, with fakes behind it, and drives it
 * through load, show and open. The constructor brings the state and the stored settings to a known
 * start; open() then writes the book and creates the window. The helpers that read the record set
 * or the page go through that window, so they need open() to have run first.
 */
#include "MainWindowFixture.h"

#include "BookTable.h"
#include "Session.h"
#include "Settings.h"
#include "TextBox.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace velmora::test
{

QString temporaryHome()
{
    static QTemporaryDir home;
    // The initializer of a function static runs once, so the environment is changed on the first
    // call and later calls just return the same path.
    static const bool set = [] {
        const QString path = home.path();
        qputenv("HOME", QFile::encodeName(path));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path + QStringLiteral("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(path + QStringLiteral("/data")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(path + QStringLiteral("/cache")));
        return true;
    }();
    Q_UNUSED(set);
    return home.path();
}

QString configHome()
{
    return temporaryHome() + QStringLiteral("/config");
}

bool activateAndWait(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

bool OtherApplication::activate()
{
    window.resize(200, 100);
    window.show();
    window.requestActivate();
    return QTest::qWaitForWindowActive(&window);
}

MainWindowFixture::MainWindowFixture() : context{fakes.services(), &settings, {}}
{
    BuildFixedTables(state);
    // A window that an earlier test closed left its place behind; each window opens on the first
    // page unless its test says otherwise.
    saveLastId(settings, std::nullopt);
    // ... and the books it read, whose places would stand for this one's, and where its window
    // was.
    QSettings(settings.fileName(), QSettings::IniFormat).remove(QStringLiteral("Session"));
    // Just the path: the file itself is written by open().
    book = dir.filePath(QStringLiteral("velmor.mdb"));
}

MainWindowFixture::MainWindowFixture(const std::vector<BookRow>& rows, const Install& install)
    : MainWindowFixture()
{
    open(rows, install);
}

MainWindowFixture::~MainWindowFixture()
{
    // The window goes first: closing it may still speak through the fakes.
    w.reset();
}

bool MainWindowFixture::open(const std::vector<BookRow>& rows, const Install& install, When when)
{
    makeBook(book, rows);
    if (alterBook)
        alterBook(book);
    w = std::make_unique<frmMain>(state, context);
    if (install && when == When::BeforeLoad)
        install(*w);
    w->setDatabaseCandidates({{book, book}});
    loaded = w->Form_Load();
    w->show();
    // A failed load skips openBook(), though the window has been shown by then either way.
    opened = loaded && w->openBook();
    if (opened && waitForBook)
        dat().waitUntilRead();
    if (install && when == When::AfterOpen)
        install(*w);
    return opened;
}

qint64 MainWindowFixture::currentId()
{
    const std::optional<BookRow> row = dat().currentRow();
    return row ? row->id : -1;
}

QString MainWindowFixture::page()
{
    return control<QPlainTextEdit>(w.get(), QStringLiteral("txtMain"))->toPlainText();
}

bool MainWindowFixture::removeRowUnderneath(qint64 id)
{
    // The inner block destroys the query and the connection object before removeDatabase(), which
    // would otherwise find the connection still in use.
    bool removed = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("underneath"));
        db.setDatabaseName(book);
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("DELETE FROM tblMain WHERE ID = ?"));
            query.addBindValue(id);
            // A DELETE that matches no row still executes without error, so the count is what
            // turns an unknown ID into false.
            removed = query.exec() && query.numRowsAffected() == 1;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("underneath"));
    return removed;
}

QList<qint64> MainWindowFixture::ids()
{
    QList<qint64> out;
    const RowBookmark mark = dat().Bookmark();
    // Held through the walk and the jump back to the bookmark, so that neither recomposes the
    // page.
    state.gDisplayBusy = true;
    for (dat().MoveFirst(); !dat().Eof(); dat().MoveNext())
        out.append(dat().currentRow()->id);
    dat().setBookmark(mark);
    state.gDisplayBusy = false;
    return out;
}

} // namespace velmora::test
