#pragma once

#include "BookPreparation.h"

#include <QString>
#include <functional>

namespace velmora
{

// The program's own test of whether notes can be saved in a book: the file and its folder
// must both be writable, since SQLite writes its journal beside the book.
bool isBookWritable(const QString& path);

// Where the user's own copy of a book goes: candidate 1 of the database search.
QString userBookPath(const QString& userRoot);

// Whether the book lies in the installed program's share/velmor (programRoot is that share),
// links followed: such a book is never written, not even by root.
bool isInstalledBook(const QString& path, const QString& programRoot);

// Where the user's own copy of a book the reader named goes (File > Open Book, the command
// line): one per book, after its name and the book's canonical path, so that two books of the
// same name in different folders keep their notes apart.
QString namedBookCopyPath(const QString& path, const QString& userRoot);

// A book in a folder the user cannot write, or the installed program's own, is copied to the
// user's data folder first.
PreparedBook ensureWritableBook(const QString& path);

// Both steps for the book the database search found: the copy, then the conversion of an old
// Access book. The copy comes first, so that an old book in a place the user cannot write (a
// CD, a system folder) is converted in the copy.
FoundBook prepareFoundBook(const QString& path);
// The same for a book the reader named: a copy goes to namedBookCopyPath().
FoundBook prepareNamedBook(const QString& path);

using WritableTest = std::function<bool(const QString& path)>;

// ensureWritableBook with the user's data folder and the writability test given. A book that
// cannot be written is copied to userBookPath(userRoot) under a temporary name and renamed into
// place; a copy already there is opened and never replaced. When the copy fails the book is
// opened as it is, and the notice says that notes will not be kept.
PreparedBook ensureWritableBook(const QString& path, const QString& userRoot,
                                const WritableTest& isWritable);
// The same with the place of the copy given.
PreparedBook ensureWritableBookAt(const QString& path, const QString& target,
                                  const WritableTest& isWritable);

} // namespace velmora
