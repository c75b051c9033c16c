#include "frmMain.h"

#include "Accessibility.h"
#include "Backups.h"
#include "DataControlBar.h"
#include "EditingKeys.h"
#include "FormSetup.h"
#include "NoteKeeper.h"
#include "OrphanedNote.h"
#include "ReaderState.h"
#include "RecentBooks.h"
#include "Services.h"
#include "Settings.h"
#include "SingleInstance.h"
#include "TextBox.h"
#include "Twips.h"
#include "WritableBook.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

namespace velmora
{

frmMain::frmMain(ReaderState& state, const AppContext& context, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_context(context), m_candidates(databaseCandidates())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kTitle);
    m_datMain = new DataControl(this);
    m_datMain->setObjectName(QStringLiteral("datMain"));
    buildControls();
    buildMenus();
    buildPageMarks();
    installEditingKeys();
    connect(m_datMain, &DataControl::repositioned, this, &frmMain::datMain_Reposition);
    connect(m_datMain, &DataControl::wholeSetRead, this, &frmMain::datMain_WholeSetRead);
    // A book file dropped anywhere on the window opens (the text boxes pass it on).
    setAcceptDrops(true);
    m_noteKeeper = std::make_unique<NoteKeeper>(*m_datMain, m_txtNote);
    connect(m_datMain, &DataControl::noteOrphaned, this,
            [this, told = qint64(-1)](qint64 id, const QString& paragraph,
                                      const QString& note) mutable {
                // Timed writes go on as the reader types: told once, kept every time.
                keepOrphanedNote(m_context, m_datMain->DatabaseName(), id, paragraph, note,
                                 told != id);
                told = id;
            });
}

frmMain::~frmMain()
{
    // The controls go while the window is still whole: other areas watch some of them and may
    // call back into it as they are hidden. Its own filter stops looking at them first.
    m_destroying = true;
    m_noteKeeper.reset();
    delete centralWidget();
}

void frmMain::setDatabaseCandidates(const QList<DatabaseCandidate>& candidates)
{
    m_candidates = candidates;
}

bool frmMain::LocateDatabase()
{
    std::optional<QString> found;
    if (!m_bookArgument.isEmpty()) {
        if (!FileExists(m_bookArgument)) {
            messages().critical(bookNotFoundMessage(m_bookArgument));
            return false;
        }
        found = m_bookArgument;
    } else if (!(found = findDatabase(m_candidates))) {
        messages().critical(databaseNotFoundMessage(m_candidates));
        return false;
    }
    const std::optional<QString> path = checkBook(*found, !m_bookArgument.isEmpty());
    if (!path)
        return false;
    m_datMain->setDatabaseName(*path);
    m_book = readBookDetails(*path);
    m_bookFoundBySearch = m_bookArgument.isEmpty();
    return true;
}

