// Reading ahead: the check, the details, the first page and the highlights of the book a start
// opens, read on a thread of their own while the window is built, and taken only for the same
// file unchanged since.
#include "BookTable.h"
#include "Highlights.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <tuple>

namespace velmora
{

namespace
{
// What tells one state of a file from another: a write changes its times, a replacement its
// inode.
struct FileState {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileState& other) const
    {
        auto fields = [](const FileState& s) {
            return std::tie(s.device, s.inode, s.size, s.modified.tv_sec, s.modified.tv_nsec,
                            s.changed.tv_sec, s.changed.tv_nsec);
        };
        return fields(*this) == fields(other);
    }
};

std::optional<FileState> stateOf(const QString& path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileState{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

struct Answers {
    std::optional<FileState> before; // the file as the reading began, and as it ended
    std::optional<FileState> after;
    QString problem;
    BookDetails details;
    std::optional<std::vector<BookRow>> rows;
    std::optional<std::vector<Highlight>> highlights;
};

struct Ahead {
    std::mutex lock;
    QString path; // absolute; empty when nothing is read ahead
    std::optional<qint64> place;
    int rows = 0;
    std::future<Answers> work;
    std::optional<Answers> answers;
    bool checkTaken = false;
    bool detailsTaken = false;
    bool rowsTaken = false;
    bool highlightsTaken = false;
};

Ahead& ahead()
{
    static Ahead instance;
    return instance;
}

// The answers for path, waited for; none when nothing was read ahead for it, or the file has
// changed since. Called with the lock held.
const Answers* answersFor(Ahead& a, const QString& path)
{
    if (a.path.isEmpty() || QFileInfo(path).absoluteFilePath() != a.path)
        return nullptr;
    if (!a.answers)
        a.answers = a.work.get();
    const std::optional<FileState> now = stateOf(a.path);
    if (!now || a.answers->before != now || a.answers->after != now)
        return nullptr;
    return &*a.answers;
}

// Each answer is taken once; later opens of the book read it afresh.
void forgetWhenTaken(Ahead& a)
{
    if (a.checkTaken && a.detailsTaken && a.rowsTaken && a.highlightsTaken) {
        a.path.clear();
        a.answers.reset();
    }
}
} // namespace

void BookTable::readAhead(const QString& path, std::optional<qint64> place, int rows)
{
    Ahead& a = ahead();
    const std::lock_guard guard(a.lock);
    if (a.work.valid())
        a.work.wait();
    a.path = QFileInfo(path).absoluteFilePath();
    a.place = place;
    a.rows = rows;
    a.answers.reset();
    a.checkTaken = a.detailsTaken = a.rowsTaken = a.highlightsTaken = false;
    a.work = std::async(std::launch::async, [file = a.path, place, rows] {
        Answers answers;
        answers.before = stateOf(file);
        answers.problem = checkFile(file);
        if (answers.problem.isEmpty()) {
            answers.details = readBookDetailsFromFile(file);
            answers.rows = queryFirstRows(file, place, rows, nullptr);
            HighlightStore store(file);
            if (store.loadFromFile(nullptr))
                answers.highlights = store.all();
        }
        answers.after = stateOf(file);
        return answers;
    });
}

std::optional<QString> BookTable::takeAheadCheck(const QString& path)
{
    Ahead& a = ahead();
    const std::lock_guard guard(a.lock);
    const Answers* answers = a.checkTaken ? nullptr : answersFor(a, path);
    if (!answers)
        return std::nullopt;
    a.checkTaken = true;
    std::optional<QString> problem = answers->problem;
    forgetWhenTaken(a);
    return problem;
}

std::optional<BookDetails> BookTable::takeAheadDetails(const QString& path)
{
    Ahead& a = ahead();
    const std::lock_guard guard(a.lock);
    const Answers* answers = a.detailsTaken ? nullptr : answersFor(a, path);
    if (!answers || !answers->problem.isEmpty())
        return std::nullopt;
    a.detailsTaken = true;
    std::optional<BookDetails> details = answers->details;
    forgetWhenTaken(a);
    return details;
}

std::optional<std::vector<Highlight>> BookTable::takeAheadHighlights(const QString& path)
{
    Ahead& a = ahead();
    const std::lock_guard guard(a.lock);
    const Answers* answers = a.highlightsTaken ? nullptr : answersFor(a, path);
    if (!answers || !answers->highlights)
        return std::nullopt;
    a.highlightsTaken = true;
    std::optional<std::vector<Highlight>> highlights = answers->highlights;
    forgetWhenTaken(a);
    return highlights;
}

std::optional<std::vector<BookRow>>
BookTable::takeAheadRows(const QString& path, std::optional<qint64> fromId, int count)
{
    Ahead& a = ahead();
    const std::lock_guard guard(a.lock);
    // A failed read is not taken: the open reads again, and says why.
    const Answers* answers =
        a.rowsTaken || a.place != fromId || a.rows != count ? nullptr : answersFor(a, path);
    if (!answers || !answers->rows)
        return std::nullopt;
    a.rowsTaken = true;
    std::optional<std::vector<BookRow>> rows = answers->rows;
    forgetWhenTaken(a);
    return rows;
}

} // namespace velmora
