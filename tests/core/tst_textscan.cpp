// The byte scans under every find: the scans this build chose (SIMD on x86) and the portable ones
// that serve on every other processor must give the answers of a plain string search, at every
// start and end, across the edges of the blocks they test at a time.
#include "TextScan.h"

#include <QTest>
#include <string>
#include <string_view>

using namespace velmora;

class tst_TextScan : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scansAgreeWithPlainSearch_data();
    void scansAgreeWithPlainSearch();
    void rowsHoldingAgreesWithPlainSearch();
};

namespace
{
// A text of length n of filler bytes, with needle written at each of the places given.
std::string textWith(size_t n, std::string_view needle, std::initializer_list<size_t> places)
{
    std::string text(n, '.');
    for (size_t i = 0; i < n; ++i)
        text[i] = "abcab.d"[i % 7]; // near misses of first and last bytes everywhere
    for (size_t p : places)
        text.replace(p, needle.size(), needle);
    return text;
}
} // namespace

void tst_TextScan::scansAgreeWithPlainSearch_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("needle");
    auto add = [](const char* name, const std::string& text, std::string_view needle) {
        QTest::newRow(name) << QByteArray::fromStdString(text)
                            << QByteArray(needle.data(), qsizetype(needle.size()));
    };
    add("absent from a long text", textWith(200, "xy", {}), "xy");
    add("two bytes at either end of a 16- and 32-byte block", textWith(100, "xy", {14, 15, 31, 63}),
        "xy");
    add("at the very start and the very end", textWith(97, "xyz", {0, 94}), "xyz");
    add("first and last bytes match, the middle does not", textWith(90, "xqqy", {20}) + "xppy",
        "xppy");
    add("needle longer than a block", textWith(160, std::string(40, 'n') + "e", {70}),
        std::string(40, 'n') + "e");
    add("overlapping repeats", std::string(70, 'a'), "aaa");
    add("one byte", textWith(70, "x", {3, 33, 69}), "x");
    add("needle is the whole text", std::string("light"), "light");
    add("needle longer than the text", std::string("lig"), "light");
    add("UTF-8 bytes above 127", textWith(80, "\xc3\xa1rbol", {33, 70}), "\xc3\xa1rbol");
    add("empty needle", textWith(40, "", {}), "");
}

void tst_TextScan::scansAgreeWithPlainSearch()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, needle);
    const std::string_view t(text.constData(), size_t(text.size()));
    const std::string_view k(needle.constData(), size_t(needle.size()));
    for (size_t at = 0; at <= t.size() + 1; ++at) {
        const size_t wantForward = t.find(k, at);
        const size_t wantBackward = t.substr(0, std::min(at, t.size())).rfind(k);
        QCOMPARE(scan::forward(t, at, k), wantForward);
        QCOMPARE(scan::portable::forward(t, at, k), wantForward);
        QCOMPARE(scan::backward(t, at, k), wantBackward);
        QCOMPARE(scan::portable::backward(t, at, k), wantBackward);
    }
}

// Rows end in '\0'; each row's bits say which needles it holds, found by one pass for up to
// eight needles and by one more for each further eight.
void tst_TextScan::rowsHoldingAgreesWithPlainSearch()
{
    std::vector<std::string> rows;
    for (int r = 0; r < 60; ++r)
        rows.push_back(textWith(size_t(5 + (r * 37) % 90), "", {}));
    std::vector<std::string> needles;
    for (int n = 0; n < 12; ++n)
        needles.push_back(std::string(1, char('p' + n % 10)) + std::string(size_t(n % 4), 'q'));
    // Each needle in a few rows, some at a row's start or end, one across a row's end.
    for (size_t n = 0; n < needles.size(); ++n) {
        for (size_t r = n; r < rows.size(); r += 7 + n) {
            std::string& row = rows[r];
            const size_t at = (r % 3 == 0) ? 0 : (r % 3 == 1) ? row.size() - 1 : row.size() / 2;
            row.replace(std::min(at, row.size()), needles[n].size(), needles[n]);
        }
    }
    rows[5] =
        rows[5].substr(0, rows[5].size() - 1) + "p"; // "p" + the next row's "q" must not count
    rows[6] = "q" + rows[6];
    std::string text;
    std::vector<size_t> starts;
    for (const std::string& row : rows) {
        starts.push_back(text.size());
        text += row;
        text += '\0';
    }
    starts.push_back(text.size());
    const std::vector<std::uint32_t> got = scan::rowsHolding(text, starts, needles);
    QCOMPARE(got.size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        std::uint32_t want = 0;
        for (size_t n = 0; n < needles.size(); ++n)
            want |= rows[r].find(needles[n]) != std::string::npos ? 1u << n : 0u;
        QCOMPARE(got[r], want);
    }
}

QTEST_GUILESS_MAIN(tst_TextScan)
#include "tst_textscan.moc"
