#pragma once

#include <QDialog>
#include <QList>

class QGroupBox;
class QListWidget;
class QPushButton;

namespace velmora
{

class ActivationWatcher;
class MainForm;

// One line per paragraph from the page shown onward (or of the query's results), at most
// 500, to jump to one. Holds on to the activation while it is open.
class frmHeaders : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxLines = 500;

    explicit frmHeaders(MainForm& main);

    void FillHeaderList();
    void Jump();
    void cmdOk_Click() { Jump(); }
    void cmdAll_Click();
    void lstAll_DblClick() { Jump(); }
    void lstAll_KeyUp(int key);

    // The row ID of each list line, in list order.
    QList<qint64> HeaderIDs;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Controls, by their names; tests find them by their object names.
    QGroupBox* famHeaders;
    QListWidget* lstAll;
    QPushButton* cmdOk;
    QPushButton* cmdAll;

    void Form_Load();
    void Form_Deactivate();

    MainForm& m_main;
    ActivationWatcher* m_watcher;
    // The rule holds only once the window has been active, so that opening it from another
    // window that then closes does not count as the reader leaving it.
    bool m_wasActive = false;
    bool m_unloaded = false;
    // An Enter was pressed on the list itself, so its release is the list's KeyUp.
    bool m_enterDown = false;
};

} // namespace velmora
