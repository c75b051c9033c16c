// Queries, live counts, finds, the headers list, Find All and the opening of a book, over the King
// James book (VELMORA_BENCH_BOOK) and one ten times as large, which this program makes from it (or
// takes from VELMORA_BENCH_BOOK10). Each speed is also printed as a ratio ("x_scan") to a plain
// SSE2 scan of the same folded text, measured in the same run. The scan lines compare the
// portable scans with the SIMD ones this processor runs ("x_simd") and with the standard
// library's Boyer-Moore-Horspool search ("x_bmh").
#include "DataControl.h"
#include "FindInText.h"
#include "ReaderState.h"
#include "Services.h"
#include "Settings.h"
#include "TextScan.h"
#include "frmFindAll.h"
#include "frmHeaders.h"
#include "frmMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace velmora;

namespace
{
class SilentMessages : public Messages
{
public:
    void message(const QString&, Icon) override {}
    bool question(const QString&) override { return true; }
    int choose(const QString&, const QStringList&) override { return 0; }
    void beep() override {}
};

// The yardstick: every place of needle in the text, 16 places at a time tested for its first
// and last byte, the rest compared only there.
extern "C" size_t plainScan(const char* hay, size_t n, const char* needle, size_t k)
{
    size_t hits = 0;
#ifndef __SSE2__
    // Elsewhere the yardstick is the portable scan.
    const std::string_view text(hay, n), what(needle, k);
    for (size_t p = 0; (p = scan::portable::forward(text, p, what)) != scan::npos; p += k)
        ++hits;
    return hits;
#else
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[k - 1]);
    size_t i = 0;
    for (; i + k - 1 + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + k - 1));
        unsigned mask = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask) {
            const unsigned bit = unsigned(__builtin_ctz(mask));
            hits += memcmp(hay + i + bit + 1, needle + 1, k - 2) == 0;
            mask &= mask - 1;
        }
    }
    for (; i + k <= n; ++i)
        hits += memcmp(hay + i, needle, k) == 0;
    return hits;
#endif
}

QString g_book[2]; // the KJV book and the tenfold one

int bookOf(const char* which)
{
    return std::strcmp(which, "kjv10") == 0 ? 1 : 0;
}

// Times each iteration itself and, right after it, the plain scan of the same folded text, so
// that the two medians are taken under the same load of the machine.
class Clock
{
public:
    explicit Clock(std::string_view text) : m_text(text) {}
    void start() { m_t = std::chrono::steady_clock::now(); }
    void stop()
    {
        m_ms.push_back(since(m_t));
        const auto t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plainScan(m_text.data(), m_text.size(), "light", 5));
        m_scan.push_back(since(t));
    }
    void report(benchmark::State& state)
    {
        if (m_ms.empty())
            return;
        const double ms = median(m_ms), scan = median(m_scan);
        state.counters["ms"] = ms;
        state.counters["scan_ms"] = scan;
        state.counters["x_scan"] = ms / scan;
    }

