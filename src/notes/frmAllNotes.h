#pragma once

#include "NotesFile.h"

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace velmora
{

class MainForm;

// Every paragraph with a note, in book order, narrowed by a filter as the reader types; Enter or
// a double-click goes to the paragraph. The list follows notes written while it is open.
class frmAllNotes : public QDialog
{
    Q_OBJECT
public:
    explicit frmAllNotes(MainForm& main);

    // Goes to the chosen paragraph (the first listed when none is chosen).
    void cmdGo_Click();
    // Reads the notes anew, keeping the filter and the chosen paragraph.
    void FillNoteList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void txtFilter_Change();

    struct Listed {
        NoteEntry entry;
        std::string folded; // section, paragraph and note, case-folded, for the filter
    };
    QLabel* lblFilter;
    QLineEdit* txtFilter;
    QTreeWidget* lstNotes;
    QLabel* lblCount;
    QPushButton* cmdGo;
    QPushButton* cmdClose;
    MainForm& m_main;
    std::vector<Listed> m_notes;
    bool m_shown = false;
};

} // namespace velmora
