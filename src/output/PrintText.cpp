#include "PrintText.h"

#include "Services.h"
#include "frmPrint.h"

#include <QApplication>

namespace velmora
{

bool PrintText(const QString& text, int copies)
{
    frmPrint surface;
    surface.show();
    surface.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QApplication::processEvents();
    const bool printed = services().printer && services().printer->printWidget(&surface, copies);
    surface.close();
    return printed;
}

} // namespace velmora
