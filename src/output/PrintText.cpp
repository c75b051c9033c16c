#include "PrintText.h"

#include "Services.h"

namespace velmora
{

bool PrintText(const QStringList& texts, int copies)
{
    return services().printer && services().printer->printTexts(texts, copies);
}

bool PrintText(const QString& text, int copies)
{
    return PrintText(QStringList{text}, copies);
}

} // namespace velmora
