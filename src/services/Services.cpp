/*
 * Keeps the one Messages object that messages() hands out, and pairs setting and restoring the
 * wait cursor.
 */
#include "Services.h"

#include <QCursor>
#include <QGuiApplication>

namespace velmora
{

namespace
{
// Not owned: the object must outlive its last use through messages().
Messages* shownThrough = nullptr;
}

Messages& messages()
{
    Q_ASSERT(shownThrough);
    return *shownThrough;
}

void setMessages(Messages* messages)
{
    shownThrough = messages;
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
