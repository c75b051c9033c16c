#include "NotesCommands.h"

#include "BackgroundWork.h"
#include "Backups.h"
#include "BookDetails.h"
#include "DataControl.h"
#include "MainForm.h"
#include "NotesFile.h"
#include "SafeFile.h"
#include "Services.h"
#include "Startup.h"
#include "WorkProgress.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThreadPool>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace velmora
{

namespace
{
const QString kNothingChanged = QStringLiteral("Nothing was changed.");

// "24,608 notes written to notes.csv"
QString writtenTo(int notes, const QString& name)
{
    const QString count = QLocale(QLocale::English).toString(notes);
    return (notes == 1 ? QStringLiteral("1 note") : count + QStringLiteral(" notes")) +
           QStringLiteral(" written to ") + name;
}
} // namespace

void ExportNotes(MainForm& main)
{
    DataControl& dat = main.datMain();
    if (!dat.table())
        return;
    // The note being typed belongs in the export; a failed write has been reported.
    if (!dat.commitNote())
        return;
    const QStringList filters = {QStringLiteral("Markdown (*.md)"), QStringLiteral("CSV (*.csv)")};
    const Services& services = main.context().services;
    const QDate today = services.clock ? services.clock->today() : QDate::currentDate();
    // Named after the book (its title, where it has one) and the day; the type chosen in the
    // dialog adds the extension.
    const QString title = main.book().title.isEmpty() ? kTitle : main.book().title;
    const QString offered = QStringLiteral("%1 notes %2").arg(title, today.toString(Qt::ISODate));
    const auto choice = services.dialogs->showSaveAsWithHint(
        main.window(), QStringLiteral("Export All Notes"), filters, offered,
        QStringLiteral("A spreadsheet should open a CSV file of notes with every column as text, "
                       "so that a note beginning with =, +, - or @ is shown as written and never "
                       "run as a formula."));
    if (!choice)
        return;
    QString path = choice->path;
    const QString suffix = QFileInfo(path).suffix().toLower();
    bool csv = choice->filter == 1;
    if (suffix == QLatin1String("csv"))
        csv = true;
    else if (suffix == QLatin1String("md"))
        csv = false;
    else if (suffix.isEmpty())
        path += csv ? QStringLiteral(".csv") : QStringLiteral(".md");
    // The save dialog leaves replacing a file to the caller, as every save here does.
    if (FileExists(path) && !messages().question(QStringLiteral("File Exists. Overwrite it?")))
        return;

    // The worker reads the notes from the file on a connection of its own, in one read.
    const std::shared_ptr<const BookTable> table = dat.table();
    WorkProgress progress;
    WorkEnd end = WorkEnd::Failed;
    int written = 0;
    QString error;
    runInBackground(main.window(), QStringLiteral("Exporting the notes..."), progress, [&] {
        end = writeNotesFile(path, csv ? NotesFormat::Csv : NotesFormat::Markdown, *table, title,
                             today, &progress, &written, &error);
    });
    switch (end) {
    case WorkEnd::Done:
        messages().information(writtenTo(written, QFileInfo(path).fileName()));
        break;
    case WorkEnd::Cancelled: // the reader knows; a file that was there is as it was
        break;
    case WorkEnd::Failed:
        messages().exclamation(QStringLiteral("The notes could not be saved to %1:").arg(path) +
                               kCrLf + error + kCrLf + kCrLf +
                               QStringLiteral("A file of that name that was there is unchanged."));
        break;
    }
}

namespace
{
// The file to import, opened without waiting (a named pipe would block the window for ever) and
// only when it is a regular file of a size that can be read. Nothing, after telling why, else.
std::unique_ptr<QFile> openNotesFile(const QString& path)
{
    auto refuse = [&path](const QString& why) {
        messages().exclamation(
            QStringLiteral("The file %1 cannot be imported: %2.").arg(path, why) + kCrLf +
            kNothingChanged);
        return nullptr;
    };
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        messages().exclamation(QStringLiteral("The file %1 cannot be read: %2.")
                                   .arg(path, QString::fromLocal8Bit(std::strerror(errno))) +
                               kCrLf + kNothingChanged);
        return nullptr;
    }
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(QStringLiteral("it is not a regular file"));
    }
    if (st.st_size > kMaxNotesFileSize) {
        ::close(fd);
        return refuse(QStringLiteral("it is larger than %1 MB").arg(kMaxNotesFileSize >> 20));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(file->errorString());
    }
    return file;
}

