#include "Services.h"

#include <QCursor>
#include <QGuiApplication>

namespace velmora
{

namespace
{
Services gServices;
}

Services& services()
{
    return gServices;
}

void setServices(const Services& s)
{
    gServices = s;
}

Messages& messages()
{
    Q_ASSERT(gServices.messages);
    return *gServices.messages;
}

BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace velmora
