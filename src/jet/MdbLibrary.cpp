/*
 * Resolves libmdb's functions at run time and keeps the outcome for the rest of the process.
 * mdbLibrary() holds the single result of load(), which opens the library and has bind() fill one
 * slot after another. A caller gets either a table with every slot filled or a reason, never a
 * partly filled table.
 */
#include "MdbLibrary.h"

#include <QCoreApplication>
#include <dlfcn.h>
#include <optional>

namespace velmora
{

namespace
{
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(velmora::JetReader)
};

struct Loaded {
    std::optional<MdbLibrary> library;
    QString error;
};

// Fills the slot with the named function; false when the library lacks it.
template <typename F> bool bind(void* handle, const char* name, F& slot, QString& missing)
{
    // The signature comes from the slot, since dlsym matches by name alone; the header compiled
    // against must therefore fit the library loaded.
    slot = reinterpret_cast<F>(dlsym(handle, name)); // NOLINT(*-reinterpret-cast)
    if (!slot)
        missing = QString::fromLatin1(name);
    return slot != nullptr;
}

Loaded load()
{
    // Never closed: the reader may be asked again, and libmdb keeps state of its own.
    void* handle = dlopen(VELMORA_MDB_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return {std::nullopt,
                Texts::tr("the library that reads such files (%1) could not be loaded: %2")
                    .arg(QLatin1String(VELMORA_MDB_LIBRARY), QString::fromLocal8Bit(dlerror()))};
    MdbLibrary l;
    QString missing;
    // The chain stops at the first function not found, so missing names that one: without
    // mdb_find_row, neither mdb_find_pg_row nor those after it are looked up.
    const bool all = bind(handle, "mdb_open", l.open, missing) &&
                     bind(handle, "mdb_close", l.close, missing) &&
                     bind(handle, "mdb_iconv_close", l.iconvClose, missing) &&
                     bind(handle, "mdb_read_catalog", l.readCatalog, missing) &&
                     bind(handle, "mdb_read_table", l.readTable, missing) &&
                     bind(handle, "mdb_read_columns", l.readColumns, missing) &&
                     bind(handle, "mdb_free_tabledef", l.freeTabledef, missing) &&
                     bind(handle, "mdb_rewind_table", l.rewindTable, missing) &&
                     bind(handle, "mdb_fetch_row", l.fetchRow, missing) &&
                     bind(handle, "mdb_find_row", l.findRow, missing) &&
                     bind(handle, "mdb_find_pg_row", l.findPgRow, missing) &&
                     bind(handle, "mdb_crack_row", l.crackRow, missing) &&
                     bind(handle, "mdb_get_int32", l.getInt32, missing) &&
                     bind(handle, "mdb_map_find_next", l.mapFindNext, missing) &&
                     bind(handle, "mdb_set_bind_size", l.setBindSize, missing) &&
                     bind(handle, "mdb_bind_column", l.bindColumn, missing);
    if (!all)
        return {std::nullopt,
                Texts::tr("the library that reads such files (%1) lacks its function %2")
                    .arg(QLatin1String(VELMORA_MDB_LIBRARY), missing)};
    return {l, {}};
}
} // namespace

const MdbLibrary* mdbLibrary(QString* error)
{
    // Runs load() once, even when several threads make the first call together. A failure is kept
    // as well, so later calls report the same error without trying again.
    static const Loaded loaded = load();
    if (!loaded.library && error)
        *error = loaded.error;
    // Points into the static above, so the caller must not free it.
    return loaded.library ? &*loaded.library : nullptr;
}

} // namespace velmora
