#pragma once

#include <QByteArray>
#include <QString>

namespace velmora
{

// A file written under a temporary name beside its target and moved into place only when every
// byte has reached the disk, so that a full disk or a crash leaves the old file as it was. Every
// write is checked at once (no buffer whose failure could go unseen), and commit() flushes to
// the disk before the rename. Failures give a sentence for the reader in error().
// An existing target that is not a regular file (a folder, a device, a pipe) is refused and left
// alone; a file with other hard links is rewritten in place once the new bytes are complete, so
// that every link sees them; a symbolic link is followed.
class SafeFile
{
public:
    explicit SafeFile(const QString& path);
    ~SafeFile(); // an uncommitted temporary is removed
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Creates the temporary file; it may also be filled by others (SQLite) through its path.
    bool open();
    QString temporaryPath() const { return m_temp; }
    bool write(const QByteArray& bytes);
    // Moves the temporary over the target; with replace false, an existing target is never
    // replaced, not even one that appeared meanwhile.
    bool commit(bool replace = true);
    void cancel();
    // For a target whose other hard links were made to keep the old bytes: commit() then
    // replaces this name only, as a rename does, instead of rewriting the file in place.
    void splitLinks() { m_rewriteLinked = false; }
    QString error() const { return m_error; }

private:
    bool commitInPlace();
    bool fail(const QString& what, int err);
    QString m_path;  // where a link at the given path leads
    QString m_given; // the path itself
    QString m_temp;
    QString m_error;
    int m_fd = -1;
    bool m_failed = false;
    bool m_rewriteLinked = true;
};

// Replaces (or creates) path with exactly these bytes, or leaves it as it was and says why.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error);

// What a failed write of a file means to the reader: a full disk is named as such.
QString describeFileError(int err);

// Removes temporaries that a killed run of this program left in folder: only the names that
// SafeFile makes, and only those whose process is gone (and an hour-old conversion of an earlier
// version, which has no process id in its name). Returns how many files were removed.
int removeLeftoverTemporaries(const QString& folder);

} // namespace velmora
