#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTableView;

namespace velmora
{

class MainForm;
class NotesModel;

// Every paragraph with a note, in book order, narrowed by a filter as the reader types; Enter or
// a double-click goes to the paragraph. The list follows notes written while it is open.
class frmAllNotes : public QDialog
{
    Q_OBJECT
public:
    explicit frmAllNotes(MainForm& main);
    ~frmAllNotes() override;

    // Goes to the chosen paragraph (the first listed when none is chosen).
    void cmdGo_Click();
    // Reads the notes anew, keeping the filter and the chosen paragraph.
    void FillNoteList();
    // True while the list is still being filled.
    bool isFilling() const;
    // Fills the rest of the list at once.
    void finishFilling();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void txtFilter_Change();
    void fillSlice();
    void showCount();
    void noteWritten(int index);
    void followHighlights();
    // Until this window is active, keys meant for the main window come to the filter.
    void stopTakingKeys();

    QLabel* lblFilter;
    QLineEdit* txtFilter;
    QTableView* lstNotes;
    QLabel* lblCount;
    QPushButton* cmdGo;
    QPushButton* cmdClose;
    MainForm& m_main;
    NotesModel* m_model;
    QTimer* m_slices;
    // The table row chosen before the list was filled anew, chosen again when it comes back.
    int m_chosen = -1;
    bool m_shown = false;
    bool m_takingKeys = false;
};

} // namespace velmora
