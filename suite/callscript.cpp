/*
 * Runs small text scripts that exercise the journal routines: they set cells of the shared state,
 * queue keys, move the clock, call routines and print cells, tones or screen rows.
 * parse_call_script turns the text into checked steps, set_call_script keeps them, and
 * run_call_script carries them out in order on the live state. Cell and routine names are looked
 * up at parsing and again at the run, which relies on the first check and uses the results without
 * testing for null.
 */
#include "suite/callscript.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <type_traits>
#include <variant>

#include "journalentry/routines.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/bios.hpp"
#include "platform/codepage.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/install.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// --- the cells a script can reach --------------------------------------------------------

using Pointer = std::variant<int SharedState::*, double SharedState::*, std::string SharedState::*,
                             int LibraryBlock::*, double LibraryBlock::*, std::string LibraryBlock::*,
                             std::vector<std::string> SharedState::*, std::vector<float> SharedState::*,
                             std::vector<int> SharedState::*>;

// Ties a script name to a member of one of the two state blocks. The alternative held in p also
// carries the cell's type, from which the helpers below tell text from number and single cell from
// array.
struct CellDef {
  std::string_view name;
  Pointer p;
};

// The script name is made from the member name itself, so renaming a member also renames the cell
// that scripts must use.
#define S_CELL(n) CellDef{#n, &SharedState::n}
#define L_CELL(n) CellDef{#n, &LibraryBlock::n}

// The table is built at the first call and stays constant, so the pointers find_cell returns
// remain valid for the rest of the run.
const std::vector<CellDef>& cells() {
  static const std::vector<CellDef> t = {
      S_CELL(MSG),    S_CELL(TOTL),    S_CELL(TOTE),     S_CELL(MSGROW),   S_CELL(MSGCOL),  S_CELL(CURPOS),
      S_CELL(SE),     S_CELL(KEY),     S_CELL(MSGLEN),   S_CELL(SHOWN),    S_CELL(FLDAUX),  S_CELL(FLDROW),
      S_CELL(FLDCOL), S_CELL(FLDLEN),  S_CELL(FLDTYPE),  S_CELL(JEW1),     S_CELL(JEW2),    S_CELL(FIRMX2),
      S_CELL(JEW3),   S_CELL(HDRREC),  S_CELL(JPAGE1),   S_CELL(JPAGE2),   S_CELL(JPAGE3),  S_CELL(KEYA),
      S_CELL(KEYB),   S_CELL(KEYC),    S_CELL(KEYN),     S_CELL(FIRMX),    S_CELL(JECMD0),  S_CELL(NEXTPGM),
      S_CELL(CALLPGM), S_CELL(JECMD),  S_CELL(CA),       S_CELL(DATADIR),  S_CELL(FIRMDIR), S_CELL(JEW6),
      S_CELL(YEAREXT), S_CELL(ARREC),  S_CELL(JRREC),    S_CELL(MASSLIST), S_CELL(MASSPAR), S_CELL(AUX2),
      S_CELL(CHGFLAG), S_CELL(JEW7),   S_CELL(WK1),      S_CELL(WK2),      S_CELL(WK3),     S_CELL(WK4),
      S_CELL(WK5),    S_CELL(WK6),     S_CELL(WK7),      S_CELL(WK8),      S_CELL(WK9),     S_CELL(WK10),
      S_CELL(WK11),   S_CELL(WK12),    S_CELL(JEW8),     S_CELL(FIRMDISK), S_CELL(REGIME),  S_CELL(AUX3),
      S_CELL(SAVECALL), S_CELL(PAGEROW), S_CELL(JPAGE),  S_CELL(CAUSAL),   S_CELL(PAGEIX),  S_CELL(CODETAB),
      S_CELL(FIX2),   S_CELL(FIRM),    S_CELL(SQCHK),   S_CELL(FTYPH),    S_CELL(FTYPU),
      L_CELL(WKEY),   L_CELL(WFIELD),  L_CELL(WPATH),    L_CELL(WMASK),    L_CELL(P4),      L_CELL(WOUT),
      L_CELL(WDOC),   L_CELL(WDOCOUT), L_CELL(WPKEY),    L_CELL(WSKEY),    L_CELL(WMODE),   L_CELL(WAUXInt),
      L_CELL(WVATOP), L_CELL(WVATCOL), L_CELL(WSREC),    L_CELL(WSORD),    L_CELL(WFG),     L_CELL(WBG),
      L_CELL(WLINE),  L_CELL(WROW),    L_CELL(WAUXDbl),
  };
  return t;
}

