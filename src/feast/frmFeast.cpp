/*
 * Leads the reader through five steps and ends with the chosen writings printed or saved. The
 * steps are frames stacked at one place; CurrentStep says which one ShowStep makes visible, and
 * the Next and Previous handlers change it before calling ShowStep. Step 4 searches the book
 * through datFeast and passes that cursor to the selection window, which fills gFeastWritings for
 * the output step. Form_Load must run after construction, since it opens the data, fills the Feast
 * list and shows the window.
 */
#include "frmFeast.h"

#include "Accessibility.h"
#include "DataControl.h"
#include "FeastCalendar.h"
#include "FeastWritings.h"
#include "FormSetup.h"
#include "MainForm.h"
#include "ReaderState.h"
#include "Services.h"
#include "Settings.h"
#include "TextBox.h"
#include "Twips.h"
#include "frmFeastSelect.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace velmora
{

namespace
{

// Where the visible frame stands, in twips. The constructor and ShowStep both use these, so a step
// comes back to the place it was built at.
constexpr int kFrameLeft = 1000;
constexpr int kFrameTop = 105;

QLabel* makeStepLabel(QWidget* parent, const QString& name, const QString& text, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAccessibleName(text);
    label->setAlignment(Qt::AlignCenter);
    // A label normally lets its parent's background show through; without this the blue of the
    // palette would not be painted.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::blue);
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(13.5);
    label->setFont(font);
    placeTwips(label, 105, top, 855, 435);
    return label;
}

// Every button of the wizard is 1065 x 435; none is the default, so Enter and Esc press nothing.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, int left,
                        int top)
{
    // The qualifier is needed: inside this unnamed namespace the plain name finds this
    // five-argument function first and the search stops there, so the wider one that takes a size
    // would not be considered.
    return velmora::makeButton(parent, name, caption, left, top, 1065, 435);
}

// The prompt of each step, in the frames of the steps.
std::array<QLabel*, 5> makePrompts(const std::array<QGroupBox*, 5>& frames)
{
    std::array<QLabel*, 5> labels{};
    // Prompt index, its frame, place and text.
    struct Prompt {
        int index, frame, left, top, width, height;
        QString text;
    };
    // Prompts 0 and 4 reach almost to the frame's edge (60 + 3165 instead of 105 + 3060):
    // the substitute font is a little wider, and at the narrower width they broke into a fourth
    // line that the control below hid.
    const std::array<Prompt, 5> prompts = {{
        {0, 0, 60, 315, 3165, 645,
         QCoreApplication::translate(
             "velmora::frmFeast",
             "Please enter the name of the Assembly administering this Feast. eg "
             "'Local Spiritual Assembly of the Bahá'ís of London'")},
        {1, 1, 105, 315, 3060, 330,
         QCoreApplication::translate("velmora::frmFeast", "Please choose the name of the Feast.")},
        {2, 3, 105, 315, 3060, 540,
         QCoreApplication::translate(
             "velmora::frmFeast",
             "Enter ONE word describing a theme for the Writings to be selected. eg "
             "'unity'")},
        {3, 2, 210, 315, 2955, 645,
         QCoreApplication::translate(
             "velmora::frmFeast",
             "How many Writings would you like to use? You will be able to change "
             "this later if you wish.")},
        {4, 4, 60, 315, 3165, 645,
         QCoreApplication::translate(
             "velmora::frmFeast",
             "How would you like to output the Writings you chose? SAVE TO DISK is "
             "strongly recommended as it gives you more control.")},
    }};
    // Prompt numbers and frame numbers differ in the middle: prompt 2, the theme, belongs to frame
    // 3, and prompt 3, the number of writings, to frame 2. The label is parented by p.frame but
    // stored and named by p.index, so Label1[2] is not the prompt of famFeast[2].
    for (const Prompt& p : prompts) {
        auto* label = new QLabel(p.text, frames[size_t(p.frame)]);
        label->setObjectName(controlName(QStringLiteral("Label1"), p.index));
        label->setAccessibleName(p.text);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        placeTwips(label, p.left, p.top, p.width, p.height);
        labels[size_t(p.index)] = label;
    }

    return labels;
}

} // namespace

