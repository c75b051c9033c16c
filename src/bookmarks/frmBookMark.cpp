/*
 * Lets the reader edit, clear and save the stored bookmarks in one window. FillBookmarkRows copies
 * the slots from the main window's state into the controls, and from then on editing and clearing
 * touch only the controls. OK writes the rows back, packed to the front, and has the BookMark menu
 * rebuilt; Cancel therefore has nothing to undo and just closes.
 */
#include "frmBookMark.h"

#include "Bookmarks.h"
#include "FormSetup.h"
#include "MainForm.h"
#include "ReaderState.h"
#include "Services.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmora
{

frmBookMark::frmBookMark(MainForm& main) : QDialog(main.window()), m_main(main)
{
    setupForm(this, QStringLiteral("frmBookMark"), tr("Bookmarks"), FormBorder::FixedDialogCloseBox,
              7740, 5130);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    famBookMark = new QGroupBox(tr("Edit/Remove your bookmark"), this);
    famBookMark->setObjectName(QStringLiteral("famBookMark"));
    famBookMark->setAccessibleName(tr("Edit/Remove your bookmark"));
    placeTwips(famBookMark, 105, 105, 7575, 4425);
    // The group box has to fill its own background, or the grey set in its palette would not be
    // painted.
    famBookMark->setAutoFillBackground(true);
    QPalette grey = famBookMark->palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    famBookMark->setPalette(grey);

    const char* heads[] = {QT_TR_NOOP("Section"), QT_TR_NOOP("Page"), QT_TR_NOOP("Description:")};
    const int headLefts[] = {105, 945, 1680};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(tr(heads[i]), famBookMark);
        label->setObjectName(controlName(QStringLiteral("lblTitleSection"), i));
        label->setAccessibleName(tr(heads[i]));
        label->move(twips(headLefts[i]), twips(315));
        label->adjustSize();
        lblTitleSection[size_t(i)] = label;
    }

    QFont red(QStringLiteral("Sans Serif"));
    red.setPointSizeF(8.25);
    red.setBold(true);
    // Rows stand 420 twips apart: the boxes run from 525 in row 0 to 3885 in row 8, which still
    // fits the frame's height of 4425. The labels sit 45 lower so that their text lines up with
    // that in the boxes.
    for (int r = 0; r < kRows; ++r) {
        const size_t i = size_t(r);
        const int labelTop = 570 + 420 * r;
        const int boxTop = 525 + 420 * r;
        lblSection[i] = new QLabel(famBookMark);
        lblSection[i]->setObjectName(controlName(QStringLiteral("lblSection"), r));
        // Given as a description and not as a name, so that the label's own text remains its
        // accessible name.
        lblSection[i]->setAccessibleDescription(tr("Section of bookmark %1").arg(r + 1));
        placeTwips(lblSection[i], 105, labelTop, 750, 225);
        lblSection[i]->setFont(red);
        lblSection[i]->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));

        Label1[i] = new QLabel(famBookMark);
        Label1[i]->setObjectName(controlName(QStringLiteral("Label1"), r));
        Label1[i]->setAccessibleDescription(tr("Page of bookmark %1").arg(r + 1));
        placeTwips(Label1[i], 945, labelTop, 675, 225);

        txtBookmark[i] = new QLineEdit(famBookMark);
        txtBookmark[i]->setObjectName(controlName(QStringLiteral("txtBookmark"), r));
        txtBookmark[i]->setAccessibleName(tr("Description of bookmark %1").arg(r + 1));
        placeTwips(txtBookmark[i], 1680, boxTop, 4900, 330);

        cmdClear[i] = new QPushButton(tr("Clear"), famBookMark);
        cmdClear[i]->setObjectName(controlName(QStringLiteral("cmdClear"), r));
        cmdClear[i]->setAccessibleName(tr("Clear bookmark %1").arg(r + 1));
        placeTwips(cmdClear[i], 6720, boxTop, 750, 330);
        // Push buttons in a dialog are auto-default: with the focus on Clear, Enter would clear
        // the row instead of pressing Ok.
        cmdClear[i]->setAutoDefault(false);
        connect(cmdClear[i], &QPushButton::clicked, this, [this, r] { cmdClear_Click(r); });
    }

    // These labels stay hidden. They carry the IDs from FillBookmarkRows to the OK step, which has
    // to store each ID again beside its text.
    for (int r = 0; r < int(txtID.size()); ++r) {
        txtID[size_t(r)] = new QLabel(this);
        txtID[size_t(r)]->setObjectName(controlName(QStringLiteral("txtID"), r));
        txtID[size_t(r)]->setAccessibleDescription(tr("ID of bookmark %1").arg(r + 1));
        placeTwips(txtID[size_t(r)], 105 + 375 * r, 4620, 375, 225);
        txtID[size_t(r)]->setVisible(false);
    }

    // The order is the reverse of frmAddBookMark: here index 0 is Cancel and 1 is Ok, and
    // cmdBookmark_Click relies on it.
    const char* captions[] = {QT_TR_NOOP("&Cancel"), QT_TR_NOOP("&Ok")};
    const int lefts[] = {6615, 5460};
    for (int i = 0; i < 2; ++i) {
        auto* button = makeButton(this, controlName(QStringLiteral("cmdBookmark"), i),
                                  tr(captions[i]), lefts[i], 4620, 1065, 435);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdBookmark_Click(i); });
        cmdBookmark[size_t(i)] = button;
    }
    cmdBookmark[1]->setDefault(true);
    // Ok stands left of Cancel.
    setTabOrder(cmdBookmark[1], cmdBookmark[0]);

    Form_Load();
}

