/*
 * Lists the sections of the loaded book in a window that stays beside the reader and follows it.
 * One pass over the book table fills three sequences in step: the visible entries, the ID of each
 * entry's first paragraph and that paragraph's row. Going to a section uses the IDs: a
 * double-click, the button or Enter sends the selected entry's ID to the main cursor. Following
 * the reader uses the rows: a reposition of that cursor outside display work is turned into the
 * entry that encloses the current row.
 */
#include "frmContents.h"

#include "Accessibility.h"
#include "DataControl.h"
#include "FormSetup.h"
#include "HitList.h"
#include "MainForm.h"
#include "ReaderState.h"
#include "TextBox.h"
#include "Twips.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace velmora
{

namespace
{
enum ContentsColumn { SectionColumn, PageColumn, BeginningColumn };
// How much of a section's first paragraph its entry shows.
constexpr int kBeginningReach = 70;
} // namespace

frmContents::frmContents(MainForm& main) : QDialog(main.window()), m_main(main)
{
    setupForm(this, QStringLiteral("frmContents"), tr("Contents"), FormBorder::Sizable, 7500, 6000);
    setAttribute(Qt::WA_DeleteOnClose);

    lstContents = new QTreeWidget(this);
    lstContents->setObjectName(QStringLiteral("lstContents"));
    setAccessibleCaption(lstContents, tr("Contents"));
    lstContents->setHeaderLabels({tr("Section"), tr("Page"), tr("Beginning")});
    lstContents->setRootIsDecorated(false);
    lstContents->setUniformRowHeights(true);
    lstContents->setAllColumnsShowFocus(true);
    lstContents->setColumnWidth(SectionColumn, twips(1100));
    lstContents->setColumnWidth(PageColumn, twips(700));
    lstContents->header()->setStretchLastSection(true);
    lstContents->installEventFilter(this);
    connect(lstContents, &QTreeWidget::itemDoubleClicked, this, [this] { Jump(); });

    cmdGoTo =
        makeButton(this, QStringLiteral("cmdGoTo"), tr("&Go to this section"), 0, 0, 1700, 375);
    cmdGoTo->setDefault(true);
    connect(cmdGoTo, &QPushButton::clicked, this, [this] { Jump(); });
    cmdClose = makeButton(this, QStringLiteral("cmdClose"), tr("&Close"), 0, 0, 1215, 375);
    cmdClose->setAutoDefault(false);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdGoTo);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(twips(120), twips(120), twips(120), twips(120));
    layout->addWidget(lstContents);
    layout->addLayout(buttons);

    // With this window as the context object, the connection ends when closing deletes the window,
    // so later moves of the cursor no longer call into it.
    connect(&m_main.datMain(), &DataControl::repositioned, this, [this] { datMain_Reposition(); });
    Form_Load();
}

// The list is filled before a section is selected, because the selection is looked up in the rows
// that the filling collects.
void frmContents::Form_Load()
{
    CenterForm(this);
    FillContentsList();
    SelectCurrentSection();
    lstContents->setFocus();
}

void frmContents::FillContentsList()
{
    // All three are emptied before the table is checked, so without a table no old IDs or rows
    // remain.
    lstContents->clear();
    ContentsIDs.clear();
    m_firstRows.clear();
    const std::shared_ptr<const BookTable> table = m_main.datMain().table();
    if (!table)
        return;
    // Unlabelled paragraphs belong to no section and do not end the one around them; a label
    // that comes back after another one starts a new entry.
    QString previous;
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < table->size(); ++i) {
        const std::optional<QString> roman = table->roman(i);
        const QString label = roman ? trimBlanks(*roman) : QString();
        if (label.isEmpty() || label == previous)
            continue;
        previous = label;
        auto* item = new QTreeWidgetItem;
        item->setText(SectionColumn, label);
        item->setText(PageColumn, QString::number(table->page(i)));
        item->setText(BeginningColumn, hitContext(table->body(i), {0, 0}, kBeginningReach).text);
        item->setTextAlignment(PageColumn, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
        ContentsIDs.append(table->id(i));
        m_firstRows.append(i);
    }
    // The items go in with one call and in the order they were made, so an entry's index in the
    // list is also its index in ContentsIDs and m_firstRows.
    lstContents->addTopLevelItems(items);
}

// The rows in m_firstRows ascend, so a binary search finds the first entry that begins after the
// current row, and the one before it encloses the row. With first rows 0, 4 and 5, row 3 gives
// position 1 and so entry 0; row 4 gives position 2 and so entry 1.
void frmContents::SelectCurrentSection()
{
    DataControl& dat = m_main.datMain();
    const std::shared_ptr<const BookTable> table = dat.table();
    const std::optional<BookRow> row = dat.currentRow();
    int entry = -1;
    if (table && row) {
        const int at = table->indexOfId(row->id);
        entry = int(std::upper_bound(m_firstRows.cbegin(), m_firstRows.cend(), at) -
                    m_firstRows.cbegin()) -
                1;
    }
    // A row ahead of the first label gives -1, as does having no table or no current row.
    // clearSelection leaves the current item as it was, which is why Jump also asks whether that
    // item is selected.
    if (entry < 0) {
        lstContents->clearSelection();
        return;
    }
    QTreeWidgetItem* item = lstContents->topLevelItem(entry);
    lstContents->setCurrentItem(item);
    lstContents->scrollToItem(item);
}

void frmContents::Jump()
{
    QTreeWidgetItem* item = lstContents->currentItem();
    const int entry = item ? lstContents->indexOfTopLevelItem(item) : -1;
    if (entry < 0 || !item->isSelected())
        return;
    // Outside a query's paragraphs the find fails, and the page display says so.
    m_main.datMain().FindFirst(Criterion::idEquals(ContentsIDs[entry]));
}

void frmContents::datMain_Reposition()
{
    // The page display's own walk is no move of the reader's.
    if (!m_main.state().gDisplayBusy)
        SelectCurrentSection();
}

// Returning true ends the key press here. Passed on, it could also reach the dialog's default
// button, which calls Jump as well.
bool frmContents::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstContents && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Jump();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velmora
