/*
 * Returns the path it was given, with neither notice nor error.
 */
#include "BookPreparation.h"

namespace velmora {

PreparedBook ensureWritableBook(const QString& path)
{
    return {path, {}, {}};
}

} // namespace velmora