#undef S_CELL
#undef L_CELL

// The match is exact, including case. An unknown name gives null, which parse_ref reports; later
// lookups of the same name depend on that.
const CellDef* find_cell(std::string_view name) {
  for (const CellDef& c : cells())
    if (c.name == name) return &c;
  return nullptr;
}

// T is a pointer-to-member type, not the vector itself. A new array type has to be added here as
// well as to Pointer, or parse_ref would refuse an element number for it.
template <class T>
constexpr bool is_array = std::is_same_v<T, std::vector<std::string> SharedState::*> ||
                          std::is_same_v<T, std::vector<float> SharedState::*> ||
                          std::is_same_v<T, std::vector<int> SharedState::*>;

bool array_cell(const CellDef& c) {
  return std::visit([](auto p) { return is_array<decltype(p)>; }, c.p);
}

// Text means a single string or an array of strings; whatever is not listed here is handled as a
// number by set_cell and shown_value.
bool text_cell(const CellDef& c) {
  return std::holds_alternative<std::string SharedState::*>(c.p) ||
         std::holds_alternative<std::string LibraryBlock::*>(c.p) ||
         std::holds_alternative<std::vector<std::string> SharedState::*>(c.p);
}

// The text a text cell holds; an array is lengthened to reach the element when
// `grow` is set, else an element past its end reads as "".
std::string* text_of(const CellDef& c, long index, bool grow) {
  if (auto p = std::get_if<std::string SharedState::*>(&c.p)) return &(state().*(*p));
  if (auto p = std::get_if<std::string LibraryBlock::*>(&c.p)) return &(lib().*(*p));
  // std::get throws for a numeric cell, so callers test text_cell first.
  auto& v = state().*std::get<std::vector<std::string> SharedState::*>(c.p);
  if (index < 0) return nullptr;
  if (static_cast<size_t>(index) >= v.size()) {
    if (!grow) return nullptr;
    // Element 5 of an array of three lengthens it to six, the new elements being empty strings.
    v.resize(static_cast<size_t>(index) + 1);
  }
  // The pointer leads into the vector and holds only until that vector is next resized.
  return &v[static_cast<size_t>(index)];
}

// Reads any numeric cell as a double. An array element outside the array reads as 0 and does not
// lengthen it, unlike a write through set_number.
double number_of(const CellDef& c, long index) {
  return std::visit(
      [&](auto p) -> double {
        using T = decltype(p);
        if constexpr (std::is_same_v<T, int SharedState::*> || std::is_same_v<T, double SharedState::*>) {
          return state().*p;
        } else if constexpr (std::is_same_v<T, int LibraryBlock::*> || std::is_same_v<T, double LibraryBlock::*>) {
          return lib().*p;
        } else if constexpr (std::is_same_v<T, std::vector<float> SharedState::*> ||
                             std::is_same_v<T, std::vector<int> SharedState::*>) {
          const auto& v = state().*p;
          return index >= 0 && static_cast<size_t>(index) < v.size() ? v[static_cast<size_t>(index)] : 0;
        } else {
          return 0;
        }
      },
      c.p);
}

