/*
 * Searches the reader's current record set for a typed text and lists the paragraphs that hold it
 * while the search is still running. A change of text restarts a short timer; its timeout, or a
 * change of option, makes a new scan that advances in short slices on a second timer, with the
 * window's events handled in between. Dialog and model share the scan: the dialog advances it, and
 * the model reads it and announces the new lines after a slice. A jump moves the main cursor to
 * the selected paragraph and then marks the hit in the page text. When the cursor reports another
 * record set or table, the search starts again.
 */
#include "frmFindAll.h"

#include "Accessibility.h"
#include "DataControl.h"
#include "FormSetup.h"
#include "MainForm.h"
#include "ReaderState.h"
#include "TextBox.h"
#include "Twips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace velmora
{

namespace
{
// The typing pauses this long before the list follows it; short enough that the first lines
// show well within a tenth of a second of the last key.
constexpr int kTypingPauseMs = 40;
// The longest the search runs before the window takes its events again.
constexpr std::chrono::microseconds kSlice{8000};
// Lines whose words are kept worked out.
constexpr int kContextsKept = 2000;

// Draws a line's words with the hit in bold, keeping the hit in view in a narrow column.
class HitDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style first draws the cell without its text, which gives the background, selection and
    // focus. The text then follows in three pieces, before, in and after the hit, because the
    // style would draw it all in one font.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString text = opt.text;
        const QPoint hit = index.data(FindAllModel::HitRole).toPoint();
        // Left in place, the text would be drawn twice, once by the style and once below.
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget)
                               .adjusted(margin, 0, -margin, 0);
        // The point holds the start in x and the length in y. For "the old sea" and (4, 3) the
        // parts are "the ", "old" and " sea"; a length of 0 leaves the middle part empty and
        // nothing is bold.
        const QString parts[] = {text.left(hit.x()), text.mid(hit.x(), hit.y()),
                                 text.mid(hit.x() + hit.y())};
        QFont fonts[] = {opt.font, opt.font, opt.font};
        fonts[1].setBold(true);
        // Each part is measured in the font it is drawn in, since bold text can be wider and the
        // next part starts where this one ends.
        int widths[3];
        for (int i = 0; i < 3; ++i)
            widths[i] = QFontMetrics(fonts[i]).horizontalAdvance(parts[i]);
        // When the hit would end past the right edge, the text moves left just far enough, but
        // never so far that the start of the hit is lost. In an area 100 wide, 80 before a hit of
        // 50 moves it by 30, so the hit ends at the edge; 30 before a hit of 120 moves it by 30,
        // not 50, so the hit begins at the left edge.
        int x = area.left();
        if (widths[0] + widths[1] > area.width())
            x -= std::min(widths[0], widths[0] + widths[1] - area.width());

        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active)
                                               ? QPalette::Normal
                                               : QPalette::Inactive;
        // Text moved left begins outside the cell, so it is clipped to the area. The view uses the
        // same painter for other cells, so the clip, pen and font are put back at the end.
        painter->save();
        painter->setClipRect(area);
        painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected)
                                                     ? QPalette::HighlightedText
                                                     : QPalette::Text));
        const QFontMetrics metrics(opt.font);
        // drawText takes the baseline, not the top. With an area 20 high, a font height of 16 and
        // an ascent of 12, it lies 2 + 12 = 14 below the top.
        const int baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
        for (int i = 0; i < 3; ++i) {
            painter->setFont(fonts[i]);
            painter->drawText(QPoint(x, baseline), parts[i]);
            x += widths[i];
        }
        painter->restore();
    }
};

// A free function has no tr() of its own, so the dialog's translation context is written out. Zero
// takes the plural form.
QString countText(size_t n)
{
    return n == 1 ? QCoreApplication::translate("velmora::frmFindAll", "1 paragraph")
                  : QCoreApplication::translate("velmora::frmFindAll", "%1 paragraphs").arg(n);
}
} // namespace

FindAllModel::FindAllModel(QObject* parent) : QAbstractTableModel(parent), m_contexts(kContextsKept)
{
}

FindAllModel::~FindAllModel() = default;

// The line count starts at 0 even if the scan already has hits; takeNewHits is what brings them
// in. The kept words must go too, because they are filed by line number alone and would show up
// under the new search's lines.
void FindAllModel::setScan(std::shared_ptr<const HitScan> scan)
{
    beginResetModel();
    m_scan = std::move(scan);
    m_lines = 0;
    m_contexts.clear();
    endResetModel();
}

