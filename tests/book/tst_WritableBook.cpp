// A book the user cannot write is copied to the user's data folder, and that copy is opened.
#include "WritableBook.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace velmora;

namespace
{

// A file that cannot be opened gives the same empty result as an empty one, so the tests compare
// with text that is not empty.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes missing parent folders and replaces what the file held. A failed check returns only from
// this helper; the calling test is marked failed but goes on.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Makes a file or folder one the current user really cannot write: without write permission
// for an ordinary user, immutable for root (who ignores permissions). Undone on destruction.
class Unwritable
{
public:
    // Locking can fail, so callers ask done() before relying on it. The object has to stay alive
    // as long as the lock is needed.
    explicit Unwritable(const QString& path) : m_path(path)
    {
        if (::geteuid() != 0) {
            // Only the write bits are cleared, so a locked folder can still be entered and its
            // files read and copied.
            m_done = QFile::setPermissions(path, QFile::permissions(path) &
                                                     ~(QFile::WriteOwner | QFile::WriteUser |
                                                       QFile::WriteGroup | QFile::WriteOther));
            return;
        }
        // Zero means chattr ran and succeeded; a program that cannot be started gives a negative
        // result and counts as refused.
        m_done = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
        m_immutable = m_done;
    }
    // Has to run before the temporary folder is removed, since files in a locked folder cannot be
    // deleted. As a local of the test it does, because m_dir lives until the next init() or the
    // end.
    ~Unwritable()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        else if (m_done)
            QFile::setPermissions(m_path, QFile::permissions(m_path) | QFile::WriteOwner);
    }
    bool done() const { return m_done; }

private:
    QString m_path;
    bool m_done = false;
    bool m_immutable = false;
};

// Hidden shows temporary files whose names start with a dot, and System shows links whose target
// is missing; without them the checks for leftovers would overlook both.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace

