/*
 * Asks the reader to describe a paragraph and stores it as a bookmark. Form_Load keeps a copy of
 * the main window's current row; OK writes the row's ID, page and section with the typed text into
 * the first free slot of the main window's state, then has the BookMark menu rebuilt. Cancel and
 * Escape close the window and leave the slots alone.
 */
#include "frmAddBookMark.h"

#include "Accessibility.h"
#include "Bookmarks.h"
#include "DataControl.h"
#include "FormSetup.h"
#include "MainForm.h"
#include "ReaderState.h"
#include "Services.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace velmora
{

frmAddBookMark::frmAddBookMark(MainForm& main) : QDialog(main.window()), m_main(main)
{
    setupForm(this, QStringLiteral("frmAddBookMark"), tr("Add Bookmark"),
              FormBorder::FixedDialogCloseBox, 5970, 1545);
    // Closing deletes the window, so the next one is built anew and reads the current row again.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    famAddBookMark = new QGroupBox(tr("Describe your bookmark"), this);
    famAddBookMark->setObjectName(QStringLiteral("famAddBookMark"));
    famAddBookMark->setAccessibleName(tr("Describe your bookmark"));
    placeTwips(famAddBookMark, 105, 105, 5790, 855);

    txtAddBookMark = new QLineEdit(famAddBookMark);
    txtAddBookMark->setObjectName(QStringLiteral("txtAddBookMark"));
    setAccessibleCaption(txtAddBookMark, famAddBookMark->title());
    placeTwips(txtAddBookMark, 210, 315, 5370, 330);

    // The position in this array is the index cmdAddBookMark_Click receives. QT_TR_NOOP only marks
    // the texts for the translators; tr() in the loop translates them.
    const char* captions[] = {QT_TR_NOOP("&Ok"), QT_TR_NOOP("&Cancel")};
    const int lefts[] = {3255, 4620};
    for (int i = 0; i < 2; ++i) {
        auto* button = makeButton(this, controlName(QStringLiteral("cmdAddBookMark"), i),
                                  tr(captions[i]), lefts[i], 1050, 1275, 435);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdAddBookMark_Click(i); });
        cmdAddBookMark[size_t(i)] = button;
    }
    // Enter in the text field presses Ok.
    cmdAddBookMark[0]->setDefault(true);

    Form_Load();
}

void frmAddBookMark::Form_Load()
{
    CenterForm(this);
    QString roman;
    QString page;
    // Without a current row the section and page in the caption stay blank.
    m_row = m_main.datMain().currentRow();
    if (m_row) {
        roman = trimBlanks(m_row->roman.value_or(QString()));
        page = QString::number(m_row->page);
    }
    setWindowTitle(tr("Add BookMark to Section: %1, page %2").arg(roman, page));
}

void frmAddBookMark::cmdAddBookMark_Click(int index)
{
    if (index != 0) {
        close();
        return;
    }
    // A description of blanks alone counts as none. It must not be stored empty, because an empty
    // text is what marks a slot as free.
    const QString description = trimBlanks(txtAddBookMark->text());
    if (description.isEmpty()) {
        messages().information(tr("Please enter a description for this section's bookmark."));
        return;
    }
    // With slots 0, 1 and 3 taken the search stops at 2. Reaching kBookmarksInUse means that all
    // nine are taken.
    int slot = 0;
    while (slot < kBookmarksInUse && !m_main.state().gBookmarkText[size_t(slot)].isEmpty())
        ++slot;
    if (slot == kBookmarksInUse) {
        messages().information(tr("There are no more free spaces for your "
                                  "bookmarks. Use the BOOKMARK menu to delete one."));
        return;
    }
    const std::optional<BookRow>& row = m_row;
    if (!row)
        return;
    const size_t s = size_t(slot);
    m_main.state().gBookmarkText[s] = description;
    m_main.state().gBookmarkPage[s] = QString::number(row->page);
    m_main.state().gBookmarkSection[s] = row->roman ? trimBlanks(*row->roman) : QStringLiteral(" ");
    m_main.state().gBookmarkID[s] = QString::number(row->id);
    RefreshBookmarkMenu(m_main);
    close();
}

void frmAddBookMark::keyPressEvent(QKeyEvent* event)
{
    // Plain Escape takes the same way out as the Cancel button; with a modifier held, the key goes
    // on to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdAddBookMark_Click(1);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Closing unloads the window; the dialog's own reject logic is not wanted here.
void frmAddBookMark::closeEvent(QCloseEvent* event)
{
    event->accept();
}

} // namespace velmora
