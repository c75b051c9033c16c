#pragma once

#include "ReaderState.h"

#include <QDialog>
#include <array>

class QCloseEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace velmora
{

class MainForm;

// A whole point size from the font dialog's; a half goes to the even neighbour.
int roundFontSize(double size);

// Font, colours and sections per page, edited on a working copy of the display settings and
// applied to the main window on OK. Closes itself when another window of ours is activated.
class frmoptions : public QDialog
{
    Q_OBJECT
public:
    explicit frmoptions(MainForm& main);

    void Form_Load();
    void FillOptions();
    void ShowSample();
    void cboParagraphsPerPage_Click(int index);
    void cmdChangeFont_Click();
    void cmdColor_Click();
    void cmdBackColor_Click();
    // 0 is OK, 1 is Cancel.
    void cmdOptions_Click(int index);
    void Form_Deactivate();

    DisplaySettings WorkingSettings;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // Controls, by their names; tests find them by their object names.
    QGroupBox* famGeneral;
    QLabel* Label1;
    QComboBox* cboParagraphsPerPage;
    QGroupBox* famFont;
    QLabel* txtSample;
    QPushButton* cmdChangeFont;
    QPushButton* cmdColor;
    QPushButton* cmdBackColor;
    std::array<QPushButton*, 2> cmdOptions;

    MainForm& m_main;
};

} // namespace velmora
