#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace velmora
{

// The window that shows while the main window loads.
class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

private:
    // Controls, by their names; tests find them by their object names.
    QPushButton* Command1;
    QWidget* Picture1;
    QLabel* lblTitle;

    void Form_Load();
};

} // namespace velmora
