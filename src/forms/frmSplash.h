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
    // Shows the window and lets the window system draw it (for at most maxMs), so that it is
    // on screen before the long work of the start begins rather than a blank frame.
    void showPainted(int maxMs = 500);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Controls, by their names; tests find them by their object names.
    QPushButton* Command1;
    QWidget* Picture1;
    QLabel* lblTitle;

    void Form_Load();
    bool m_painted = false;
};

} // namespace velmora