// The main window is the parent, but Qt::Dialog still makes the wizard a window of its own.
// datFeast is a child of the wizard and is deleted with it.
frmFeast::frmFeast(MainForm& main)
    : QWidget(main.window(), Qt::Dialog), datFeast(new DataControl(this)), m_main(main)
{
    setupForm(this, QStringLiteral("frmFeast"), tr("19-Day Feast Preparation Wizard"),
              FormBorder::FixedDialogCloseBox, 4365, 2310);
    // Closing destroys the wizard, along with the steps filled in so far. The QPointer in
    // installFeast then turns null, so the next command builds a new wizard instead of raising
    // this one.
    setAttribute(Qt::WA_DeleteOnClose);
    datFeast->setObjectName(QStringLiteral("datFeast"));

    lblStep = makeStepLabel(this, QStringLiteral("lblStep"), tr("Step"), 210);
    lblStepNumber = makeStepLabel(this, QStringLiteral("lblStepNumber"), tr("%1 of 5").arg(1), 630);

    // In the order of the frames, which is the order of the steps: entry 0 is step 1. The loop
    // must run before makePrompts and the controls below, because they take these frames as
    // parents.
    const std::array<QString, 5> captions = {tr("Community Name"), tr("Feast Name"),
                                             tr("How Many Writings to Use"),
                                             tr("Topic for this Feast"), tr("Output")};
    for (int i = 0; i < 5; ++i) {
        auto* frame = new QGroupBox(captions[size_t(i)], this);
        frame->setObjectName(controlName(QStringLiteral("famFeast"), i));
        frame->setAccessibleName(captions[size_t(i)]);
        placeTwips(frame, kFrameLeft, kFrameTop, 3270, 2115);
        famFeast[size_t(i)] = frame;
    }

    Label1 = makePrompts(famFeast);

    txtCommunityName = new QPlainTextEdit(famFeast[0]);
    txtCommunityName->setObjectName(QStringLiteral("txtCommunityName"));
    setAccessibleCaption(txtCommunityName, captions[0]);
    // Otherwise Tab would type a tab character into the name and the keyboard could not leave the
    // field with it.
    txtCommunityName->setTabChangesFocus(true);
    placeTwips(txtCommunityName, 105, 945, 2955, 540);

    cmbFeastname = new QComboBox(famFeast[1]);
    cmbFeastname->setObjectName(QStringLiteral("cmbFeastname"));
    setAccessibleCaption(cmbFeastname, captions[1]);
    cmbFeastname->setEditable(false);
    placeTwips(cmbFeastname, 630, 945, 2430, 315);

    cmbNumber = new QComboBox(famFeast[2]);
    cmbNumber->setObjectName(QStringLiteral("cmbNumber"));
    setAccessibleCaption(cmbNumber, captions[2]);
    cmbNumber->setEditable(false);
    for (int n = 1; n <= 19; ++n)
        cmbNumber->addItem(QString::number(n));
    placeTwips(cmbNumber, 840, 945, 1380, 315);

    txtConcept = new QLineEdit(famFeast[3]);
    txtConcept->setObjectName(QStringLiteral("txtConcept"));
    txtConcept->setAccessibleName(tr("Topic for this Feast"));
    placeTwips(txtConcept, 210, 945, 2850, 330);

    // Button i of both rows joins steps i + 1 and i + 2. cmdNext[i] sits on the earlier frame and
    // cmdPrevious[i] on the later one, so the first step has no Previous and the last has no Next.
    // For i = 0, Next is on famFeast[0] and Previous on famFeast[1].
    for (int i = 0; i < 4; ++i) {
        cmdNext[size_t(i)] =
            makeButton(famFeast[size_t(i)], controlName(QStringLiteral("cmdNext"), i),
                       tr(">> &Next"), 1995, 1575);
        connect(cmdNext[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdNext_Click(i); });
        cmdPrevious[size_t(i)] =
            makeButton(famFeast[size_t(i) + 1], controlName(QStringLiteral("cmdPrevious"), i),
                       tr("<< Previous"), 840, 1575);
        connect(cmdPrevious[size_t(i)], &QPushButton::clicked, this,
                [this, i] { cmdPrevious_Click(i); });
    }
    cmdOutput[0] = makeButton(famFeast[4], controlName(QStringLiteral("cmdOutput"), 0),
                              tr("&Print"), 840, 1050);
    cmdOutput[1] = makeButton(famFeast[4], controlName(QStringLiteral("cmdOutput"), 1),
                              tr("&Save to Disk"), 1995, 1050);
    for (int i = 0; i < 2; ++i)
        connect(cmdOutput[size_t(i)], &QPushButton::clicked, this,
                [this, i] { cmdOutput_Click(i); });
    cmdcancel = makeButton(famFeast[4], QStringLiteral("cmdcancel"), tr("&Cancel"), 1995, 1575);
    connect(cmdcancel, &QPushButton::clicked, this, &frmFeast::cmdcancel_Click);
    // The last step reads its output buttons first, then the row of Previous and Cancel.
    setTabOrder(cmdOutput[0], cmdOutput[1]);
    setTabOrder(cmdOutput[1], cmdPrevious[3]);
    setTabOrder(cmdPrevious[3], cmdcancel);
}

