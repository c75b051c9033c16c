#pragma once

class QPlainTextEdit;
class QString;

namespace velmora
{

// Keeps a box quick with text that holds a long run without a blank (an imported note, say).
// Qt lays such a run out word by word in time that grows with the square of its length (200 KB
// took seconds, 1 MB a minute); while the box holds one, its lines wrap anywhere, which takes
// time in proportion to the text. Ordinary text keeps wrapping at words.
void wrapLongRunsAnywhere(QPlainTextEdit* box);
// setPlainText for such a box: the mode is chosen before the text is laid out.
void setPlainTextWrapped(QPlainTextEdit* box, const QString& text);

} // namespace velmora
