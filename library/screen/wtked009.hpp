// Printing a text with highlighted parts (the viewer's key bar, marked lines).
#pragma once
#include <string>

namespace vardo {

// The markers, in code page 437: "⌐" opens a highlighted part, "¬" closes it.
constexpr char kHighlightOpen = static_cast<char>(169);
constexpr char kHighlightClose = static_cast<char>(170);

// Prints text at row, col in fg on bg, each marker as a blank, then prints the
// text of each marked part again in 15 on bg (14 on bg when the pair is not
// plain black and white: a colour other than 0 and 7). A part runs from a
// "⌐" to the next "¬"; an opening without a closing one runs to the
// second-last character of the text, a closing without an opening one starts
// at the first character. At most 20 parts are recorded, the first 19 of them
// highlighted.
void WTKED009(int& fg, int& bg, int& row, int& col, std::string& text);

}  // namespace vardo