// The rows of the changes whose note is marked differently now than before (both marks
// ascending by row).
std::vector<int> changedSince(const std::vector<NoteMark>& before, const std::vector<NoteMark>& now,
                              const std::vector<NoteChange>& changes)
{
    auto markOf = [](const std::vector<NoteMark>& marks, int index) -> const NoteMark* {
        const auto it = std::lower_bound(marks.begin(), marks.end(), index,
                                         [](const NoteMark& m, int i) { return m.index < i; });
        return it != marks.end() && it->index == index ? &*it : nullptr;
    };
    std::vector<int> changed;
    for (const NoteChange& change : changes) {
        const NoteMark* a = markOf(before, change.index);
        const NoteMark* b = markOf(now, change.index);
        if (!a || !b || a->null != b->null || a->hash != b->hash)
            changed.push_back(change.index);
    }
    return changed;
}

int askConflicts(int conflicts, bool again)
{
    const QString paragraphs = conflicts == 1 ? QStringLiteral("1 paragraph")
                                              : QStringLiteral("%1 paragraphs").arg(conflicts);
    const QString lead =
        again ? QStringLiteral("Another program changed notes of this book while the import was "
                               "being prepared; nothing was written yet.") +
                    kCrLf + kCrLf
              : QString();
    return messages().choose(
        lead +
            QStringLiteral("For %1 the book already holds a different note than the file. What "
                           "should happen with all of them?")
                .arg(paragraphs) +
            kCrLf + kCrLf +
            QStringLiteral("Replace: the file's note takes the place of the book's.") + kCrLf +
            QStringLiteral("Keep both: the book's note, a blank line, the file's note.") + kCrLf +
            QStringLiteral("Skip: the book's note stays as it is."),
        {QStringLiteral("&Replace"), QStringLiteral("&Keep both"), QStringLiteral("&Skip")});
}
} // namespace

namespace
{
// One import, step by step: the file the reader chooses, its rows read beside the window, the
// plan weighed against the notes as stored (asking about conflicts), the one write, the summary.
class NotesImport
{
public:
    explicit NotesImport(MainForm& main) : m_main(main), m_dat(main.datMain()) {}
    // A large file's rows and the changes made of them take a tenth of a second and more to
    // free: that is done beside the window.
    ~NotesImport()
    {
        struct Held {
            std::optional<std::vector<CsvNote>> rows;
            std::vector<NoteChange> changes;
            std::optional<std::vector<NoteMark>> marks;
        };
        auto held = std::make_shared<Held>(
            Held{std::move(m_rows), std::move(m_plan.changes), std::move(m_stored)});
        QThreadPool::globalInstance()->start([held] { *held = Held(); });
    }
    NotesImport(const NotesImport&) = delete;
    NotesImport& operator=(const NotesImport&) = delete;

    void run()
    {
        m_table = m_dat.table();
        if (!m_table || !chooseFile() || !readRows())
            return;
        // The note being typed is weighed against the file like any stored one.
        if (!m_dat.commitNote())
            return;
        if (planAndWrite())
            tell();
    }

private:
    // What a write ended in: the notes are in the book, the import stops, or the notes changed
    // under the plan and it is to be weighed and asked again.
    enum class Written { Done, Stopped, Again };

