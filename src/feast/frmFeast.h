#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velmora
{

class DataControl;
class MainForm;

// The five-step Feast preparation wizard: community, Feast, number of writings, theme, output.
// It searches with its own cursor datFeast, so the main window's page and query stay put.
class frmFeast : public QWidget
{
    Q_OBJECT
public:
    explicit frmFeast(MainForm& main);
    ~frmFeast() override;

    void Form_Load();
    void ShowStep();
    // False when the wizard must stay on step 4.
    bool SearchWritings();

    void cmdNext_Click(int index);
    void cmdPrevious_Click(int index);
    void cmdOutput_Click(int index);
    void cmdcancel_Click();

    int CurrentStep = 1;
    DataControl* datFeast;
    // The writings chosen in the selection window, which printing and saving give out.
    QStringList gFeastWritings;

private:
    // Controls, by their names; tests find them by their object names.
    QLabel* lblStep;
    QLabel* lblStepNumber;
    std::array<QGroupBox*, 5> famFeast;
    std::array<QLabel*, 5> Label1;
    QPlainTextEdit* txtCommunityName;
    QComboBox* cmbFeastname;
    QComboBox* cmbNumber;
    QLineEdit* txtConcept;
    std::array<QPushButton*, 4> cmdNext;
    std::array<QPushButton*, 4> cmdPrevious;
    std::array<QPushButton*, 2> cmdOutput;
    QPushButton* cmdcancel;

    QString communityText() const;
    MainForm& m_main;
};

} // namespace velmora
