/*
 * Lists the rows of the main cursor in a dialog, one line each, and moves the cursor to the row
 * the reader picks. Building the window fills the list at once: the cursor walks forward while the
 * page display is silenced, and each line's row ID is stored under the same index. Double-click,
 * button and Enter all meet in Jump, which finds the row by that ID and closes. Until m_unloaded
 * is set, losing the activation brings the window back to the front.
 */
#include "frmHeaders.h"

#include "Accessibility.h"
#include "ActivationWatcher.h"
#include "DataControl.h"
#include "FormSetup.h"
#include "MainForm.h"
#include "ReaderState.h"
#include "Services.h"
#include "TextBox.h"
#include "Twips.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include <utility>

namespace velmora
{

frmHeaders::frmHeaders(MainForm& main) : QDialog(main.window()), m_main(main)
{
    setupForm(this, QStringLiteral("frmHeaders"), tr("All Headers"),
              FormBorder::FixedDialogCloseBox, 8025, 5010);
    setAttribute(Qt::WA_DeleteOnClose);

    famHeaders = new QGroupBox(tr("Double-Click the Paragraph to View"), this);
    famHeaders->setObjectName(QStringLiteral("famHeaders"));
    famHeaders->setAccessibleName(famHeaders->title());
    placeTwips(famHeaders, 120, 120, 7770, 4335);

    lstAll = new QListWidget(famHeaders);
    lstAll->setObjectName(QStringLiteral("lstAll"));
    setAccessibleCaption(lstAll, famHeaders->title(), tr("headers"));
    placeTwips(lstAll, 120, 240, 7560, 3960);
    lstAll->installEventFilter(this);
    connect(lstAll, &QListWidget::itemDoubleClicked, this, [this] { lstAll_DblClick(); });

    cmdOk = new QPushButton(tr("&Go to this text"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setAccessibleName(tr("Go to this text"));
    placeTwips(cmdOk, 5250, 4515, 1215, 375);
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });

    cmdAll = new QPushButton(tr("&Close"), this);
    cmdAll->setObjectName(QStringLiteral("cmdAll"));
    cmdAll->setAccessibleName(tr("Close"));
    // Close never becomes the default button by taking the focus; Go to this text stays the
    // default.
    cmdAll->setAutoDefault(false);
    placeTwips(cmdAll, 6615, 4515, 1215, 375);
    connect(cmdAll, &QPushButton::clicked, this, [this] { cmdAll_Click(); });
    // Esc and the close box.
    connect(this, &QDialog::rejected, this, [this] { m_unloaded = true; });

    m_watcher = new ActivationWatcher(this, [this] { Form_Deactivate(); });
    Form_Load();
}

void frmHeaders::Form_Load()
{
    BusyCursor busy;
    FillHeaderList();
}

namespace
{
// The flags stop the page display and the section combo; they are never left set.
struct DisplayQuiet {
    // Only gDisplayBusy is raised here; FillHeaderList raises gIgnoreEvents later, after centring
    // the window, and the destructor clears both.
    explicit DisplayQuiet(ReaderState& state) : m_state(state) { m_state.gDisplayBusy = true; }
    ~DisplayQuiet()
    {
        m_state.gIgnoreEvents = false;
        m_state.gDisplayBusy = false;
    }
    DisplayQuiet(const DisplayQuiet&) = delete;
    DisplayQuiet& operator=(const DisplayQuiet&) = delete;
    ReaderState& m_state;
};
} // namespace

void frmHeaders::FillHeaderList()
{
    DataControl& dat = m_main.datMain();
    DisplayQuiet quiet(m_main.state());
    const RowBookmark mark = dat.Bookmark();
    CenterForm(this);
    m_main.state().gIgnoreEvents = true;
    // A query is listed from its first row; without one the walk starts at the row now shown.
    if (m_main.state().gQueryActive)
        dat.MoveFirst();

    int n = 0;
    bool limited = false;
    bool failed = false;
    for (;;) {
        const std::optional<BookRow> row = dat.currentRow();
        // No current row counts as a failure, so an empty set also leads back to the whole book.
        if (!row) {
            failed = true;
            break;
        }
        // For page 12 and a long body this gives " Page: 12  ", the first 70 characters and three
        // dots; a shorter body gets the dots too.
        lstAll->addItem(
            tr(" Page: %1  %2...").arg(QString::number(row->page), trimBlanks(row->body).left(70)));
        // Goes in step with addItem: Jump uses the list row as an index into HeaderIDs.
        HeaderIDs.append(row->id);
        const int before = dat.position();
        dat.MoveNext();
        ++n;
        if (n == kMaxLines) {
            setWindowTitle(tr("Only 500 headers can be shown"));
            limited = true;
            break;
        }
        // A refused move (a changed note that cannot be written) would read the row again.
        if (dat.position() == before) {
            failed = true;
            break;
        }
        if (dat.Eof())
            break;
    }
    m_main.state().gIgnoreEvents = false;

    if (failed) {
        // Back to the whole book; the page display must work again before the refresh.
        m_main.state().gDisplayBusy = false;
        const RecordSource previous = dat.recordSource();
        dat.setRecordSource(RecordSource::table());
        // Refused as well while the note cannot be written: the cursor still reads the old set.
        if (!dat.Refresh())
            dat.setRecordSource(previous);
    } else {
        dat.MoveFirst();
        // The walk moved the cursor past the listed rows; the bookmark taken on entry brings back
        // the row the reader was on.
        dat.setBookmark(mark);
        if (!limited)
            setWindowTitle((m_main.state().gQueryActive
                                ? tr("Headers from your 'Query' (%1 displayed)")
                                : tr("All headers from current page onward (%1 displayed)"))
                               .arg(n));
    }
    // Jump needs a current, selected line, so Go to this text works without a click first.
    if (lstAll->count() > 0)
        lstAll->setCurrentRow(0);
}

void frmHeaders::Jump()
{
    const int index = lstAll->currentRow();
    // After a jump or a close, m_unloaded stops a second call, such as one from an Enter released
    // after the jump. With no line selected nothing happens.
    if (m_unloaded || index < 0 || index >= HeaderIDs.size() || lstAll->selectedItems().isEmpty())
        return;
    // Composing the page may focus the page box before this window closes.
    m_watcher->setSuspended(true);
    m_main.datMain().FindFirst(Criterion::idEquals(HeaderIDs[index]));
    m_unloaded = true;
    close();
}

void frmHeaders::cmdAll_Click()
{
    // Set before close(), so that the deactivation caused by closing is not answered by showing
    // the window again.
    m_unloaded = true;
    close();
}

void frmHeaders::lstAll_KeyUp(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        Jump();
}

void frmHeaders::Form_Deactivate()
{
    if (!m_wasActive || m_unloaded)
        return;
    show();
    raise();
    activateWindow();
    messages().beep();
}

bool frmHeaders::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        m_wasActive = true;
    return QDialog::event(event);
}

bool frmHeaders::eventFilter(QObject* watched, QEvent* event)
{
    // The release of an Enter pressed elsewhere (on the query dialog's OK, in a menu or a
    // message box that opened this window) is no Enter on the list.
    if (watched == lstAll && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        m_enterDown = key == Qt::Key_Return || key == Qt::Key_Enter;
    } else if (watched == lstAll && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Taking the mark also clears it: one press allows one jump. Other keys pass through and
        // lstAll_KeyUp ignores them.
        if (!enter || std::exchange(m_enterDown, false))
            lstAll_KeyUp(key);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velmora
