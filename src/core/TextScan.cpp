#include "TextScan.h"

#include <algorithm>
#include <cstring>

// The SIMD scans are x86's; every other processor, and a build with VELMORA_PORTABLE_SCAN, takes
// the portable ones, which the compiler vectorises for its own target.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(VELMORA_PORTABLE_SCAN)
#define VELMORA_SIMD_SCAN 1
#include <immintrin.h>
#else
#define VELMORA_SIMD_SCAN 0
#endif

namespace velmora::scan
{

namespace
{
// The portable scans test a block of places at a time for the needle's first and last byte, in
// plain loops without a branch that the compiler turns into vector compares, and compare in full
// only where both match. k >= 2 and k <= n.
constexpr size_t kBlock = 32;

const char* forwardPlain(const char* hay, size_t n, const char* needle, size_t k)
{
    const char first = needle[0], last = needle[k - 1];
    size_t i = 0;
    for (; i + k - 1 + kBlock <= n; i += kBlock) {
        const char* a = hay + i;
        const char* b = hay + i + k - 1;
        unsigned char any = 0;
        for (size_t j = 0; j < kBlock; ++j)
            any |= static_cast<unsigned char>((a[j] == first) & (b[j] == last));
        if (!any)
            continue;
        for (size_t j = 0; j < kBlock; ++j) {
            if (a[j] == first && b[j] == last && memcmp(a + j + 1, needle + 1, k - 2) == 0)
                return a + j;
        }
    }
    for (; i + k <= n; ++i) {
        if (hay[i] == first && memcmp(hay + i, needle, k) == 0)
            return hay + i;
    }
    return nullptr;
}

const char* backwardPlain(const char* hay, size_t n, const char* needle, size_t k)
{
    const char first = needle[0], last = needle[k - 1];
    size_t end = n - k + 1; // places below end are left to look at
    while (end >= kBlock) {
        const size_t s = end - kBlock;
        const char* a = hay + s;
        const char* b = hay + s + k - 1;
        unsigned char any = 0;
        for (size_t j = 0; j < kBlock; ++j)
            any |= static_cast<unsigned char>((a[j] == first) & (b[j] == last));
        if (any) {
            for (size_t j = kBlock; j-- > 0;) {
                if (a[j] == first && b[j] == last && memcmp(a + j + 1, needle + 1, k - 2) == 0)
                    return a + j;
            }
        }
        end = s;
    }
    for (size_t p = end; p-- > 0;) {
        if (hay[p] == first && memcmp(hay + p, needle, k) == 0)
            return hay + p;
    }
    return nullptr;
}

#if VELMORA_SIMD_SCAN
// The plain scans: 16 places at a time are tested for the needle's first and last byte, and only
// those places are compared in full. k >= 2 and k <= n.
const char* forwardSse2(const char* hay, size_t n, const char* needle, size_t k)
{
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
            if (memcmp(hay + i + bit + 1, needle + 1, k - 2) == 0)
                return hay + i + bit;
            mask &= mask - 1;
        }
    }
    return static_cast<const char*>(memmem(hay + i, n - i, needle, k));
}

// The last place p with p + k <= n, scanning 16 places at a time from the end.
const char* backwardSse2(const char* hay, size_t n, const char* needle, size_t k)
{
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[k - 1]);
    size_t end = n - k + 1; // places below end are left to look at
    while (end >= 16) {
        const size_t s = end - 16;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + s));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + s + k - 1));
        unsigned mask = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask) {
            const unsigned bit = 31u - unsigned(__builtin_clz(mask));
            if (memcmp(hay + s + bit + 1, needle + 1, k - 2) == 0)
                return hay + s + bit;
            mask &= ~(1u << bit);
        }
        end = s;
    }
    for (size_t p = end; p-- > 0;) {
        if (hay[p] == needle[0] && memcmp(hay + p, needle, k) == 0)
            return hay + p;
    }
    return nullptr;
}

// The same, 32 places at a time, where the processor has AVX2.
__attribute__((target("avx2"))) const char* forwardAvx2(const char* hay, size_t n,
                                                        const char* needle, size_t k)
{
    const __m256i first = _mm256_set1_epi8(needle[0]);
    const __m256i last = _mm256_set1_epi8(needle[k - 1]);
    size_t i = 0;
    for (; i + k - 1 + 32 <= n; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + i + k - 1));
        unsigned mask = unsigned(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
        while (mask) {
            const unsigned bit = unsigned(__builtin_ctz(mask));
            if (memcmp(hay + i + bit + 1, needle + 1, k - 2) == 0)
                return hay + i + bit;
            mask &= mask - 1;
        }
    }
    const char* rest = forwardSse2(hay + i, n - i, needle, k);
    return rest;
}

