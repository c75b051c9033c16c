#pragma once

#include "WorkProgress.h"

#include <QString>
#include <functional>

class QWidget;

namespace velmora
{

// Runs work on a thread of its own and returns when it has ended, while the windows go on
// painting: the hourglass at once and, after half a second, a small window with a progress bar
// (of progress) and Cancel, which sets progress.cancelled. Meanwhile no key or click reaches the
// program's other windows, so that nothing is typed into a note the work is reading or writing.
void runInBackground(QWidget* parent, const QString& label, WorkProgress& progress,
                     const std::function<void()>& work);

} // namespace velmora
