#pragma once

#include <QString>
#include <QStringList>

namespace velmora
{

class Printer;

// Prints texts as one job, `copies` times (the number chosen in the print dialog just shown):
// each text begins a sheet of its own and continues on further sheets until all of it is
// printed. False when printing failed or there is no printer.
bool PrintText(Printer* printer, const QStringList& texts, int copies);
bool PrintText(Printer* printer, const QString& text, int copies);

} // namespace velmora
