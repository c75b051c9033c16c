#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace velmora
{

// Case folding for matching without regard to case, every letter included (Á finds á): the
// text in UTF-8, folded with Qt's case folding; plain ASCII skips Qt.
std::string foldForMatch(const QString& text);
// Appends the folded UTF-8 of text to out.
void appendFolded(std::string& out, const QString& text);
// The same for text already in UTF-8.
void appendFoldedUtf8(std::string& out, std::string_view text);

} // namespace velmora
