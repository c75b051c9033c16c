// The record cursor and the page display over a large real book (VELMORA_BENCH_BOOK, and
// VELMORA_BENCH_BOOK10 ten times as large).
#include "DataControl.h"
#include "Globals.h"
#include "Settings.h"
#include "TestSupport.h"
#include "frmMain.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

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
    resetGlobals();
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
