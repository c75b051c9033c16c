// The backup at start runs beside the window: a note written while it reads the book lands in
// the book whole, and the backup holds the note either as it was or as written, whole.
#include "Backups.h"
#include "BookFixtures.h"
#include "BookTable.h"
#include "Services.h"
#include "StartBackup.h"
#include "TestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace
{
QString noteIn(const QString& file, qint64 id)
{
    const QString name = QStringLiteral("read-") + QString::number(id);
    QString note;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT note FROM tblMain WHERE ID = ?"));
            q.addBindValue(id);
            if (q.exec() && q.next())
                note = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return note;
}
} // namespace

class tst_StartBackup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aNoteWrittenDuringTheBackupIsWhole();
};

void tst_StartBackup::aNoteWrittenDuringTheBackupIsWhole()
{
    test::FakeMessages fake;
    setMessages(&fake);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmor.mdb"));
    const QString folder = dir.filePath(QStringLiteral("backups"));
    // Large enough that the copy takes a while; the note long enough to span many pages.
    const QString before = QString(QLatin1Char('a')).repeated(300000);
    const QString after = QString(QLatin1Char('b')).repeated(300000);
    std::vector<BookRow> rows;
    for (int i = 1; i <= 20000; ++i)
        rows.push_back(
            test::row(i, 3 + i / 300, QStringLiteral("Paragraph %1 of a book large enough.").arg(i),
                      std::nullopt,
                      i == 1 ? std::optional<QString>(before)
                             : std::optional<QString>(QStringLiteral("note %1").arg(i))));
    test::makeBook(path, rows);
    BookTable::setBusyTimeout(10000);
    QString error;
    const std::shared_ptr<BookTable> table = BookTable::open(path, &error);
    QVERIFY2(table, qPrintable(error));

    BackupPlace place;
    StartBackup backup(place, path, folder, nullptr);
    QCOMPARE(place.book, path);
    QSignalSpy finished(&backup, &StartBackup::finished);
    backup.start();
    // The note box writes while the backup reads.
    QVERIFY2(table->writeNotes({{0, after}}, &error), qPrintable(error));
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(fake.shown.isEmpty());
    QVERIFY(!backup.made().isEmpty());
    const QString backedUp = noteIn(backup.made(), 1);
    QVERIFY2(backedUp == before || backedUp == after,
             qPrintable(QStringLiteral("%1 characters").arg(backedUp.size())));
    QCOMPARE(noteIn(path, 1), after);
    setMessages(nullptr);
}

QTEST_GUILESS_MAIN(tst_StartBackup)
#include "tst_StartBackup.moc"
