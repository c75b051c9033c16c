// The notes work on the tenfold book (VELMORA_BENCH_BOOK10, else made from VELMORA_BENCH_BOOK)
// with a note of 180 characters on every paragraph, in a copy this program makes: All Notes to
// its first lines and to its whole list, one filter key, export, import and the start backup.
// Each gives its time, the longest the window went without taking its events (stall_ms) and the
// resident memory, and its time as ratios to a plain scan of the folded text ("x_scan") and to
// the opening of the book ("x_open"), both measured here.
#include "BackgroundWork.h"
#include "DataControl.h"
#include "NotesCommands.h"
#include "NotesInstall.h"
#include "ReaderState.h"
#include "Services.h"
#include "Settings.h"
#include "StartBackup.h"
#include "TestSupport.h"
#include "frmAllNotes.h"
#include "frmMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using namespace velmora;

namespace
{
class SilentMessages : public Messages
{
public:
    void message(const QString& text, Icon icon) override
    {
        if (icon != Icon::Information)
            std::fprintf(stderr, "bench_notes: %s\n", qPrintable(text));
    }
    bool question(const QString&) override { return true; }
    int choose(const QString&, const QStringList&) override { return 0; }
    void beep() override {}
};

QString g_plain; // the tenfold book
QString g_noted; // the same with a note on every paragraph
double g_scanMs = 0, g_openMs = 0;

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

double residentMb()
{
    return double(residentKb()) / 1024.0;
}

double msSince(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The longest gap between the window's turns while it is alive: a timer that should fire every
// millisecond, and the longest it waited beyond that.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_last.nsecsElapsed());
            m_last.restart();
        });
        m_last.start();
        m_timer.start();
    }
    // Counts a stretch of work done right on the window's thread, outside any turn.
    void restart() { m_last.restart(); }
    void note() { m_longest = std::max(m_longest, m_last.nsecsElapsed()); }
    double longestMs() const { return double(m_longest) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_last;
    qint64 m_longest = 0;
};

struct Reader {
    explicit Reader(const QString& path)
    {
        BuildFixedTables(readerState);
        w = std::make_unique<frmMain>(readerState, context);
        w->setDatabaseCandidates({{path, path}});
        installNotes(*w);
        ok = !path.isEmpty() && w->Form_Load() && w->openBook();
        if (ok)
            w->datMain().table()->waitUntilPrepared();
    }
    ReaderState readerState;
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("velmor.ini"))};
    test::FakeDialogs dialogs;
    AppContext context{{&dialogs, nullptr, nullptr, nullptr}, &settings, {}};
    std::unique_ptr<frmMain> w;
    bool ok = false;
};

void report(benchmark::State& state, double ms, double stall, double rss)
{
    state.counters["ms"] = ms;
    state.counters["stall_ms"] = stall;
    state.counters["rss_MB"] = rss;
    state.counters["x_scan"] = ms / g_scanMs;
    state.counters["x_open"] = ms / g_openMs;
}

void runUntil(const std::function<bool()>& done, StallMeter& meter)
{
    while (!done()) {
        meter.restart();
        QCoreApplication::processEvents();
        meter.note();
    }
}

// View > All Notes: to the window with its first lines, and to the whole list; the memory it
// leaves behind once closed.
void BM_AllNotesOpen(benchmark::State& state)
{
    Reader r(g_noted);
    if (!r.ok) {
        state.SkipWithError("no book");
        return;
    }
    double first = 0, full = 0, stall = 0, open = 0;
    const double before = residentMb();
    for (auto _ : state) {
        StallMeter meter;
        QElapsedTimer t;
        t.start();
        meter.restart();
        frmAllNotes* notes = showAllNotes(*r.w);
        QCoreApplication::processEvents();
        meter.note();
        first = msSince(t);
        runUntil([notes] { return !notes->isFilling(); }, meter);
        full = msSince(t);
        stall = meter.longestMs();
        open = residentMb();
        notes->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    report(state, full, stall, open);
    state.counters["first_rows_ms"] = first;
    state.counters["open_MB"] = open - before;
    state.counters["kept_MB"] = residentMb() - before;
}

// One key in the filter of the open window, to the list that is right; and a filter that only
// the notes hold (pasted at once), for which every note is read from the file.
void filterKey(benchmark::State& state, const QString& filter)
{
    Reader r(g_noted);
    if (!r.ok) {
        state.SkipWithError("no book");
        return;
    }
    frmAllNotes* notes = showAllNotes(*r.w);
    notes->finishFilling();
    auto* box = notes->findChild<QLineEdit*>(QStringLiteral("txtFilter"));
    std::vector<double> times;
    double stall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        box->clear();
        notes->finishFilling();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        StallMeter meter;
        QElapsedTimer t;
        t.start();
        meter.restart();
        box->setText(filter);
        meter.note();
        runUntil([notes] { return !notes->isFilling(); }, meter);
        times.push_back(msSince(t));
        stall = std::max(stall, meter.longestMs());
    }
    // The median key, since one key is short enough for the machine's other work to show; the
    // longest stall of them all.
    std::sort(times.begin(), times.end());
    report(state, times[times.size() / 2], stall, residentMb());
    notes->close();
}

// File > Export All Notes to CSV, to the message that says what was written.
void BM_Export(benchmark::State& state)
{
    Reader r(g_noted);
    if (!r.ok) {
        state.SkipWithError("no book");
        return;
    }
    r.dialogs.saveName = r.dir.filePath(QStringLiteral("notes.csv"));
    r.dialogs.saveFilter = 1;
    double ms = 0, stall = 0, peak = 0;
    for (auto _ : state) {
        StallMeter meter;
        QElapsedTimer t;
        t.start();
        meter.restart();
        ExportNotes(*r.w);
        meter.note();
        ms = msSince(t);
        stall = meter.longestMs();
        peak = residentMb();
    }
    report(state, ms, stall, peak);
    state.counters["file_MB"] = double(QFile(*r.dialogs.saveName).size()) / 1e6;
}

