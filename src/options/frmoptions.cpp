/*
 * Edits the display settings on a copy, so that nothing reaches the main window before OK. Loading
 * fills WorkingSettings from the main window's state; the font and colour handlers change that
 * copy and redraw the sample from it. OK stores the copy back and has the main window apply it.
 * Cancel, Esc and deactivation all run the Cancel branch of cmdOptions_Click, which just closes
 * the form and so drops the copy.
 */
#include "frmoptions.h"

#include "Accessibility.h"
#include "ActivationWatcher.h"
#include "FormSetup.h"
#include "MainForm.h"
#include "Services.h"
#include "TextBox.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace velmora
{

// The result is held between 1 and 1638: 10.5 gives 10, 11.5 gives 12, 0.4 gives 1 and 2000 gives
// 1638. Limiting the value before the cast also keeps a huge size from overflowing int.
int roundFontSize(double size)
{
    // nearbyint rounds half to even under the default rounding mode.
    const double whole = std::nearbyint(size);
    // A font needs a positive size; the dialog never offers less than 1.
    return whole < 1 ? 1 : whole > 1638 ? 1638 : int(whole);
}

frmoptions::frmoptions(MainForm& main) : QDialog(main.window()), m_main(main)
{
    setupForm(this, QStringLiteral("frmoptions"), tr("Options"), FormBorder::FixedDialog, 5475,
              2310);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    famGeneral = new QGroupBox(tr("General settings"), this);
    famGeneral->setObjectName(QStringLiteral("famGeneral"));
    famGeneral->setAccessibleName(tr("General settings"));
    placeTwips(famGeneral, 0, 105, 2415, 1695);

    Label1 = new QLabel(tr("# of sections to display per page"), famGeneral);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAccessibleName(tr("# of sections to display per page"));
    Label1->setWordWrap(true);
    placeTwips(Label1, 120, 360, 1455, 615);

    cboParagraphsPerPage = new QComboBox(famGeneral);
    cboParagraphsPerPage->setObjectName(QStringLiteral("cboParagraphsPerPage"));
    setAccessibleCaption(cboParagraphsPerPage, Label1->text());
    placeTwips(cboParagraphsPerPage, 1560, 480, 735, 315);
    // Entry i - 1 holds the number i. FillOptions and cboParagraphsPerPage_Click both convert by
    // that offset of one, so the list must stay gapless and start at 1.
    for (int i = 1; i <= 10; ++i)
        cboParagraphsPerPage->addItem(QString::number(i));
    Label1->setBuddy(cboParagraphsPerPage);

    famFont = new QGroupBox(tr("Display font"), this);
    famFont->setObjectName(QStringLiteral("famFont"));
    famFont->setAccessibleName(tr("Display font"));
    placeTwips(famFont, 2520, 120, 2895, 1695);

    txtSample = new QLabel(tr("Sample"), famFont);
    txtSample->setObjectName(QStringLiteral("txtSample"));
    txtSample->setAccessibleName(tr("Sample"));
    txtSample->setAlignment(Qt::AlignCenter);
    // Without this the label would not paint its Window colour, and the chosen background would
    // not show in the sample.
    txtSample->setAutoFillBackground(true);
    txtSample->setFrameShape(QFrame::StyledPanel);
    placeTwips(txtSample, 120, 240, 1575, 1335);

    // With autoDefault off, a button that has the focus does not take Enter away from OK, which is
    // made the default below.
    auto button = [](QWidget* parent, const QString& name, const QString& caption,
                     const QString& accessible) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name);
        b->setAccessibleName(accessible);
        b->setAutoDefault(false);
        return b;
    };
    cmdChangeFont = button(famFont, QStringLiteral("cmdChangeFont"), tr("&Font"), tr("Font"));
    placeTwips(cmdChangeFont, 1800, 240, 975, 375);
    cmdColor = button(famFont, QStringLiteral("cmdColor"), tr("Text C&olor"), tr("Text Color"));
    placeTwips(cmdColor, 1800, 720, 975, 375);
    cmdBackColor =
        button(famFont, QStringLiteral("cmdBackColor"), tr("Back C&olor"), tr("Back Color"));
    placeTwips(cmdBackColor, 1800, 1200, 975, 375);
    cmdOptions[0] = button(this, controlName(QStringLiteral("cmdOptions"), 0), tr("&Ok"), tr("Ok"));
    placeTwips(cmdOptions[0], 3360, 1890, 975, 375);
    cmdOptions[0]->setDefault(true);
    cmdOptions[1] =
        button(this, controlName(QStringLiteral("cmdOptions"), 1), tr("&Cancel"), tr("Cancel"));
    placeTwips(cmdOptions[1], 4410, 1890, 975, 375);

    // Connected after the entries are added: the first addItem makes entry 0 current, and that
    // change must not count as the reader's choice.
    connect(cboParagraphsPerPage, &QComboBox::currentIndexChanged, this,
            &frmoptions::cboParagraphsPerPage_Click);
    connect(cmdChangeFont, &QPushButton::clicked, this, &frmoptions::cmdChangeFont_Click);
    connect(cmdColor, &QPushButton::clicked, this, &frmoptions::cmdColor_Click);
    connect(cmdBackColor, &QPushButton::clicked, this, &frmoptions::cmdBackColor_Click);
    for (int i = 0; i < 2; ++i)
        connect(cmdOptions[size_t(i)], &QPushButton::clicked, this,
                [this, i] { cmdOptions_Click(i); });

    // The font and colour dialogs are opened over this window, so they do not count.
    new ActivationWatcher(this, [this] { Form_Deactivate(); });

    // Needs all the controls above, since it selects an entry and draws the sample.
    Form_Load();
}