class tst_WritableBook : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_installed = m_dir->filePath(QStringLiteral("share/velmor/velmor.mdb"));
        // Only named here, not created, so a test can tell from its existence whether anything was
        // written to the data folder.
        m_root = m_dir->filePath(QStringLiteral("home/.local/share"));
        write(m_installed, "installed book");
    }

    void writableBookIsOpenedWhereItIs()
    {
        // The function passed in answers for the writability check, so the test chooses the
        // outcome without touching permissions.
        const PreparedBook prepared =
            ensureWritableBook(m_installed, m_root, [](const QString&) { return true; });
        QCOMPARE(prepared.path, m_installed);
        QVERIFY(prepared.notice.isEmpty());
        QVERIFY(prepared.error.isEmpty());
        QVERIFY(!QFileInfo::exists(m_root));
    }

    void unwritableBookIsCopiedAndTheCopyOpened()
    {
        QStringList asked;
        const PreparedBook prepared =
            ensureWritableBook(m_installed, m_root, [&](const QString& path) {
                asked << path;
                return false;
            });
        const QString copy = userBookPath(m_root);
        // Only the installed book is put to the check, and once; the fresh copy is not.
        QCOMPARE(asked, QStringList{m_installed});
        QCOMPARE(prepared.path, copy);
        QVERIFY(prepared.error.isEmpty());
        QVERIFY2(prepared.notice.contains(copy), qPrintable(prepared.notice));
        QCOMPARE(contents(copy), QByteArray("installed book"));
        QCOMPARE(contents(m_installed), QByteArray("installed book"));
        // Renamed into place: no temporary file is left beside the copy.
        QCOMPARE(entries(QFileInfo(copy).absolutePath()), QStringList{"velmor.mdb"});
        QVERIFY(QFileInfo(copy).isWritable());
    }

    void existingCopyIsOpenedAndNeverReplaced()
    {
        const QString copy = userBookPath(m_root);
        // The text differs from the installed book's, so a copy made over it would show.
        write(copy, "the reader's notes");
        const PreparedBook prepared =
            ensureWritableBook(m_installed, m_root, [](const QString&) { return false; });
        QCOMPARE(prepared.path, copy);
        QVERIFY(prepared.notice.isEmpty());
        QCOMPARE(contents(copy), QByteArray("the reader's notes"));
    }

    void usersOwnCopyIsLeftAsItIs()
    {
        const QString copy = userBookPath(m_root);
        write(copy, "the reader's notes");
        // The book asked for already is the user's copy, so even a failed check leads to no
        // copying and no notice.
        const PreparedBook prepared =
            ensureWritableBook(copy, m_root, [](const QString&) { return false; });
        QCOMPARE(prepared.path, copy);
        QVERIFY(prepared.notice.isEmpty());
        QVERIFY(prepared.error.isEmpty());
    }

    void failedCopyOpensTheBookAndSaysNotesAreLost_data()
    {
        QTest::addColumn<QString>("blocker"); // made at the given place below the data root
        QTest::addColumn<QString>("kind");
        QTest::newRow("data folder is a regular file") << QString() << "file";
        QTest::newRow("folder where the copy goes") << "velmor/velmor.mdb"
                                                    << "folder";
        // QFileInfo::exists() follows links and reports this one as absent, although the name is
        // taken.
        QTest::newRow("dangling link where the copy goes") << "velmor/velmor.mdb"
                                                           << "link";
    }
    void failedCopyOpensTheBookAndSaysNotesAreLost()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, kind);
        // An empty blocker stands for the data root itself; otherwise the place is below it, as
        // home/.local/share/velmor/velmor.mdb. Only its parent is made next, leaving the place
        // free for the blocker.
        const QString at = blocker.isEmpty() ? m_root : m_root + QLatin1Char('/') + blocker;
        QDir().mkpath(QFileInfo(at).absolutePath());
        if (kind == QLatin1String("file"))
            write(at, "not a folder");
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(at));
        else
            QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("nowhere")), at));

        const PreparedBook prepared =
            ensureWritableBook(m_installed, m_root, [](const QString&) { return false; });
        // A failed copy is no error: the installed book still opens, and the notice carries the
        // warning.
        QCOMPARE(prepared.path, m_installed);
        QVERIFY(prepared.error.isEmpty());
        QVERIFY2(prepared.notice.contains(QStringLiteral("will not be kept")),
                 qPrintable(prepared.notice));
        // Whatever was there is untouched, and nothing half-copied is left.
        const QFileInfo info(at);
        // isSymLink() looks at the link itself while isDir() follows it, so the dangling link
        // gives true and false, the folder false and true, the regular file false twice.
        QCOMPARE(info.isSymLink(), kind == QLatin1String("link"));
        QCOMPARE(info.isDir(), kind == QLatin1String("folder"));
        // In the first row the parent folder holds "share" instead, so the listing is compared
        // only for the other two.
        if (!blocker.isEmpty())
            QCOMPARE(entries(info.absolutePath()), QStringList{"velmor.mdb"});
    }

    // The program's own check, on files the current user really cannot write.
    void writabilityCheck_data()
    {
        QTest::addColumn<QString>("locked"); // "", "file" or "folder"
        QTest::addColumn<bool>("writable");
        QTest::newRow("file and folder writable") << "" << true;
        QTest::newRow("file not writable") << "file" << false;
        QTest::newRow("folder not writable (no room for a journal)") << "folder" << false;
    }
    void writabilityCheck()
    {
        QFETCH(QString, locked);
        QFETCH(bool, writable);
        const QString folder = QFileInfo(m_installed).absolutePath();
        // Empty in the row that locks nothing. Otherwise the lock is undone on leaving the
        // function, also when QSKIP returns early.
        std::optional<Unwritable> lock;
        if (!locked.isEmpty()) {
            lock.emplace(locked == QLatin1String("file") ? m_installed : folder);
            if (!lock->done())
                QSKIP("cannot make a file unwritable here (chattr +i refused)");
        }
        QCOMPARE(isBookWritable(m_installed), writable);
    }

    // The program's start-up path: the real check and the user's data folder from XDG_DATA_HOME.
    void readOnlyInstalledBookIsCopiedOnStart()
    {
        // The folder is locked, not the book, whose own permissions stay as they were; the data
        // root lies outside it and can still be written.
        const Unwritable lock(QFileInfo(m_installed).absolutePath());
        if (!lock.done())
            QSKIP("cannot make a folder unwritable here (chattr +i refused)");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root));
        // Both calls come before the first comparison, because a failing one returns at once and
        // would leave the variable set for later tests. The second call stands for the next start,
        // given the path the first one chose.
        const PreparedBook first = ensureWritableBook(m_installed);
        const PreparedBook second = ensureWritableBook(first.path);
        qunsetenv("XDG_DATA_HOME");
        QCOMPARE(first.path, userBookPath(m_root));
        QVERIFY(!first.notice.isEmpty());
        QCOMPARE(second.path, first.path);
        QVERIFY(second.notice.isEmpty());
    }

    // The installed program's book is never written, even by one who could (root): links to it
    // or to its folder count too, a book merely named alike elsewhere does not.
    void installedBookIsRecognised()
    {
        const QString share = m_dir->filePath(QStringLiteral("share"));
        QVERIFY(isInstalledBook(m_installed, share));
        // No folder "sub" exists, so the file system cannot resolve this path as written; the ".."
        // has to be removed from the text. The link below is the opposite case, recognised only by
        // following it.
        QVERIFY(isInstalledBook(share + QStringLiteral("/velmor/sub/../velmor.mdb"), share));
        const QString link = m_dir->filePath(QStringLiteral("linked"));
        QVERIFY(QFile::link(QFileInfo(m_installed).absolutePath(), link));
        QVERIFY(isInstalledBook(link + QStringLiteral("/velmor.mdb"), share));
        write(m_dir->filePath(QStringLiteral("other/velmor/velmor.mdb")), "a book of the user");
        QVERIFY(
            !isInstalledBook(m_dir->filePath(QStringLiteral("other/velmor/velmor.mdb")), share));
        // Begins with the same characters as the folder share/velmor but is not inside it, so
        // comparing bare prefixes would be wrong.
        QVERIFY(!isInstalledBook(m_dir->filePath(QStringLiteral("share/velmorx.mdb")), share));
        QVERIFY(!isInstalledBook(m_installed, m_dir->filePath(QStringLiteral("missing"))));
    }

private:
    // Owns the files on disk: replacing it in init() removes the previous test's folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_installed;
    QString m_root;
};

QTEST_GUILESS_MAIN(tst_WritableBook)
#include "tst_WritableBook.moc"