    bool chooseFile()
    {
        const auto path = m_main.context().services.dialogs->showOpen(
            m_main.window(), QStringLiteral("Import Notes"),
            {QStringLiteral("CSV (*.csv)"), QStringLiteral("All files (*)")});
        if (!path)
            return false;
        m_path = *path;
        m_file = openNotesFile(m_path);
        return m_file != nullptr;
    }

    bool readRows()
    {
        QString why;
        WorkProgress reading;
        runInBackground(m_main.window(),
                        QStringLiteral("Reading %1...").arg(QFileInfo(m_path).fileName()), reading,
                        [&] { m_rows = parseNotesCsv(*m_file, &why); });
        if (reading.isCancelled())
            return false;
        if (!m_rows) {
            messages().exclamation(
                QStringLiteral("The file %1 cannot be imported: %2.").arg(m_path, why) + kCrLf +
                kNothingChanged);
            return false;
        }
        return true;
    }

    // Every note another program wrote since the book was read is weighed too: the notes are
    // read from the file anew, and the plan is made, beside the window, in one read of them
    // that also marks every row's note for the table. Without reread the plan stands for the
    // notes as they were when the reader was asked: rows it writes that changed since then are
    // kept for the write to refuse, so that the reader is asked again.
    bool weigh(ConflictChoice choice, bool reread)
    {
        WorkProgress weighing;
        QString unread;
        std::optional<std::vector<NoteMark>> asked;
        if (!reread)
            asked = std::exchange(m_stored, std::nullopt);
        m_changedUnder.clear();
        runInBackground(m_main.window(), QStringLiteral("Comparing the notes..."), weighing, [&] {
            std::vector<NoteMark> marks;
            NoteStream notes(*m_table, {.withNull = true, .ownConnection = true});
            notes.keepMarks(&marks);
            m_plan = planImport(*m_table, notes, *m_rows, choice);
            while (notes.next()) {
            }
            unread = notes.error();
            if (!unread.isEmpty())
                return;
            if (asked)
                m_changedUnder = changedSince(*asked, marks, m_plan.changes);
            m_stored = std::move(marks);
        });
        if (weighing.isCancelled())
            return false;
        if (!unread.isEmpty()) {
            messages().exclamation(
                QStringLiteral("The notes of the book could not be read: %1.").arg(unread) + kCrLf +
                kNothingChanged);
            return false;
        }
        return true;
    }

    // Whatever the end, the notes the file holds now are the ones the window shows.
    void adoptStored()
    {
        if (m_stored)
            m_dat.takeNotes(*m_stored);
        m_stored.reset();
    }

    // Weighs, asks and writes until the notes are written or the import stops; true when the
    // summary is due.
    bool planAndWrite()
    {
        if (!weigh(ConflictChoice::Skip, true)) {
            adoptStored();
            return false;
        }
        if (m_plan.refused > 0 && m_plan.refused + m_plan.repeated == int(m_rows->size())) {
            adoptStored();
            messages().exclamation(QStringLiteral("The notes in %1 are not notes of this book: no "
                                                  "paragraph begins as the file says.")
                                       .arg(m_path) +
                                   kCrLf + kNothingChanged);
            return false;
        }
        for (int attempt = 0;; ++attempt) {
            if (!askAndWeigh(attempt > 0)) {
                adoptStored();
                return false;
            }
            if (m_plan.changes.empty()) {
                adoptStored();
                return true;
            }
            switch (write(attempt)) {
            case Written::Done:
                return true;
            case Written::Stopped:
                return false;
            case Written::Again:
                break;
            }
            if (!weigh(m_choice, true)) {
                adoptStored();
                return false;
            }
        }
    }

    // Where the plan has conflicts, asks what to do with them and weighs the file again with the
    // answer; false when the reader cancels either.
    bool askAndWeigh(bool again)
    {
        if (m_plan.conflicts == 0)
            return true;
        const int answer = askConflicts(m_plan.conflicts, again);
        if (answer < 0)
            return false;
        const ConflictChoice choices[] = {ConflictChoice::Replace, ConflictChoice::KeepBoth,
                                          ConflictChoice::Skip};
        m_choice = choices[std::min(answer, 2)];
        return weigh(m_choice, false);
    }

