#pragma once

#include "Criterion.h"
#include "HitList.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QDialog>
#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QTableView;

namespace velmora
{

class MainForm;

// The paragraphs a search has found so far, one line each: page, section and the words
// around the first hit. A line's words are only worked out when the list shows it.
class FindAllModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { PageColumn, SectionColumn, TextColumn, ColumnCount };
    // The hit's place in the TextColumn text, as a QPoint(start, length).
    static constexpr int HitRole = Qt::UserRole + 1;

    explicit FindAllModel(QObject* parent = nullptr);
    ~FindAllModel() override;

    // Starts over with the lines of a new search (none yet).
    void setScan(std::shared_ptr<const HitScan> scan);
    // Adds the lines the search found since the last call.
    void takeNewHits();
    // The book table row of a line.
    int tableRow(int line) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const HitContext& context(int line) const;

    std::shared_ptr<const HitScan> m_scan;
    int m_lines = 0;
    mutable QCache<int, HitContext> m_contexts;
};

// Every paragraph of the record set that holds a text, listed in book order with the words
// around its first hit; the list follows the typing. Stays open beside the reader.
class frmFindAll : public QDialog
{
    Q_OBJECT
public:
    explicit frmFindAll(MainForm& main);
    ~frmFindAll() override;

    // Goes to the selected paragraph as a find does and selects its hit on the page.
    void Jump();
    // The text the list is for, trimmed; empty when there is nothing to look for.
    QString searchText() const;
    // "Whole Word" is chosen: the text is looked for only where it stands as a word.
    bool wholeWord() const;
    // True while the list is still being filled or waits for the typing to pause.
    bool isSearching() const;
    // Starts the list for the text as it stands without waiting for the typing to pause; the
    // rest fills while the window takes its events.
    void searchNow();
    // Fills the rest of the list at once.
    void finishSearch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void txtFindAll_Change();
    void searchSlice();
    void showCount();
    void datMain_Reposition();

    MainForm& m_main;
    FindAllModel* m_model;
    std::shared_ptr<HitScan> m_scan;
    // The record set the list was made for: a query or UnQuery makes it anew.
    RecordSource m_source;
    std::shared_ptr<const BookTable> m_table;
    QTimer* m_typing;
    QTimer* m_slices;

    QLabel* lblFindAll;
    QLineEdit* txtFindAll;
    std::array<QRadioButton*, 2> optFindAll{};
    QTableView* lstFindAll;
    QLabel* lblCount;
    QPushButton* cmdGoTo;
    QPushButton* cmdClose;
};

} // namespace velmora
