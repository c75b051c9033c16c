#include "frmAllNotes.h"

#include "DataControl.h"
#include "Folding.h"
#include "FormSetup.h"
#include "Highlights.h"
#include "MainForm.h"
#include "NotesModel.h"
#include "Services.h"
#include "Twips.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora
{

namespace
{
// The longest the filter runs before the window takes its events again: short until the list
// has a screenful, then longer, since the list is drawn again after every slice.
constexpr std::chrono::microseconds kSlice{8000};
constexpr std::chrono::microseconds kLaterSlice{16000};
constexpr int kScreenful = 100;
// However long the window system takes to make this window active, keys go back to where the
// window system sends them after this.
constexpr int kTakeKeysMs = 3000;

// A place in a paragraph's body (CR LF line breaks) as a place in the page box's text (one).
int inBox(const QString& body, int offset)
{
    return offset - int(body.left(offset).count(QStringLiteral("\r\n")));
}
} // namespace

frmAllNotes::frmAllNotes(MainForm& main) : QDialog(main.window()), m_main(main)
{
    setupForm(this, QStringLiteral("frmAllNotes"), tr("All Notes and Highlights"),
              FormBorder::Sizable, 10500, 6000);
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(windowTitle());

    lblFilter = new QLabel(tr("&Filter:"), this);
    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    txtFilter = new QLineEdit(this);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    txtFilter->setAccessibleName(tr("Filter"));
    txtFilter->setClearButtonEnabled(true);
    lblFilter->setBuddy(txtFilter);
    txtFilter->installEventFilter(this);
    connect(txtFilter, &QLineEdit::textChanged, this, [this] { txtFilter_Change(); });

    m_model = new NotesModel(m_main.datMain().table(), this);
    // A table rather than a tree: a tree lays out every line it holds whenever lines come.
    lstNotes = new QTableView(this);
    lstNotes->setObjectName(QStringLiteral("lstNotes"));
    lstNotes->setAccessibleName(tr("Notes and highlights"));
    lstNotes->setModel(m_model);
    lstNotes->setShowGrid(false);
    lstNotes->setWordWrap(false);
    lstNotes->setSelectionMode(QAbstractItemView::SingleSelection);
    lstNotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstNotes->setTabKeyNavigation(false);
    lstNotes->verticalHeader()->hide();
    // One height for every line: the view never asks a quarter of a million lines their size.
    lstNotes->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lstNotes->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + twips(60));
    lstNotes->horizontalHeader()->setHighlightSections(false);
    lstNotes->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lstNotes->horizontalHeader()->setStretchLastSection(true);
    lstNotes->setColumnWidth(NotesModel::PageColumn, twips(600));
    lstNotes->setColumnWidth(NotesModel::SectionColumn, twips(1000));
    lstNotes->setColumnWidth(NotesModel::ParagraphColumn, twips(4300));
    connect(lstNotes, &QAbstractItemView::doubleClicked, this, [this] { cmdGo_Click(); });

    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));

    cmdGo = makeButton(this, QStringLiteral("cmdGo"), tr("&Go to this paragraph"), 0, 0, 1900, 375);
    cmdGo->setDefault(true);
    connect(cmdGo, &QPushButton::clicked, this, [this] { cmdGo_Click(); });
    cmdClose = makeButton(this, QStringLiteral("cmdClose"), tr("&Close"), 0, 0, 1215, 375);
    cmdClose->setAutoDefault(false);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    // Unlike the fixed dialogs this window is sized by the reader, so it is laid out.
    auto* top = new QHBoxLayout;
    top->addWidget(lblFilter);
    top->addWidget(txtFilter, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblCount, 1);
    bottom->addWidget(cmdGo);
    bottom->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lstNotes, 1);
    layout->addLayout(bottom);

    m_slices = new QTimer(this);
    m_slices->setInterval(0);
    connect(m_slices, &QTimer::timeout, this, [this] { fillSlice(); });

    if (const auto& table = m_main.datMain().table())
        connect(table->events(), &BookTableEvents::notesWritten, this,
                [this](int index) { noteWritten(index); });
    followHighlights();

    // Keys typed straight after the command belong to the filter, even before the window
    // system has made this window active.
    m_takingKeys = true;
    qApp->installEventFilter(this);
    QTimer::singleShot(kTakeKeysMs, this, [this] { stopTakingKeys(); });
    txtFilter->setFocus();
    fillSlice();
}

void frmAllNotes::followHighlights()
{
    // The highlights are lines too, and follow every write of them.
    HighlightStore& highlights = m_main.highlights();
    m_model->setHighlights(highlights.all());
    connect(highlights.events(), &HighlightEvents::written, this, [this] {
        m_model->setHighlights(m_main.highlights().all());
        showCount();
    });
}

