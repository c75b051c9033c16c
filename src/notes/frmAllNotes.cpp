#include "frmAllNotes.h"

#include "DataControl.h"
#include "FormSetup.h"
#include "MainForm.h"
#include "Services.h"
#include "Twips.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora
{

namespace
{
constexpr int kShown = 70; // characters of paragraph and note in the list
} // namespace

frmAllNotes::frmAllNotes(MainForm& main) : QDialog(main.window()), m_main(main)
{
    setupForm(this, QStringLiteral("frmAllNotes"), QStringLiteral("All Notes"), FormBorder::Sizable,
              10500, 6000);
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(windowTitle());

    lblFilter = new QLabel(QStringLiteral("&Filter:"), this);
    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    txtFilter = new QLineEdit(this);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    txtFilter->setAccessibleName(QStringLiteral("Filter"));
    txtFilter->setClearButtonEnabled(true);
    lblFilter->setBuddy(txtFilter);
    txtFilter->installEventFilter(this);
    connect(txtFilter, &QLineEdit::textChanged, this, [this] { txtFilter_Change(); });

    lstNotes = new QTreeWidget(this);
    lstNotes->setObjectName(QStringLiteral("lstNotes"));
    lstNotes->setAccessibleName(QStringLiteral("Notes"));
    lstNotes->setHeaderLabels({QStringLiteral("Page"), QStringLiteral("Section"),
                               QStringLiteral("Paragraph"), QStringLiteral("Note")});
    lstNotes->setRootIsDecorated(false);
    lstNotes->setUniformRowHeights(true);
    lstNotes->setAllColumnsShowFocus(true);
    lstNotes->header()->setStretchLastSection(true);
    lstNotes->setColumnWidth(0, twips(600));
    lstNotes->setColumnWidth(1, twips(1000));
    lstNotes->setColumnWidth(2, twips(4300));
    connect(lstNotes, &QTreeWidget::itemDoubleClicked, this, [this] { cmdGo_Click(); });

    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));

    cmdGo = makeButton(this, QStringLiteral("cmdGo"), QStringLiteral("&Go to this paragraph"), 0, 0,
                       1900, 375);
    cmdGo->setDefault(true);
    connect(cmdGo, &QPushButton::clicked, this, [this] { cmdGo_Click(); });
    cmdClose =
        makeButton(this, QStringLiteral("cmdClose"), QStringLiteral("&Close"), 0, 0, 1215, 375);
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

    if (const auto& table = m_main.datMain().table())
        connect(table->events(), &BookTableEvents::notesWritten, this, [this] { FillNoteList(); });
    FillNoteList();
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

void frmAllNotes::FillNoteList()
{
    m_notes.clear();
    if (const auto& table = m_main.datMain().table()) {
        for (NoteEntry& entry : collectNotes(*table)) {
            std::string folded = foldForMatch(entry.section);
            folded += '\n';
            folded += foldForMatch(entry.body);
            folded += '\n';
            folded += foldForMatch(entry.note);
            m_notes.push_back({std::move(entry), std::move(folded)});
        }
    }
    txtFilter_Change();
}

void frmAllNotes::txtFilter_Change()
{
    const QTreeWidgetItem* current = lstNotes->currentItem();
    const qint64 chosen = current ? current->data(0, Qt::UserRole).toLongLong() : -1;
    const std::string needle = foldForMatch(txtFilter->text().trimmed());

    lstNotes->setUpdatesEnabled(false);
    lstNotes->clear();
    QList<QTreeWidgetItem*> items;
    QTreeWidgetItem* again = nullptr;
    for (const Listed& listed : m_notes) {
        if (!needle.empty() && listed.folded.find(needle) == std::string::npos)
            continue;
        const NoteEntry& e = listed.entry;
        auto* item =
            new QTreeWidgetItem({QString::number(e.page), e.section, beginningOf(e.body, kShown),
                                 beginningOf(e.note, kShown)});
        item->setData(0, Qt::UserRole, e.id);
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(3, e.note.trimmed());
        if (e.id == chosen)
            again = item;
        items << item;
    }
    lstNotes->addTopLevelItems(items);
    if (again)
        lstNotes->setCurrentItem(again);
    lstNotes->setUpdatesEnabled(true);

    const qsizetype n = items.size();
    lblCount->setText(n == 1 ? QStringLiteral("1 note") : QStringLiteral("%1 notes").arg(n));
    cmdGo->setEnabled(n > 0);
}

void frmAllNotes::cmdGo_Click()
{
    QTreeWidgetItem* item = lstNotes->currentItem();
    if (!item && lstNotes->topLevelItemCount() > 0)
        item = lstNotes->topLevelItem(0);
    if (!item)
        return;
    // As a bookmark jump: under a query, a paragraph outside it is reported as not found.
    m_main.datMain().FindFirst(Criterion::idEquals(item->data(0, Qt::UserRole).toLongLong()));
}

bool frmAllNotes::eventFilter(QObject* watched, QEvent* event)
{
    // Down from the filter goes on into the list, as in a search field.
    if (watched == txtFilter && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown) &&
            lstNotes->topLevelItemCount() > 0) {
            lstNotes->setFocus();
            if (!lstNotes->currentItem())
                lstNotes->setCurrentItem(lstNotes->topLevelItem(0));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velmora
