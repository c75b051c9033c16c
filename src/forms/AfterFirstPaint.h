#pragma once

#include <functional>

class QObject;
class QWidget;

namespace velmora
{

// Runs work once widget has been painted for the first time, queued behind that paint so that
// the frame it belongs to is finished first: for what a start does beside its first page (the
// backup, the window icon), which would otherwise compete with composing it. Nothing runs when
// widget or context goes first.
void afterFirstPaint(QWidget* widget, QObject* context, std::function<void()> work);

} // namespace velmora
