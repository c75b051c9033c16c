#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora
{

class MainForm;

// Finds the paragraphs whose note holds a text and selects it in the note box. The reader
// may go on working in the main window while it is open.
class frmNoteSearch : public QDialog
{
    Q_OBJECT
public:
    explicit frmNoteSearch(MainForm& main);

    void cmdNoteSearch_Click(int index);

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Controls, by their names; tests find them by their object names.
    QLabel* lblNoteSearch;
    QLineEdit* txtNoteSearch;
    std::array<QPushButton*, 4> cmdNoteSearch{};

    void Form_Load();

    MainForm& m_main;
    bool m_placed = false;
};

} // namespace velmora
