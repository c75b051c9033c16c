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
    // The page text, as plain text.
    void setText(const QString& text);

private:
    // Controls, by their names; tests find them by their object names.
    QTextEdit* txtPrint;
};

} // namespace velmora