// File > Import Notes of that file into the same book, every note unchanged, and into the book
// without notes.
void import(benchmark::State& state, bool intoPlain)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("notes.csv"));
    {
        Reader r(g_noted);
        if (!r.ok) {
            state.SkipWithError("no book");
            return;
        }
        r.dialogs.saveName = csv;
        r.dialogs.saveFilter = 1;
        ExportNotes(*r.w);
    }
    const QString book = dir.filePath(QStringLiteral("velmor.mdb"));
    double ms = 0, stall = 0, rss = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(book);
        QFile::copy(intoPlain ? g_plain : g_noted, book);
        auto r = std::make_unique<Reader>(book);
        r->context.backups = {book, dir.filePath(QStringLiteral("backups")), {}};
        r->dialogs.openName = csv;
        state.ResumeTiming();
        StallMeter meter;
        QElapsedTimer t;
        t.start();
        meter.restart();
        ImportNotes(*r->w);
        meter.note();
        ms = msSince(t);
        stall = meter.longestMs();
        // What the import lets go of is freed beside the window, once it has ended.
        state.PauseTiming();
        QThreadPool::globalInstance()->waitForDone();
        rss = residentMb();
        r.reset();
        QDir(dir.filePath(QStringLiteral("backups"))).removeRecursively();
        state.ResumeTiming();
    }
    report(state, ms, stall, rss);
}

// The start backup of the book with notes, from its start to its end, beside the window.
void BM_StartBackup(benchmark::State& state)
{
    Reader r(g_noted);
    if (!r.ok) {
        state.SkipWithError("no book");
        return;
    }
    QTemporaryDir dir;
    double ms = 0, stall = 0;
    for (auto _ : state) {
        QDir(dir.filePath(QStringLiteral("b"))).removeRecursively();
        StallMeter meter;
        QElapsedTimer t;
        t.start();
        BackupPlace place;
        StartBackup backup(place, g_noted, dir.filePath(QStringLiteral("b")), nullptr);
        runUntil([&backup] { return backup.isDone(); }, meter);
        ms = msSince(t);
        stall = meter.longestMs();
    }
    report(state, ms, stall, residentMb());
}

// In a process of its own: the resident memory once the book is open and prepared.
int measureResident(const QString& path)
{
    Reader r(path);
    std::printf("%d %ld\n", r.ok ? 1 : 0, residentKb());
    return r.ok ? 0 : 1;
}

double childResidentMb(const QString& path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--resident"), path});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().split(' ').value(1).toDouble() / 1024.0;
}

// The book with and without notes, each in a process of its own.
void BM_Resident(benchmark::State& state)
{
    double plain = 0, noted = 0;
    for (auto _ : state) {
        plain = childResidentMb(g_plain);
        noted = childResidentMb(g_noted);
    }
    state.counters["plain_MB"] = plain;
    state.counters["noted_MB"] = noted;
    state.counters["x_plain"] = noted / plain;
}

bool addNotes(const QString& path)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("n"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            // 180 characters: the paragraph's own words with the row's number. (At 200 the CSV of
            // the tenfold book is 67.5 MB, over what an import reads.)
            ok = q.exec(QStringLiteral(
                "UPDATE tblMain SET note = substr('Note ' || ID || ': ' || body || ' ' || body || "
                "' ' || body || ' ' || body, 1, 180)"));
            if (!ok)
                std::fprintf(stderr, "notes: %s\n", qPrintable(q.lastError().text()));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("n"));
    return ok;
}

// The yardsticks: a plain scan of the folded text for "light", and opening the book with notes
// to the folded text made.
void measureYardsticks()
{
    std::vector<double> scans, opens;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        QString error;
        auto table = BookTable::open(g_noted, &error);
        if (!table)
            return;
        const std::string_view text = table->foldedText();
        opens.push_back(msSince(t));
        t.restart();
        size_t hits = 0;
        for (size_t p = 0; (p = text.find("light", p)) != std::string_view::npos; p += 5)
            ++hits;
        benchmark::DoNotOptimize(hits);
        scans.push_back(msSince(t));
    }
    std::sort(scans.begin(), scans.end());
    std::sort(opens.begin(), opens.end());
    g_scanMs = scans[2];
    g_openMs = opens[2];
    std::printf("plain scan %.1f ms, open %.1f ms\n", g_scanMs, g_openMs);
}
} // namespace

BENCHMARK(BM_Resident)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllNotesOpen)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterKey, one_key, QStringLiteral("l"))
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterKey, in_notes_only, QStringLiteral("note 7"))
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(import, unchanged, false)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(import, into_plain, true)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartBackup)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    SilentMessages silent;
    setMessages(&silent);
    if (argc == 3 && std::strcmp(argv[1], "--resident") == 0)
        return measureResident(QString::fromLocal8Bit(argv[2]));

    QTemporaryDir scratch;
    g_plain = qEnvironmentVariable("VELMORA_BENCH_BOOK10");
    if (g_plain.isEmpty()) {
        std::fprintf(stderr, "bench_notes: VELMORA_BENCH_BOOK10 names no book\n");
        return 0;
    }
    g_noted = scratch.filePath(QStringLiteral("kjv10-notes.mdb"));
    if (!QFile::copy(g_plain, g_noted) || !addNotes(g_noted))
        return 1;
    measureYardsticks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
