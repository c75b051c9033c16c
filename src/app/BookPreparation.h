#pragma once

#include <QString>
#include <QStringList>

namespace velmora
{

// What happens to a found book file before it is opened. Each returns the path to open (the
// same path when nothing was done) and, when something was done, a notice for the reader;
// an empty path with an error text when the book cannot be used.
struct PreparedBook {
    QString path;
    QString notice;
    QString error;
};

// A legacy Access (Jet) book is converted to an SQLite book in its place.
PreparedBook convertLegacyBook(const QString& path);
// A book in a folder the user cannot write is copied to the user's data folder first.
PreparedBook ensureWritableBook(const QString& path);

struct FoundBook {
    QString path;        // what to open; empty when the book cannot be used
    QStringList notices; // what was done, for the reader
    QString error;
};

// Both steps for the book the database search found. The copy comes first, so that an old
// book in a place the user cannot write (a CD, a system folder) is converted in the copy.
FoundBook prepareFoundBook(const QString& path);

} // namespace velmora
