// The record cursor and the page display over a large real book (VELMORA_BENCH_BOOK, and
// VELMORA_BENCH_BOOK10 ten times as large).
#include "DataControl.h"
#include "ReaderState.h"
#include "Settings.h"
#include "TestSupport.h"
#include "frmGoto.h"
#include "frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sqlite3.h>

using namespace velmora;

namespace
{
QString bookPath(const char* variable)
{
    const char* value = std::getenv(variable);
    return value ? QString::fromLocal8Bit(value) : QString();
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

std::unique_ptr<DataControl> openCursor(benchmark::State& state, const QString& path)
{
    auto dat = std::make_unique<DataControl>();
    dat->setDatabaseName(path);
    if (path.isEmpty() || !dat->Refresh()) {
        state.SkipWithError("set VELMORA_BENCH_BOOK and VELMORA_BENCH_BOOK10 (see scripts/bench)");
        return nullptr;
    }
    return dat;
}

void refresh(benchmark::State& state, const char* book)
{
    auto dat = openCursor(state, bookPath(book));
    if (!dat)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(dat->Refresh());
    state.counters["rows"] = dat->RecordCount();
}

enum Direction { First, Next, Last };

void find(benchmark::State& state, const char* book, Direction direction, Criterion criterion)
{
    auto dat = openCursor(state, bookPath(book));
    if (!dat)
        return;
    // FindNext starts a tenth into the book, so that it scans rather than stops at once.
    const RowBookmark start{dat->RecordCount() / 10, true};
    bool matched = false;
    for (auto _ : state) {
        switch (direction) {
        case First:
            dat->FindFirst(criterion);
            break;
        case Last:
            dat->FindLast(criterion);
            break;
        case Next:
            dat->setBookmark(start);
            dat->FindNext(criterion);
            break;
        }
        matched = !dat->NoMatch();
    }
    state.counters["matched"] = matched;
}

// What the windows here are handed: their state, and a settings store of their own.
struct Surroundings {
    ReaderState state;
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("velmor.ini"))};
    AppContext context{{}, &settings, {}};
};

Surroundings& surroundings()
{
    static Surroundings made;
    return made;
}

// Back to the state at program start.
void resetState()
{
    surroundings().state = ReaderState{};
    BuildFixedTables(surroundings().state);
}

std::unique_ptr<frmMain> openMain(const QString& path)
{
    auto main = std::make_unique<frmMain>(surroundings().state, surroundings().context);
    main->setDatabaseCandidates({{path, path}});
    if (!main->Form_Load() || !main->openBook())
        return nullptr;
    return main;
}

void displayPage(benchmark::State& state)
{
    resetState();
    surroundings().state.gDisplay.ParagraphsPerPage = 10;
    auto main = openMain(bookPath("VELMORA_BENCH_BOOK"));
    if (!main) {
        state.SkipWithError("cannot open VELMORA_BENCH_BOOK");
        return;
    }
    main->datMain().FindFirst(Criterion::pageEquals(50));
    for (auto _ : state)
        main->DisplayPage();
    state.counters["chars"] = double(main->pageText().size());
    resetState();
}

// From nothing to the first composed page: the book table is loaded anew each time, since the
// previous window and its cursor are gone.
void openToFirstPage(benchmark::State& state)
{
    resetState();
    const QString path = bookPath("VELMORA_BENCH_BOOK");
    double rss = 0;
    for (auto _ : state) {
        auto main = openMain(path);
        if (!main) {
            state.SkipWithError("cannot open VELMORA_BENCH_BOOK");
            return;
        }
        benchmark::DoNotOptimize(main->pageText());
        rss = std::max(rss, residentMegabytes());
        state.PauseTiming();
        main.reset();
        state.ResumeTiming();
    }
    state.counters["RSS_MB"] = rss;
}

// The book table alone, loaded anew each time (no cursor keeps it alive between runs).
void loadTable(benchmark::State& state)
{
    const QString path = bookPath("VELMORA_BENCH_BOOK");
    for (auto _ : state) {
        QString error;
        auto table = BookTable::open(path, &error);
        if (!table) {
            state.SkipWithError("cannot open VELMORA_BENCH_BOOK");
            return;
        }
        benchmark::DoNotOptimize(table->size());
    }
}

void residentMemory(benchmark::State& state)
{
    resetState();
    auto main = openMain(bookPath("VELMORA_BENCH_BOOK"));
    if (!main) {
        state.SkipWithError("cannot open VELMORA_BENCH_BOOK");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(main.get());
    state.counters["RSS_MB"] = residentMegabytes();
}

// Counts the SQL statements that every open connection of the process runs, and of them the
// reads of a note, through SQLite's own trace hook.
class SqlCounter
{
public:
    SqlCounter()
    {
        for (const QString& name : QSqlDatabase::connectionNames()) {
            const QVariant handle = QSqlDatabase::database(name, false).driver()->handle();
            if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
                continue;
            if (auto* db = *static_cast<sqlite3* const*>(handle.constData())) {
                sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &SqlCounter::traced, this);
                m_connections.push_back(db);
            }
        }
    }
    ~SqlCounter()
    {
        for (sqlite3* db : m_connections)
            sqlite3_trace_v2(db, 0, nullptr, nullptr);
    }
    SqlCounter(const SqlCounter&) = delete;
    SqlCounter& operator=(const SqlCounter&) = delete;

    long statements = 0;
    long noteReads = 0;

private:
    static int traced(unsigned, void* context, void*, void* sql)
    {
        auto* self = static_cast<SqlCounter*>(context);
        ++self->statements;
        if (qstrncmp(static_cast<const char*>(sql), "SELECT note ", 12) == 0)
            ++self->noteReads;
        return 0;
    }
    std::vector<sqlite3*> m_connections;
};

