#include "PrintText.h"

#include "Services.h"
#include "frmPrint.h"

#include <QApplication>
#include <QTextEdit>

namespace velmora
{

bool PrintText(const QString& text, int copies)
{
    frmPrint surface;
    surface.show();
    surface.txtPrint->setPlainText(
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QApplication::processEvents();
    const bool printed = services().printer && services().printer->printWidget(&surface, copies);
    surface.close();
    return printed;
}

} // namespace velmora
