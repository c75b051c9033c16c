// Queries, the headers list and the worst find over the King James book and one ten times
// as large (VELMORA_BENCH_BOOK, VELMORA_BENCH_BOOK10).
#include "DataControl.h"
#include "FindInText.h"
#include "Globals.h"
#include "SearchInstall.h"
#include "Services.h"
#include "frmFindAll.h"
#include "frmHeaders.h"
#include "frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardPaths>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velmora;

namespace
{
class SilentMessages : public Messages
{
public:
    void message(const QString&, Icon) override {}
    bool question(const QString&) override { return true; }
    void beep() override {}
};

QList<QueryTerm> terms(const QString& text)
{
    QList<QueryTerm> out;
    QueryTerm::Join join = QueryTerm::Join::None;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        if (word == QLatin1String("AND"))
            join = QueryTerm::Join::And;
        else if (word == QLatin1String("OR"))
            join = QueryTerm::Join::Or;
        else
            out.append({join, QLatin1Char('*') + word + QLatin1Char('*')});
    }
    return out;
}

void query(benchmark::State& state, const char* env, const char* text)
{
    const QString path = qEnvironmentVariable(env);
    if (path.isEmpty()) {
        state.SkipWithError("book path not set");
        return;
    }
    DataControl dat;
    dat.setDatabaseName(path);
    dat.Refresh();
    const RecordSource source = RecordSource::bodyQuery(terms(QString::fromLatin1(text)));
    for (auto _ : state) {
        dat.setRecordSource(source);
        dat.Refresh();
        benchmark::DoNotOptimize(dat.RecordCount());
    }
    state.counters["rows"] = dat.RecordCount();
}

// A main window over the King James book (or the book another variable names).
struct Reader {
    explicit Reader(const char* env = "VELMORA_BENCH_BOOK")
    {
        const QString path = qEnvironmentVariable(env);
        resetGlobals();
        BuildFixedTables();
        w = std::make_unique<frmMain>();
        w->setDatabaseCandidates({{path, path}});
        ok = !path.isEmpty() && w->Form_Load() && w->openBook();
    }
    std::unique_ptr<frmMain> w;
    bool ok = false;
};

void BM_FillHeaderList(benchmark::State& state)
{
    Reader r;
    if (!r.ok) {
        state.SkipWithError("no book");
        return;
    }
    int lines = 0;
    for (auto _ : state) {
        frmHeaders h(*r.w);
        lines = h.lstAll->count();
    }
    state.counters["lines"] = lines;
}

// A text that only the last paragraph holds, looked for from the first row.
void BM_FindNextWorst(benchmark::State& state)
{
    Reader r;
    if (!r.ok) {
        state.SkipWithError("no book");
        return;
    }
    DataControl& dat = r.w->datMain();
    dat.MoveLast();
    const QString last = dat.currentRow()->body.trimmed().left(40);
    dat.MoveFirst();
    FindInText find(*r.w);
    r.w->txtFind()->setText(last);
    int position = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dat.MoveFirst();
        state.ResumeTiming();
        find.cmdFind_Click(0);
        position = dat.position();
    }
    state.counters["row"] = position;
    state.counters["rows"] = dat.RecordCount();
}

void BM_FindNextWorstCursor(benchmark::State& state)
{
    Reader r;
    if (!r.ok) {
        state.SkipWithError("no book");
        return;
    }
    DataControl& dat = r.w->datMain();
    dat.MoveLast();
    const Criterion c = Criterion::bodyContains(dat.currentRow()->body.trimmed().left(40));
    gDisplayBusy = true; // the cursor alone, no page composed
    for (auto _ : state) {
        dat.MoveFirst();
        dat.FindNext(c);
    }
    gDisplayBusy = false;
    state.counters["row"] = dat.position();
}

// The whole list of a word nearly every paragraph holds, filled as the window fills it: a
// slice at a time between the window's events, the shown lines drawn.
void BM_FindAllThe(benchmark::State& state)
{
    Reader r("VELMORA_BENCH_BOOK10");
    if (!r.ok) {
        state.SkipWithError("no book");
        return;
    }
    r.w->txtFind()->clear();
    frmFindAll f(*r.w);
    f.show();
    auto* box = f.findChild<QLineEdit*>(QStringLiteral("txtFindAll"));
    qint64 longest = 0; // the longest the window went without taking its events
    for (auto _ : state) {
        state.PauseTiming();
        box->clear();
        f.finishSearch();
        QApplication::processEvents();
        box->setText(QStringLiteral("the"));
        state.ResumeTiming();
        QElapsedTimer turn;
        turn.start();
        f.searchNow();
        longest = std::max(longest, turn.nsecsElapsed());
        while (f.isSearching()) {
            turn.restart();
            QApplication::processEvents();
            longest = std::max(longest, turn.nsecsElapsed());
        }
    }
    const QString count = f.findChild<QLabel*>(QStringLiteral("lblCount"))->text();
    state.counters["lines"] = count.section(QLatin1Char(' '), 0, 0).toDouble();
    state.counters["longest_turn_ms"] = double(longest) / 1e6;
}

const char* kSeven = "light AND darkness OR lamp AND oil OR sun AND moon OR star";
} // namespace

BENCHMARK_CAPTURE(query, kjv_one_term, "VELMORA_BENCH_BOOK", "light")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(query, kjv_two_and, "VELMORA_BENCH_BOOK", "light AND darkness")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(query, kjv_seven, "VELMORA_BENCH_BOOK", kSeven)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(query, kjv10_one_term, "VELMORA_BENCH_BOOK10", "light")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(query, kjv10_two_and, "VELMORA_BENCH_BOOK10", "light AND darkness")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(query, kjv10_seven, "VELMORA_BENCH_BOOK10", kSeven)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillHeaderList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNextWorst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNextWorstCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAllThe)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    SilentMessages silent;
    setServices({&silent, nullptr, nullptr, nullptr, nullptr});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
