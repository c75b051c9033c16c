#pragma once

#include "Criterion.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora
{

class ActivationWatcher;
class MainForm;
class QueryCounter;
class frmHeaders;
struct QueryCount;

// What the query window asks of the rest of its area, which keeps the open windows.
struct QueryLinks {
    // The headers index of the query's paragraphs, shown.
    std::function<frmHeaders*()> showHeaders;
    // A fresh query window, once this one has closed after losing the activation.
    std::function<void()> reopen;
};

// Collects up to seven words joined by AND and OR and narrows the main cursor to the
// paragraphs that match them. Reloads itself when another window of the program is activated.
class frmQuery : public QDialog
{
    Q_OBJECT
public:
    frmQuery(MainForm& main, QueryLinks links);

    void cmdQuery_Click(int index);
    // The typed query of the boxes and connectors; box 1 must hold text.
    RecordSource BuildQuerySql() const;
    void RunQuery();
    void ShowQueryCount();
    void txtQuery_GotFocus(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Controls, by their names; tests find them by their object names.
    QGroupBox* famQuery;
    std::array<QLineEdit*, 7> txtQuery{};
    std::array<QComboBox*, 6> cboAndOr{};
    QCheckBox* chkHeader;
    std::array<QPushButton*, 3> cmdQuery{};
    // What the query as typed would find, and each filled row alone, counted as one types.
    QLabel* lblCount;
    std::array<QLabel*, 7> lblRowCount{};

    void Form_Load();
    void Form_Unload();
    void Form_Deactivate();
    void recount();
    void showCount(int request, const QueryCount& count);

    MainForm& m_main;
    QueryLinks m_links;
    ActivationWatcher* m_watcher;
    QueryCounter* m_counter = nullptr;
    std::array<int, 7> m_termOfRow{}; // the term of each row in the counted query, or -1
};

} // namespace velmora
