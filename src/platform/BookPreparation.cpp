/*
 * Runs a found book through ensureWritableBook and then convertLegacyBook, each given the path the
 * one before returned.
 */
#include "LegacyBook.h"
#include "WritableBook.h"

namespace velmora
{

FoundBook prepareFoundBook(const QString& path)
{
    FoundBook found{path, {}, {}};
    for (auto prepare : {ensureWritableBook, convertLegacyBook}) {
        const PreparedBook prepared = prepare(found.path);
        // An error ends the run with an empty path but keeps the notices gathered so far.
        if (!prepared.error.isEmpty())
            return {{}, found.notices, prepared.error};
        if (!prepared.notice.isEmpty())
            found.notices << prepared.notice;
        found.path = prepared.path;
    }
    return found;
}

} // namespace velmora
