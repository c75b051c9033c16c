/*
 * Takes a book file through two steps before it is opened: making it writable, then converting an
 * old one. The two entry points share one loop and differ only in the function they pass for the
 * first step.
 */
#include "LegacyBook.h"
#include "SafeFile.h"
#include "Startup.h"
#include "WritableBook.h"

#include <QFileInfo>

namespace velmora
{

namespace
{
FoundBook prepare(const QString& path, PreparedBook (*makeWritable)(const QString&))
{
    FoundBook found{path, {}, {}};
    // A run killed while it wrote this book left its temporary files beside it.
    removeLeftoverTemporaries(QFileInfo(path).absolutePath());
    for (auto step : {makeWritable, convertLegacyBook}) {
        const PreparedBook prepared = step(found.path);
        // The first error ends the run with an empty path, but keeps the notices of steps already
        // done.
        if (!prepared.error.isEmpty())
            return {{}, found.notices, prepared.error};
        if (!prepared.notice.isEmpty())
            found.notices << prepared.notice;
        // The next step works on this path, so a copy is converted, not its source.
        found.path = prepared.path;
    }
    return found;
}

PreparedBook ensureNamedBookWritable(const QString& path)
{
    return ensureWritableBookAt(path, namedBookCopyPath(path, userDataRoot()), isBookWritable);
}
} // namespace

FoundBook prepareFoundBook(const QString& path)
{
    return prepare(path, ensureWritableBook);
}

FoundBook prepareNamedBook(const QString& path)
{
    return prepare(path, ensureNamedBookWritable);
}

} // namespace velmora
