// The All Notes list of a book large enough that its notes are looked through in several pieces
// at once, against the rows a plain look at every row lists.
#include "BookFixtures.h"
#include "NotesModel.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace
{
constexpr int kRows = 7000;

// "zebra" in the notes of rows that lie close together, far apart, and on either side of where
// one piece of the look-through ends; in some paragraphs; around blank and missing notes.
bool zebraInNote(int id)
{
    return id % 97 == 0 || (id >= 2040 && id <= 2056) || id == 1 || id == kRows;
}

std::vector<BookRow> rows()
{
    std::vector<BookRow> out;
    for (int id = 1; id <= kRows; ++id) {
        const QString body = id % 501 == 0 ? QStringLiteral("Paragraph %1, a zebra.").arg(id)
                                           : QStringLiteral("Paragraph %1.").arg(id);
        std::optional<QString> note;
        if (id % 13 == 0)
            note = QStringLiteral("  ");
        else if (id % 7 != 0)
            note = zebraInNote(id) ? QStringLiteral("Saw a Zebra, %1").arg(id)
                                   : QStringLiteral("Nothing at %1").arg(id);
        out.push_back(test::row(id, 3 + id / 10, body, std::nullopt, note));
    }
    return out;
}

QList<int> listed(NotesModel& model)
{
    while (!model.advance(std::chrono::milliseconds(2))) {
    }
    QList<int> ids;
    for (int line = 0; line < model.rowCount(); ++line)
        ids << model.index(line, 0).data(NotesModel::IdRole).toInt();
    return ids;
}

// What a look at every row, with the notes as the file holds them now, lists.
QList<int> expected(const BookTable& table, const QString& word)
{
    QList<int> ids;
    for (int index = 0; index < table.size(); ++index) {
        const std::optional<QString> note = table.note(index);
        if (!note || note->trimmed().isEmpty())
            continue;
        if (table.body(index).contains(word, Qt::CaseInsensitive) ||
            note->contains(word, Qt::CaseInsensitive))
            ids << int(table.id(index));
    }
    return ids;
}
} // namespace

class tst_NotesModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sameAsEveryRow_data();
    void sameAsEveryRow();
    void aNewKeyNeverWaitsForAnotherProgramsLock();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void tst_NotesModel::initTestCase()
{
    m_path = m_dir.filePath(QStringLiteral("velmor.mdb"));
    test::makeBook(m_path, rows());
}

void tst_NotesModel::sameAsEveryRow_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<bool>("writeMeanwhile");
    QTest::newRow("one filter") << QStringList{"zebra"} << false;
    QTest::newRow("narrowing the one before") << QStringList{"zeb", "zebra"} << false;
    QTest::newRow("only in notes") << QStringList{"saw a z"} << false;
    QTest::newRow("in no row") << QStringList{"zebras"} << false;
    QTest::newRow("notes written while it looks") << QStringList{"zebra"} << true;
    QTest::newRow("notes written while it narrows") << QStringList{"zeb", "zebra"} << true;
}

void tst_NotesModel::sameAsEveryRow()
{
    QFETCH(QStringList, typed);
    QFETCH(bool, writeMeanwhile);
    QString error;
    std::shared_ptr<BookTable> table = BookTable::open(m_path, &error);
    QVERIFY2(table, qPrintable(error));
    NotesModel model(table);
    for (int i = 0; i + 1 < typed.size(); ++i) {
        model.setFilter(typed[i].toStdString());
        listed(model);
    }
    model.setFilter(typed.last().toStdString());
    if (writeMeanwhile) {
        // Rows the list has yet to reach: one gains the word, one loses it, one gets a note. By
        // then the look-through ahead has most likely read them as they were.
        QTest::qWait(300);
        const std::vector<NoteChange> changes = {
            {.index = 5000, .note = QStringLiteral("A zebra now")},
            {.index = 97 * 60 - 1, .note = QStringLiteral("No more")},
            {.index = 7 * 800 - 1, .note = QStringLiteral("zebra")}};
        QVERIFY2(table->writeNotes(changes, &error), qPrintable(error));
        for (const NoteChange& change : changes)
            model.noteWritten(change.index);
    }
    const QList<int> ids = listed(model);
    QCOMPARE(ids, expected(*table, typed.last()));
    QCOMPARE(ids.isEmpty(), typed.last() == QStringLiteral("zebras"));
}

// Another program writing the book holds the look-through's workers; the next key stops them at
// once rather than when their wait for the lock runs out, and the list comes once it is let go.
void tst_NotesModel::aNewKeyNeverWaitsForAnotherProgramsLock()
{
    const int timeout = BookTable::busyTimeout();
    BookTable::setBusyTimeout(60000);
    const std::shared_ptr<void> restore(nullptr,
                                        [timeout](void*) { BookTable::setBusyTimeout(timeout); });
    QString error;
    std::shared_ptr<BookTable> table = BookTable::open(m_path, &error);
    QVERIFY2(table, qPrintable(error));
    NotesModel model(table);
    const QString name = QStringLiteral("other program");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(m_path);
        QVERIFY(other.open() && QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        model.setFilter("saw a z");
        QVERIFY(!model.advance(std::chrono::milliseconds(20)));
        QElapsedTimer timer;
        timer.start();
        model.setFilter("zebra");
        QVERIFY2(timer.elapsed() < 30000, "the key waited for the other program");
        QVERIFY(!model.advance(std::chrono::milliseconds(20)));
        other.rollback();
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
    QCOMPARE(listed(model), expected(*table, QStringLiteral("zebra")));
}

QTEST_GUILESS_MAIN(tst_NotesModel)
#include "tst_notesmodel.moc"