// Writes x in the cell's own type; for an int cell the fraction is cut off, so 2.7 stores 2. For
// an array the index must not be negative, which parse_ref ensures.
void set_number(const CellDef& c, long index, double x) {
  std::visit(
      [&](auto p) {
        using T = decltype(p);
        if constexpr (std::is_same_v<T, int SharedState::*>) {
          state().*p = static_cast<int>(x);
        } else if constexpr (std::is_same_v<T, double SharedState::*>) {
          state().*p = x;
        } else if constexpr (std::is_same_v<T, int LibraryBlock::*>) {
          lib().*p = static_cast<int>(x);
        } else if constexpr (std::is_same_v<T, double LibraryBlock::*>) {
          lib().*p = x;
        } else if constexpr (std::is_same_v<T, std::vector<float> SharedState::*> ||
                             std::is_same_v<T, std::vector<int> SharedState::*>) {
          auto& v = state().*p;
          // An element past the end lengthens the array first, with zeros in between.
          if (static_cast<size_t>(index) >= v.size()) v.resize(static_cast<size_t>(index) + 1);
          v[static_cast<size_t>(index)] = static_cast<typename std::decay_t<decltype(v)>::value_type>(x);
        }
      },
      c.p);
}

// --- reading a script ----------------------------------------------------------------------

[[noreturn]] void bad(int line, const std::string& why) {
  throw CallScriptError("call script line " + std::to_string(line) + ": " + why);
}