frmFeast::~frmFeast() = default;

void frmFeast::Form_Load()
{
    CenterForm(this);
    // The wizard reads the same database as the main window but through its own control, starting
    // with the whole table; SearchWritings later replaces that source with a query.
    datFeast->setDatabaseName(m_main.datMain().DatabaseName());
    datFeast->setRecordSource(RecordSource::table());
    datFeast->Refresh();
    CurrentStep = 1;

    // The state keeps the name with CRLF, while the text box works with single line feeds.
    // communityText turns them back when the name is read.
    txtCommunityName->setPlainText(
        QString(m_main.state().gCommunityName).replace(kCrLf, QStringLiteral("\n")));
    txtCommunityName->moveCursor(QTextCursor::End);

    // Emptied first so that a repeated call does not list the Feasts twice. Row 0 is Feast 1,
    // which is why the default index below is reduced by 1 and cmdNext_Click adds 1 again.
    cmbFeastname->clear();
    for (int i = 1; i <= kFeastCount; ++i)
        cmbFeastname->addItem(shownFeastItemText(i));
    // Looked up by its text, so the starting choice stays 5 even if the list gets other entries
    // before it.
    cmbNumber->setCurrentIndex(cmbNumber->findText(QStringLiteral("5")));
    // A clock in the services decides what today is, which lets the preselected Feast be fixed
    // from outside; without one the system date counts.
    Clock* clock = m_main.context().services.clock;
    const QDate today = clock ? clock->today() : QDate::currentDate();
    cmbFeastname->setCurrentIndex(defaultFeastIndex(today) - 1);

    showNormal();
    ShowStep();
    txtCommunityName->setFocus();
}

// Brings the window in line with CurrentStep, which must already be set and lie between 1 and 5,
// because it indexes famFeast and first. Step 3 shows famFeast[2] and puts the focus on cmbNumber.
void frmFeast::ShowStep()
{
    lblStepNumber->setText(tr("%1 of 5").arg(CurrentStep));
    lblStepNumber->setAccessibleName(lblStepNumber->text());
    // Clears away all five frames rather than just the previous one, so the method need not know
    // which step was showing.
    for (QGroupBox* frame : famFeast) {
        // Out of sight, and hidden so that Tab never wanders into another step.
        placeTwips(frame, -20000, kFrameTop, 3270, 2115);
        frame->hide();
    }
    QGroupBox* shown = famFeast[size_t(CurrentStep - 1)];
    placeTwips(shown, kFrameLeft, kFrameTop, 3270, 2115);
    shown->show();
    // A step starts at its first control, so that Tab goes on from the top of it; otherwise
    // the focus would fall to a button of the step as the pressed one is hidden.
    QWidget* first[] = {txtCommunityName, cmbFeastname, cmbNumber, txtConcept, cmdOutput[0]};
    first[CurrentStep - 1]->setFocus();
}

QString frmFeast::communityText() const
{
    return textWithCrLf(txtCommunityName);
}