__attribute__((target("avx2"))) const char* backwardAvx2(const char* hay, size_t n,
                                                         const char* needle, size_t k)
{
    const __m256i first = _mm256_set1_epi8(needle[0]);
    const __m256i last = _mm256_set1_epi8(needle[k - 1]);
    size_t end = n - k + 1;
    while (end >= 32) {
        const size_t s = end - 32;
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + s));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + s + k - 1));
        unsigned mask = unsigned(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
        while (mask) {
            const unsigned bit = 31u - unsigned(__builtin_clz(mask));
            if (memcmp(hay + s + bit + 1, needle + 1, k - 2) == 0)
                return hay + s + bit;
            mask &= ~(1u << bit);
        }
        end = s;
    }
    return backwardSse2(hay, end + k - 1, needle, k);
}

bool haveAvx2()
{
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#else
constexpr bool haveAvx2()
{
    return false;
}
#endif

// Where a pass records what it found: the row of each hit, found by the row offsets, and the
// needles already found in that row, which later places of the same row no longer check.
struct Marker {
    const char* text;
    size_t length;
    std::span<const size_t> starts;
    const std::string* needles;
    unsigned shift; // the bit of needles[0] in the row masks
    std::uint32_t* rows;
    size_t row = 0;
    size_t rowEnd = 0; // before the first hit no row is current
    unsigned every = 0xff;
    unsigned active = 0xff;

    void place(size_t pos, unsigned buckets)
    {
        if (pos >= rowEnd) {
            row = size_t(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
            rowEnd = starts[row + 1];
            active = every;
        }
        buckets &= active;
        while (buckets) {
            const unsigned b = unsigned(__builtin_ctz(buckets));
            buckets &= buckets - 1;
            const std::string& needle = needles[b];
            if (pos + needle.size() <= length &&
                memcmp(text + pos, needle.data(), needle.size()) == 0) {
                rows[row] |= 1u << (shift + b);
                active &= ~(1u << b);
            }
        }
    }
};

#if VELMORA_SIMD_SCAN
// Up to eight needles in one pass, each in a bucket of its own: for each of the first three bytes
// of a place, two table look-ups by its low and high half tell which needles may begin there
// (exactly, with one needle a bucket; a needle shorter than three bytes lets any byte pass
// beyond its end).
// The look-up tables of bucketsAvx2: for byte j of a place, which needles its low (high) half
// lets through; each table is held twice, once per 128-bit lane.
struct NibbleTables {
    alignas(32) unsigned char lo[3][32] = {};
    alignas(32) unsigned char hi[3][32] = {};

    void add(const std::string& needle, unsigned char bit)
    {
        for (size_t j = 0; j < 3; ++j) {
            const bool any = j >= needle.size();
            const unsigned char c = any ? 0 : static_cast<unsigned char>(needle[j]);
            for (int x = 0; x < 16; ++x) {
                if (any || (c & 15) == x)
                    lo[j][x] = lo[j][x + 16] = static_cast<unsigned char>(lo[j][x] | bit);
                if (any || (c >> 4) == x)
                    hi[j][x] = hi[j][x + 16] = static_cast<unsigned char>(hi[j][x] | bit);
            }
        }
    }
};

__attribute__((target("avx2"))) void bucketsAvx2(Marker& marker, int count)
{
    NibbleTables tables;
    for (int b = 0; b < count; ++b)
        tables.add(marker.needles[b], static_cast<unsigned char>(1u << b));
    const auto& lo = tables.lo;
    const auto& hi = tables.hi;
    __m256i lows[3], highs[3];
    for (int j = 0; j < 3; ++j) {
        lows[j] = _mm256_load_si256(reinterpret_cast<const __m256i*>(lo[j]));
        highs[j] = _mm256_load_si256(reinterpret_cast<const __m256i*>(hi[j]));
    }
    const __m256i nibble = _mm256_set1_epi8(0x0f);
    const __m256i zero = _mm256_setzero_si256();
    const unsigned all = (1u << count) - 1;
    marker.every = marker.active = all;
    const char* text = marker.text;
    const size_t n = marker.length;
    alignas(32) unsigned char found[32];
    size_t i = 0;
    for (; i + 34 <= n; i += 32) {
        __m256i r = _mm256_set1_epi8(-1);
        for (int j = 0; j < 3; ++j) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + j));
            const __m256i l = _mm256_shuffle_epi8(lows[j], _mm256_and_si256(v, nibble));
            const __m256i h =
                _mm256_shuffle_epi8(highs[j], _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
            r = _mm256_and_si256(r, _mm256_and_si256(l, h));
        }
        // Needles already found in the row that holds the whole block need no second look.
        if (i + 32 <= marker.rowEnd && marker.active != all)
            r = _mm256_and_si256(r, _mm256_set1_epi8(static_cast<char>(marker.active)));
        unsigned mask = ~unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(r, zero)));
        if (!mask)
            continue;
        _mm256_store_si256(reinterpret_cast<__m256i*>(found), r);
        while (mask) {
            const unsigned bit = unsigned(__builtin_ctz(mask));
            mask &= mask - 1;
            marker.place(i + bit, found[bit]);
        }
    }
    for (; i < n; ++i)
        marker.place(i, all);
}
#endif

