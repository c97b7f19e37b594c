// The writer of the export definitions VARDOEXC (source kind ".exc").
//
// Source: "#" comment lines, "@target DOSPATH", then the file's lines as they
// are (UTF-8 turned into code page 437, "\xNN" for a byte, trailing blanks
// dropped: a definition line that needs them ends in "·"). The file is written
// with CR LF line ends. The writer checks every block: a header line
// "@" + name (8) + " " + form code (2), at most 50 definition lines, one
// column layout line ("|..."), patterns and templates in pairs.
#pragma once
#include <string>

#include "demo/builder/demobuild.hpp"

namespace vardo::demo {

void write_export_definitions(const std::string& text, const std::string& where, const Output& out);

}  // namespace vardo::demo
