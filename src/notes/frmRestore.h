#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace velmora
{

class MainForm;

// File > Restore Notes from Backup: the book's backups with their dates and numbers of notes;
// the one chosen gives its notes back to the book, after a question and a backup of the notes as
// they are now (unless a kept backup holds them). A damaged book, or a backup of another book,
// is refused.
class frmRestore : public QDialog
{
    Q_OBJECT
public:
    explicit frmRestore(MainForm& main);

    void Form_Load();
    void cmdRestore_Click();

private:
    MainForm& m_main;
    QTreeWidget* lstBackups;
    QPushButton* cmdRestore;
    QPushButton* cmdCancel;
};

} // namespace velmora