// m_lines is what the view has been told of and may lag behind the scan between calls. With 3
// lines known and 7 hits found, rows 3 to 6 are inserted. Nothing new means an early return, since
// an insertion needs at least one row.
void FindAllModel::takeNewHits()
{
    const int found = m_scan ? int(m_scan->hits().size()) : 0;
    if (found <= m_lines)
        return;
    beginInsertRows({}, m_lines, found - 1);
    m_lines = found;
    endInsertRows();
}

// Needs a scan and a line below its number of hits; neither is checked here.
int FindAllModel::tableRow(int line) const
{
    return m_scan->hits()[size_t(line)];
}

int FindAllModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_lines;
}

int FindAllModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// The reference points into the cache and holds only until a later insertion drops the entry, so
// callers take what they need from it at once. Each entry costs 1 against the limit of
// kContextsKept, so a new one is kept and the least recently used makes room.
const HitContext& FindAllModel::context(int line) const
{
    if (const HitContext* known = m_contexts.object(line))
        return *known;
    const QString body = m_scan->table().body(tableRow(line));
    // Should no hit be found in the body, an empty span at the start is used, so the line still
    // shows words but none in bold.
    TextSpan hit = firstHit(body, m_scan->what(), m_scan->wholeWord());
    if (!hit.found())
        hit = {0, 0};
    auto* made = new HitContext(hitContext(body, hit));
    m_contexts.insert(line, made);
    return *made;
}

QVariant FindAllModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines)
        return {};
    const BookRow& row = m_scan->table().row(tableRow(index.row()));
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (index.column()) {
        case PageColumn:
            return QString::number(row.page);
        case SectionColumn:
            return row.roman ? trimBlanks(*row.roman) : QString();
        default:
            return context(index.row()).text;
        }
    // The position counts within the shortened words shown in the column, not within the
    // paragraph's body. Both roles read the same context, so text and hit belong together.
    case HitRole:
        if (index.column() == TextColumn) {
            const HitContext& words = context(index.row());
            return QPoint(words.hitStart, words.hitLength);
        }
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == PageColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant FindAllModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case PageColumn:
        return tr("Page");
    case SectionColumn:
        return tr("Section");
    case TextColumn:
        return tr("Text");
    default:
        return {};
    }
}

namespace
{
// The list of what was found: one line a paragraph, its page, section and the hit in context.
QTableView* makeList(QWidget* parent, FindAllModel* model)
{
    auto* list = new QTableView(parent);
    list->setObjectName(QStringLiteral("lstFindAll"));
    setAccessibleCaption(list,
                         QCoreApplication::translate("velmora::frmFindAll", "Paragraphs found"));
    list->setModel(model);
    // The view does not take ownership of a delegate, so the list is made its parent.
    list->setItemDelegateForColumn(FindAllModel::TextColumn, new HitDelegate(list));
    list->setShowGrid(false);
    list->setWordWrap(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the list for the next control instead of walking through its cells.
    list->setTabKeyNavigation(false);
    list->verticalHeader()->hide();
    // One fixed height for every line: the view never asks a hundred thousand lines their size.
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setDefaultSectionSize(parent->fontMetrics().height() + twips(60));
    list->horizontalHeader()->setHighlightSections(false);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->setColumnWidth(FindAllModel::PageColumn, twips(700));
    list->setColumnWidth(FindAllModel::SectionColumn, twips(900));
    list->horizontalHeader()->setStretchLastSection(true);
    return list;
}
} // namespace

frmFindAll::frmFindAll(MainForm& main) : QDialog(main.window()), m_main(main)
{
    setupForm(this, QStringLiteral("frmFindAll"), tr("Find All"), FormBorder::Sizable, 10500, 6600);
    setAttribute(Qt::WA_DeleteOnClose);

    lblFindAll = new QLabel(tr("Find &what:"), this);
    lblFindAll->setObjectName(QStringLiteral("lblFindAll"));
    txtFindAll = new QLineEdit(this);
    txtFindAll->setObjectName(QStringLiteral("txtFindAll"));
    txtFindAll->setAccessibleName(tr("Find what"));
    lblFindAll->setBuddy(txtFindAll);
    txtFindAll->installEventFilter(this);
    connect(txtFindAll, &QLineEdit::textChanged, this, [this] { txtFindAll_Change(); });

    const char* const options[] = {QT_TR_NOOP("Whole Word"), QT_TR_NOOP("Any Part")};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(tr(options[i]), this);
        option->setObjectName(controlName(QStringLiteral("optFindAll"), i));
        option->setAccessibleName(option->text());
        optFindAll[size_t(i)] = option;
    }

