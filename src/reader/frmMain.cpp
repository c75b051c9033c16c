#include "frmMain.h"

#include "Accessibility.h"
#include "Backups.h"
#include "DataControlBar.h"
#include "EditingKeys.h"
#include "FormSetup.h"
#include "LongRunWrap.h"
#include "NoteKeeper.h"
#include "NoteLimit.h"
#include "NotesFile.h"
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
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QTimer>
#include <QWheelEvent>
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
    installEditingKeys();
    connect(m_datMain, &DataControl::repositioned, this, &frmMain::datMain_Reposition);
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

namespace
{
QGroupBox* frame(QWidget* parent, const char* name, const QString& title)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// The small controls of the window use the classic 8-point dialog face; a metric twin of Arial
// stands in where it is missing, so that captions fit the places the twips give them.
QFont controlFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial")});
    font.setPointSize(8);
    // Settle on the face found, as style sheets keep only a single family.
    return QFont(QFontInfo(font).family(), 8);
}
} // namespace

void frmMain::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    setMinimumSize(twips(1000), twips(1000));
    client->setFont(controlFont());

    famLumira = frame(client, "famLumira", {});
    placeTwips(famLumira, 210, 315, 3165, 1680);
    famLumira->setFlat(false);

    m_txtMain = new QPlainTextEdit(famLumira);
    m_txtMain->setObjectName(QStringLiteral("txtMain"));
    setAccessibleCaption(m_txtMain, tr("Page"));
    m_txtMain->setReadOnly(true);
    m_txtMain->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_txtMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    wrapLongRunsAnywhere(m_txtMain);
    QFont pageFont(QStringLiteral("MS Sans Serif"));
    pageFont.setPointSizeF(9.75);
    m_txtMain->setFont(pageFont);
    m_txtMain->viewport()->installEventFilter(this);
    placeTwips(m_txtMain, 210, 240, 2850, 645);

    cmdBar = button(famLumira, QStringLiteral("cmdBar"), tr("Enter note here"));
    cmdBar->setAccessibleName(tr("Note pane splitter"));
    cmdBar->setFocusPolicy(Qt::NoFocus);
    cmdBar->setCursor(Qt::SizeVerCursor);
    cmdBar->setMouseTracking(true);
    placeTwips(cmdBar, 210, 1050, 2850, 195);
    cmdBar->installEventFilter(this);

    m_txtNote = new QPlainTextEdit(famLumira);
    m_txtNote->setObjectName(QStringLiteral("txtNote"));
    setAccessibleCaption(m_txtNote, tr("Your note"));
    // Tab leaves the note for the next control, as everywhere else in the window.
    m_txtNote->setTabChangesFocus(true);
    m_txtNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on, as in every other box; Ctrl+Tab types a tab (EditingKeys).
    m_txtNote->setTabChangesFocus(true);
    wrapLongRunsAnywhere(m_txtNote);
    limitNoteLength(m_txtNote, kMaxNoteLength);
    m_txtNote->setPlainText(QStringLiteral("Enter Your Note Here\n"));
    placeTwips(m_txtNote, 210, 945, 2850, 645);
    m_txtNote->installEventFilter(this);
    m_txtNote->viewport()->installEventFilter(this);
    m_txtNote->viewport()->setMouseTracking(true);
    m_txtMain->viewport()->installEventFilter(this);

    famTextToLookFor = frame(client, "famTextToLookFor", tr("Text to look for"));
    placeTwips(famTextToLookFor, 0, 2205, 3510, 1095);
    m_txtFind = new QLineEdit(famTextToLookFor);
    m_txtFind->setObjectName(QStringLiteral("txtFind"));
    m_txtFind->setAccessibleName(tr("Text to look for"));
    placeTwips(m_txtFind, 120, 240, 2175, 285);
    const QString optCaptions[] = {tr("Whole Word"), tr("Any Part")};
    for (int i = 0; i < 2; ++i) {
        m_optFind[size_t(i)] = new QRadioButton(optCaptions[i], famTextToLookFor);
        m_optFind[size_t(i)]->setObjectName(controlName(QStringLiteral("optFind"), i));
        m_optFind[size_t(i)]->setAccessibleName(optCaptions[i]);
        placeTwips(m_optFind[size_t(i)], 2280, i == 0 ? 160 : 360, 1200, 195);
    }
    m_optFind[1]->setChecked(true);
    const QString findCaptions[] = {tr("&Next"), tr("&Previous"), tr("&First"), tr("&Last")};
    const int findLeft[] = {960, 120, 1800, 2640};
    for (int i = 0; i < 4; ++i) {
        cmdFind[size_t(i)] =
            button(famTextToLookFor, controlName(QStringLiteral("cmdFind"), i), findCaptions[i]);
        cmdFind[size_t(i)]->setAccessibleName(plainCaption(findCaptions[i]));
        placeTwips(cmdFind[size_t(i)], findLeft[i], 600, 800, 375);
        connect(cmdFind[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdFind_Click(i); });
    }

    famMove = frame(client, "famMove", tr("Moving between pages"));
    placeTwips(famMove, 3570, 2205, 3045, 1095);
    datMainBar = new DataControlBar(*m_datMain, famMove);
    datMainBar->setObjectName(QStringLiteral("datMain"));
    datMainBar->setCaption(tr("Click to move around"));
    // The arrows step on only once the page box shows all it holds that way.
    datMainBar->setBeforeStep([this](int arrow) { return scrollPageBox(arrow == 2); });
    placeTwips(datMainBar, 120, 250, 2790, 300);
    hsbMain = new QScrollBar(Qt::Horizontal, famMove);
    hsbMain->setObjectName(QStringLiteral("hsbMain"));
    setAccessibleCaption(hsbMain, famMove->title(), tr("printed page"));
    hsbMain->setRange(3, 94);
    hsbMain->setSingleStep(1);
    hsbMain->setPageStep(5);
    // A reader without a mouse reaches the bar by Tab and moves it with the arrow keys.
    hsbMain->setFocusPolicy(Qt::StrongFocus);
    placeTwips(hsbMain, 120, 735, 2790, 255);
    // Without tracking, a drag only moves the floating button; the release changes the value.
    hsbMain->setTracking(false);
    connect(hsbMain, &QScrollBar::sliderMoved, this, &frmMain::hsbMain_Scroll);
    connect(hsbMain, &QScrollBar::valueChanged, this, &frmMain::hsbMain_Change);
    // A thumb released where it started changes nothing; the floating button goes all the same.
    connect(hsbMain, &QScrollBar::sliderReleased, this, [this] { cmdLocate->setVisible(false); });

    famQuery = frame(client, "famQuery", tr("Query"));
    placeTwips(famQuery, 6720, 2205, 1110, 1095);
    const QString queryCaptions[] = {tr("&Query"), tr("&UnQuery")};
    for (int i = 0; i < 2; ++i) {
        cmdQuery[size_t(i)] =
            button(famQuery, controlName(QStringLiteral("cmdQuery"), i), queryCaptions[i]);
        cmdQuery[size_t(i)]->setAccessibleName(plainCaption(queryCaptions[i]));
        placeTwips(cmdQuery[size_t(i)], i == 0 ? 130 : 135, i == 0 ? 255 : 660, 855, 330);
        connect(cmdQuery[size_t(i)], &QPushButton::clicked, this,
                [this, i] { run(Command::Query, i); });
    }

    famGoTo = frame(client, "famGoTo", tr("To Section..."));
    placeTwips(famGoTo, 7920, 2205, 1215, 1095);
    cmbGoto = new QComboBox(famGoTo);
    cmbGoto->setObjectName(QStringLiteral("cmbGoto"));
    cmbGoto->setAccessibleName(tr("To Section"));
    cmbGoto->setEditable(false);
    placeTwips(cmbGoto, 105, 255, 990, 315);
    connect(cmbGoto, &QComboBox::activated, this, &frmMain::cmbGoto_Click);
    cmdGoTo = button(famGoTo, QStringLiteral("cmdGoTo"), tr("&Headers"));
    cmdGoTo->setAccessibleName(tr("Headers"));
    placeTwips(cmdGoTo, 90, 645, 975, 330);
    connect(cmdGoTo, &QPushButton::clicked, this, [this] { run(Command::ShowHeaders); });

    // Frame captions sit in the frame's top line, where the places of the controls inside
    // expect them, instead of above it. (A style sheet keeps its own font, hence the face.)
    const QString face = controlFont().family();
    for (QGroupBox* f : {famTextToLookFor, famMove, famQuery, famGoTo})
        f->setStyleSheet(
            QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px;"
                           " margin-top: 6px; }"
                           "QGroupBox::title { subcontrol-origin: margin; left: 6px;"
                           " padding: 0px 2px; }"
                           "* { font-family: \"%1\"; font-size: 8pt; }")
                .arg(face));

    cmdLocate = button(client, QStringLiteral("cmdLocate"), tr("LOCATE"));
    cmdLocate->setFocusPolicy(Qt::NoFocus);
    cmdLocate->setAccessibleName(tr("Page the scroll bar goes to"));
    placeTwips(cmdLocate, 5460, 1680, 1380, 330);
    cmdLocate->setVisible(false);

    // Tab follows the reading order: the boxes, then the bottom frames left to right.
    QList<QWidget*> order{m_txtMain,  m_txtNote,  m_txtFind,  m_optFind[0], m_optFind[1],
                          cmdFind[1], cmdFind[0], cmdFind[2], cmdFind[3]};
    for (const char* arrow : {"cmdFirst", "cmdPrevious", "cmdNext", "cmdLast"})
        order.append(datMainBar->findChild<QWidget*>(QLatin1String(arrow)));
    order << hsbMain << cmdQuery[0] << cmdQuery[1] << cmbGoto << cmdGoTo;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Every control that can take the focus: the access keys of the buttons, the note box's
    // events, the paging keys.
    for (QWidget* control : client->findChildren<QWidget*>()) {
        if (control->focusPolicy() != Qt::NoFocus || qobject_cast<QPushButton*>(control))
            control->installEventFilter(this);
    }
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
    for (QPlainTextEdit* box : {m_txtMain, m_txtNote}) {
        QFont font(m_state.gDisplay.FontName, m_state.gDisplay.FontSize);
        font.setBold(m_state.gDisplay.FontBold);
        font.setItalic(m_state.gDisplay.FontItalic);
        box->setFont(font);
        setBoxColors(box, m_state.gDisplay.ForeColor, m_state.gDisplay.BackColor);
    }
    m_noteKeeper->bind(m_context.services.clock);
    return true;
}

