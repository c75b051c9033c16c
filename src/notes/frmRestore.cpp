/*
 * Lists the book's backups and writes the chosen one's notes and highlights back into the book's
 * file. Filling the list keeps each backup's path and counts in its row, and the restore step
 * takes them from there. Restoring is a chain of checks, and a refusal at one of them returns with
 * the window still open and the later steps not run. The order matters: the note being typed is
 * saved, then the present state is backed up, and only then is the book written. Afterwards the
 * main window's notes and highlights are read again.
 */
#include "frmRestore.h"

#include "Backups.h"
#include "DataControl.h"
#include "FormSetup.h"
#include "Highlights.h"
#include "MainForm.h"
#include "Services.h"
#include "Twips.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace velmora
{

namespace
{
// A fixed pattern whatever the locale, largest unit first; the restore step reads this text back
// from the row to name the backup in its messages.
QString shownDate(const QDateTime& made)
{
    return made.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
} // namespace

frmRestore::frmRestore(MainForm& main) : QDialog(main.window()), m_main(main)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setupForm(this, QStringLiteral("frmRestore"), tr("Restore Notes from Backup"),
              FormBorder::FixedDialogCloseBox, 5400, 3600);
    lstBackups = new QTreeWidget(this);
    lstBackups->setObjectName(QStringLiteral("lstBackups"));
    lstBackups->setAccessibleName(tr("Backups"));
    lstBackups->setHeaderLabels({tr("Date"), tr("Notes"), tr("Highlights")});
    lstBackups->setRootIsDecorated(false);
    lstBackups->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    placeTwips(lstBackups, 120, 120, 5160, 2760);
    cmdRestore =
        makeButton(this, QStringLiteral("cmdRestore"), tr("&Restore"), 2880, 3000, 1140, 375);
    cmdCancel = makeButton(this, QStringLiteral("cmdCancel"), tr("Cancel"), 4140, 3000, 1140, 375);
    cmdRestore->setDefault(true);
    connect(cmdRestore, &QPushButton::clicked, this, &frmRestore::cmdRestore_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(lstBackups, &QTreeWidget::itemDoubleClicked, this, &frmRestore::cmdRestore_Click);
    // Comes last because it fills the list and switches the Restore button, which must both exist
    // by now.
    Form_Load();
}

void frmRestore::Form_Load()
{
    lstBackups->clear();
    // Only this book's backups: another book's notes would land on the wrong paragraphs.
    for (const BackupFile& backup : backupsOf(m_main.context().backups)) {
        // A negative count marks a backup that cannot be read. Its highlights are then not counted
        // and their column stays blank.
        const int notes = countNotes(backup.path);
        const int highlights = notes < 0 ? 0 : countHighlights(backup.path);
        auto* item = new QTreeWidgetItem(
            lstBackups,
            {shownDate(backup.made), notes < 0 ? tr("cannot be read") : QString::number(notes),
             notes < 0 ? QString() : QString::number(std::max(0, highlights))});
        // The raw values are kept beside the shown text: the path under column 0, the note count
        // under 1, the highlight count under 2. Later code tests these and never has to parse a
        // translated caption.
        item->setData(0, Qt::UserRole, backup.path);
        item->setData(1, Qt::UserRole, notes);
        item->setData(2, Qt::UserRole, highlights);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        // Listed, so that the reader knows of it, but nothing can be restored from it.
        if (notes < 0)
            item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
    }
    // Picks the first row that can be read. With note counts of -1, 12 and 40 the second row
    // becomes current; with none readable, nothing is chosen and Restore is disabled.
    QTreeWidgetItem* readable = nullptr;
    for (int i = 0; i < lstBackups->topLevelItemCount() && !readable; ++i) {
        if (lstBackups->topLevelItem(i)->data(1, Qt::UserRole).toInt() >= 0)
            readable = lstBackups->topLevelItem(i);
    }
    if (readable)
        lstBackups->setCurrentItem(readable);
    cmdRestore->setEnabled(readable != nullptr);
}

void frmRestore::cmdRestore_Click()
{
    // A double-click comes here without passing through the button, so its disabled state is no
    // protection. An empty list has no current item.
    QTreeWidgetItem* item = lstBackups->currentItem();
    if (!item || item->data(1, Qt::UserRole).toInt() < 0)
        return;
    const QString path = item->data(0, Qt::UserRole).toString();
    const QString date = item->text(0);
    DataControl& dat = m_main.datMain();
    if (const QString damage = dat.damage(); !damage.isEmpty()) {
        messages().exclamation(damagedBookMessage(dat.DatabaseName(), damage));
        return;
    }
    QString why;
    // The list dates from when the form was filled, so the file itself is compared with the book
    // just before it is used.
    if (!backupBelongsTo(dat.DatabaseName(), path, &why)) {
        messages().exclamation(
            tr("The backup %1 is not one of this book (%2), so nothing was restored.")
                .arg(path, why));
        return;
    }
    // A book and a backup that hold no highlights are asked about their notes alone.
    const int highlights = item->data(2, Qt::UserRole).toInt();
    // True when either side has highlights. A backup with 0 and a book with 3 still gives the
    // longer question, and the closing message then mentions highlights too. The book is counted
    // only if the backup has none.
    const bool marked = highlights != 0 || countHighlights(dat.DatabaseName()) != 0;
    const QString question =
        marked ? tr("Replace the notes and highlights of the book with the %1 notes and %2 "
                    "highlights of the backup of %3?")
                     .arg(item->data(1, Qt::UserRole).toInt())
                     .arg(highlights)
                     .arg(date)
               : tr("Replace the notes of the book with the %1 notes of the backup "
                    "of %2?")
                     .arg(item->data(1, Qt::UserRole).toInt())
                     .arg(date);
    if (!messages().question(question + kCrLf + kCrLf +
                             tr("The notes as they are now are backed up first.")))
        return;
    // The note being typed is part of the state that is backed up.
    QString error;
    if (!dat.commitNote(&error)) {
        messages().exclamation(
            tr("The note being edited could not be saved, so nothing was restored:") + kCrLf +
            error);
        return;
    }
    // Notes that a kept backup already holds need no new one, and the new one's rotation must
    // not take the backup being restored.
    const BackupPlace& place = m_main.context().backups;
    // The new backup is tried only when no kept one matches. If it fails the restore stops here,
    // since the present notes would otherwise be replaced with no copy of them left.
    if (!notesMatchABackup(place) && !makeBackup(place, &error, nullptr, {path})) {
        messages().critical(tr("The notes could not be backed up, so nothing was restored:") +
                            kCrLf + error);
        return;
    }
    int changed = 0;
    int marksChanged = 0;
    // This works on the book by its file name, not through dat, so dat and the highlights have to
    // be read again below before the window shows the restored state.
    if (!restoreNotes(dat.DatabaseName(), path, &changed, &error, &marksChanged)) {
        messages().critical(tr("The notes could not be restored; the book is as it "
                               "was:") +
                            kCrLf + error);
        return;
    }
    dat.reloadNotes();
    QString reread;
    m_main.highlights().reload(&reread); // the book's highlights as restored, on the page too
    QString told = tr("The notes of the backup of %1 are restored: %2 "
                      "paragraph(s) changed.")
                       .arg(date)
                       .arg(changed);
    if (marked)
        told += QLatin1Char(' ') +
                tr("The highlights are restored too: %1 paragraph(s) changed.").arg(marksChanged);
    messages().information(told);
    close();
}

} // namespace velmora
