#pragma once

#include <functional>

class QWidget;

namespace velmora
{

// For the start-up benchmark. With VELMORA_REPORT_FIRST_PAGE set, prints
// "first page MS ms, resident KB kB" to stderr once a widget of the window has been painted
// while composed() holds. MS counts from the time in the variable (nanoseconds since the epoch,
// as `date +%s%N` gives it) or, without one, from the start of the process. With
// VELMORA_QUIT_AT_FIRST_PAGE set too, the program then ends at once. Without the variable it
// does nothing.
void reportFirstPage(QWidget* window, std::function<bool()> composed);

} // namespace velmora