// index is the button's number, so case 0 leaves step 1. Cases 0 to 2 simply go on; case 3 moves
// to the output step only after a theme, a search and a choice, and otherwise leaves step 4 on
// screen.
void frmFeast::cmdNext_Click(int index)
{
    switch (index) {
    case 0: {
        // Stored in the shared state before the settings are written, so the name is in use for
        // this run even when sync fails.
        m_main.state().gCommunityName = communityText();
        SettingsStore& settings = *m_main.context().settings;
        settings.setValue(QStringLiteral("Communityname"), m_main.state().gCommunityName);
        // The wizard goes on with the name either way; only keeping it for next time failed.
        if (!settings.sync())
            messages().exclamation(
                tr("The community name could not be saved to %1.").arg(settings.fileName()) +
                kCrLf + kCrLf +
                tr("It is used for this Feast, but will be lost when Velmora ends."));
        CurrentStep = 2;
        ShowStep();
        break;
    }
    case 1:
        CurrentStep = 3;
        ShowStep();
        break;
    case 2:
        CurrentStep = 4;
        ShowStep();
        txtConcept->setFocus();
        break;
    case 3: {
        if (trimBlanks(txtConcept->text()).isEmpty()) {
            messages().information(tr("Please enter a concept or theme for this Feast."));
            txtConcept->setFocus();
            return;
        }
        // SearchWritings has already told the reader why it returns false, so nothing is added
        // here. On true, datFeast holds the matching rows that the selection window lists.
        if (!SearchWritings())
            return;
        // Without an owner: the selection window is an ordinary one with its own task-bar entry.
        frmFeastSelect select(*datFeast, gFeastWritings, communityText(),
                              feastItemText(cmbFeastname->currentIndex() + 1));
        select.Form_Load();
        // Blocks until the window is closed. It works on datFeast and gFeastWritings by reference:
        // Ok with a selection fills the list, Cancel empties it, and an empty list keeps the
        // wizard on step 4.
        select.exec();
        if (!gFeastWritings.isEmpty()) {
            CurrentStep = 5;
            ShowStep();
        }
        break;
    }
    default:
        break;
    }
}

void frmFeast::cmdPrevious_Click(int index)
{
    // Button 0 sits on step 2 and leads to step 1, so the target is its index plus 1. What was
    // entered in the steps stays in their controls.
    CurrentStep = index + 1;
    ShowStep();
}

// Runs the query for the theme on datFeast and returns true only when the selection window should
// open. A failed search, an empty result and a refusal to go on with too few writings each return
// false.
bool frmFeast::SearchWritings()
{
    const QString theme = trimBlanks(txtConcept->text());
    bool opened = false;
    {
        // The inner block ends the life of busy before any message box below can open, so the
        // cursor change covers the search alone.
        BusyCursor busy;
        // The trimmed theme is put between asterisks, so "unity" is searched as "*unity*". Blanks
        // typed around the word would otherwise become part of the search term.
        datFeast->setRecordSource(RecordSource::bodyQuery(
            {{QueryTerm::Join::None, QStringLiteral("*") + theme + QStringLiteral("*")}},
            QLatin1Char('\'')));
        opened = datFeast->Refresh();
    }
    if (!opened) {
        // The book file vanished or cannot be read any more: say so rather than list nothing.
        messages().exclamation(tr("The book could not be searched: %1").arg(datFeast->lastError()));
        txtConcept->setFocus();
        return false;
    }
    // Being at both ends at once means that the result has no rows. The source then goes back to
    // the whole table, so datFeast is not left on an empty query.
    if (datFeast->Eof() && datFeast->Bof()) {
        messages().information(tr("Sorry, there were no sections containing your text."));
        datFeast->setRecordSource(RecordSource::table());
        datFeast->Refresh();
        txtConcept->setFocus();
        return false;
    }
    // The cursor may stay on the last row after counting, since FillSelectionList begins with
    // MoveFirst.
    datFeast->MoveLast();
    const int count = datFeast->RecordCount();
    const int wanted = cmbNumber->currentText().toInt();
    // The number asked for serves only this comparison: 3 found for 5 wanted brings the question,
    // 8 found for 5 does not. It sets no limit on how many the reader may select.
    if (count < wanted) {
        const QString question =
            tr("Only %1 Writtings were found, while you requested  %2").arg(count).arg(wanted) +
            kCrLf + kCrLf + tr("Continue on?");
        if (!messages().question(question))
            return false;
    }
    return true;
}

// Printing leaves the wizard open, so the same writings can be printed again or saved as well. A
// successful save closes it, and with that deletes it.
void frmFeast::cmdOutput_Click(int index)
{
    if (index == 0) {
        PrintFeastWritings(m_main.context().services, this, gFeastWritings);
        return;
    }
    // Cancelled or failed: the wizard stays on this step, so that nothing chosen is lost.
    if (SaveFeastWritings(m_main.context().services, this, gFeastWritings))
        close();
}

void frmFeast::cmdcancel_Click()
{
    close();
}

} // namespace velmora