void frmoptions::Form_Load()
{
    CenterForm(this);
    FillOptions();
}

void frmoptions::FillOptions()
{
    WorkingSettings = m_main.state().gDisplay;
    // A setting of 3 selects entry 2. A setting outside the list, such as 0 or 12, leaves the box
    // without a selection; the change handler ignores -1, so OK keeps the old number unless the
    // reader picks another.
    const int index = WorkingSettings.ParagraphsPerPage - 1;
    if (index >= 0 && index < cboParagraphsPerPage->count())
        cboParagraphsPerPage->setCurrentIndex(index);
    else
        cboParagraphsPerPage->setCurrentIndex(-1);
    ShowSample();
}

void frmoptions::ShowSample()
{
    // Starting from the label's present font and palette leaves the attributes not set here as
    // they are.
    QFont font = txtSample->font();
    font.setFamily(WorkingSettings.FontName);
    // Qt takes only positive point sizes. The floor of 1 is for the sample alone; WorkingSettings
    // keeps its own value.
    font.setPointSize(WorkingSettings.FontSize > 0 ? WorkingSettings.FontSize : 1);
    font.setItalic(WorkingSettings.FontItalic);
    font.setBold(WorkingSettings.FontBold);
    txtSample->setFont(font);
    QPalette palette = txtSample->palette();
    palette.setColor(QPalette::WindowText, colorFromBgr(WorkingSettings.ForeColor));
    palette.setColor(QPalette::Window, colorFromBgr(WorkingSettings.BackColor));
    txtSample->setPalette(palette);
}

void frmoptions::cboParagraphsPerPage_Click(int index)
{
    // An index of -1 means that nothing is selected, and would otherwise be stored as 0 sections.
    if (index >= 0)
        WorkingSettings.ParagraphsPerPage = index + 1;
}

void frmoptions::cmdChangeFont_Click()
{
    const FontChoice current{WorkingSettings.FontName, double(WorkingSettings.FontSize),
                             WorkingSettings.FontBold, WorkingSettings.FontItalic};
    // No value means the dialog gave no choice, and then the working copy stays as it was. The
    // size passes through the dialog as a double and is rounded back to whole points below.
    const std::optional<FontChoice> chosen =
        m_main.context().services.dialogs->showFont(this, current);
    if (!chosen)
        return;
    WorkingSettings.FontName = chosen->name;
    WorkingSettings.FontSize = roundFontSize(chosen->size);
    WorkingSettings.FontBold = chosen->bold;
    WorkingSettings.FontItalic = chosen->italic;
    ShowSample();
}

void frmoptions::cmdColor_Click()
{
    // The colour goes in and comes back in the form the settings keep, so only ShowSample has to
    // convert it.
    if (const auto color =
            m_main.context().services.dialogs->showColor(this, WorkingSettings.ForeColor)) {
        WorkingSettings.ForeColor = *color;
        ShowSample();
    }
}

void frmoptions::cmdBackColor_Click()
{
    if (const auto color =
            m_main.context().services.dialogs->showColor(this, WorkingSettings.BackColor)) {
        WorkingSettings.BackColor = *color;
        ShowSample();
    }
}

void frmoptions::cmdOptions_Click(int index)
{
    if (index == 0) {
        // The state is written first, because ApplyDisplaySettings gets no argument and the check
        // after it is passed the number from the state.
        m_main.state().gDisplay = WorkingSettings;
        m_main.ApplyDisplaySettings();
        m_main.checkSectionsPerPage(m_main.state().gDisplay.ParagraphsPerPage);
    }
    close();
}

void frmoptions::Form_Deactivate()
{
    // Turning to another window counts as Cancel, so unsaved changes are dropped, not applied.
    cmdOptions_Click(1);
}

// Esc presses Cancel.
void frmoptions::reject()
{
    // Once the form is hidden there is nothing left to cancel.
    if (isVisible())
        cmdOptions_Click(1);
}

void frmoptions::closeEvent(QCloseEvent* event)
{
    // QDialog's own closeEvent calls reject(), which here leads back to close(). Accepting the
    // event directly breaks that circle and lets the window close.
    event->accept();
}

} // namespace velmora
