#pragma once

#include <QWidget>

class QTextEdit;

namespace velmora
{

// The borderless white surface a page is laid on for printing; never seen for long.
class frmPrint : public QWidget
{
    Q_OBJECT
public:
    explicit frmPrint(QWidget* parent = nullptr);
    QTextEdit* txtPrint;
};

} // namespace velmora
