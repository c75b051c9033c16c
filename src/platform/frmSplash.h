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

    QPushButton* Command1;
    QWidget* Picture1;
    QLabel* lblTitle;

private:
    void Form_Load();
};

} // namespace velmora