// Without AVX2: one scan per needle, each skipping to the end of a row that holds it.
void bucketsOneByOne(Marker& marker, int count)
{
    const std::string_view text(marker.text, marker.length);
    for (int b = 0; b < count; ++b) {
        size_t pos = 0;
        while ((pos = forward(text, pos, marker.needles[b])) != npos) {
            marker.rowEnd = 0; // a new needle: every row is open again
            marker.place(pos, 1u << b);
            pos = marker.rowEnd;
        }
    }
}
} // namespace

bool wideScans()
{
    return haveAvx2();
}

namespace
{
// The bounds of forward() and backward() below, for the portable scans on their own.
template <typename Scan>
size_t forwardBy(Scan scan, std::string_view text, size_t from, std::string_view needle)
{
    if (from > text.size())
        return npos;
    const size_t n = text.size() - from;
    const size_t k = needle.size();
    if (k == 0)
        return from;
    if (k > n)
        return npos;
    const char* hay = text.data() + from;
    const char* hit = k == 1 ? static_cast<const char*>(memchr(hay, needle[0], n))
                             : scan(hay, n, needle.data(), k);
    return hit ? size_t(hit - text.data()) : npos;
}

template <typename Scan>
size_t backwardBy(Scan scan, std::string_view text, size_t end, std::string_view needle)
{
    end = std::min(end, text.size());
    const size_t k = needle.size();
    if (k > end)
        return npos;
    if (k == 0)
        return end;
    const char* hay = text.data();
    const char* hit = k == 1 ? static_cast<const char*>(memrchr(hay, needle[0], end))
                             : scan(hay, end, needle.data(), k);
    return hit ? size_t(hit - hay) : npos;
}

} // namespace

// Written out rather than through forwardBy: finds call these once a row, and in an unoptimised
// build (the sanitizers') every extra call shows.
size_t forward(std::string_view text, size_t from, std::string_view needle)
{
    if (from > text.size())
        return npos;
    const size_t n = text.size() - from;
    const size_t k = needle.size();
    if (k == 0)
        return from;
    if (k > n)
        return npos;
    const char* hay = text.data() + from;
    const char* hit = nullptr;
    if (k == 1)
        hit = static_cast<const char*>(memchr(hay, needle[0], n));
#if VELMORA_SIMD_SCAN
    else if (haveAvx2())
        hit = forwardAvx2(hay, n, needle.data(), k);
    else
        hit = forwardSse2(hay, n, needle.data(), k);
#else
    else
        hit = forwardPlain(hay, n, needle.data(), k);
#endif
    return hit ? size_t(hit - text.data()) : npos;
}

size_t backward(std::string_view text, size_t end, std::string_view needle)
{
    end = std::min(end, text.size());
    const size_t k = needle.size();
    if (k > end)
        return npos;
    if (k == 0)
        return end;
    const char* hay = text.data();
    const char* hit = nullptr;
    if (k == 1)
        hit = static_cast<const char*>(memrchr(hay, needle[0], end));
#if VELMORA_SIMD_SCAN
    else if (haveAvx2())
        hit = backwardAvx2(hay, end, needle.data(), k);
    else
        hit = backwardSse2(hay, end, needle.data(), k);
#else
    else
        hit = backwardPlain(hay, end, needle.data(), k);
#endif
    return hit ? size_t(hit - hay) : npos;
}

bool simdScans()
{
    return VELMORA_SIMD_SCAN != 0;
}

size_t portable::forward(std::string_view text, size_t from, std::string_view needle)
{
    return forwardBy(forwardPlain, text, from, needle);
}

size_t portable::backward(std::string_view text, size_t end, std::string_view needle)
{
    return backwardBy(backwardPlain, text, end, needle);
}

std::vector<std::uint32_t> rowsHolding(std::string_view text, std::span<const size_t> starts,
                                       std::span<const std::string> needles)
{
    const size_t rowCount = starts.empty() ? 0 : starts.size() - 1;
    std::vector<std::uint32_t> rows(rowCount, 0);
    if (rowCount == 0)
        return rows;
    const size_t total = std::min<size_t>(needles.size(), 32);
    for (size_t first = 0; first < total; first += 8) {
        const int count = int(std::min<size_t>(8, total - first));
        Marker marker{text.data(),     text.size(), starts, needles.data() + first,
                      unsigned(first), rows.data()};
#if VELMORA_SIMD_SCAN
        // One needle alone goes fastest by its first and last byte.
        if (count > 1 && haveAvx2()) {
            bucketsAvx2(marker, count);
            continue;
        }
#endif
        bucketsOneByOne(marker, count);
    }
    return rows;
}

} // namespace velmora::scan
