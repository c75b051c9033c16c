// Highlights on the page, the note marks and the note pane's title, Back and Forward.
#include "DataControlBar.h"
#include "FormSetup.h"
#include "NotesFile.h"
#include "PageMarks.h"
#include "ReaderState.h"
#include "Services.h"
#include "frmMain.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>

namespace velmora
{

namespace
{
// The title sits at the left of the splitter bar, beside its own caption, and stays clear of it.
class NoteTitle : public QLabel
{
public:
    explicit NoteTitle(QPushButton* bar) : QLabel(bar), m_bar(bar)
    {
        setObjectName(QStringLiteral("lblNoteTitle"));
        // Presses and drags go through the label to the bar, so the splitter also works where the
        // title lies.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        bar->installEventFilter(this);
    }
    void setTitle(const QString& title)
    {
        m_title = title;
        // Assistive tools get the whole title, even when the visible text is cut short.
        setAccessibleName(title);
        place();
    }
    const QString& title() const { return m_title; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_bar && event->type() == QEvent::Resize)
            place();
        // The event is only watched; passing it on lets the bar handle its own resize.
        return QLabel::eventFilter(watched, event);
    }

private:
    void place()
    {
        const int caption = m_bar->fontMetrics().horizontalAdvance(m_bar->text());
        // The caption is centred, so half of the remaining width lies left of it. A bar of 600
        // with a caption of 100 gives 242, and the label ends at 246, four pixels before the
        // caption. A bar too narrow gives 0.
        const int room = std::max(0, (m_bar->width() - caption) / 2 - 8);
        setGeometry(4, 0, room, m_bar->height());
        // Cut from the kept title, not from the text on show, so that a wider bar brings the words
        // back.
        setText(fontMetrics().elidedText(m_title, Qt::ElideRight, room));
    }
    QPushButton* m_bar;
    QString m_title;
};

// The position is the HighlightColour value, because the menu casts its index to the colour. The
// context named here must match the class whose tr looks the captions up.
const char* const kColourCaptions[kHighlightColours] = {
    QT_TRANSLATE_NOOP("velmora::frmMain", "&Yellow"),
    QT_TRANSLATE_NOOP("velmora::frmMain", "&Green"), QT_TRANSLATE_NOOP("velmora::frmMain", "&Blue"),
    QT_TRANSLATE_NOOP("velmora::frmMain", "&Pink")};
} // namespace

// Gives the store for the book now open, loading it on first use and again when the database path
// changes. A change of book destroys the former store, so a returned reference must not be kept
// across it. Drawing uses this one, while adding and removing go through highlights.
HighlightStore& frmMain::shownHighlights()
{
    if (!m_highlights || m_highlights->path() != m_datMain->DatabaseName()) {
        m_highlights = std::make_unique<HighlightStore>(m_datMain->DatabaseName());
        QString error;
        m_highlights->load(&error); // a book that cannot be read shows no highlights
        // A restore or an import writes them beside the window.
        connect(m_highlights->events(), &HighlightEvents::written, this, [this] {
            if (m_datMain->hasCurrentRow())
                drawPageMarks();
        });
    }
    return *m_highlights;
}

HighlightStore& frmMain::highlights()
{
    shownHighlights();
    // Known once the book is checked, which a write waits for.
    m_highlights->setRefusal(m_datMain->damage().isEmpty()
                                 ? QString()
                                 : tr("the book file is damaged, so nothing is "
                                      "written into it"));
    return *m_highlights;
}

void frmMain::buildPageMarks()
{
    lblNoteMarks = new NoteMarks(m_txtMain);
    lblNoteTitle = new NoteTitle(cmdBar);
    m_txtMain->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_txtMain, &QPlainTextEdit::customContextMenuRequested, this,
            &frmMain::txtMain_ContextMenu);
    connect(m_datMain, &DataControl::repositioned, this, [this] { setNoteTitle(); });
    // While the data bar steps through the text, recordJump sees m_paging and leaves the history
    // alone.
    connect(datMainBar, &DataControlBar::stepping, this, [this](bool on) { m_paging = on; });
    // A saved note changes only the hasNote flags, so the marks are refreshed from the list
    // already built, without reading the page again. A paragraph whose id is not found keeps its
    // flag.
    connect(m_datMain, &DataControl::noteSaved, this, [this] {
        for (MarkedParagraph& p : m_marked) {
            const int index = m_datMain->table() ? m_datMain->table()->indexOfId(p.id) : -1;
            if (index >= 0)
                p.hasNote = m_datMain->table()->hasNoteText(index);
        }
        lblNoteMarks->setParagraphs(m_marked);
    });
}

