// The lines of the entry-map file VARDOMAP and the statements behind their
// screen images, with the control arrays that the statements fill.
//
// Sections: the control arrays; line layout (comments, continuations, "E"
// repeats); statements and their groups; applying a group to the cells; the
// index entries of the maps.
//
// A map line holds one screen row in columns 1-80 and, from column 81 on,
// statements: a capital letter (for "C" and "R" a selector digit behind it)
// and a run of fixed-width numeric fields. "," or ";" ends a statement group;
// statements written one directly behind the other form one group. Everything
// here is pure text work on code page 437 bytes: the interpreter (WTKED62),
// the tests and the demo builder share it.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vardo {

// --- the control arrays --------------------------------------------------------------------------

// A BASIC array with a fixed range 0..n-1: an element outside it raises the
// run-time error 9 (subscript out of range), never an access outside the buffer.
template <class T>
class MapArray {
 public:
  explicit MapArray(long n = 0) : v_(static_cast<size_t>(n)) {}
  T& operator[](long i) { return v_[check(i)]; }
  const T& operator[](long i) const { return v_[check(i)]; }
  long size() const { return static_cast<long>(v_.size()); }
  // DIM again: elements 0..n-1, all empty.
  void redim(long n) { v_.assign(static_cast<size_t>(n), T{}); }

 private:
  size_t check(long i) const;
  std::vector<T> v_;
};

using MapInts = MapArray<int>;             // MI%(0-542)
using MapTexts = MapArray<std::string>;    // MS$(0-199)
using MapNumbers = MapArray<double>;       // MD#(0-255), or the "A" line's size

constexpr long kMapInts = 543;
constexpr long kMapTexts = 200;
constexpr long kMapNumbers = 256;

// Raises run-time error 9 for element i of a named array.
[[noreturn]] void subscript_error(long i);

// --- line layout -----------------------------------------------------------------------------------

constexpr long kStatementColumn = 81;  // first column of the statement part
constexpr long kMaxMapLine = 250;      // the longest line a map file may hold

// The line with its comment cut: from the first "'" at column 81 or later.
std::string cut_comment(std::string_view line);

// Whether the statement part (after the comment is cut) ends with ",".
bool continues(std::string_view line);

// Joins a continuation: `next` is the next physical line (comment cut). Its
// statements up to and including its first ";" (all of them when it has none)
// are appended to `line`'s statement part and removed from `next`, with the
// blanks right behind the ";". Returns true when `next` had no ";", so that
// the line after it continues `line` too.
bool join_continuation(std::string& line, std::string& next);

// Expands every "E" statement of the statement part: the "D" in front of it
// (no "," between) is repeated count - 1 more times with its field number,
// screen column, record-number low part and start column stepped. An "E"
// without such a "D" is dropped.
std::string expand_repeats(std::string_view line);

// --- statements and groups --------------------------------------------------------------------------

struct Statement {
  char letter = 0;
  int selector = 0;              // block of "C", slot of "R"; 0 for the others
  std::array<int, 15> fields{};  // the fields read, in order
  int count = 0;                 // how many fields were read
  long column = 0;               // column of the letter in the text parsed
};

using StatementGroup = std::vector<Statement>;

// The field widths of a statement letter (empty for a letter with no fields).
std::vector<int> field_widths(char letter);

// The statement groups of a text, read from column `from` (1-based) on.
// "P" statements end their group and are not kept; unknown letters are kept
// with no fields.
std::vector<StatementGroup> parse_groups(std::string_view text, long from = kStatementColumn);

// --- applying a group -------------------------------------------------------------------------------

// Cell offsets of the contexts: "C" blocks start at 98 + offset, "R" slots at 130 + offset.
constexpr int kFieldLevel = 0;
constexpr int kGroupLevel = -42;
constexpr int kMapLevel = 110;
constexpr int kPreludeLevel = 160;

// Stores every statement of the group into MI: the fields of M (140-149),
// G (150-159), E (160-164), D (171-185; fields not read before the optional
// one become 0, the optional one and those behind it keep their values),
// the eight cells of a "C" block, the "R" slot code (slot x 1000 + code).
// The first "R" of the group also goes into MI(0). MI(165)/MI(166) := -1 when a
// "C"/"R" follows another statement of the group. Returns the code of the
// group's "R" of slot 0 (0 = none).
int apply_group(const StatementGroup& g, int offset, MapInts& MI);

// --- index entries ------------------------------------------------------------------------------------

// An index entry: (map number x 10 + kind digit) x 10,000,000 + byte position.
double index_entry(std::string_view m_line, double position);
// The "M" line's number and kind digit as one number (map x 10 + kind).
long map_key(std::string_view m_line);
inline long entry_map(double e) { return static_cast<long>(e / 100000000.0); }
inline long entry_key(double e) { return static_cast<long>(e / 10000000.0); }
inline double entry_position(double e) { return e - static_cast<double>(entry_key(e)) * 10000000.0; }
inline long entry_family(double e) { return static_cast<long>(e / 10000000000.0); }
// Whether a line is the "M" line of a map (column 81 "M").
bool is_map_line(std::string_view line);
// Whether a line ends the file (its first character is CHR(26)).
inline bool is_end_mark(std::string_view line) { return !line.empty() && line[0] == '\x1a'; }

}  // namespace vardo
