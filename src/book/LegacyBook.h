#pragma once

#include "BookPreparation.h"

namespace velmora
{

// A legacy Access (Jet) book is converted to an SQLite book in its place.
PreparedBook convertLegacyBook(const QString& path);

} // namespace velmora
