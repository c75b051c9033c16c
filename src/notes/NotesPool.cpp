#include "NotesPool.h"

#include <QThreadPool>

namespace velmora
{

namespace
{
// As many threads as the search ahead of the list starts, and one to free an import's rows.
class NotesThreads : public QThreadPool
{
public:
    NotesThreads() { setMaxThreadCount(5); }
};
} // namespace

QThreadPool& notesPool()
{
    static NotesThreads pool;
    return pool;
}

} // namespace velmora
