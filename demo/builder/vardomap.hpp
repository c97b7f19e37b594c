// The entry-map file VARDOMAP from its readable sources (the folder maps/).
//
// The folder holds three kinds of file, all UTF-8 text ("#" starts a comment
// line), written in code page 437:
//
//   prelude.map      the lines before the first map:
//                      index NAME               the map channel's "F" line naming the index
//                      file N length=L [name=NAME]
//                                               data file N (no name: a virtual file whose
//                                               records the exits supply)
//                      colours B fg=F bg=G [col=C width=W fields=A-B rows=A-B]
//                                               default colour block B (0-3) of every map
//   NNNN.map         one map number each, NNNN its four digits; several "map"
//                    sections are the pages of one form (kinds 1, 2, 3):
//                      map N [kind=K] [rows=A-B] [cols=A-B] [first=F] [also=N,N]
//                                               the "M" line; rows and cols the window
//                                               (omitted: the whole screen); "also" repeats
//                                               the same form under further numbers
//                      |TEXT                    one row of the window as it looks, from the
//                                               window's first column
//                      field K col=C [width=W] [start=S] [length=L] [edit=E] [class=C]
//                            [picture=P] [file=N] [record=R]
//                                               the "D" statement of field K on the row above,
//                                               C a screen column; the row shows "_" over
//                                               the field's width
//                      group K first=A last=B rows=N [step=S] [lines=L] [records=R]
//                            [shown=F] [numbered=F] [colstep=C] [recstep=R]
//                                               a "G" statement of the "M" line
//   bindings.txt     the exits bound to the forms, one a line:
//                      MAPS LEVEL SLOT Rnnnn
//                    MAPS a map number or a range A-B (every map there); LEVEL
//                    "map", "group K", "row R" (a window row, through a "C0"
//                    group of its own) or "field K" / "field *" (every
//                    enterable field); SLOT the exit's group digit.
//
// Print forms (maps from 2000 on) edit their print's parameter text: field k
// lies on the k-th comma-separated item of the template of the report table,
// from the item's column for the length of its value (a date's 6 characters,
// the item without its marker otherwise); a field that gives no start and
// length takes them from its item.
//
// Maps are written in ascending order of their numbers (the interpreter's
// search and the index rely on it), whatever the order of the files; a file
// holds the maps of its own number only.
//
// The builder refuses, naming file and line: a row wider than the window or a
// 26th row; a map in another number's file, or made by two files; a field
// number twice in a form; a field outside its template or off its item; a
// field whose row does not show "_" over it; a binding to a map, level or
// field that does not exist, to an exit the dispatcher does not know or in
// another slot than the exit's group, or a slot bound twice; a print of the
// report table without a form under the print manager's code rules, and a
// form of no print; a map above 2199 ending in 00 or 99; the parameter loader
// bound below 2000; a print form whose first field shown does not load the
// text through it (or an exit that runs it first); a data file opening
// channel 1, 2 or 6; a prelude without the index or the parameter file; a
// line that cannot be continued within 250 characters. The prelude has no
// statement that binds an exit: a slot there would reach every map.
#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vardo::demo {

struct Output;

// A source file of the folder: its name and its text.
using MapSourceFile = std::pair<std::string, std::string>;

// The bytes of VARDOMAP from the folder's files (in any order) and the
// report table's bytes (VARDOLST, 222-byte lines). BuildError for anything
// the builder refuses.
std::string build_entry_maps(const std::vector<MapSourceFile>& files, const std::string& report_table);

// Writes DATADIR + "VARDOMAP" of the installation from the folder `dir`,
// against the report table already written there.
void write_entry_maps(const std::filesystem::path& dir, const std::string& datadir, const Output& out);

}  // namespace vardo::demo
