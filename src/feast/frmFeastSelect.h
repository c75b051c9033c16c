#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <array>

class QGroupBox;
class QListWidget;
class QPushButton;

namespace velmora
{

class DataControl;

// The modal list of the paragraphs that matched the wizard's theme; OK turns the selected ones
// into writings in the wizard's list of writings, in list order.
class frmFeastSelect : public QDialog
{
    Q_OBJECT
public:
    // community and feastItem are the wizard's texts as they stand while this window is open.
    frmFeastSelect(DataControl& datFeast, QStringList& writings, QString community,
                   QString feastItem, QWidget* parent = nullptr);

    void Form_Load();
    void FillSelectionList();
    void cmdFeastSelect_Click(int index);

    // The row ID of each list line.
    QList<qint64> LineIDs;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    // Controls, by their names; tests find them by their object names.
    QGroupBox* famFeast;
    QListWidget* lstFeast;
    std::array<QPushButton*, 2> cmdFeastSelect;

    DataControl& m_datFeast;
    QStringList& m_writings;
    QString m_community;
    QString m_feastItem;
};

} // namespace velmora
