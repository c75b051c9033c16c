#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace velmora
{

inline constexpr int kFeastCount = 19;

// The 19 Feasts, index 1 to 19 (index 0 stays empty): their names and their dates in English.
struct FeastTables {
    std::array<QString, kFeastCount + 1> gFeastNames;
    std::array<QString, kFeastCount + 1> gFeastDates;
};
// Built once, on first use; never changed.
const FeastTables& feastTables();

// The text of a Feast in every writing, in English: "Splendor (March 21)". index is 1 to 19.
QString feastItemText(int index);
// The same in the reader's language, as the wizard's list shows it.
QString shownFeastItemText(int index);

// The day of Feast index in the given year; nothing when its date text cannot be read.
std::optional<QDate> feastDate(int index, int year);

// The next Feast that falls on today or within the following 18 days, looking only at dates of
// today's year; Loftiness (19) when none does. Returns 1 to 19.
int defaultFeastIndex(const QDate& today);

} // namespace velmora
