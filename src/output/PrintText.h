#pragma once

#include <QString>

namespace velmora
{

// Prints text as one page: it is laid on the print surface frmPrint and an image of that
// window goes to the printer, `copies` times (the number chosen in the print dialog just
// shown). False when printing failed.
bool PrintText(const QString& text, int copies);

} // namespace velmora
