#include "frmNoteSearch.h"

#include "DataControl.h"
#include "FormSetup.h"
#include "MainForm.h"
#include "ReaderState.h"
#include "Services.h"
#include "TextBox.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace velmora
{

frmNoteSearch::frmNoteSearch(MainForm& main) : QDialog(main.window()), m_main(main)
{
    setupForm(this, QStringLiteral("frmNoteSearch"), tr("Search Notes"), FormBorder::FixedDialog,
              4530, 990);
    setAttribute(Qt::WA_DeleteOnClose);

    lblNoteSearch = new QLabel(tr("Find what:"), this);
    lblNoteSearch->setObjectName(QStringLiteral("lblNoteSearch"));
    lblNoteSearch->setAccessibleName(lblNoteSearch->text());
    placeTwips(lblNoteSearch, 105, 630, 840, 255);

    txtNoteSearch = new QLineEdit(this);
    txtNoteSearch->setObjectName(QStringLiteral("txtNoteSearch"));
    txtNoteSearch->setAccessibleName(tr("Find what"));
    placeTwips(txtNoteSearch, 945, 600, 2325, 285);
    lblNoteSearch->setBuddy(txtNoteSearch);

    struct Place {
        const char* caption;
        int left, top, width;
    };
    const Place places[] = {{QT_TR_NOOP("Find &First"), 1050, 105, 1080},
                            {QT_TR_NOOP("&Close"), 3360, 525, 1110},
                            {QT_TR_NOOP("Find &Next"), 2205, 105, 1080},
                            {QT_TR_NOOP("Find &Previous"), 3360, 105, 1110}};
    for (int i = 0; i < 4; ++i) {
        auto* button =
            makeButton(this, controlName(QStringLiteral("cmdNoteSearch"), i), tr(places[i].caption),
                       places[i].left, places[i].top, places[i].width, 375);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdNoteSearch_Click(i); });
        cmdNoteSearch[size_t(i)] = button;
    }
    cmdNoteSearch[0]->setDefault(true);
    // Tab reads the top row of buttons, then the search box and Close beside it; the box keeps
    // the focus when the window opens.
    QWidget* order[] = {cmdNoteSearch[0], cmdNoteSearch[2], cmdNoteSearch[3], txtNoteSearch,
                        cmdNoteSearch[1]};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    txtNoteSearch->setFocus();
    Form_Load();
}

void frmNoteSearch::Form_Load()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        move(area.x() + area.width() - frameGeometry().width(), area.y());
    }
}

void frmNoteSearch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The frame's width is only known once the window is shown: place it again with it.
    if (!m_placed) {
        m_placed = true;
        Form_Load();
    }
}

void frmNoteSearch::reject()
{
    cmdNoteSearch_Click(1);
}

void frmNoteSearch::closeEvent(QCloseEvent* event)
{
    // The dialog's own close handling would call reject(), that is Close, again.
    event->accept();
}

void frmNoteSearch::cmdNoteSearch_Click(int index)
{
    if (index == 1) {
        close();
        return;
    }
    const QString text = txtNoteSearch->text();
    if (text.isEmpty()) {
        messages().information(tr("Please enter text to search for."));
        txtNoteSearch->setFocus();
        return;
    }
    DataControl& dat = m_main.datMain();
    const RowBookmark mark = dat.Bookmark();
    const Criterion criterion = Criterion::noteContains(text);
    {
        // The hourglass for the search only: a message box below must not show it.
        BusyCursor busy;
        if (index == 0)
            dat.FindFirst(criterion);
        else if (index == 2)
            dat.FindNext(criterion);
        else
            dat.FindPrevious(criterion);
    }
    if (dat.NoMatch()) {
        messages().information(tr("No more notes contain the text: \n\n%1").arg(text));
        dat.setBookmark(mark);
        return;
    }
    QPlainTextEdit* note = m_main.txtNote();
    // A turned-off note pane parks the box outside the window, where it would take the focus
    // and the selection unseen; that counts as the box not taking the focus.
    if (!m_main.state().gDisplay.ViewNote || !note->isVisible() || !note->isEnabled()) {
        messages().plain(tr("Error in Note Search: \n\nThe note box cannot take the focus while "
                            "the note pane is hidden."));
        close();
        return;
    }
    // The reader goes on in the note found: the main window takes the keyboard, this window
    // stays open behind it.
    QWidget* main = m_main.window();
    main->raise();
    main->activateWindow();
    note->setFocus();
    int p = int(note->toPlainText().indexOf(text, 0, Qt::CaseSensitive));
    if (p < 0)
        p = 0;
    selectText(note, p, int(text.size()));
}

} // namespace velmora