// Splits a line into words; a "text" is one word, kept with its quotes.
std::vector<std::string> words(const std::string& s, int line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    if (isspace(static_cast<unsigned char>(s[i]))) {
      ++i;
      continue;
    }
    // A # starts a comment only where a word would begin; inside a word or a quoted text it is an
    // ordinary character.
    if (s[i] == '#') break;
    size_t j = i;
    if (s[i] == '"') {
      // The next quote always ends the text, so a text cannot contain one.
      j = s.find('"', i + 1);
      if (j == std::string::npos) bad(line, "a text without its closing quote");
      ++j;
    } else {
      while (j < s.size() && !isspace(static_cast<unsigned char>(s[j]))) ++j;
    }
    // A closing quote ends the word even without a blank after it: "a"b gives two words.
    out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// The whole word must be consumed, so 12a is refused while -2.5 and 1e3 pass. On failure x may
// already have been changed.
bool number_word(const std::string& w, double& x) {
  if (w.empty()) return false;
  char* end = nullptr;
  x = std::strtod(w.c_str(), &end);
  return end && *end == '\0';
}

long whole(const std::string& w, int line, const char* what) {
  double x = 0;
  // The comparison with the truncated value refuses fractions: 2.5 becomes 2 and differs, while
  // 4e2 is accepted as 400.
  if (!number_word(w, x) || x != static_cast<double>(static_cast<long>(x)) || x < 0)
    bad(line, std::string(what) + " takes a whole number, not '" + w + "'");
  return static_cast<long>(x);
}

// Reads NAME, NAME(n), and either one followed by @column or @column,length. The column part is
// cut off first, then the element: FIRM(1)@22,2 gives name FIRM, index 1, pos 22 and len 2. Parts
// left out keep the defaults of CallRef, which the later tests take as absent.
CallRef parse_ref(const std::string& w, int line) {
  CallRef r;
  std::string s = w;
  if (size_t at = s.find('@'); at != std::string::npos) {
    std::string piece = s.substr(at + 1);
    s.resize(at);
    size_t comma = piece.find(',');
    r.pos = whole(piece.substr(0, comma), line, "a column");
    if (r.pos < 1) bad(line, "columns count from 1");
    if (comma != std::string::npos) r.len = whole(piece.substr(comma + 1), line, "a length");
  }
  if (size_t open = s.find('('); open != std::string::npos) {
    if (s.back() != ')') bad(line, "'" + w + "': an element is NAME(n)");
    // The 2 stands for both brackets: in FIRM(12), 8 characters with the bracket at 4, two digits
    // remain.
    r.index = whole(s.substr(open + 1, s.size() - open - 2), line, "an element");
    s.resize(open);
  }
  r.name = s;
  const CellDef* c = find_cell(s);
  if (!c) bad(line, "no cell " + s);
  // One comparison catches both mistakes, an element given for a single cell and an array named
  // without one.
  if (array_cell(*c) != (r.index >= 0)) bad(line, s + (r.index >= 0 ? " is not an array" : " is an array: name an element"));
  if (r.pos > 0 && !text_cell(*c)) bad(line, s + " is not a text: it has no columns");
  return r;
}

int screen_row(const std::string& w, int line) {
  long r = whole(w, line, "a screen row");
  if (r < 1 || r > 25) bad(line, "screen rows are 1 to 25");
  return static_cast<int>(r);
}

// The run reads the steps without removing them, so running twice repeats the script.
std::vector<CallStep> g_steps;
// Kept apart from g_steps because a script without steps still counts as a script.
bool g_have_script = false;

// --- running -----------------------------------------------------------------------------

std::string shown_value(const CallRef& r) {
  const CellDef& c = *find_cell(r.name);
  if (!text_cell(c)) return number_text(number_of(c, r.index));
  const std::string* t = text_of(c, r.index, false);
  std::string v = t ? *t : std::string();
  // The columns are cut before the conversion to UTF-8, so they count code page characters and not
  // UTF-8 bytes.
  if (r.pos > 0) v = mid(v, r.pos, r.len);
  return "\"" + platform::codepage::cp437_to_utf8(v) + "\"";
}

// Writes the reference back in script notation, so a printed line carries the same
// name(element)@column,length that the print step asked for.
std::string ref_text(const CallRef& r) {
  std::string t = r.name;
  if (r.index >= 0) t += "(" + std::to_string(r.index) + ")";
  if (r.pos > 0) t += "@" + std::to_string(r.pos) + (r.len >= 0 ? "," + std::to_string(r.len) : "");
  return t;
}

void set_cell(const CallStep& st) {
  const CellDef& c = *find_cell(st.ref.name);
  if (!text_cell(c)) {
    set_number(c, st.ref.index, st.number);
    return;
  }
  // With grow set, the result is null only for a negative element, which parsing has ruled out for
  // arrays.
  std::string& t = *text_of(c, st.ref.index, true);
  if (st.ref.pos == 0) {
    t = st.value;
    return;
  }
  const long n = st.ref.len >= 0 ? st.ref.len : static_cast<long>(st.value.size());
  const long end = st.ref.pos - 1 + n;
  // The columns must exist before they are overwritten. Setting "X" at @5,3 in the text AB gives n
  // 3 and end 7: the text is filled with blanks to 7 characters, then X and two blanks go into
  // columns 5 to 7.
  if (static_cast<long>(t.size()) < end) t.resize(static_cast<size_t>(end), ' ');
  mid_assign(t, st.ref.pos, pad(st.value, n), n);
}

void add_keys(const std::vector<platform::ScriptItem>& items) {
  // The cast gives null for any other back end, which ends the run with an error. Keys are queued,
  // not played at once, so a keys step has to stand before the call that reads them.
  auto* hl = dynamic_cast<platform::HeadlessBackend*>(&platform::backend());
  if (!hl) throw CallScriptError("call script: keys need the headless back end");
  hl->append(items);
}

// Program 7 keeps room in ACCKEY for the accounts it adds: an index held
// wholly in memory (no overflow file named in its header) gets free entries up
// to the "acckey.memory" setting; with an overflow file the new entries go
// there.
void make_index_room() {
  auto& t = state().ACCKEY;
  if (t.empty()) return;
  // Characters 5 and 6 of element 0, the header, tell whether an overflow file is named: two zero
  // bytes or two blanks mean none.
  const std::string ext(t[0].begin() + 4, t[0].begin() + 6);
  if (ext != std::string(2, '\0') && ext != "  ") return;
  double most = val(platform::installation().get("acckey.memory"));
  if (most < 1) most = 4000;
  // One more than the number of entries, because element 0 is the header: a setting of 4000 gives
  // 4001 elements.
  const size_t size = static_cast<size_t>(std::min(most, 32767.0)) + 1;
  AccKey blank;
  blank.fill(' ');
  // The index is only ever lengthened; one that is already larger stays as it is.
  if (t.size() < size) t.resize(size, blank);
}

}  // namespace

