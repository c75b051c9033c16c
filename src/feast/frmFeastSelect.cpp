/*
 * Lists the paragraphs that the wizard's search found and turns the selected ones into finished
 * writings. FillSelectionList walks the shared cursor once and keeps the ID of each listed row in
 * LineIDs; on Ok those IDs lead back to the records, whose full text goes through composeWriting.
 * The result is put into the caller's list, which is how the wizard learns what was chosen.
 * Form_Load has to run before exec, or the list is empty.
 */
#include "frmFeastSelect.h"

#include "Accessibility.h"
#include "DataControl.h"
#include "FeastWritings.h"
#include "FormSetup.h"
#include "Services.h"
#include "Twips.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

namespace velmora
{

namespace
{
constexpr int kMaxLines = 500;

// A list where a click or the space bar toggles one line; dragging over lines selects nothing
// more.
class ToggleList : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override
    {
        // In this selection mode a drag would otherwise carry the selection to the lines it
        // passes. The null check is needed because Qt may ask for a command without an event.
        if (event && event->type() == QEvent::MouseMove)
            return QItemSelectionModel::NoUpdate;
        return QListWidget::selectionCommand(index, event);
    }
};
} // namespace

// The cursor and the list belong to the wizard, not to this window. They must outlive it, which
// holds in cmdNext_Click because exec returns before either can go. The two texts are taken over
// by move.
frmFeastSelect::frmFeastSelect(DataControl& datFeast, QStringList& writings, QString community,
                               QString feastItem, QWidget* parent)
    : QDialog(parent), m_datFeast(datFeast), m_writings(writings),
      m_community(std::move(community)), m_feastItem(std::move(feastItem))
{
    setupForm(this, QStringLiteral("frmFeastSelect"), tr("Select those Writtings for your Feast"),
              FormBorder::Sizable, 7800, 5010);
    setModal(true);

    famFeast = new QGroupBox(tr("Click on those Writings you would like."), this);
    famFeast->setObjectName(QStringLiteral("famFeast"));
    famFeast->setAccessibleName(famFeast->title());
    placeTwips(famFeast, 0, 105, 7770, 4335);

    lstFeast = new ToggleList(famFeast);
    lstFeast->setObjectName(QStringLiteral("lstFeast"));
    setAccessibleCaption(lstFeast, famFeast->title(), tr("writings"));
    // A click or the space bar toggles one line; Shift makes no range.
    lstFeast->setSelectionMode(QAbstractItemView::MultiSelection);
    placeTwips(lstFeast, 120, 240, 7560, 3960);

    // The position is the index that cmdFeastSelect_Click receives: 0 is Cancel, 1 is Ok. Ok is
    // placed further left and comes first in the tab order.
    const std::array<QString, 2> captions = {tr("&Cancel"), tr("&Ok")};
    const std::array<int, 2> lefts = {6510, 5250};
    for (int i = 0; i < 2; ++i) {
        auto* button = makeButton(this, controlName(QStringLiteral("cmdFeastSelect"), i),
                                  captions[size_t(i)], lefts[size_t(i)], 4515, 1170, 435);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdFeastSelect_Click(i); });
        cmdFeastSelect[size_t(i)] = button;
    }
    cmdFeastSelect[1]->setDefault(true);
    setTabOrder(lstFeast, cmdFeastSelect[1]);
    setTabOrder(cmdFeastSelect[1], cmdFeastSelect[0]);
}

void frmFeastSelect::Form_Load()
{
    CenterForm(this);
    FillSelectionList();
}

void frmFeastSelect::FillSelectionList()
{
    lstFeast->clear();
    LineIDs.clear();
    m_datFeast.MoveFirst();
    while (!m_datFeast.Eof() && m_datFeast.hasCurrentRow()) {
        lstFeast->addItem(feastListLine(m_datFeast.Fields(QStringLiteral("page")).toLongLong(),
                                        m_datFeast.Fields(QStringLiteral("body")).toString()));
        LineIDs.append(m_datFeast.Fields(QStringLiteral("ID")).toLongLong());
        if (lstFeast->count() == kMaxLines) {
            setWindowTitle(tr("Only 500 headers can be shown"));
            break;
        }
        m_datFeast.MoveNext();
    }
    // Leaves no line selected and none current, so that nothing counts as chosen before the reader
    // acts. NoUpdate stops the second call from touching the selection.
    lstFeast->clearSelection();
    lstFeast->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
}

void frmFeastSelect::cmdFeastSelect_Click(int index)
{
    // Emptied before either button is handled, so after Cancel the wizard finds nothing and stays
    // on its step.
    m_writings.clear();
    if (index == 0) {
        done(QDialog::Rejected);
        return;
    }
    QStringList writings;
    for (int line = 0; line < lstFeast->count(); ++line) {
        if (!lstFeast->item(line)->isSelected())
            continue;
        // Moves the shared cursor to the record, and the Fields calls below read from there; on
        // NoMatch the line is skipped so that another record's text is not used. The writings
        // follow the order of the list, not that of the clicks.
        m_datFeast.FindFirst(Criterion::idEquals(LineIDs[line]));
        if (m_datFeast.NoMatch())
            continue;
        writings << composeWriting(m_community, m_feastItem,
                                   m_datFeast.Fields(QStringLiteral("roman")),
                                   m_datFeast.Fields(QStringLiteral("body")).toString(),
                                   m_datFeast.Fields(QStringLiteral("page")).toLongLong());
    }
    // Also reached when none of the selected records could be found again. The window stays open
    // with its selection.
    if (writings.isEmpty()) {
        messages().information(tr("Please select at least one item please."));
        return;
    }
    m_writings = writings;
    done(QDialog::Accepted);
}

void frmFeastSelect::keyPressEvent(QKeyEvent* event)
{
    // Esc presses Cancel; the close box (reject) presses nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Going through the button runs cmdFeastSelect_Click(0), which empties the caller's list;
        // QDialog's own handling of Esc would call reject instead.
        cmdFeastSelect[0]->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmFeastSelect::reject()
{
    done(QDialog::Rejected);
}

} // namespace velmora
