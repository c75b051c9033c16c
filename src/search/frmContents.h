#pragma once

#include <QDialog>
#include <QList>

class QPushButton;
class QTreeWidget;

namespace velmora
{

class MainForm;

// The sections of the book in reading order, to go to the beginning of one. It stays open
// beside the reader and keeps the reader's section selected.
class frmContents : public QDialog
{
    Q_OBJECT
public:
    explicit frmContents(MainForm& main);

    // One entry per run of paragraphs with the same section label.
    void FillContentsList();
    void Jump();
    // Selects the section of the main cursor's current row.
    void SelectCurrentSection();

    // The ID of each entry's first paragraph, in list order.
    QList<qint64> ContentsIDs;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void datMain_Reposition();

    MainForm& m_main;
    QList<int> m_firstRows; // each entry's first paragraph, as a row of the book table
    QTreeWidget* lstContents;
    QPushButton* cmdGoTo;
    QPushButton* cmdClose;
};

} // namespace velmora