void frmMain::buildHighlightMenus()
{
    QMenu* edit = mnuMain[1];
    mnuHighlight = edit->addMenu(tr("&Highlight"));
    mnuHighlight->menuAction()->setObjectName(QStringLiteral("mnuHighlight"));
    // An action group is exclusive by default, so one colour at a time carries the tick.
    auto* group = new QActionGroup(this);
    for (int i = 0; i < kHighlightColours; ++i) {
        QAction* action = mnuHighlight->addAction(tr(kColourCaptions[i]));
        action->setObjectName(controlName(QStringLiteral("mnuHighlightColour"), i));
        action->setCheckable(true);
        action->setShortcutContext(Qt::WindowShortcut);
        group->addAction(action);
        mnuHighlightColour[size_t(i)] = action;
        connect(action, &QAction::triggered, this,
                [this, i] { highlightSelection(HighlightColour(i)); });
    }
    // The shortcut goes with the colour last used, so that it repeats the last highlight.
    mnuHighlightColour[0]->setChecked(true);
    mnuHighlightColour[0]->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_H);
    mnuRemoveHighlight = edit->addAction(tr("&Remove Highlight"));
    mnuRemoveHighlight->setObjectName(QStringLiteral("mnuRemoveHighlight"));
    connect(mnuRemoveHighlight, &QAction::triggered, this, [this] { removeHighlight(); });
}

void frmMain::buildHistoryMenus()
{
    // The entries go in front of mnuView[0], so buildViewMenu must have run before.
    QMenu* view = mnuMain[2];
    // "&Font Size" has F, so Forward takes the o.
    mnuBack = new QAction(tr("&Back"), this);
    mnuBack->setObjectName(QStringLiteral("mnuBack"));
    mnuBack->setShortcut(Qt::ALT | Qt::Key_Left);
    mnuForward = new QAction(tr("F&orward"), this);
    mnuForward->setObjectName(QStringLiteral("mnuForward"));
    mnuForward->setShortcut(Qt::ALT | Qt::Key_Right);
    for (QAction* action : {mnuBack, mnuForward})
        action->setShortcutContext(Qt::WindowShortcut);
    view->insertActions(mnuView[0], {mnuBack, mnuForward});
    view->insertSeparator(mnuView[0]);
    // Both stay off until recordJump finds a place to go to.
    mnuBack->setEnabled(false);
    mnuForward->setEnabled(false);
    connect(mnuBack, &QAction::triggered, this, [this] { goBack(); });
    connect(mnuForward, &QAction::triggered, this, [this] { goForward(); });
}

void frmMain::fillHighlightMenu(QMenu* menu)
{
    menu->addSeparator();
    // The submenu and the action are the same objects as in the Edit menu. Adding them does not
    // hand over ownership, so they outlive the context menu.
    menu->addMenu(mnuHighlight);
    menu->addAction(mnuRemoveHighlight);
}

void frmMain::txtMain_ContextMenu(const QPoint& at)
{
    // The caller owns the standard menu. exec returns only when the menu closes, so it can be
    // deleted at the end of this method.
    std::unique_ptr<QMenu> menu(m_txtMain->createStandardContextMenu(at));
    fillHighlightMenu(menu.get());
    menu->exec(m_txtMain->viewport()->mapToGlobal(at));
}

// Rebuilds m_marked, the list of paragraphs on the page that highlighting and removing later
// search. Call it again when the page or its highlights change, or positions in the box will be
// matched to the wrong paragraphs.
void frmMain::drawPageMarks()
{
    m_marked.clear();
    const std::vector<BookRow> rows = m_datMain->rowsAhead(int(m_shown.size()));
    // Rows and shown paragraphs are paired by position, and the shorter list ends the loop.
    for (int i = 0; i < m_shown.size() && i < int(rows.size()); ++i) {
        const BookRow* row = &rows[size_t(i)];
        const int start = m_shown[i].start;
        // Start and end are positions in the text box, with the end exclusive. The body's length
        // is converted by bodyToBox because the box may count its characters differently.
        m_marked.append({start, start + bodyToBox(row->body, int(row->body.size())), row->id,
                         row->body, row->hasNote});
    }
    lblNoteMarks->setParagraphs(m_marked);
    // The new selections replace the former set, so repeated drawing does not pile them up.
    m_txtMain->setExtraSelections(highlightSelections(m_txtMain, m_marked, shownHighlights(),
                                                      m_state.gDisplay.ForeColor,
                                                      m_state.gDisplay.BackColor));
}

void frmMain::setNoteTitle()
{
    const std::optional<BookRow> row = m_datMain->currentRow();
    const QString title = row ? tr("Note on the paragraph beginning '%1', p.%2")
                                    .arg(beginningOf(row->body, 12))
                                    .arg(row->page)
                              : QString();
    // The cast holds because buildPageMarks made this label as a NoteTitle, so that must come
    // first.
    static_cast<NoteTitle*>(lblNoteTitle)->setTitle(title);
    m_txtNote->setAccessibleDescription(title);
}

void frmMain::reportHighlightNotSaved(const QString& reason)
{
    QString advice = tr("Make the book file writable and try again.");
    // The advice depends on the word "locked" in the reason, which takes precedence over damage; a
    // change in that wording changes the advice.
    if (reason.contains(QStringLiteral("locked"), Qt::CaseInsensitive))
        advice = tr("Another program is writing to the book file just now; try "
                    "again in a moment.");
    else if (!m_datMain->damage().isEmpty())
        advice = tr("The book file is damaged and is only read.");
    messages().exclamation(tr("Your highlight could not be saved in the book file %1:")
                               .arg(m_datMain->DatabaseName()) +
                           kCrLf + reason + kCrLf + kCrLf + advice);
}

