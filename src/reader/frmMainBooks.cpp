// Opening a book: the one named at start, File > Open Book, File > Recent Books and a drop.
#include "BookTable.h"
#include "FormSetup.h"
#include "NoteText.h"
#include "RecentBooks.h"
#include "Settings.h"
#include "SingleInstance.h"
#include "WritableBook.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <limits>
#include <tuple>

namespace velmora
{

QString bookNotFoundMessage(const QString& path)
{
    return frmMain::tr("Unable to find: %1").arg(QDir::toNativeSeparators(path));
}

void frmMain::setBookArgument(const QString& path)
{
    m_bookArgument = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

void frmMain::setBookOpened(std::function<void(const QString&)> hook)
{
    m_bookOpened = std::move(hook);
}

void frmMain::keepOnePerBook(std::unique_ptr<SingleInstance> instance)
{
    m_instance = std::move(instance);
    if (m_instance)
        connect(m_instance.get(), &SingleInstance::activationRequested, this,
                &frmMain::bringToFront);
}

std::optional<QString> frmMain::checkBook(const QString& path, bool named)
{
    // A book of the usual places, named or not, gets the one copy the start makes of it.
    bool usual = !named;
    for (const DatabaseCandidate& candidate : m_candidates)
        usual = usual || bookKey(candidate.databaseName) == bookKey(path);
    const FoundBook book = usual ? prepareFoundBook(path) : prepareNamedBook(path);
    for (const QString& notice : book.notices)
        messages().information(notice);
    if (!book.error.isEmpty()) {
        messages().critical(book.error);
        return std::nullopt;
    }
    if (const QString problem = BookTable::validate(book.path); !problem.isEmpty()) {
        messages().critical(problem);
        return std::nullopt;
    }
    return book.path;
}

void frmMain::placeBookRange()
{
    constexpr qint64 low = std::numeric_limits<int>::min();
    constexpr qint64 high = std::numeric_limits<int>::max();
    const int first = int(std::clamp(m_book.firstPage, low, high));
    const int last = int(std::clamp(m_book.lastPage, qint64(first), high));
    // The bar says nothing while it is set: the page shown is the new book's first.
    const QSignalBlocker quiet(hsbMain);
    hsbMain->setRange(first, last);
    hsbMain->setValue(first);
}

bool frmMain::openBookFile(const QString& path)
{
    // A book opened just before is settled first: read whole, or left for the one before it.
    m_datMain->waitUntilRead();
    backToBookBefore();
    const QString wanted = QFileInfo(path).absoluteFilePath();
    const QString current = m_datMain->DatabaseName();
    if (bookKey(wanted) == bookKey(current)) {
        bringToFront();
        return true;
    }
    if (!FileExists(wanted)) {
        messages().critical(bookNotFoundMessage(wanted));
        return false;
    }
    RefreshRecentMenu(); // the book open goes into the list before the next one
    // The note being typed belongs to the book open now; one that cannot be written keeps the
    // book open (the reader is told, as before any move).
    if (!m_datMain->commitNote())
        return false;
    const std::optional<QString> checked = checkBook(wanted, true);
    if (!checked)
        return false;
    if (bookKey(*checked) == bookKey(current)) {
        bringToFront();
        return true;
    }
    std::unique_ptr<SingleInstance> next;
    if (m_instance) {
        next = std::make_unique<SingleInstance>(*checked);
        switch (next->askRunning()) {
        case SingleInstance::Running::Answered:
            return false; // the window that has it came forward
        case SingleInstance::Running::NotAnswering:
            // Never a second writer, as at a start.
            messages().exclamation(
                tr("Velmora already has the book %1 open, but it does not answer.").arg(*checked));
            return false;
        case SingleInstance::Running::None:
            break;
        }
    }

    SettingsStore& settings = *m_context.settings;
    if (m_bookPlace && !saveBookPlace(settings, current, *m_bookPlace))
        messages().exclamation(
            tr("Your place in the book could not be saved to %1.").arg(settings.fileName()));
    // The other windows show the book that goes: finds, queries, lists of its notes.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != this && top->isVisible() && !qobject_cast<QMenu*>(top))
            top->close();
    }
    m_state.gQueryActive = false;
    m_bookPlace.reset();
    m_pageFirst = {};
    m_pageLength = 0;
    m_txtNote->setReadOnly(false);

    // The book before stays this window's until the new one is read whole.
    m_bookBefore = BookBefore{current, m_book, m_bookFoundBySearch, nullptr};
    if (next) {
        next->listen();
        m_bookBefore->instance = std::move(m_instance);
        keepOnePerBook(std::move(next));
    }
    m_datMain->setDatabaseName(*checked);
    m_book = readBookDetails(*checked);
    m_bookFoundBySearch = false;
    placeBookRange();
    // Its first page shows at once, as at a start; datMain_WholeSetRead hears how the rest went.
    if (!openBook(true)) {
        backToBookBefore();
        return false;
    }
    return true;
}

void frmMain::backToBookBefore()
{
    if (!m_bookBefore)
        return;
    BookBefore before = std::move(*m_bookBefore);
    m_bookBefore.reset();
    // A note typed into the book that could not be read has no paragraph left to go with: it
    // goes to the reader, never into the book that comes back.
    QTextDocument* note = m_txtNote->document();
    if (note->isModified() && !isBlankNote(m_txtNote->toPlainText())) {
        if (m_context.services.clipboard)
            m_context.services.clipboard->setText(
                m_txtNote->toPlainText().replace(QLatin1Char('\n'), kCrLf));
        messages().exclamation(
            tr("Your note could not be saved in the book file %1. It is on the clipboard.")
                .arg(m_datMain->DatabaseName()));
    }
    note->setModified(false);
    if (before.instance)
        keepOnePerBook(std::move(before.instance));
    m_datMain->setDatabaseName(before.path);
    m_book = before.details;
    m_bookFoundBySearch = before.foundBySearch;
    m_txtNote->setReadOnly(false);
    placeBookRange();
    openBook(false);
}

void frmMain::buildBookMenus(QMenu* file)
{
    // At the top of the File menu, in a block of its own beside the indexed entries.
    mnuFileOpenBook = file->addAction(tr("&Open Book..."));
    mnuFileOpenBook->setObjectName(QStringLiteral("mnuFileOpenBook"));
    connect(mnuFileOpenBook, &QAction::triggered, this, &frmMain::mnuFileOpenBook_Click);
    mnuFileRecent = file->addMenu(tr("Recent &Books"));
    mnuFileRecent->setObjectName(QStringLiteral("mnuFileRecent"));
    static_assert(std::tuple_size_v<decltype(mnuRecentBook)> == kRecentBooks);
    for (int i = 0; i < kRecentBooks; ++i) {
        QAction* entry = mnuFileRecent->addAction(QString());
        entry->setObjectName(controlName(QStringLiteral("mnuRecentBook"), i));
        entry->setCheckable(true);
        entry->setVisible(false);
        connect(entry, &QAction::triggered, this, [this, i] {
            const QString book = m_recentBooks.value(i);
            if (!book.isEmpty())
                openBookFile(book);
            // The check mark stays on the book open, whichever entry was chosen.
            RefreshRecentMenu();
        });
        mnuRecentBook[size_t(i)] = entry;
    }
    // A book that went since the list was made leaves it when the menu opens.
    connect(mnuFileRecent, &QMenu::aboutToShow, this, &frmMain::RefreshRecentMenu);
    file->addSeparator();
}

void frmMain::mnuFileOpenBook_Click()
{
    const std::optional<QString> chosen = m_context.services.dialogs->showOpen(
        this, tr("Open Book"), {tr("Velmora Books (*.velmora *.mdb)"), tr("All Files (*)")});
    if (chosen)
        openBookFile(*chosen);
}

void frmMain::RefreshRecentMenu()
{
    if (!mnuFileRecent || !m_context.settings)
        return;
    if (m_recentPending) {
        m_recentPending = false;
        addRecentBook(*m_context.settings, m_datMain->DatabaseName());
    }
    const QString current = bookKey(m_datMain->DatabaseName());
    m_recentBooks = loadRecentBooks(*m_context.settings);
    const QString home = QDir::homePath() + QLatin1Char('/');
    for (int i = 0; i < kRecentBooks; ++i) {
        QAction* entry = mnuRecentBook[size_t(i)];
        const QString book = m_recentBooks.value(i);
        entry->setVisible(!book.isEmpty());
        QString shown = QDir::toNativeSeparators(book);
        if (shown.startsWith(home))
            shown = QStringLiteral("~/") + shown.mid(home.size());
        entry->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(
            shown.replace(QLatin1Char('&'), QStringLiteral("&&"))));
        entry->setStatusTip(book);
        entry->setChecked(!book.isEmpty() && bookKey(book) == current);
    }
    mnuFileRecent->setEnabled(!m_recentBooks.isEmpty());
}

std::optional<QString> frmMain::droppedBook(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().first().isLocalFile())
        return std::nullopt;
    const QString path = data->urls().first().toLocalFile();
    if (path.isEmpty() || QFileInfo(path).isDir())
        return std::nullopt;
    return path;
}

bool frmMain::bookDragEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!droppedBook(drag->mimeData()))
            return false;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::optional<QString> book = droppedBook(drop->mimeData());
        if (!book)
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // Opened once the drop is over: the messages of a start must not run inside the drag.
        QMetaObject::invokeMethod(
            this, [this, path = *book] { openBookFile(path); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return false;
    }
}

void frmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (!bookDragEvent(event))
        QMainWindow::dragEnterEvent(event);
}

void frmMain::dragMoveEvent(QDragMoveEvent* event)
{
    if (!bookDragEvent(event))
        QMainWindow::dragMoveEvent(event);
}

void frmMain::dropEvent(QDropEvent* event)
{
    if (!bookDragEvent(event))
        QMainWindow::dropEvent(event);
}

} // namespace velmora