    // The backup and the one transaction run beside the window too, the transaction on a
    // connection of its own; Cancel rolls it back.
    Written write(int attempt)
    {
        WorkProgress writing;
        writing.total.store(int(m_plan.changes.size()));
        bool written = false;
        bool backupFailed = false;
        std::vector<int> changed;
        QString why;
        runInBackground(m_main.window(), QStringLiteral("Importing the notes..."), writing, [&] {
            if (!m_changedUnder.empty()) {
                changed = std::exchange(m_changedUnder, {});
                why = QStringLiteral("another program changed %1 of these notes meanwhile")
                          .arg(changed.size());
                return;
            }
            if (!m_backedUp && !makeBackup(m_main.context().backups, m_dat.DatabaseName(), &why)) {
                backupFailed = true;
                return;
            }
            m_backedUp = true;
            written = m_table->writeNotesApart(m_plan.changes, &why, &changed, &writing.cancelled,
                                               &writing.done);
            // The table takes the written notes' marks over those read, made here.
            if (written && m_stored) {
                for (const NoteChange& change : m_plan.changes)
                    m_stored->push_back(NoteMark::of(change.index, change.note));
            }
        });
        if (backupFailed) {
            adoptStored();
            messages().exclamation(
                QStringLiteral("No backup of the book could be made, so no note was imported:") +
                kCrLf + why);
            return Written::Stopped;
        }
        if (written) {
            adoptStored();
            return Written::Done;
        }
        if (writing.isCancelled() && why.isEmpty()) {
            adoptStored();
            return Written::Stopped;
        }
        // Another program wrote some of these notes after the plan was made: weigh the file
        // against the notes as they are now, and ask again.
        if (changed.empty() || attempt >= 2) {
            adoptStored();
            messages().exclamation(QStringLiteral("The notes could not be written to the book:") +
                                   kCrLf + why + kCrLf + kNothingChanged);
            return Written::Stopped;
        }
        return Written::Again;
    }

    void tell() const
    {
        QString summary = QStringLiteral("Notes imported from %1:").arg(m_path) + kCrLf + kCrLf +
                          QStringLiteral("Imported: %1").arg(m_plan.imported) + kCrLf +
                          QStringLiteral("Unchanged: %1").arg(m_plan.unchanged) + kCrLf +
                          QStringLiteral("Kept both: %1").arg(m_plan.keptBoth) + kCrLf +
                          QStringLiteral("Skipped: %1").arg(m_plan.skipped) + kCrLf +
                          QStringLiteral("Refused: %1").arg(m_plan.refused);
        if (m_plan.repeated > 0)
            summary +=
                kCrLf + QStringLiteral("Repeated IDs (only the first row of each was read): %1")
                            .arg(m_plan.repeated);
        if (m_plan.tooLong > 0)
            summary += kCrLf + QStringLiteral("Too long (notes over %1 MB are not imported): %2")
                                   .arg(kMaxNoteLength >> 20)
                                   .arg(m_plan.tooLong);
        messages().information(summary);
    }

    MainForm& m_main;
    DataControl& m_dat;
    std::shared_ptr<const BookTable> m_table;
    QString m_path;
    std::unique_ptr<QFile> m_file;
    std::optional<std::vector<CsvNote>> m_rows;
    // The marks of the notes as last read from the file (and of those written over them).
    std::optional<std::vector<NoteMark>> m_stored;
    std::vector<int> m_changedUnder; // rows the plan writes that changed since the question
    ImportPlan m_plan;
    ConflictChoice m_choice = ConflictChoice::Skip;
    bool m_backedUp = false;
};
} // namespace

void ImportNotes(MainForm& main)
{
    NotesImport(main).run();
}

} // namespace velmora
