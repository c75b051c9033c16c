#include "NoteHunt.h"

#include "Folding.h"
#include "NoteText.h"
#include "NotesPool.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace velmora
{

bool NoteFilter::paragraph(const BookTable& table, int index) const
{
    if (table.foldedBody(index).find(m_folded) != std::string_view::npos)
        return true;
    const std::optional<QString> roman = table.roman(index);
    return roman && foldForMatch(roman->trimmed()).find(m_folded) != std::string::npos;
}

bool NoteFilter::note(std::string_view utf8, std::string& scratch) const
{
    if (!holdsNoteText(utf8))
        return false;
    scratch.clear();
    appendFoldedUtf8(scratch, utf8);
    return scratch.find(m_folded) != std::string::npos;
}

namespace
{
// Rows a worker takes at a time: small enough that the list need not wait long for the first,
// large enough that the workers seldom meet.
constexpr int kPiece = 2048;
constexpr int kMostWorkers = 4;
} // namespace

struct NoteHunt::State {
    std::shared_ptr<const BookTable> table;
    NoteFilter filter;
    std::vector<int> rows;
    int count = 0;  // rows to look at
    int pieces = 0; // of kPiece rows each
    std::atomic<int> nextPiece{0};
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::condition_variable done;
    int working = 0;         // workers that have started and not yet ended, under lock
    std::vector<char> ready; // by piece, under lock
    std::vector<std::vector<int>> holding; // by piece, the rows whose note holds the filter

    int rowAt(int place) const { return rows.empty() ? place : rows[size_t(place)]; }
    void work();
    std::vector<int> search(int piece, std::optional<NoteStream>& notes, std::string& scratch);
};

std::vector<int> NoteHunt::State::search(int piece, std::optional<NoteStream>& notes,
                                         std::string& scratch)
{
    std::vector<int> found;
    const int end = std::min(count, (piece + 1) * kPiece);
    for (int place = piece * kPiece; place < end; ++place) {
        if ((place & 255) == 0 && stop.load(std::memory_order_relaxed))
            break;
        const int index = rowAt(place);
        if (filter.paragraph(*table, index))
            continue;
        if (!notes)
            notes.emplace(*table,
                          NoteStream::Options{.from = index, .ownConnection = true, .stop = &stop});
        // Past the last note the rest hold none; a file that cannot be read shows none.
        if (!notes->skipTo(index))
            break;
        if (notes->index() == index && filter.note(notes->utf8(), scratch))
            found.push_back(index);
    }
    if (notes)
        notes->release();
    return found;
}

void NoteHunt::State::work()
{
    std::optional<NoteStream> notes;
    std::string scratch;
    for (int piece = nextPiece++; piece < pieces && !stop; piece = nextPiece++) {
        std::vector<int> found = search(piece, notes, scratch);
        {
            const std::lock_guard<std::mutex> hold(lock);
            holding[size_t(piece)] = std::move(found);
            ready[size_t(piece)] = 1;
        }
        done.notify_all();
    }
}

NoteHunt::NoteHunt(std::shared_ptr<const BookTable> table, NoteFilter filter, std::vector<int> rows)
    : m_state(std::make_shared<State>())
{
    State& s = *m_state;
    // The folded text is made before the workers read it.
    table->foldedText();
    s.count = rows.empty() ? table->size() : int(rows.size());
    s.table = std::move(table);
    s.filter = std::move(filter);
    s.rows = std::move(rows);
    s.pieces = (s.count + kPiece - 1) / kPiece;
    s.ready.assign(size_t(s.pieces), 0);
    s.holding.resize(size_t(s.pieces));
    const int workers = std::clamp(QThread::idealThreadCount() - 1, 1, kMostWorkers);
    for (int w = 0; w < std::min(workers, s.pieces); ++w) {
        notesPool().start([state = m_state] {
            {
                const std::lock_guard<std::mutex> hold(state->lock);
                if (state->stop)
                    return;
                ++state->working;
            }
            state->work();
            {
                const std::lock_guard<std::mutex> hold(state->lock);
                --state->working;
            }
            state->done.notify_all();
        });
    }
}

NoteHunt::~NoteHunt()
{
    // A worker stops within a few hundred rows; once none is at work the book is let go here,
    // on the thread that opened it, and a worker yet to start never touches it.
    std::unique_lock<std::mutex> hold(m_state->lock);
    m_state->stop = true;
    m_state->done.wait(hold, [this] { return m_state->working == 0; });
    m_state->table.reset();
}

std::optional<bool> NoteHunt::noteHolds(int index, Clock::time_point until) const
{
    const State& s = *m_state;
    const int place =
        s.rows.empty()
            ? index
            : int(std::lower_bound(s.rows.begin(), s.rows.end(), index) - s.rows.begin());
    const auto piece = size_t(place / kPiece);
    if (piece >= s.ready.size())
        return false;
    std::unique_lock<std::mutex> hold(m_state->lock);
    if (!m_state->done.wait_until(hold, until, [&] { return s.ready[piece] != 0; }))
        return std::nullopt;
    const std::vector<int>& found = s.holding[piece];
    return std::binary_search(found.begin(), found.end(), index);
}

} // namespace velmora
