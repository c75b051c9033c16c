#pragma once

// libmdb's header uses glib types without including it first under C++.
#include <glib.h>

#include <mdbtools.h>

#include <QString>

namespace velmora
{

// The functions of libmdb that the reader calls, from the library loaded when an old book is
// first read: linked in, loading it added some 0.4 ms to every start, for the few readers who
// ever open such a book.
struct MdbLibrary {
    decltype(&::mdb_open) open = nullptr;
    decltype(&::mdb_close) close = nullptr;
    decltype(&::mdb_iconv_close) iconvClose = nullptr;
    decltype(&::mdb_read_catalog) readCatalog = nullptr;
    decltype(&::mdb_read_table) readTable = nullptr;
    decltype(&::mdb_read_columns) readColumns = nullptr;
    decltype(&::mdb_free_tabledef) freeTabledef = nullptr;
    decltype(&::mdb_rewind_table) rewindTable = nullptr;
    decltype(&::mdb_fetch_row) fetchRow = nullptr;
    decltype(&::mdb_find_row) findRow = nullptr;
    decltype(&::mdb_find_pg_row) findPgRow = nullptr;
    decltype(&::mdb_crack_row) crackRow = nullptr;
    decltype(&::mdb_get_int32) getInt32 = nullptr;
    decltype(&::mdb_map_find_next) mapFindNext = nullptr;
    decltype(&::mdb_set_bind_size) setBindSize = nullptr;
    decltype(&::mdb_bind_column) bindColumn = nullptr;
};

// The library, loaded on the first call; nullptr, with the reason in error, when it cannot be.
const MdbLibrary* mdbLibrary(QString* error);

} // namespace velmora
