#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace velmora
{

// The text a Feast shows in the wizard's list and in every writing: "Splendor (March 21)".
// index is 1 to 19.
QString feastItemText(int index);

// The day of Feast index in the given year; nothing when its date text cannot be read.
std::optional<QDate> feastDate(int index, int year);

// The next Feast that falls on today or within the following 18 days, looking only at dates of
// today's year; Loftiness (19) when none does. Returns 1 to 19.
int defaultFeastIndex(const QDate& today);

} // namespace velmora