bool frmMain::Form_Load()
{
    // A find or query asked for while the book is still being prepared waits under the hourglass.
    BookTable::setWaitHook([](bool waiting) {
        if (waiting)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
    if (!LocateDatabase())
        return false;

    m_state.gIgnoreEvents = true;
    cmbGoto->clear();
    cmbGoto->addItem(m_state.gGotoChoices[1]);
    cmbGoto->addItem(m_state.gGotoChoices[2]);
    cmbGoto->setCurrentIndex(0);
    m_state.gIgnoreEvents = false;

    // The pane always opens at this height; the one the reader drags is saved at exit.
    m_state.gDisplay.NoteHeight = 700;
    mnuView[2]->setChecked(m_state.gDisplay.ViewNote);
    run(Command::RefreshBookmarkMenu);
    placeBookRange();
    checkSectionsPerPage(m_state.gDisplay.ParagraphsPerPage);

    if (!restoreWindowPlace()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            move(area.topLeft());
            resize(int(area.width() * 0.98), int(area.height() * 0.95));
        }
    }
    m_chosenFontSize = m_appliedFontSize = m_state.gDisplay.FontSize;
    applyBoxLook();
    m_noteKeeper->bind(m_context.services.clock);
    return true;
}

bool frmMain::openBook(bool firstPageFirst)
{
    m_datMain->setRecordSource(RecordSource::table());
    // Back where the reader stopped in this book; a paragraph that is gone leaves the first page.
    // That page is shown while the rest of the book is read (datMain_WholeSetRead follows).
    const QString book = m_datMain->DatabaseName();
    const std::optional<qint64> place =
        loadBookPlace(*m_context.settings, book, m_bookFoundBySearch);
    const int rows = firstPageFirst ? std::max(1, m_state.gDisplay.ParagraphsPerPage) + 1 : 0;
    // The book goes into the recent books once it is read (or the list is wanted).
    m_recentPending = true;
    if (!m_datMain->openAtPlace(place, rows)) {
        m_recentPending = false;
        messages().critical(m_datMain->lastError());
        return false;
    }
    m_readAfterPaint = firstPageFirst;
    return true;
}

void frmMain::datMain_WholeSetRead(const QString& error)
{
    if (!error.isEmpty()) {
        // The first page came, the rest of the book could not be read: as a book that cannot be
        // read at all, the program ends, or the window goes back to the book it had open. That
        // waits for the move or the wait that heard it to end.
        messages().critical(error);
        if (m_bookBefore)
            QMetaObject::invokeMethod(this, &frmMain::backToBookBefore, Qt::QueuedConnection);
        else
            close();
        return;
    }
    if (m_bookBefore) {
        m_bookBefore.reset();
        if (m_bookOpened)
            m_bookOpened(m_datMain->DatabaseName());
    }
    m_book = withPageRange(m_book, m_datMain->table()->pageRange());
    placeBookRange();
    if (const std::optional<BookRow> row = m_datMain->currentRow()) {
        const QSignalBlocker quiet(hsbMain);
        hsbMain->setValue(
            int(std::clamp<qint64>(row->page, hsbMain->minimum(), hsbMain->maximum())));
    }
    if (const QString damage = m_datMain->damage(); !damage.isEmpty()) {
        // Shown, so that the reader can still read and copy; never written into.
        m_txtNote->setReadOnly(true);
        const BackupPlace& place = m_context.backups;
        const std::optional<QString> backup = newestSoundBackup(place);
        messages().exclamation(
            damagedBookMessage(m_datMain->DatabaseName(), damage) + kCrLf + kCrLf +
            (backup ? tr("The last backup of your book is %1.").arg(*backup)
                    : tr("There is no backup of your book in %1.").arg(place.backupFolder())));
    }
    RefreshRecentMenu();
}

WindowPlace frmMain::windowPlace() const
{
    const bool unmaximised = !isMaximized() && !isFullScreen();
    return {saveGeometry(), unmaximised ? frameGeometry() : normalGeometry(),
            m_state.gDisplay.NoteHeight};
}

// The window goes back where the reader left it when a screen still holds it whole; on a first
// start, or after the screen shrank, it takes the usual place.
bool frmMain::restoreWindowPlace()
{
    const std::optional<WindowPlace> place = loadWindowPlace(*m_context.settings);
    if (!place)
        return false;
    const QScreen* screen = QGuiApplication::screenAt(place->frame.center());
    if (!screen || !screen->availableGeometry().contains(place->frame) ||
        !restoreGeometry(place->geometry))
        return false;
    if (place->noteHeight >= 500)
        m_state.gDisplay.NoteHeight = place->noteHeight;
    return true;
}

void frmMain::bringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

QString frmMain::pageText() const
{
    return textWithCrLf(m_txtMain);
}

QString frmMain::noteText() const
{
    return textWithCrLf(m_txtNote);
}

void frmMain::setCommand(Command command, std::function<void(int)> handler)
{
    m_commands[command] = std::move(handler);
}

void frmMain::cmdFind_Click(int index)
{
    const bool outer = !m_findRunning;
    m_findRunning = true;
    run(Command::Find, index);
    if (outer)
        m_findRunning = false;
}

void frmMain::run(Command command, int index)
{
    if (auto it = m_commands.find(command); it != m_commands.end() && *it)
        (*it)(index);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    if (!m_noteKeeper->writeBeforeClose()) {
        event->ignore();
        return;
    }
    m_closing = true;
    SettingsStore& settings = *m_context.settings;
    const bool placeSaved =
        (!m_bookPlace || saveBookPlace(settings, m_datMain->DatabaseName(), *m_bookPlace)) &&
        saveWindowPlace(settings, windowPlace());
    if (!SaveSettings(m_state, settings) || !placeSaved)
        messages().exclamation(
            tr("Your settings could not be saved to %1.").arg(settings.fileName()) + kCrLf + kCrLf +
            tr("Display options and bookmarks changed in this "
               "session will be lost."));
    event->accept();
    // Every other window closes with the main window.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (m_destroying)
        return false;
    if (bookDragEvent(event))
        return true;
    if (watched == cmdBar) {
        if (event->type() == QEvent::MouseMove)
            cmdBar_MouseMove(static_cast<QMouseEvent*>(event));
        else if (event->type() == QEvent::MouseButtonRelease)
            cmdBar_MouseUp(static_cast<QMouseEvent*>(event));
        return false;
    }
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget() &&
        Form_KeyDown(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == m_txtMain->viewport() && zoomByWheel(event))
        return true;
    if (m_readAfterPaint && watched == m_txtMain->viewport() && event->type() == QEvent::Paint) {
        // The rest of the book is read once the first page is on screen.
        m_readAfterPaint = false;
        QTimer::singleShot(0, m_datMain, &DataControl::startReading);
    }
    if ((watched == m_txtNote || watched == m_txtNote->viewport()) &&
        (event->type() == QEvent::FocusOut || event->type() == QEvent::MouseMove))
        txtNote_KeepNotEmpty();
    if (menuShortcutWins(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// Ctrl+wheel over the page steps the font as the zoom keys do (the box would zoom itself).
bool frmMain::zoomByWheel(QEvent* event)
{
    if (event->type() != QEvent::Wheel ||
        !(static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier))
        return false;
    m_wheelZoom += static_cast<QWheelEvent*>(event)->angleDelta().y();
    for (; m_wheelZoom >= 120; m_wheelZoom -= 120)
        zoomFont(1);
    for (; m_wheelZoom <= -120; m_wheelZoom += 120)
        zoomFont(-1);
    return true;
}

bool frmMain::menuShortcutWins(QObject* watched, QEvent* event)
{
    // "&First" and "&Headers" share their access keys with the File and Help menus: the menu
    // wins, as a tie would leave both unreachable by key (Ctrl+H still shows the headers).
    if (event->type() == QEvent::Shortcut && qobject_cast<QPushButton*>(watched)) {
        auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (shortcut->isAmbiguous()) {
            for (QAction* top : menuBar()->actions()) {
                if (QKeySequence::mnemonic(top->text()) == shortcut->key()) {
                    menuBar()->setActiveAction(top);
                    return true;
                }
            }
        }
    }
    // The menu shortcuts (Ctrl+C, Ctrl+X, Ctrl+A, ...) win over a text box's own keys.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (QAction* action : findChildren<QAction*>()) {
            if (!action->shortcut().isEmpty() && action->shortcut() == pressed &&
                action->isEnabled()) {
                event->ignore();
                return true;
            }
        }
    }
    return false;
}

} // namespace velmora
