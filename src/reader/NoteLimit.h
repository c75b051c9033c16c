#pragma once

#include <QtGlobal>

class QPlainTextEdit;

namespace velmora
{

// Refuses, with a message, typing or pasting that would make the box's text longer than limit
// characters: the addition is taken back. A text the program itself shows is never refused.
void limitNoteLength(QPlainTextEdit* box, qsizetype limit);

} // namespace velmora
