#include "NotesCommands.h"

#include "BackgroundWork.h"
#include "Backups.h"
#include "BookDetails.h"
#include "DataControl.h"
#include "HighlightImport.h"
#include "MainForm.h"
#include "NotesFile.h"
#include "NotesPool.h"
#include "SafeFile.h"
#include "Services.h"
#include "Startup.h"
#include "WorkProgress.h"

#include <QCoreApplication>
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
// The context of the texts of this file for their translators.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(velmora::NotesCommands)
};

const char* const kNothingChanged =
    QT_TRANSLATE_NOOP("velmora::NotesCommands", "Nothing was changed.");

} // namespace

namespace
{
// The file to import, opened without waiting (a named pipe would block the window for ever) and
// only when it is a regular file of a size that can be read. Nothing, after telling why, else.
std::unique_ptr<QFile> openNotesFile(const QString& path)
{
    auto refuse = [&path](const QString& why) {
        messages().exclamation(Texts::tr("The file %1 cannot be imported: %2.").arg(path, why) +
                               kCrLf + Texts::tr(kNothingChanged));
        return nullptr;
    };
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        messages().exclamation(Texts::tr("The file %1 cannot be read: %2.")
                                   .arg(path, QString::fromLocal8Bit(std::strerror(errno))) +
                               kCrLf + Texts::tr(kNothingChanged));
        return nullptr;
    }
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(Texts::tr("it is not a regular file"));
    }
    if (st.st_size > kMaxNotesFileSize) {
        ::close(fd);
        return refuse(Texts::tr("it is larger than %1 MB").arg(kMaxNotesFileSize >> 20));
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

// The question about the conflicts of a file that holds highlights too.
int askMarkConflicts(int conflicts, int highlights, bool again)
{
    QString text =
        again ? Texts::tr("Another program changed notes of this book while the import was being "
                          "prepared; nothing was written yet.") +
                    kCrLf + kCrLf
              : QString();
    if (conflicts > 0)
        text += Texts::tr("For %1 paragraph(s) the book already holds a different note than the "
                          "file.")
                    .arg(conflicts) +
                QLatin1Char(' ');
    text += Texts::tr("%1 highlight(s) of the file overlap a different highlight of the book. "
                      "What should happen with all of them?")
                .arg(highlights) +
            kCrLf + kCrLf +
            Texts::tr("Replace: the file's note takes the place of the book's, the file's "
                      "highlight is laid over the book's.") +
            kCrLf +
            Texts::tr("Keep both: the book's note, a blank line, the file's note; the book's "
                      "highlight, and the file's where it leaves room.") +
            kCrLf + Texts::tr("Skip: the book's note and highlight stay as they are.");
    return messages().choose(text,
                             {Texts::tr("&Replace"), Texts::tr("&Keep both"), Texts::tr("&Skip")});
}

int askConflicts(int conflicts, bool again, int highlights = 0)
{
    if (highlights > 0)
        return askMarkConflicts(conflicts, highlights, again);
    const QString paragraphs =
        conflicts == 1 ? Texts::tr("1 paragraph") : Texts::tr("%1 paragraphs").arg(conflicts);
    const QString lead =
        again ? Texts::tr("Another program changed notes of this book while the import was "
                          "being prepared; nothing was written yet.") +
                    kCrLf + kCrLf
              : QString();
    return messages().choose(
        lead +
            Texts::tr("For %1 the book already holds a different note than the file. What "
                      "should happen with all of them?")
                .arg(paragraphs) +
            kCrLf + kCrLf + Texts::tr("Replace: the file's note takes the place of the book's.") +
            kCrLf + Texts::tr("Keep both: the book's note, a blank line, the file's note.") +
            kCrLf + Texts::tr("Skip: the book's note stays as it is."),
        {Texts::tr("&Replace"), Texts::tr("&Keep both"), Texts::tr("&Skip")});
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
        notesPool().start([held] { *held = Held(); });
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
            m_main.window(), Texts::tr("Import Notes"),
            {Texts::tr("CSV (*.csv)"), Texts::tr("All files (*)")});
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
                        Texts::tr("Reading %1...").arg(QFileInfo(m_path).fileName()), reading,
                        [&] { m_rows = parseNotesCsv(*m_file, &why); });
        if (reading.isCancelled())
            return false;
        if (!m_rows) {
            messages().exclamation(
                Texts::tr("The file %1 cannot be imported: %2.").arg(m_path, why) + kCrLf +
                Texts::tr(kNothingChanged));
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
        runInBackground(m_main.window(), Texts::tr("Comparing the notes..."), weighing, [&] {
            std::vector<NoteMark> marks;
            NoteStream notes(*m_table, {.withNull = true, .ownConnection = true});
            notes.keepMarks(&marks);
            m_plan = planImport(*m_table, notes, *m_rows, choice);
            m_marks = planHighlightImport(*m_table, m_storedMarks, *m_rows, choice);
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
                Texts::tr("The notes of the book could not be read: %1.").arg(unread) + kCrLf +
                Texts::tr(kNothingChanged));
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
        // Highlights are weighed against the book's as stored now.
        QString unread;
        m_main.highlights().load(&unread);
        m_storedMarks = m_main.highlights().all();
        if (!weigh(ConflictChoice::Skip, true)) {
            adoptStored();
            return false;
        }
        const int refused = m_plan.refused + m_marks.refused;
        if (refused > 0 && refused + m_plan.repeated == int(m_rows->size())) {
            adoptStored();
            messages().exclamation(Texts::tr("The notes in %1 are not notes of this book: no "
                                             "paragraph begins as the file says.")
                                       .arg(m_path) +
                                   kCrLf + Texts::tr(kNothingChanged));
            return false;
        }
        for (int attempt = 0;; ++attempt) {
            if (!askAndWeigh(attempt > 0)) {
                adoptStored();
                return false;
            }
            if (m_plan.changes.empty() && !m_marks.changes()) {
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
        if (m_plan.conflicts + m_marks.conflicts == 0)
            return true;
        const int answer = askConflicts(m_plan.conflicts, again, m_marks.conflicts);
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
        runInBackground(m_main.window(), Texts::tr("Importing the notes..."), writing, [&] {
            if (!m_changedUnder.empty()) {
                changed = std::exchange(m_changedUnder, {});
                why = Texts::tr("another program changed %1 of these notes meanwhile")
                          .arg(changed.size());
                return;
            }
            if (!m_backedUp && !makeBackup(m_main.context().backups, m_dat.DatabaseName(), &why)) {
                backupFailed = true;
                return;
            }
            m_backedUp = true;
            written = m_plan.changes.empty() ||
                      m_table->writeNotesApart(m_plan.changes, &why, &changed, &writing.cancelled,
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
                Texts::tr("No backup of the book could be made, so no note was imported:") + kCrLf +
                why);
            return Written::Stopped;
        }
        if (written) {
            adoptStored();
            writeHighlights();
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
            messages().exclamation(Texts::tr("The notes could not be written to the book:") +
                                   kCrLf + why + kCrLf + Texts::tr(kNothingChanged));
            return Written::Stopped;
        }
        return Written::Again;
    }

    // The highlights go in after the notes, in a transaction of their own; a failure is told
    // in the summary.
    void writeHighlights()
    {
        if (m_marks.changes() && !m_main.highlights().replaceAll(m_marks.highlights, &m_marksError))
            m_marks = {};
    }

    // The summary's part about the highlights, where the file holds any.
    QString toldHighlights() const
    {
        if (!m_marksError.isEmpty())
            return kCrLf + kCrLf + Texts::tr("The highlights could not be written to the book:") +
                   kCrLf + m_marksError;
        if (m_marks.rows == 0)
            return {};
        return kCrLf + kCrLf +
               Texts::tr("Highlights imported: %1, unchanged: %2, kept both: %3, skipped: %4, "
                         "refused: %5")
                   .arg(m_marks.imported)
                   .arg(m_marks.unchanged)
                   .arg(m_marks.keptBoth)
                   .arg(m_marks.skipped)
                   .arg(m_marks.refused);
    }

    void tell() const
    {
        QString summary = Texts::tr("Notes imported from %1:").arg(m_path) + kCrLf + kCrLf +
                          Texts::tr("Imported: %1").arg(m_plan.imported) + kCrLf +
                          Texts::tr("Unchanged: %1").arg(m_plan.unchanged) + kCrLf +
                          Texts::tr("Kept both: %1").arg(m_plan.keptBoth) + kCrLf +
                          Texts::tr("Skipped: %1").arg(m_plan.skipped) + kCrLf +
                          Texts::tr("Refused: %1").arg(m_plan.refused);
        if (m_plan.repeated > 0)
            summary += kCrLf + Texts::tr("Repeated IDs (only the first row of each was read): %1")
                                   .arg(m_plan.repeated);
        if (m_plan.tooLong > 0)
            summary += kCrLf + Texts::tr("Too long (notes over %1 MB are not imported): %2")
                                   .arg(kMaxNoteLength >> 20)
                                   .arg(m_plan.tooLong);
        messages().information(summary + toldHighlights());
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
    std::vector<Highlight> m_storedMarks;
    HighlightPlan m_marks;
    QString m_marksError;
    ConflictChoice m_choice = ConflictChoice::Skip;
    bool m_backedUp = false;
};
} // namespace

void ImportNotes(MainForm& main)
{
    NotesImport(main).run();
}

} // namespace velmora
