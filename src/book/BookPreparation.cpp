#include "LegacyBook.h"
#include "SafeFile.h"
#include "WritableBook.h"

#include <QFileInfo>

namespace velmora
{

FoundBook prepareFoundBook(const QString& path)
{
    FoundBook found{path, {}, {}};
    // A run killed while it wrote this book left its temporary files beside it.
    removeLeftoverTemporaries(QFileInfo(path).absolutePath());
    for (auto prepare : {ensureWritableBook, convertLegacyBook}) {
        const PreparedBook prepared = prepare(found.path);
        if (!prepared.error.isEmpty())
            return {{}, found.notices, prepared.error};
        if (!prepared.notice.isEmpty())
            found.notices << prepared.notice;
        found.path = prepared.path;
    }
    return found;
}

} // namespace velmora
