#pragma once

#include <QDialog>
#include <array>

class QComboBox;
class QPushButton;

namespace velmora
{

class ActivationWatcher;
class MainForm;

// Moves the main window to a printed page, or to the first page within the next ten that has
// a paragraph. Holds on to the activation while it is open.
class frmGoto : public QDialog
{
    Q_OBJECT
public:
    explicit frmGoto(MainForm& main);

    void cmdGoto_Click(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // Controls, by their names; tests find them by their object names.
    QComboBox* cmbPage;
    std::array<QPushButton*, 2> cmdGoto{};

    void Form_Load();
    void Form_Deactivate();

    MainForm& m_main;
    ActivationWatcher* m_watcher;
    // The open book's first and last printed page.
    qint64 m_firstPage;
    qint64 m_lastPage;
};

// The number at the start of text, blanks before it skipped; 0 when there is none.
double leadingNumber(const QString& text);

} // namespace velmora
