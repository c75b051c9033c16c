#pragma once

#include <QDialog>
#include <QList>

class QMenuBar;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace velmora
{

class MainForm;

// One key of the program: where it works, the keys, and what they do.
struct KeyEntry {
    QString where;
    QString keys;
    QString does;
};

// Every key of the program, read from the main window itself: its menus' shortcuts and access
// keys, its buttons' access keys, the paging keys of its scroll bar; then Enter and Esc in each
// window.
QList<KeyEntry> programKeys(QWidget* mainWindow);

// Lists the program's keys; closes on Close or Esc.
class frmKeys : public QDialog
{
    Q_OBJECT
public:
    explicit frmKeys(MainForm& main);

private:
    // Controls, by their names; tests find them by their object names.
    QTreeWidget* lstKeys;
    QPushButton* cmdClose;
};

} // namespace velmora