// One user move on the main window over the King James book, as the reader makes it: its time,
// and per move the Reposition notifications, the SQL statements and the note reads, so that the
// figures cannot creep back unseen. prepare runs untimed before each move (to stay clear of the
// book's end); move is the click or key itself.
void userMove(benchmark::State& state, const std::function<void(frmMain&)>& prepare,
              const std::function<void(frmMain&)>& move)
{
    resetState();
    auto main = openMain(bookPath("VELMORA_BENCH_BOOK"));
    if (!main) {
        state.SkipWithError("cannot open VELMORA_BENCH_BOOK");
        return;
    }
    main->show();
    long notifications = 0;
    QObject::connect(&main->datMain(), &DataControl::repositioned, main.get(),
                     [&notifications] { ++notifications; });
    SqlCounter sql;
    long moves = 0;
    long repositioned = 0;
    long statements = 0;
    long noteReads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(*main);
        const long n0 = notifications;
        const long s0 = sql.statements;
        const long r0 = sql.noteReads;
        state.ResumeTiming();
        move(*main);
        state.PauseTiming();
        ++moves;
        repositioned += notifications - n0;
        statements += sql.statements - s0;
        noteReads += sql.noteReads - r0;
        state.ResumeTiming();
    }
    const auto perMove = [moves](long total) { return moves ? double(total) / double(moves) : 0; };
    state.counters["repositioned"] = perMove(repositioned);
    state.counters["sql"] = perMove(statements);
    state.counters["noteReads"] = perMove(noteReads);
    main.reset();
}

// Back to a row a tenth into the book whenever the moves come near its end.
void stayInside(frmMain& main)
{
    DataControl& dat = main.datMain();
    if (dat.position() > dat.RecordCount() - 100)
        dat.setBookmark({dat.RecordCount() / 10, true});
}

void nextArrow(benchmark::State& state)
{
    userMove(state, stayInside, [](frmMain& main) {
        main.findChild<QToolButton*>(QStringLiteral("cmdNext"))->click();
    });
}

void findNext(benchmark::State& state)
{
    const Criterion light = Criterion::bodyContains(QStringLiteral("light"));
    userMove(state, stayInside, [&light](frmMain& main) { main.datMain().FindNext(light); });
}

void pageDown(benchmark::State& state)
{
    userMove(state, stayInside, [](frmMain& main) { main.nextScreenPage(); });
}

// The Go to page dialog, opened untimed, its Go pressed on pages 20 to 79 in turn.
void gotoPage(benchmark::State& state)
{
    int page = 19;
    frmGoto* dialog = nullptr;
    userMove(
        state,
        [&](frmMain& main) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            dialog = new frmGoto(main);
            page = 20 + (page - 19) % 60;
            dialog->findChild<QComboBox*>(QStringLiteral("cmbPage"))
                ->setEditText(QString::number(page));
        },
        [&](frmMain&) { dialog->cmdGoto_Click(0); });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void registerAll()
{
    using benchmark::RegisterBenchmark;
    const struct {
        const char* name;
        Criterion criterion;
    } criteria[] = {{"page=50", Criterion::pageEquals(50)},
                    {"light", Criterion::bodyContains(QStringLiteral("light"))},
                    {"ossifrage", Criterion::bodyContains(QStringLiteral("ossifrage"))},
                    {"missing", Criterion::bodyContains(QStringLiteral("xylophonequartz"))}};
    const struct {
        const char* name;
        const char* variable;
    } books[] = {{"kjv", "VELMORA_BENCH_BOOK"}, {"kjv10", "VELMORA_BENCH_BOOK10"}};
    // Memory and opening first, before the tenfold book has grown the heap.
    RegisterBenchmark("LoadTable/kjv", loadTable)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("OpenToFirstPage/kjv", openToFirstPage)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("ResidentMemory/kjv", residentMemory)->Iterations(1);
    for (const auto& book : books) {
        RegisterBenchmark((std::string("Refresh/") + book.name).c_str(), refresh, book.variable)
            ->Unit(benchmark::kMillisecond);
        for (const auto& c : criteria) {
            for (auto [direction, dname] :
                 {std::pair{First, "FindFirst"}, std::pair{Next, "FindNext"},
                  std::pair{Last, "FindLast"}}) {
                RegisterBenchmark((std::string(dname) + "/" + book.name + "/" + c.name).c_str(),
                                  find, book.variable, direction, c.criterion)
                    ->Unit(benchmark::kMicrosecond);
            }
        }
    }
    RegisterBenchmark("DisplayPage/10paragraphs", displayPage)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("NextArrow/kjv", nextArrow)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("FindNextOnMain/kjv/light", findNext)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("PageDown/kjv", pageDown)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("GotoPage/kjv", gotoPage)->Unit(benchmark::kMicrosecond);
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    velmora::test::FakeServices fakes;
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