private:
    static double since(std::chrono::steady_clock::time_point t)
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t)
            .count();
    }
    static double median(std::vector<double>& v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    std::string_view m_text;
    std::chrono::steady_clock::time_point m_t;
    std::vector<double> m_ms, m_scan;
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

void query(benchmark::State& state, const char* which, const char* text)
{
    const int book = bookOf(which);
    DataControl dat;
    dat.setDatabaseName(g_book[book]);
    if (g_book[book].isEmpty() || !dat.Refresh()) {
        state.SkipWithError("no book");
        return;
    }
    const RecordSource source = RecordSource::bodyQuery(terms(QString::fromLatin1(text)));
    Clock clock(dat.table()->foldedText());
    for (auto _ : state) {
        clock.start();
        dat.setRecordSource(source);
        dat.Refresh();
        benchmark::DoNotOptimize(dat.RecordCount());
        clock.stop();
    }
    clock.report(state);
    state.counters["rows"] = dat.RecordCount();
}

// What the query dialog's counter runs for every keystroke.
void liveCount(benchmark::State& state, const char* which, const char* text)
{
    const int book = bookOf(which);
    DataControl dat;
    dat.setDatabaseName(g_book[book]);
    if (g_book[book].isEmpty() || !dat.Refresh()) {
        state.SkipWithError("no book");
        return;
    }
    const RecordSource source = RecordSource::bodyQuery(terms(QString::fromLatin1(text)));
    const auto table = dat.table();
    Clock clock(table->foldedText());
    QueryCount count;
    for (auto _ : state) {
        clock.start();
        count = table->count(source);
        clock.stop();
    }
    clock.report(state);
    state.counters["rows"] = count.rows;
}

// A find on the cursor alone (no page composed), from the end it starts at to where it lands.
// "absent" looks for a text the book does not hold, the worst case of every direction; "rare"
// for a text only the book's first (or, going forward, last) paragraph holds.
void find(benchmark::State& state, const char* which, const char* direction, const char* what)
{
    const int book = bookOf(which);
    DataControl dat;
    dat.setDatabaseName(g_book[book]);
    if (g_book[book].isEmpty() || !dat.Refresh()) {
        state.SkipWithError("no book");
        return;
    }
    const bool forward =
        std::strcmp(direction, "First") == 0 || std::strcmp(direction, "Next") == 0;
    QString text = QStringLiteral("no such text in this book");
    if (std::strcmp(what, "rare") == 0) {
        forward ? dat.MoveLast() : dat.MoveFirst();
        text = dat.currentRow()->body.trimmed().left(40);
    }
    const Criterion c = Criterion::bodyContains(text);
    Clock clock(dat.table()->foldedText());
    for (auto _ : state) {
        forward ? dat.MoveFirst() : dat.MoveLast();
        clock.start();
        if (std::strcmp(direction, "First") == 0)
            dat.FindFirst(c);
        else if (std::strcmp(direction, "Next") == 0)
            dat.FindNext(c);
        else if (std::strcmp(direction, "Last") == 0)
            dat.FindLast(c);
        else
            dat.FindPrevious(c);
        clock.stop();
    }
    clock.report(state);
    state.counters["found"] = dat.NoMatch() ? -1 : dat.position();
}

// The plain scan itself, for its own line in the table.
void plain(benchmark::State& state, const char* which)
{
    const int book = bookOf(which);
    DataControl dat;
    dat.setDatabaseName(g_book[book]);
    if (g_book[book].isEmpty() || !dat.Refresh()) {
        state.SkipWithError("no book");
        return;
    }
    const std::string_view text = dat.table()->foldedText();
    Clock clock(text);
    for (auto _ : state) {
        clock.start();
        benchmark::DoNotOptimize(plainScan(text.data(), text.size(), "light", 5));
        clock.stop();
    }
    clock.report(state);
    state.counters["MB"] = double(text.size()) / 1e6;
}

// Every place of needle in text, one scan after another, forwards or backwards.
template <typename Forward>
size_t countForward(std::string_view text, std::string_view needle, Forward forward)
{
    size_t hits = 0;
    for (size_t p = 0; (p = forward(text, p, needle)) != scan::npos; p += needle.size())
        ++hits;
    return hits;
}

template <typename Backward>
size_t countBackward(std::string_view text, std::string_view needle, Backward backward)
{
    size_t hits = 0;
    for (size_t end = text.size(); (end = backward(text, end, needle)) != scan::npos;)
        ++hits;
    return hits;
}

size_t bmhForward(std::string_view text, size_t from, std::string_view needle)
{
    const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
    const auto hit = std::search(text.begin() + std::ptrdiff_t(from), text.end(), searcher);
    return hit == text.end() ? scan::npos : size_t(hit - text.begin());
}

// The portable scans against the ones this build chose (SIMD on x86) and against the standard
// library's Boyer-Moore-Horspool, each timed right after the others over the whole folded text.
void portableScan(benchmark::State& state, const char* which, const char* direction,
                  const char* needle)
{
    const int book = bookOf(which);
    DataControl dat;
    dat.setDatabaseName(g_book[book]);
    if (g_book[book].isEmpty() || !dat.Refresh()) {
        state.SkipWithError("no book");
        return;
    }
    const std::string_view text = dat.table()->foldedText(), what(needle);
    const bool forward = std::strcmp(direction, "forward") == 0;
    auto timed = [](std::vector<double>& ms, auto&& run) {
        const auto t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(run());
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t)
                         .count());
    };
    std::vector<double> portable, chosen, bmh;
    size_t hits = 0;
    for (auto _ : state) {
        if (forward) {
            timed(portable,
                  [&] { return hits = countForward(text, what, scan::portable::forward); });
            timed(chosen, [&] { return countForward(text, what, scan::forward); });
            timed(bmh, [&] { return countForward(text, what, bmhForward); });
        } else {
            timed(portable, [&] { return countBackward(text, what, scan::portable::backward); });
            timed(chosen, [&] { return hits = countBackward(text, what, scan::backward); });
        }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["portable_ms"] = median(portable);
    state.counters["simd_ms"] = median(chosen);
    state.counters["x_simd"] = median(portable) / median(chosen);
    if (forward) {
        state.counters["bmh_ms"] = median(bmh);
        state.counters["x_bmh"] = median(portable) / median(bmh);
    }
    state.counters["hits"] = double(hits);
    state.counters["simd"] = scan::simdScans() ? (scan::wideScans() ? 2 : 1) : 0;
}