// The first bad line throws, so no steps are returned and a mistake on the last line is found
// before anything has run.
std::vector<CallStep> parse_call_script(std::string_view text) {
  std::vector<CallStep> steps;
  std::istringstream in{std::string(text)};
  std::string s;
  int line = 0;
  while (std::getline(in, s)) {
    ++line;
    // Lines ending in CR LF then read the same as lines ending in LF.
    if (!s.empty() && s.back() == '\r') s.pop_back();
    std::vector<std::string> w = words(s, line);
    if (w.empty()) continue;
    CallStep st;
    st.line = line;
    const std::string& op = w[0];
    // Both limits count the step word itself, which is why the message takes one off.
    auto need = [&](size_t lo, size_t hi) {
      if (w.size() < lo || w.size() > hi) bad(line, op + " takes " + std::to_string(lo - 1) + (hi > lo ? " or more" : "") + " words");
    };
    if (op == "set") {
      need(3, 3);
      st.kind = CallStep::Kind::Set;
      st.ref = parse_ref(w[1], line);
      // The opening quote alone decides the type; words has already made sure that a closing one
      // exists. Thus "5" is a text and 5 a number, and the cell must agree.
      const bool text_value = w[2].size() >= 2 && w[2].front() == '"';
      if (text_cell(*find_cell(st.ref.name)) != text_value)
        bad(line, st.ref.name + (text_value ? " holds a number" : " holds a text: give it in quotes"));
      st.text = text_value;
      if (text_value)
        st.value = platform::codepage::utf8_to_cp437(w[2].substr(1, w[2].size() - 2));
      else if (!number_word(w[2], st.number))
        bad(line, "'" + w[2] + "' is not a number");
    } else if (op == "page") {
      need(2, 2);
      st.kind = CallStep::Kind::Page;
      st.number = static_cast<double>(whole(w[1], line, "page"));
    } else if (op == "keys") {
      st.kind = CallStep::Kind::Keys;
      // The keys are taken from the raw line, since splitting into words would lose the blanks
      // between them.
      const size_t from = s.find("keys") + 4;
      try {
        st.keys = platform::parse_script(s.substr(from));
      } catch (const platform::ScriptError& e) {
        bad(line, e.what());
      }
    } else if (op == "clock") {
      need(2, 2);
      st.kind = CallStep::Kind::Clock;
      if (!number_word(w[1], st.number) || st.number < 0) bad(line, "clock takes seconds, not '" + w[1] + "'");
    } else if (op == "call") {
      need(2, 2);
      st.kind = CallStep::Kind::Call;
      st.value = w[1];
      // Checked here so that the run can call the routine it finds without a test.
      if (!find_journal_routine(st.value)) bad(line, "no routine " + st.value);
    } else if (op == "print") {
      need(2, 1000);
      st.kind = CallStep::Kind::Print;
      for (size_t i = 1; i < w.size(); ++i) st.cells.push_back(parse_ref(w[i], line));
    } else if (op == "screen" || op == "attrs") {
      need(2, 3);
      st.kind = op == "screen" ? CallStep::Kind::Screen : CallStep::Kind::Attrs;
      st.row1 = screen_row(w[1], line);
      st.row2 = w.size() > 2 ? screen_row(w[2], line) : st.row1;
      if (st.row2 < st.row1) bad(line, "the last row comes before the first");
    } else if (op == "tones") {
      need(1, 1);
      st.kind = CallStep::Kind::Tones;
    } else {
      bad(line, "unknown step '" + op + "'");
    }
    steps.push_back(std::move(st));
  }
  return steps;
}

void set_call_script(std::vector<CallStep> steps) {
  g_steps = std::move(steps);
  g_have_script = true;
}

