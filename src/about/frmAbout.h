#pragma once

#include <QDialog>

class QCloseEvent;
class QLabel;
class QPushButton;

namespace velmora
{

class MainForm;

// Shows the program's title, and below it its version, licence and home; closes on Close, Esc, or
// when another window of ours is activated.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(MainForm& main);

    void Form_Load();
    void cmdClose_Click();
    void Form_Deactivate();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // Controls, by their names; tests find them by their object names.
    QLabel* lblTitle;
    QLabel* lblDetails;
    QPushButton* cmdClose;
};

// What the Help menu's other-titles entry tells the reader.
QString otherBooksMessage();

} // namespace velmora
