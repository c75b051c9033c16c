/*
 * Passes the book on as it is: same path, no notice, no error.
 */
#include "BookPreparation.h"

namespace velmora {

PreparedBook convertLegacyBook(const QString& path)
{
    return {path, {}, {}};
}

} // namespace velmora