// A main window over the King James book.
struct Reader {
    explicit Reader(const QString& path)
    {
        BuildFixedTables(readerState);
        w = std::make_unique<frmMain>(readerState, context);
        w->setDatabaseCandidates({{path, path}});
        ok = !path.isEmpty() && w->Form_Load() && w->openBook();
        // The timings below are of the windows, not of the book's preparation after opening.
        if (ok)
            w->datMain().table()->waitUntilPrepared();
    }
    ReaderState readerState;
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("velmor.ini"))};
    AppContext context{{}, &settings, {}};
    std::unique_ptr<frmMain> w;
    bool ok = false;
};

void BM_FillHeaderList(benchmark::State& state)
{
    Reader r(g_book[0]);
    if (!r.ok) {
        state.SkipWithError("no book");
        return;
    }
    int lines = 0;
    for (auto _ : state) {
        frmHeaders h(*r.w);
        lines = h.findChild<QListWidget*>(QStringLiteral("lstAll"))->count();
    }
    state.counters["lines"] = lines;
}

// Next with a text that only the last paragraph holds, from the first row, page and all.
void BM_FindNextWorst(benchmark::State& state)
{
    Reader r(g_book[0]);
    if (!r.ok) {
        state.SkipWithError("no book");
        return;
    }
    DataControl& dat = r.w->datMain();
    dat.MoveLast();
    const QString last = dat.currentRow()->body.trimmed().left(40);
    dat.MoveFirst();
    FindInText finder(*r.w);
    r.w->txtFind()->setText(last);
    Clock clock(dat.table()->foldedText());
    for (auto _ : state) {
        dat.MoveFirst();
        clock.start();
        finder.cmdFind_Click(0);
        clock.stop();
    }
    clock.report(state);
    state.counters["row"] = dat.position();
}

// The whole list of a word nearly every paragraph holds, filled as the window fills it: a
// slice at a time between the window's events, the shown lines drawn.
void BM_FindAllThe(benchmark::State& state)
{
    Reader r(g_book[1]);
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

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// In a process of its own, so that its memory is the book's alone: from the start of
// Form_Load to the first page shown, then the resident memory once the book is ready.
int measureOpen(const QString& path)
{
    ReaderState readerState;
    BuildFixedTables(readerState);
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("velmor.ini")));
    const AppContext context{{}, &settings, {}};
    frmMain w(readerState, context);
    w.setDatabaseCandidates({{path, path}});
    QElapsedTimer timer;
    timer.start();
    const bool ok = w.Form_Load() && (w.show(), w.openBook());
    QCoreApplication::processEvents();
    const double firstPage = double(timer.nsecsElapsed()) / 1e6;
    // A find waits for whatever is still being prepared, so after it the book is whole.
    w.datMain().FindLast(Criterion::bodyContains(QStringLiteral("no such text")));
    const double ready = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%d %.1f %.1f %ld\n", ok ? 1 : 0, firstPage, ready, residentKb());
    return ok ? 0 : 1;
}

