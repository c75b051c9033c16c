/*
 * Guards a text print job against a null printer, and sends a single text as a list of one.
 */
#include "PrintText.h"

#include "Services.h"

namespace velmora
{

bool PrintText(Printer* printer, const QStringList& texts, int copies)
{
    return printer && printer->printTexts(texts, copies);
}

bool PrintText(Printer* printer, const QString& text, int copies)
{
    return PrintText(printer, QStringList{text}, copies);
}

} // namespace velmora