void frmBookMark::Form_Load()
{
    CenterForm(this);
    FillBookmarkRows();
}

void frmBookMark::FillBookmarkRows()
{
    bool any = false;
    for (int r = 0; r < kRows; ++r) {
        const size_t i = size_t(r);
        // The ID decides whether a slot is in use, not the text. Emptied slots hold "-1" and an ID
        // of "" counts as 0, so both fail the test.
        const bool filled = bookmarkIdValue(m_main.state().gBookmarkID[i]) > 0;
        if (filled) {
            txtBookmark[i]->setText(m_main.state().gBookmarkText[i]);
            lblSection[i]->setText(m_main.state().gBookmarkSection[i]);
            Label1[i]->setText(m_main.state().gBookmarkPage[i]);
            txtID[i]->setText(m_main.state().gBookmarkID[i]);
            any = true;
        }
        // A hidden row keeps its empty text box, which is how the OK step knows to pass over it.
        txtBookmark[i]->setVisible(filled);
        lblSection[i]->setVisible(filled);
        Label1[i]->setVisible(filled);
        cmdClear[i]->setVisible(filled);
    }
    if (!any)
        messages().information(
            tr(" There are no Bookmarks to edit/remove. Please add at least one."));
}

// Empties the controls only; the stored bookmark lasts until OK, so Cancel still brings it back.
// The empty description is what makes OK drop the row.
void frmBookMark::cmdClear_Click(int index)
{
    const size_t i = size_t(index);
    txtBookmark[i]->clear();
    txtBookmark[i]->setVisible(false);
    cmdClear[i]->setVisible(false);
    lblSection[i]->clear();
    Label1[i]->clear();
    txtID[i]->clear();
}

void frmBookMark::cmdBookmark_Click(int index)
{
    if (index == 1) {
        // r walks the rows and t the next slot to fill. With rows 0 and 2 described and row 1
        // cleared, row 0 goes to slot 0, row 1 is passed over and row 2 goes to slot 1; slot 2
        // stays empty with ID "-1". The values come from the controls, so emptying the slots on
        // the way loses nothing. A description deleted by hand drops its row just as Clear does.
        size_t t = 0;
        for (size_t r = 0; r < size_t(kRows); ++r) {
            m_main.state().gBookmarkText[r].clear();
            m_main.state().gBookmarkPage[r].clear();
            m_main.state().gBookmarkSection[r].clear();
            m_main.state().gBookmarkID[r] = QStringLiteral("-1");
            // t never passes r, so slot t has been emptied before it is written.
            if (!txtBookmark[r]->text().isEmpty()) {
                m_main.state().gBookmarkText[t] = txtBookmark[r]->text();
                m_main.state().gBookmarkPage[t] = Label1[r]->text();
                m_main.state().gBookmarkSection[t] = lblSection[r]->text();
                // Going through the number brings the ID into plain form, so " 12" is stored as
                // "12".
                m_main.state().gBookmarkID[t] = QString::number(bookmarkIdValue(txtID[r]->text()));
                ++t;
            }
        }
        RefreshBookmarkMenu(m_main);
    }
    close();
}

// Esc does not cancel this dialog.
void frmBookMark::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Dropped here because QDialog's own handler would reject the dialog on Escape.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmBookMark::closeEvent(QCloseEvent* event)
{
    // The base class is left out because QDialog's handler would call reject().
    event->accept();
}

} // namespace velmora