void open(benchmark::State& state, const char* which)
{
    const int book = bookOf(which);
    if (g_book[book].isEmpty()) {
        state.SkipWithError("no book");
        return;
    }
    std::vector<double> first, ready, mb;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--measure-open"), g_book[book]});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            state.SkipWithError("the opening failed");
            return;
        }
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        if (f.size() < 4) {
            state.SkipWithError("no figures");
            return;
        }
        first.push_back(f[1].toDouble());
        ready.push_back(f[2].toDouble());
        mb.push_back(f[3].toDouble() / 1024.0);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["first_page_ms"] = median(first);
    state.counters["x_300ms"] = median(first) / 300.0;
    state.counters["ready_ms"] = median(ready);
    state.counters["rss_MB"] = median(mb);
    state.counters["x_150MB"] = median(mb) / 150.0;
}

// The tenfold book: the King James rows ten times over, IDs and pages running on.
QString makeTenfold(const QString& kjv, const QString& folder)
{
    const QString path = folder + QStringLiteral("/kjv10.mdb");
    if (!QFile::copy(kjv, path))
        return {};
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("x"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("SELECT MAX(ID), MAX(page) FROM tblMain")) && q.next();
            const qint64 ids = q.value(0).toLongLong(), pages = q.value(1).toLongLong();
            ok = ok && db.transaction();
            for (int k = 1; ok && k < 10; ++k) {
                ok = q.exec(QStringLiteral("INSERT INTO tblMain (ID, page, body, note, roman) "
                                           "SELECT ID + %1, page + %2, body, note, roman FROM "
                                           "tblMain WHERE ID <= %3")
                                .arg(ids * k)
                                .arg(pages * k)
                                .arg(ids));
            }
            ok = ok && db.commit();
            if (!ok)
                std::fprintf(stderr, "tenfold book: %s\n", qPrintable(q.lastError().text()));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("x"));
    return ok ? path : QString();
}

const char* kSeven = "light AND darkness OR lamp AND oil OR sun AND moon OR star";
} // namespace

BENCHMARK_CAPTURE(plain, kjv, "kjv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plain, kjv10, "kjv10")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(portableScan, kjv_forward_light, "kjv", "forward", "light")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(portableScan, kjv_forward_absent, "kjv", "forward", "xylophonequartz")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(portableScan, kjv_backward_absent, "kjv", "backward", "xylophonequartz")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(query, kjv_one_term, "kjv", "light")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(query, kjv_two_and, "kjv", "light AND darkness")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(query, kjv_seven, "kjv", kSeven)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(query, kjv10_one_term, "kjv10", "light")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(query, kjv10_two_and, "kjv10", "light AND darkness")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(query, kjv10_seven, "kjv10", kSeven)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(liveCount, kjv_seven, "kjv", kSeven)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(liveCount, kjv10_seven, "kjv10", kSeven)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(find, kjv_last_rare, "kjv", "Last", "rare")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(find, kjv_previous_rare, "kjv", "Previous", "rare")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(find, kjv_next_rare, "kjv", "Next", "rare")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(find, kjv_first_absent, "kjv", "First", "absent")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(find, kjv_last_absent, "kjv", "Last", "absent")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(find, kjv10_first_absent, "kjv10", "First", "absent")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(find, kjv10_next_absent, "kjv10", "Next", "absent")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(find, kjv10_last_absent, "kjv10", "Last", "absent")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(find, kjv10_previous_absent, "kjv10", "Previous", "absent")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNextWorst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillHeaderList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAllThe)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open, kjv, "kjv")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open, kjv10, "kjv10")->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    SilentMessages silent;
    setMessages(&silent);
    if (argc == 3 && std::strcmp(argv[1], "--measure-open") == 0)
        return measureOpen(QString::fromLocal8Bit(argv[2]));

    QTemporaryDir scratch;
    g_book[0] = qEnvironmentVariable("VELMORA_BENCH_BOOK");
    g_book[1] = qEnvironmentVariable("VELMORA_BENCH_BOOK10");
    if (g_book[1].isEmpty() && !g_book[0].isEmpty())
        g_book[1] = makeTenfold(g_book[0], scratch.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