    m_model = new FindAllModel(this);
    lstFindAll = makeList(this, m_model);
    lstFindAll->installEventFilter(this);
    connect(lstFindAll, &QAbstractItemView::doubleClicked, this, [this] { Jump(); });

    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    cmdGoTo = makeButton(this, QStringLiteral("cmdGoTo"), tr("&Go to this text"), 0, 0, 1500, 375);
    cmdGoTo->setDefault(true);
    connect(cmdGoTo, &QPushButton::clicked, this, [this] { Jump(); });
    cmdClose = makeButton(this, QStringLiteral("cmdClose"), tr("&Close"), 0, 0, 1215, 375);
    cmdClose->setAutoDefault(false);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    auto* top = new QHBoxLayout;
    top->addWidget(lblFindAll);
    top->addWidget(txtFindAll, 1);
    top->addWidget(optFindAll[0]);
    top->addWidget(optFindAll[1]);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblCount, 1);
    bottom->addWidget(cmdGoTo);
    bottom->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(twips(120), twips(120), twips(120), twips(120));
    layout->addLayout(top);
    layout->addWidget(lstFindAll, 1);
    layout->addLayout(bottom);
    setTabOrder(txtFindAll, optFindAll[0]);
    setTabOrder(optFindAll[0], optFindAll[1]);
    setTabOrder(optFindAll[1], lstFindAll);

    m_typing = new QTimer(this);
    m_typing->setSingleShot(true);
    m_typing->setInterval(kTypingPauseMs);
    connect(m_typing, &QTimer::timeout, this, [this] { searchNow(); });
    m_slices = new QTimer(this);
    // An interval of 0 fires as soon as the waiting events have been handled, so slices follow
    // each other without shutting out typing or painting.
    m_slices->setInterval(0);
    connect(m_slices, &QTimer::timeout, this, [this] { searchSlice(); });

    connect(&m_main.datMain(), &DataControl::repositioned, this, [this] { datMain_Reposition(); });
    // The load comes after the timers and the model are made: filling the text box calls
    // txtFindAll_Change, which uses both timers, and the load ends in a search that fills the
    // model.
    Form_Load();
    // Connected after the load, which sets the choice without searching twice.
    connect(optFindAll[0], &QRadioButton::toggled, this, [this] { searchNow(); });
}

frmFindAll::~frmFindAll() = default;

// Takes over the main window's search text and its choice of option. Setting the text starts the
// typing timer, which the searchNow at the end stops again, so only one search runs.
void frmFindAll::Form_Load()
{
    CenterForm(this);
    const QString find = trimBlanks(m_main.txtFind()->text());
    if (!find.isEmpty())
        txtFindAll->setText(find);
    optFindAll[m_main.optFind(0)->isChecked() ? 0 : 1]->setChecked(true);
    txtFindAll->selectAll();
    txtFindAll->setFocus();
    searchNow();
}

QString frmFindAll::searchText() const
{
    return trimBlanks(txtFindAll->text());
}

// The two options exclude each other, so the first alone tells the choice, and its toggled signal
// reports a change in either direction.
bool frmFindAll::wholeWord() const
{
    return optFindAll[0]->isChecked();
}

bool frmFindAll::isSearching() const
{
    return m_typing->isActive() || m_slices->isActive();
}

void frmFindAll::txtFindAll_Change()
{
    // The search for the old text is of no more use; the new one starts once the typing pauses.
    m_slices->stop();
    // Starting a running timer sets it back to the full interval, so several quick keys lead to
    // one search after the last of them.
    m_typing->start();
}

// Both timers stop first, so neither a slice of the old scan nor a pending typing pause can run
// into the new search. The record source and table are noted even when there is no text, because
// datMain_Reposition compares against them. The first slice runs right here, so early hits show
// without a turn of the event loop.
void frmFindAll::searchNow()
{
    m_typing->stop();
    m_slices->stop();
    DataControl& dat = m_main.datMain();
    m_source = dat.recordSource();
    m_table = dat.table();
    const QString what = searchText();
    if (what.isEmpty() || !m_table) {
        m_scan.reset();
        m_model->setScan(nullptr);
        showCount();
        return;
    }
    m_scan = std::make_shared<HitScan>(m_table, dat.rows(), what, wholeWord());
    m_model->setScan(m_scan);
    searchSlice();
}

