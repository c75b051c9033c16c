#pragma once

#include <QDialog>
#include <array>

class QCloseEvent;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora
{

class MainForm;

// Lists the stored bookmarks one per row; OK writes back the rows still described, packed to
// the front of the table.
class frmBookMark : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kRows = 9;

    explicit frmBookMark(MainForm& main);

    void Form_Load();
    void FillBookmarkRows();
    void cmdClear_Click(int index);
    // 1 is OK, 0 is Cancel.
    void cmdBookmark_Click(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Controls, by their names; tests find them by their object names.
    QGroupBox* famBookMark;
    std::array<QLabel*, 3> lblTitleSection;
    std::array<QLabel*, kRows> lblSection;
    std::array<QLabel*, kRows> Label1;
    std::array<QLineEdit*, kRows> txtBookmark;
    std::array<QPushButton*, kRows> cmdClear;
    std::array<QLabel*, 12> txtID;
    std::array<QPushButton*, 2> cmdBookmark;

    MainForm& m_main;
};

} // namespace velmora