bool have_call_script() { return g_have_script; }

// Fills the page rows from the journal on channel 1, which must already be open, and sets the page
// cells to match. A page number outside PAGEIX stands for a new page: it starts one past the last
// record and leaves JPAGE1 at 0.
void load_journal_page(int n) {
  SharedState& S = state();
  if (S.PAGEROW.size() < 29) S.PAGEROW.resize(29);
  const bool known = n >= 1 && static_cast<size_t>(n) < S.PAGEIX.size();
  const long first = known ? S.PAGEIX[static_cast<size_t>(n)] : dosfile::records(1) + 1;
  S.JPAGE1 = known ? n : 0;
  S.JEW3 = 0;
  std::string rec;
  for (int r = 1; r <= 25; ++r) {
    // Row 1 is the page's first record: with first at 51, rows 1 to 25 take records 51 to 75.
    dosfile::get(1, first + r - 1, rec);
    S.PAGEROW[static_cast<size_t>(r)] = rec;
    // With several F rows the last one wins; with none JEW3 stays 0.
    if (rec[0] == 'F') S.JEW3 = r;
  }
  // Turns the row back into a record number: first 51 and row 4 give 54. Without an F row the
  // result is the record before the page.
  S.HDRREC = static_cast<int>(first) + S.JEW3 - 1;
  S.JEW2 = S.JEW3 > 20 ? 6 : 1;
}

void run_call_script(std::ostream& out) {
  make_index_room();
  // Tones sounded before the script starts are left out of its first tones step.
  size_t tones_seen = platform::bios::tones().size();
  for (const CallStep& st : g_steps) {
    switch (st.kind) {
      case CallStep::Kind::Set:
        set_cell(st);
        break;
      case CallStep::Kind::Page:
        load_journal_page(static_cast<int>(st.number));
        break;
      case CallStep::Kind::Keys:
        add_keys(st.keys);
        break;
      case CallStep::Kind::Clock:
        platform::bios::advance_clock(st.number);
        break;
      case CallStep::Kind::Call:
        // Written before the routine runs, so its name precedes the output of the steps that
        // follow.
        out << "call " << st.value << "\n";
        find_journal_routine(st.value)();
        break;
      case CallStep::Kind::Print:
        for (const CallRef& r : st.cells) out << ref_text(r) << "=" << shown_value(r) << "\n";
        break;
      case CallStep::Kind::Tones: {
        const auto& t = platform::bios::tones();
        // A list shorter than at the last look must have been restarted, so everything in it
        // counts as new.
        const size_t n = t.size() >= tones_seen ? t.size() - tones_seen : t.size();
        std::string list;
        for (size_t i = t.size() - n; i < t.size(); ++i) {
          // Beyond four tones only the first and last are listed, with the count: six from 440 to
          // 880 print as 440,...,880 (6).
          if (n > 4 && i > t.size() - n && i + 1 < t.size()) {
            if (i == t.size() - n + 1) list += ",...";
            continue;
          }
          list += (list.empty() ? "" : ",") + number_text(t[i].frequency);
        }
        out << "tones=" << list << (n > 4 ? " (" + std::to_string(n) + ")" : std::string()) << "\n";
        // The next tones step then reports only what sounds after this one.
        tones_seen = t.size();
        break;
      }
      case CallStep::Kind::Screen:
      case CallStep::Kind::Attrs: {
        platform::backend().flush(platform::screen());
        for (int r = st.row1; r <= st.row2; ++r) {
          // Two digits and the closing zero fit because screen_row limits rows to 25.
          char nn[4];
          std::snprintf(nn, sizeof nn, "%02d", r);
          out << nn << "|"
              << (st.kind == CallStep::Kind::Screen ? rtrim(platform::screen().row_utf8(r)) : platform::screen().row_attrs(r))
              << "\n";
        }
        break;
      }
    }
  }
  out << std::flush;
}

}  // namespace vardo
