#pragma once

#include "BookTable.h"

#include <QDialog>
#include <array>
#include <optional>

class QCloseEvent;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace velmora
{

class MainForm;

// Puts the main window's current paragraph, with the reader's description, into the first
// free bookmark slot.
class frmAddBookMark : public QDialog
{
    Q_OBJECT
public:
    explicit frmAddBookMark(MainForm& main);

    void Form_Load();
    // 0 is OK, 1 is Cancel.
    void cmdAddBookMark_Click(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Controls, by their names; tests find them by their object names.
    QGroupBox* famAddBookMark;
    QLineEdit* txtAddBookMark;
    std::array<QPushButton*, 2> cmdAddBookMark;

    MainForm& m_main;
    // The paragraph the caption names, current when the window opened: the one bookmarked,
    // wherever the reader has moved since.
    std::optional<BookRow> m_row;
};

} // namespace velmora