// Text still waiting for the typing pause is taken up first; otherwise the old text's search would
// be finished. The closing slice hands the remaining hits to the model, writes the count and stops
// the timer.
void frmFindAll::finishSearch()
{
    if (m_typing->isActive())
        searchNow();
    if (!m_scan)
        return;
    m_scan->finish();
    searchSlice();
}

// Needs a scan. The slice timer is stopped before the scan is dropped, and the other callers have
// just made or checked one.
void frmFindAll::searchSlice()
{
    const bool done = m_scan->advance(kSlice);
    // The first line is selected only when the list goes from empty to filled, so later slices
    // leave the user's own selection alone.
    const bool first = m_model->rowCount() == 0;
    m_model->takeNewHits();
    if (first && m_model->rowCount() > 0)
        lstFindAll->selectionModel()->setCurrentIndex(
            m_model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    showCount();
    if (done)
        m_slices->stop();
    else if (!m_slices->isActive())
        m_slices->start();
}

// Seven hits read "7 paragraphs so far..." during the search and "7 paragraphs" after it. Without
// a scan the label is blank rather than zero.
void frmFindAll::showCount()
{
    QString text;
    if (m_scan) {
        text = countText(m_scan->hits().size());
        if (!m_scan->done())
            text = tr("%1 so far...").arg(text);
    }
    lblCount->setText(text);
    lblCount->setAccessibleName(text);
}

void frmFindAll::Jump()
{
    // Enter straight after typing goes by the text as it now stands.
    if (m_typing->isActive())
        searchNow();
    // With nothing listed yet, the search goes on here until a slice brings a first line, which
    // searchSlice also selects, or the record set is exhausted.
    while (m_scan && !m_scan->done() && m_model->rowCount() == 0)
        searchSlice();
    const QModelIndex current = lstFindAll->currentIndex();
    if (!m_scan || !current.isValid() ||
        !lstFindAll->selectionModel()->isRowSelected(current.row(), {}))
        return;
    const BookRow& row = m_scan->table().row(m_model->tableRow(current.row()));
    const QString body = row.body;
    const QString what = m_scan->what();
    DataControl& dat = m_main.datMain();
    dat.FindFirst(Criterion::idEquals(row.id));
    // A paragraph the cursor cannot find is not on the page, so there is nothing to mark.
    if (dat.NoMatch())
        return;
    const TextSpan hit = firstHit(body, what, m_scan->wholeWord());
    if (!hit.found())
        return;
    // The paragraph now stands first on the page, each of its CR LF line breaks one character.
    const QStringView crlf(u"\r\n");
    // The hit counts CR LF as two characters and the page as one, so a position drops by one for
    // each break before it. In "ab", CR LF, "cd ef" the hit "ef" starts at 7 in the body and at 6
    // on the page. Breaks inside the hit shorten its length in the same way.
    const int start = hit.start - int(QStringView(body).left(hit.start).count(crlf));
    const int length = hit.length - int(QStringView(body).mid(hit.start, hit.length).count(crlf));
    QPlainTextEdit* page = m_main.txtMain();
    // characterCount includes the document's closing paragraph separator, so a page of 10
    // characters reports 11 and a hit may end at 10 at most.
    if (start + length > page->document()->characterCount() - 1)
        return; // past the end of a page cut short
    page->setFocus();
    selectText(page, start, length);
}

void frmFindAll::datMain_Reposition()
{
    // A query or UnQuery changes the paragraphs to look in.
    if (m_main.state().gDisplayBusy)
        return;
    DataControl& dat = m_main.datMain();
    // A plain move from paragraph to paragraph changes neither, so the list and its selection
    // stay.
    if (!(dat.recordSource() == m_source) || dat.table() != m_table)
        searchNow();
}

// Enter in the list jumps and ends here, so the default button does not jump again. Down in the
// text box moves the focus into the list, but only when there is a line to go to.
bool frmFindAll::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == lstFindAll && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            Jump();
            return true;
        }
        if (watched == txtFindAll && key == Qt::Key_Down && m_model->rowCount() > 0) {
            lstFindAll->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velmora