frmAllNotes::~frmAllNotes()
{
    stopTakingKeys();
}

void frmAllNotes::stopTakingKeys()
{
    if (!m_takingKeys)
        return;
    m_takingKeys = false;
    qApp->removeEventFilter(this);
}

void frmAllNotes::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog gives the focus to its default button on showing; the reader comes to type.
    if (!m_shown) {
        m_shown = true;
        txtFilter->setFocus();
    }
}

bool frmAllNotes::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        stopTakingKeys();
    return QDialog::event(event);
}

void frmAllNotes::FillNoteList()
{
    noteWritten(-1);
}

void frmAllNotes::noteWritten(int index)
{
    if (index < 0) {
        const QModelIndex current = lstNotes->currentIndex();
        if (current.isValid())
            m_chosen = m_model->tableRow(current.row());
    }
    m_model->noteWritten(index);
    if (index < 0)
        fillSlice();
    else
        showCount();
}

bool frmAllNotes::isFilling() const
{
    return m_model->isFilling();
}

void frmAllNotes::finishFilling()
{
    while (!m_model->advance(std::chrono::hours(1))) {
    }
    fillSlice();
}

void frmAllNotes::txtFilter_Change()
{
    const QModelIndex current = lstNotes->currentIndex();
    if (current.isValid())
        m_chosen = m_model->tableRow(current.row());
    m_model->setFilter(foldForMatch(txtFilter->text().trimmed()));
    fillSlice();
}

void frmAllNotes::fillSlice()
{
    const bool done = m_model->advance(m_model->rowCount() < kScreenful ? kSlice : kLaterSlice);
    if (m_chosen >= 0) {
        const int line = m_model->lineOf(m_chosen);
        if (line >= 0) {
            lstNotes->setCurrentIndex(m_model->index(line, 0));
            m_chosen = -1;
        } else if (done) {
            m_chosen = -1;
        }
    }
    showCount();
    if (done)
        m_slices->stop();
    else if (!m_slices->isActive())
        m_slices->start();
}

void frmAllNotes::showCount()
{
    const int n = m_model->rowCount();
    QString text = n == 1 ? tr("1 note") : tr("%1 notes").arg(n);
    if (m_model->hasHighlights())
        text = tr("%1 note(s) and %2 highlight(s)")
                   .arg(n - m_model->highlightLines())
                   .arg(m_model->highlightLines());
    if (m_model->isFilling())
        text = tr("%1 so far...").arg(text);
    lblCount->setText(text);
    lblCount->setAccessibleName(text);
    cmdGo->setEnabled(n > 0);
}

void frmAllNotes::cmdGo_Click()
{
    // Enter straight after typing goes to the first note of the filter as it stands.
    while (m_model->rowCount() == 0 && !m_model->advance(kSlice)) {
    }
    QModelIndex current = lstNotes->currentIndex();
    if (!current.isValid() && m_model->rowCount() > 0)
        current = m_model->index(0, 0);
    if (!current.isValid())
        return;
    // As a bookmark jump: under a query, a paragraph outside it is reported as not found.
    const qint64 id = m_model->data(current, NotesModel::IdRole).toLongLong();
    DataControl& dat = m_main.datMain();
    dat.FindFirst(Criterion::idEquals(id));
    // A highlight's words are selected on the page, where its paragraph comes first.
    const std::optional<Highlight> mark = m_model->highlightAt(current.row());
    const std::optional<BookRow> row = dat.hasCurrentRow() ? dat.currentRow() : std::nullopt;
    const QList<ShownParagraph> shown = m_main.shownParagraphs();
    if (mark && row && row->id == id && !shown.isEmpty()) {
        QTextCursor cursor = m_main.txtMain()->textCursor();
        cursor.setPosition(shown.first().start + inBox(row->body, mark->start));
        cursor.setPosition(shown.first().start + inBox(row->body, mark->end()),
                           QTextCursor::KeepAnchor);
        m_main.txtMain()->setTextCursor(cursor);
    }
}

bool frmAllNotes::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (m_takingKeys && watched != txtFilter &&
        (type == QEvent::KeyPress || type == QEvent::KeyRelease ||
         type == QEvent::ShortcutOverride)) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == m_main.window()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (type == QEvent::ShortcutOverride)
                return false;
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(),
                           key->isAutoRepeat(), ushort(key->count()));
            QCoreApplication::sendEvent(txtFilter, &copy);
            return true;
        }
    }
    // Down from the filter goes on into the list, as in a search field.
    if (watched == txtFilter && type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown) &&
            m_model->rowCount() > 0) {
            lstNotes->setFocus();
            if (!lstNotes->currentIndex().isValid())
                lstNotes->setCurrentIndex(m_model->index(0, 0));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velmora