bool frmMain::openBook()
{
    m_datMain->setRecordSource(RecordSource::table());
    if (!m_datMain->Refresh()) {
        messages().critical(m_datMain->lastError());
        return false;
    }
    m_book = withPageRange(m_book, m_datMain->table()->pageRange());
    placeBookRange();
    if (const QString damage = m_datMain->damage(); !damage.isEmpty()) {
        // Shown, so that the reader can still read and copy; never written into.
        m_txtNote->setReadOnly(true);
        const BackupPlace& place = m_context.backups;
        const std::optional<QString> backup = newestSoundBackup(place);
        messages().exclamation(
            damagedBookMessage(m_datMain->DatabaseName(), damage) + kCrLf + kCrLf +
            (backup ? QStringLiteral("The last backup of your book is %1.").arg(*backup)
                    : QStringLiteral("There is no backup of your book in %1.")
                          .arg(place.backupFolder())));
    }
    // Back where the reader stopped in this book; a paragraph that is gone leaves the first page.
    const QString book = m_datMain->DatabaseName();
    if (const std::optional<qint64> place =
            loadBookPlace(*m_context.settings, book, m_bookFoundBySearch))
        m_datMain->setBookmark({*place, true});
    addRecentBook(*m_context.settings, book);
    RefreshRecentMenu();
    return true;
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
            QStringLiteral("Your settings could not be saved to %1.").arg(settings.fileName()) +
            kCrLf + kCrLf +
            QStringLiteral("Display options and bookmarks changed in this "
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
    // Ctrl+wheel over the page steps the font as the zoom keys do (the box would zoom itself).
    if (watched == m_txtMain->viewport() && event->type() == QEvent::Wheel &&
        (static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier)) {
        m_wheelZoom += static_cast<QWheelEvent*>(event)->angleDelta().y();
        for (; m_wheelZoom >= 120; m_wheelZoom -= 120)
            zoomFont(1);
        for (; m_wheelZoom <= -120; m_wheelZoom += 120)
            zoomFont(-1);
        return true;
    }
    if ((watched == m_txtNote || watched == m_txtNote->viewport()) &&
        (event->type() == QEvent::FocusOut || event->type() == QEvent::MouseMove))
        txtNote_KeepNotEmpty();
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
    return QMainWindow::eventFilter(watched, event);
}

} // namespace velmora
