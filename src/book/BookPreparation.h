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

struct FoundBook {
    QString path;        // what to open; empty when the book cannot be used
    QStringList notices; // what was done, for the reader
    QString error;
};

} // namespace velmora
