#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::scan
{

constexpr size_t npos = std::string_view::npos;

// The first place at or after `from` where needle begins in text, or npos.
size_t forward(std::string_view text, size_t from, std::string_view needle);
// The last place where needle lies wholly before `end` in text, or npos.
size_t backward(std::string_view text, size_t end, std::string_view needle);

// Whole words: a needle that begins (ends) with a letter or digit stands as a word where no letter
// or digit comes right before (after) it; the text's start and end and a '\0' count as neither.
// text is UTF-8, so accented letters count as letters.
bool isWholeWord(std::string_view text, size_t pos, size_t length);
size_t forwardWord(std::string_view text, size_t from, std::string_view needle);
size_t backwardWord(std::string_view text, size_t end, std::string_view needle);

// Every place where needle begins in text, one after the other without overlapping, with or
// without the whole-word rule: what a list of finds or a highlighter marks in a folded text.
std::vector<size_t> hits(std::string_view text, std::string_view needle, bool wholeWord);

// The same rule on a shown text: the first place at or after from where word stands as a whole
// word, compared without regard to case, or -1.
qsizetype indexOfWord(const QString& text, const QString& word, qsizetype from = 0);

// The rows of a text that holds them one after another, each ending in '\0' (starts holds one
// offset per row and the text's length last). For every row, bit k is set when the row holds
// needles[k]; needles are not empty and hold no '\0'. One pass over the text for up to eight
// needles, one more for each further eight (at most 32).
std::vector<std::uint32_t> rowsHolding(std::string_view text, std::span<const size_t> starts,
                                       std::span<const std::string> needles);

// Whether this processor runs the wide scans (AVX2; else the SSE2 or the portable ones serve).
bool wideScans();
// Whether this build scans with x86's SIMD instructions; without them the portable scans serve.
bool simdScans();

// The portable scans, which serve where there are no SIMD ones; they are always built, so that
// the tests hold them to the same answers and the benchmarks measure them beside the others.
namespace portable
{
size_t forward(std::string_view text, size_t from, std::string_view needle);
size_t backward(std::string_view text, size_t end, std::string_view needle);
} // namespace portable

} // namespace velmora::scan
