#pragma once

#include "BookTable.h"

#include <QString>
#include <vector>

namespace velmora
{

// True when bytes 4 to 19 of the file read "Standard Jet DB" (an Access 97 to 2003 file).
bool hasJetHeader(const QString& path);

// What the reader needs to know of a Jet table's columns before it reads rows.
enum class JetType { Integer, Text, Other };
struct JetColumn {
    QString name;
    JetType type = JetType::Other;
};
struct JetCatalog {
    bool hasMainTable = false;
    std::vector<JetColumn> columns; // of tblMain
};

// The reason the catalog cannot give a book, or an empty text when it can.
QString checkJetCatalog(const JetCatalog& catalog);

struct JetBook {
    std::vector<BookRow> rows; // ascending ID
    QString error;             // set when the file cannot be read completely
};

// Reads every row of tblMain from a Jet file, never writing to it.
JetBook readJetBook(const QString& path);

} // namespace velmora
