// Reading ahead: the check, the details, the first page, the highlights and the identity (for the
// backups' folder) of the book a start opens, read on a thread of their own while the window is
// built, and taken only for the same file unchanged since.
#include "Backups.h"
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

// One answer read ahead, taken once: later opens of the book read it afresh.
template <typename T> struct Answer {
    std::optional<T> value; // none when it could not be read
    bool taken = false;
};

struct Answers {
    std::optional<FileState> before; // the file as the reading began, and as it ended
    std::optional<FileState> after;
    std::optional<qint64> place; // what the first page was read for
    int count = 0;
    Answer<QString> problem;
    Answer<BookDetails> details;
    Answer<std::vector<BookRow>> rows;
    Answer<std::vector<Highlight>> highlights;
    Answer<QString> identity;

    bool allTaken() const
    {
        return problem.taken && details.taken && rows.taken && highlights.taken && identity.taken;
    }
};

struct Ahead {
    std::mutex lock;
    QString path; // absolute; empty when nothing is read ahead
    std::future<Answers> work;
    std::optional<Answers> answers;
};

Ahead& ahead()
{
    static Ahead instance;
    return instance;
}

// The answers for path, waited for; none when nothing was read ahead for it, or the file has
// changed since. Called with the lock held.
Answers* answersFor(Ahead& a, const QString& path)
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

// The answer in slot for path when it was read ahead for the same question (fits), the file is
// unchanged and the answer not taken yet; once every answer is taken, the rest is forgotten.
template <typename T, typename Fits>
std::optional<T> take(const QString& path, Answer<T> Answers::*slot, Fits fits)
{
    Ahead& a = ahead();
    const std::lock_guard guard(a.lock);
    Answers* answers = answersFor(a, path);
    if (!answers || !fits(*answers))
        return std::nullopt;
    Answer<T>& answer = answers->*slot;
    if (answer.taken || !answer.value)
        return std::nullopt; // a failed read is not taken: the open reads again, and says why
    answer.taken = true;
    std::optional<T> value = std::move(answer.value);
    if (answers->allTaken()) {
        a.path.clear();
        a.answers.reset();
    }
    return value;
}

template <typename T> std::optional<T> take(const QString& path, Answer<T> Answers::*slot)
{
    return take(path, slot, [](const Answers&) { return true; });
}
} // namespace

void BookTable::readAhead(const QString& path, std::optional<qint64> place, int rows)
{
    Ahead& a = ahead();
    const std::lock_guard guard(a.lock);
    if (a.work.valid())
        a.work.wait();
    a.path = QFileInfo(path).absoluteFilePath();
    a.answers.reset();
    a.work = std::async(std::launch::async, [file = a.path, place, rows] {
        Answers answers;
        answers.place = place;
        answers.count = rows;
        answers.before = stateOf(file);
        answers.problem.value = checkFile(file);
        if (answers.problem.value->isEmpty()) {
            answers.details.value = readBookDetailsFromFile(file);
            answers.rows.value = queryFirstRows(file, place, rows, nullptr);
            HighlightStore store(file);
            if (store.loadFromFile(nullptr))
                answers.highlights.value = store.all();
            // Last: the start backup asks for it only once the first page is shown.
            if (QString identity = bookIdentityFromFile(file); !identity.isEmpty())
                answers.identity.value = std::move(identity);
        }
        answers.after = stateOf(file);
        return answers;
    });
}

std::optional<QString> BookTable::takeAheadCheck(const QString& path)
{
    return take(path, &Answers::problem);
}

std::optional<BookDetails> BookTable::takeAheadDetails(const QString& path)
{
    return take(path, &Answers::details);
}

std::optional<std::vector<Highlight>> BookTable::takeAheadHighlights(const QString& path)
{
    return take(path, &Answers::highlights);
}

std::optional<QString> BookTable::takeAheadIdentity(const QString& path)
{
    return take(path, &Answers::identity);
}

std::optional<std::vector<BookRow>>
BookTable::takeAheadRows(const QString& path, std::optional<qint64> fromId, int count)
{
    return take(path, &Answers::rows, [&](const Answers& answers) {
        return answers.place == fromId && answers.count == count;
    });
}

} // namespace velmora
