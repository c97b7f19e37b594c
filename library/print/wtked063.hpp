// WTKED063: a report's text file as an RTF document, through a template.
//
// The template file (VARDORTF, or the sibling program's GOLMARTF, a text file
// of the current folder) holds one section per print, marked by lines of
// exactly 80 characters:
//   "@" + print name (8, blank-padded) + " " + form code (2) + part + 66 "-"
// where the part is "01" (the section starts after this line), "02" (the
// report text goes here) or "**" (the section ends). The section whose start
// line begins "@STAMPE   0101" serves any print without a section of its own.
// The lines of the section around "02" are RTF as they are; the report's lines
// go in between as "\par " + line, each one's text escaped for RTF ("\", "{"
// and "}" as control symbols, code page 437 letters from 128 up as "\uN?"),
// a form feed as "\page ".
#pragma once
#include <string>

namespace vardo {

// Reads WKEY ("GOLMARTF" first selects the sibling's template; the text after
// "@" is the document's extension, "RTF" without one), WDOC (the report's text
// file), WOUT (the form code) and P4 (the print name). Writes the document
// WDOCOUT (WDOC with its last three characters replaced by the extension) and
// deletes the text file. SE 0, or 99 with the refusal in WMASK (shown on the
// message line, and the document deleted unless another program holds it).
void WTKED063();

// The RTF form of one line of report text (code page 437): escapes first, then
// every form feed as "\page ".
std::string rtf_line(const std::string& text);

}  // namespace vardo