bool frmMain::highlightSelection(HighlightColour colour)
{
    // Colour, tick and shortcut move before the selection is looked at, so the colour counts as
    // last used even when nothing is highlighted.
    m_lastColour = colour;
    for (int i = 0; i < kHighlightColours; ++i) {
        QAction* action = mnuHighlightColour[size_t(i)];
        action->setChecked(i == int(colour));
        // The other colours lose the key, because a shortcut held by two actions in one window is
        // ambiguous and triggers neither.
        action->setShortcut(i == int(colour) ? QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H)
                                             : QKeySequence());
    }
    const QTextCursor cursor = m_txtMain->textCursor();
    const int from = cursor.selectionStart(), to = cursor.selectionEnd();
    std::vector<Highlight> pieces;
    const QDateTime made =
        m_context.services.clock ? m_context.services.clock->now() : QDateTime::currentDateTime();
    for (const MarkedParagraph& p : m_marked) {
        // A selection over several paragraphs is stored as one piece for each. With paragraphs at
        // 0 to 100 and 101 to 200, a selection from 90 to 130 gives 90 to 100 and 101 to 130. An
        // empty selection gives no piece and ends in the message below.
        const int a = std::max(from, p.start), b = std::min(to, p.end);
        if (b <= a)
            continue;
        const int start = boxToBody(p.body, a - p.start);
        // Both ends are converted and then subtracted, since a length in the box need not equal
        // the length in the body.
        pieces.push_back({0, p.id, start, boxToBody(p.body, b - p.start) - start, colour, made});
    }
    if (pieces.empty()) {
        messages().information(tr("Please select the text to highlight first."));
        return false;
    }
    QString error;
    if (!highlights().add(pieces, &error)) {
        reportHighlightNotSaved(error);
        return false;
    }
    drawPageMarks();
    return true;
}

bool frmMain::removeHighlight()
{
    const QTextCursor cursor = m_txtMain->textCursor();
    // With a selection its start decides, so a highlight that begins further inside the selection
    // is not found.
    const int at = cursor.hasSelection() ? cursor.selectionStart() : cursor.position();
    for (const MarkedParagraph& p : m_marked) {
        if (at < p.start || at >= p.end)
            continue;
        const int offset = boxToBody(p.body, at - p.start);
        // Leaves the loop for the message at the end, as does a cursor outside the paragraphs.
        if (!highlights().at(p.id, offset))
            break;
        QString error;
        if (!highlights().removeAt(p.id, offset, &error)) {
            reportHighlightNotSaved(error);
            return false;
        }
        drawPageMarks();
        return true;
    }
    messages().information(tr("There is no highlight where the cursor stands."));
    return false;
}

void frmMain::recordJump(qint64 firstId)
{
    // The place left behind is remembered only for a real jump: a page was shown before, it began
    // with another paragraph, and neither paging nor Back or Forward caused the move.
    if (m_shownFirstId >= 0 && firstId != m_shownFirstId && !m_paging && !m_returning)
        m_history.leave(m_shownFirstId);
    m_shownFirstId = firstId;
    // The test lets this run before buildHistoryMenus has made the entries.
    if (mnuBack) {
        mnuBack->setEnabled(m_history.canGoBack());
        mnuForward->setEnabled(m_history.canGoForward());
    }
}

bool frmMain::returnTo(qint64 id)
{
    // Keeps recordJump from adding to the history during the return, and is undone however the
    // method ends.
    const QScopedValueRollback returning(m_returning, true);
    // A table is taken to hold the paragraph without a search; the rows of a query are compared
    // one by one until the id turns up.
    bool inSet = m_datMain->recordSource().isTable();
    for (int i = 0; !inSet && i < m_datMain->RecordCount(); ++i)
        inSet = m_datMain->rowAt(i)->id == id;
    if (!inSet) {
        messages().information(
            tr("The place you return to is outside your query, so the query ends as UnQuery "
               "ends it."));
        run(Command::Query, 1);
    }
    m_datMain->FindFirst(Criterion::idEquals(id));
    // Since m_returning is set, this only moves m_shownFirstId and updates the two menu entries.
    // With no current row the former id stays.
    recordJump(m_datMain->hasCurrentRow() ? m_datMain->currentRow()->id : m_shownFirstId);
    return true;
}

bool frmMain::goBack()
{
    const std::optional<qint64> to = m_history.back(m_shownFirstId);
    // When the history has nothing to offer the page stays as it is and the result is false.
    return to && returnTo(*to);
}

bool frmMain::goForward()
{
    const std::optional<qint64> to = m_history.forward(m_shownFirstId);
    return to && returnTo(*to);
}

} // namespace velmora
