#pragma once

#include <QDialog>
#include <array>

class QPlainTextEdit;
class QPushButton;

namespace velmora
{

class MainForm;

// A fixed window with a copy of the page text, to select and copy from; a snapshot that later
// moves of the main window leave alone.
class frmTempWindow : public QDialog
{
    Q_OBJECT
public:
    explicit frmTempWindow(MainForm& main, QWidget* parent = nullptr);

    void Form_Load();
    void FillTempWindow();
    void cmdTemp_Click(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Controls, by their names; tests find them by their object names.
    QPlainTextEdit* txtTempWindow;
    std::array<QPushButton*, 3> cmdTemp{}; // 0 Close, 1 Copy, 2 Select All

    MainForm& m_main;
};

// Replaces any temporary window that is open with a fresh one, shown modeless.
frmTempWindow* showTempWindow(MainForm& main);

} // namespace velmora
