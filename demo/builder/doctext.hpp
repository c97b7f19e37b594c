// The suite's printed texts VARDODOC (the guide) and VARDOPR0 (letters by
// program section) from their readable sources (tables/*.doc).
//
//   @target C:\VARDO\VARDODOC   where the text goes
//   |text of a line             one line of the text, as it stands after "|"
//                               (UTF-8 in code page 437; "\xNN" is the byte
//                               NN, "\\" a backslash; trailing blanks dropped)
//   # comment                   a comment of the source
// The text is written with CR LF line ends and CHR(26) at its end. The
// builder refuses a line past column 80 and a character outside code page 437.
#pragma once
#include <string>

namespace vardo::demo {

// The text's bytes; BuildError for anything the builder refuses.
std::string build_document_text(const std::string& text, const std::string& where, std::string* target = nullptr);

}  // namespace vardo::demo
