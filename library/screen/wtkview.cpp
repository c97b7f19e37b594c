// Sections: the request; drawing (frame, key bar, page); paging; search; the
// main loop.
#include "library/screen/wtkview.hpp"

#include <algorithm>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "library/input/wtked602.hpp"
#include "library/input/wtkedmou.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked009.hpp"
#include "library/screen/wtked019.hpp"
#include "library/screen/wtked100.hpp"
#include "library/screen/wtked608.hpp"
#include "library/screen/wtked609.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

constexpr int kChannel = 10;
const std::string kEnd(1, '\x1A');
constexpr char kMarkOpen = static_cast<char>(169);   // "⌐"
constexpr char kMarkClose = static_cast<char>(170);  // "¬"

// The last search text, for the running program.
struct SearchMemory {
  std::string text;
  bool found = false;  // the text was found at least once
  long line = 0;       // byte position of the line of the last hit
  long col = 0;        // its column in the line
};
// The text outlives a single view and is offered again at the next prompt; run() discards the hit
// that went with it.
SearchMemory g_search;
ModuleReset g_reset{"WTKVIEW", [] { g_search = SearchMemory{}; }};

// --- the request ----------------------------------------------------------------

struct Request {
  std::string file, title, frame_chars;
  int frame = 1, search_mode = 0;
  int top = 1, left = 1, bottom = 24, right = 80;
  int frame_fg = 0, frame_bg = 5, text_fg = 7, text_bg = 0, bar_fg = 6, bar_bg = 0;
  long top_limit = 1, first_line = 1;
  int hlimit = 57, step = 12;
  int buttons = 0;  // trailing "@" of the title
};

// Splits the request at the first "#" into the file name, 38 characters of fixed-width fields and
// the title. A blank field takes its default, and without a "#" the defaults apply throughout.
Request parse(const std::string& wline) {
  Request q;
  const long hash = instr(wline, "#");
  q.file = hash ? left(wline, hash - 1) : wline;
  const std::string desc = hash ? mid(wline, hash + 1, 38) : "";
  std::string title = hash ? mid(wline, hash + 39) : "";
  auto field = [&](long p, long l, long def) {
    const std::string t = trim(mid(desc, p, l));
    return t.empty() ? def : static_cast<long>(val(t));
  };
  // The units digit is the frame and the tens digit the search mode: 13 gives frame 3 with search
  // mode 1.
  const long style = field(1, 2, 1);
  q.frame = static_cast<int>(style % 10);
  q.search_mode = static_cast<int>(style / 10 % 10);
  // Corners are packed as row * 100 + column, so 2480 is row 24, column 80. The bottom right
  // corner is clamped against the top left one, which keeps the window at least one cell in size.
  const long tl = field(3, 4, 101), br = field(7, 4, 2480);
  q.top = std::clamp(static_cast<int>(tl / 100), 1, 25);
  q.left = std::clamp(static_cast<int>(tl % 100), 1, 80);
  q.bottom = std::clamp(static_cast<int>(br / 100), q.top, 25);
  q.right = std::clamp(static_cast<int>(br % 100), q.left, 80);
  // Colours are packed as foreground * 100 + background: 700 is 7 on 0, and 5 is 0 on 5.
  const long fc = field(11, 4, 5), tc = field(15, 4, 700), kc = field(19, 4, 600);
  q.frame_fg = static_cast<int>(fc / 100);
  q.frame_bg = static_cast<int>(fc % 100);
  q.text_fg = static_cast<int>(tc / 100);
  q.text_bg = static_cast<int>(tc % 100);
  q.bar_fg = static_cast<int>(kc / 100);
  q.bar_bg = static_cast<int>(kc % 100);
  q.top_limit = std::max(1L, field(23, 6, 1));
  q.first_line = std::max(q.top_limit, field(29, 6, 1));
  q.hlimit = static_cast<int>(field(35, 2, 57));
  q.step = static_cast<int>(field(37, 2, 12));
  // All trailing "@" leave the title, also those beyond the three that count. This happens before
  // a custom frame takes its characters from the front of the title.
  while (!title.empty() && title.back() == '@') {
    title.pop_back();
    ++q.buttons;
  }
  q.buttons = std::min(q.buttons, 3);
  switch (q.frame) {
    case 0: break;
    case 1: q.frame_chars = "\xDA\xC4\xBF\xB3\xB3\xC0\xC4\xD9"; break;
    case 2: q.frame_chars = "\xC4\xC4\xC4  \xC4\xC4\xC4"; break;
    case 3: q.frame_chars = "\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC"; break;
    case 4: q.frame_chars = "\xCD\xCD\xCD  \xCD\xCD\xCD"; break;
    // Frames 5-9 bring their own characters as the first eight of the title: top left, top, top
    // right, left side, right side, bottom left, bottom, bottom right. Padding to eight keeps
    // draw_window's indexing within the string when the title is shorter.
    default:
      q.frame_chars = pad(left(title, 8), 8);
      title = mid(title, 9);
  }
  q.title = title;
  return q;
}

// The request again with every field written out, for the window's hot spots.
std::string normalised(const Request& q) {
  // Pads with zeros on the left, since parse finds the fields by position: row 2, column 5 becomes
  // "0205". A longer value is not cut here, which is why the two byte positions are reduced to six
  // digits first.
  auto digits = [](long v, int n) {
    std::string t = std::to_string(v);
    return t.size() < static_cast<size_t>(n) ? std::string(static_cast<size_t>(n) - t.size(), '0') + t : t;
  };
  return q.file + "#" + digits(q.search_mode * 10 + q.frame, 2) + digits(q.top * 100 + q.left, 4) +
         digits(q.bottom * 100 + q.right, 4) + digits(q.frame_fg * 100 + q.frame_bg, 4) +
         digits(q.text_fg * 100 + q.text_bg, 4) + digits(q.bar_fg * 100 + q.bar_bg, 4) +
         digits(q.top_limit % 1000000, 6) + digits(q.first_line % 1000000, 6) + digits(q.hlimit, 2) +
         digits(q.step, 2) + q.title + string_of(q.buttons, '@');
}

// --- the viewer ---------------------------------------------------------------------

class Viewer {
 public:
  explicit Viewer(const Request& q) : q_(q) {
    // Odd frames have side columns and even ones only a top and a bottom row. With frame 1 and
    // corners 1,1 - 24,80 the text gets rows 2-23 and columns 2-79, so 22 rows of 78 characters.
    const bool framed = q.frame != 0, sides = framed && q.frame % 2 == 1;
    text_top_ = q.top + (framed ? 1 : 0);
    text_bottom_ = q.bottom - (framed ? 1 : 0);
    text_left_ = q.left + (sides ? 1 : 0);
    text_right_ = q.right - (sides ? 1 : 0);
    rows_ = std::max(0, text_bottom_ - text_top_ + 1);
    width_ = std::max(0, text_right_ - text_left_ + 1);
    top_ = q.first_line;
  }

  int run();

 private:
  // reading
  std::string read(int n, long at, long& pos);
  long back(long from, int lines);
  long after(long from, int lines, bool& reached);
  // drawing
  void draw_window();
  void draw_page();
  void show_line(int row, const std::string& line);
  // actions
  void search(bool repeat);
  void say(const std::string& text);
  void restore_message_line();
  void scroll(int columns);

  // Held by reference: the request must outlive the viewer.
  const Request& q_;
  int text_top_, text_bottom_, text_left_, text_right_, rows_, width_;
  long top_;             // byte position of the first line shown
  int first_col_ = 1;    // first column of the lines shown
  bool at_end_ = false;  // the end of the file lies within the first step lines
  std::vector<long> shown_;  // byte position of each row's line (0 = past the end)
  bool hit_ = false;     // a search hit is pending
  long hit_line_ = 0, hit_col_ = 0, hit_len_ = 0;
  bool said_ = false;    // a search message is on the message line
  // The message line as the viewer found it.
  int msg_row_ = 1, msg_col_ = 33, msg_len_ = 0;
  std::vector<platform::Cell> msg_cells_;
};

// One WTKED609 call on the viewer's channel; the line goes through WLINE.
std::string Viewer::read(int n, long at, long& pos) {
  // A negative at binds the reader to channel n, and zero keeps the current position. What WLINE
  // holds on entry matters too: callers empty it before binding so that the call only sets the
  // position.
  double p = static_cast<double>(at);
  WTKED609(n, p, lib().WLINE);
  pos = static_cast<long>(p);
  return lib().WLINE;
}

// The start of the line `lines` lines above the one at `from`, not above the top limit.
long Viewer::back(long from, int lines) {
  long pos = 0;
  lib().WLINE.clear();
  read(kChannel, -from, pos);
  // With zero lines the position set by the binding is the result.
  if (lines > 0) read(-lines, 0, pos);
  return std::max(pos, q_.top_limit);
}

// The start of the line `lines` lines below the one at `from`; `reached` when
// the end of the file came first (the position is then `from`).
long Viewer::after(long from, int lines, bool& reached) {
  long pos = 0;
  lib().WLINE.clear();
  read(kChannel, -from, pos);
  // Binding clears the reader's forward state, so the first line read is the one at from itself;
  // reaching the line one below therefore takes a read of two.
  const std::string line = read(lines + 1, 0, pos);
  reached = line == kEnd;
  // At the end of the file pos holds the file's length and not the start of a line, so the caller
  // gets its own position back and the page stays where it is.
  return reached ? from : pos;
}

// Paints in layers: the title goes over the top border and the button texts over the bottom one,
// so the frame has to be drawn first.
void Viewer::draw_window() {
  const std::string& f = q_.frame_chars;
  const int w = q_.right - q_.left + 1;
  if (q_.frame != 0) {
    print_at(q_.top, q_.left, std::string(1, f[0]) + string_of(w - 2, f[1]) + std::string(1, f[2]), q_.frame_fg,
             q_.frame_bg);
    for (int r = q_.top + 1; r < q_.bottom; ++r) {
      print_at(r, q_.left, std::string(1, f[3]), q_.frame_fg, q_.frame_bg);
      print_at(r, q_.right, std::string(1, f[4]), q_.frame_fg, q_.frame_bg);
    }
    if (q_.bottom > q_.top)
      print_at(q_.bottom, q_.left, std::string(1, f[5]) + string_of(w - 2, f[6]) + std::string(1, f[7]),
               q_.frame_fg, q_.frame_bg);
    std::string title = q_.title;
    std::string rest;
    // The part of the title that exceeds the window's width is shown only by frame 8, centred on
    // the bottom border.
    if (static_cast<int>(title.size()) > w) {
      rest = mid(title, w + 1);
      title = left(title, w);
    }
    print_at(q_.top, q_.left + (w - static_cast<int>(title.size())) / 2, title, q_.frame_fg, q_.frame_bg);
    if (q_.frame == 8 && !rest.empty()) {
      rest = left(rest, w);
      print_at(q_.bottom, q_.left + (w - static_cast<int>(rest.size())) / 2, rest, q_.frame_fg, q_.frame_bg);
    }
    static const char* kButtons[] = {"", "Invio=prosegui", "Esc=rinuncia", "Invio=prosegui Esc=rinuncia"};
    const std::string b = kButtons[q_.buttons];
    // The text ends two columns before the right edge: 14 characters with right = 80 start at
    // column 65 and end at 78.
    if (!b.empty()) print_at(q_.bottom, q_.right - 2 - static_cast<int>(b.size()) + 1, b, 8, q_.frame_bg);
  }
  // The shadow: a row below and a column right of the window.
  if (q_.bottom < 24 && q_.right < 80) {
    // The window ends above row 24 here, so its shadow cannot reach the key bar in row 25.
    int row = q_.bottom + 1, col = q_.left + 1, len = q_.right - q_.left + 1, fg = 8, bg = 0;
    WTKED019(row, col, len, fg, bg);
    for (int r = q_.top + 1; r <= q_.bottom; ++r) {
      int rr = r, cc = q_.right + 1, one = 1;
      WTKED019(rr, cc, one, fg, bg);
    }
  }
  // The key bar.
  std::string bar =
      "1Pag.\x18 \xDB"
      "2Pag.\x19 \xDB"
      "3Prima \xDB"
      "4Ultima\xDB"
      "5Uscita\xDB"
      "6tab.\x11\xC4\xDB"
      "7tab.\xC4\x10\xDB"
      "8      \xDB"
      "9Stampa\xDB"
      " riga \x18\x19";
  // The bar consists of ten cells of eight characters, so key 6 has its label from column 42, key
  // 7 from column 50, and the tenth cell starts at 73. With a search mode key 6 searches and key 7
  // loses its label; a limit of 1 leaves nothing to scroll, so both labels are blanked.
  if (q_.search_mode > 0) {
    mid_assign(bar, 42, "Cerca ");
    mid_assign(bar, 50, "      ");
  } else if (q_.hlimit == 1) {
    mid_assign(bar, 42, "      ");
    mid_assign(bar, 50, "      ");
  } else {
    mid_assign(bar, 73, "riga\x1B\x1A");
  }
  const bool plain = q_.bar_fg == 1;
  if (plain)
    for (int d = 1; d < 9; ++d) bar[static_cast<size_t>(d * 8 - 1)] = ' ';
  // The whole bar is printed with its colours swapped, then the first character of the first nine
  // cells is printed again in the colours as given, which sets off the key digits.
  print_at(25, 1, bar, q_.bar_bg, q_.bar_fg);
  for (int d = 0; d < 9; ++d)
    print_at(25, 1 + d * 8, std::string(1, bar[static_cast<size_t>(d * 8)]), plain ? 7 : q_.bar_fg,
             plain ? 0 : q_.bar_bg);
}

void Viewer::show_line(int row, const std::string& line) {
  int fg = q_.text_fg, bg = q_.text_bg;
  // In a window with buttons, an asterisk in the second column of a line selects colour 12 for
  // that line.
  if (q_.buttons > 0 && char_at(line, 2) == '*') fg = 12;
  // Padding to the full width erases what the row showed before.
  std::string part = pad(mid(line, first_col_, width_), width_);
  // The whole line is tested, not just the visible part, so a mark scrolled out of view also sends
  // the row through WTKED009.
  if (line.find(kMarkOpen) != std::string::npos) {
    int r = row, c = text_left_;
    WTKED009(fg, bg, r, c, part);
  } else {
    print_at(row, text_left_, part, fg, bg);
  }
  // Frame 8 brightens a line that has a character in column 9, from screen column 9 or the left
  // text edge, whichever is further right, up to the right text edge.
  if (q_.frame == 8 && char_at(line, 9) != ' ' && char_at(line, 9) != '\0') {
    int r = row, c = std::max(9, text_left_), n = text_right_ - c + 1, bright = fg + 8;
    if (n > 0) WTKED019(r, c, n, bright, bg);
  }
}

// Reads forward from top_ and rebuilds the state that the key handling and the search use: shown_
// and at_end_.
void Viewer::draw_page() {
  long pos = 0;
  lib().WLINE.clear();
  read(kChannel, -top_, pos);
  shown_.assign(static_cast<size_t>(rows_), 0);
  at_end_ = false;
  bool more = false;
  // One line beyond the page tells whether more follows, and a step longer than the page needs
  // reading that far to set at_end_. With 22 rows and a step of 12 it reads 23 lines, with 5 rows
  // 12.
  const int need = std::max(rows_ + 1, q_.step);
  bool ended = false;
  for (int i = 0; i < need; ++i) {
    // After the end no more reads are made; the remaining rows are painted blank and keep 0 in
    // shown_, which cannot equal a hit's position because those start at 1.
    std::string line = ended ? kEnd : read(1, 0, pos);
    if (line == kEnd) {
      if (!ended && i < q_.step) at_end_ = true;
      ended = true;
    }
    if (i < rows_) {
      if (!ended) shown_[static_cast<size_t>(i)] = pos;
      show_line(text_top_ + i, ended ? std::string() : line);
    } else if (i == rows_) {
      more = !ended;
    }
  }
  if (q_.frame == 0 && q_.right - 12 >= q_.left)
    print_at(q_.bottom, q_.right - 12, more ? "segue>>" : "       ", q_.text_fg, q_.text_bg);
  if (hit_) {
    for (int i = 0; i < rows_; ++i) {
      if (shown_[static_cast<size_t>(i)] != hit_line_) continue;
      // The visible part of the hit, in 1 on 7.
      const long from = std::max(hit_col_, static_cast<long>(first_col_));
      // A hit at column 20 of length 5 on a page that starts at column 22 is visible from 22 to
      // 24, so three cells are coloured from the left text edge. If the hit is scrolled out of
      // view, to falls below from and only the message appears.
      const long to = std::min(hit_col_ + hit_len_ - 1, static_cast<long>(first_col_ + width_ - 1));
      if (to >= from) {
        int r = text_top_ + i, c = text_left_ + static_cast<int>(from - first_col_), n = static_cast<int>(to - from + 1),
            fg = 1, bg = 7;
        WTKED019(r, c, n, fg, bg);
      }
      say("Invio per ulteriore ricerca");
      break;
    }
  }
}

void Viewer::say(const std::string& text) {
  state().MSG = text;
  WTKED100();
  said_ = true;
}

void Viewer::restore_message_line() {
  for (size_t i = 0; i < msg_cells_.size(); ++i)
    platform::screen().put(msg_row_, msg_col_ + static_cast<int>(i), msg_cells_[i].ch, msg_cells_[i].attr);
  // MSGLEN goes back together with the cells, so that it again matches the message they show.
  state().MSGLEN = msg_len_;
  said_ = false;
}

void Viewer::scroll(int columns) {
  // Keeps the first column between 1 and hlimit, where a limit of 0 means no bound on the right.
  // With a limit of 57, moving 9 on from column 50 gives 59 and then 57. A call with 0 only
  // applies these bounds.
  first_col_ = std::max(1, first_col_ + columns);
  if (q_.hlimit != 0) first_col_ = std::min(first_col_, q_.hlimit);
}

// Asks for a text unless repeat is set, then reads line by line until a hit or the end of the
// file. It records the hit and may move top_; the highlighting is left to the next draw_page.
void Viewer::search(bool repeat) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  bool same = repeat;
  if (!repeat) {
    if (q_.search_mode == 1) say("613");
    std::string shown = g_search.text;
    std::string text;
    for (;;) {
      std::string field = left(shown, 31);
      // Blanks are shown as underscores, so the field's whole width of 31 is visible while
      // editing.
      for (auto& c : field)
        if (c == ' ') c = '_';
      print_at(11, 46, field + string_of(31 - static_cast<long>(field.size()), '_'), 15, 0);
      S.FLDROW = 11;
      S.FLDCOL = 46;
      S.FLDLEN = 31;
      S.FLDTYPE = 330;
      S.FLDAUX = 1500;
      S.CURPOS = 0;
      S.KEY = 0;
      L.WMASK = string_of(31, '_');
      WTKED602();
      text = rtrim(L.WFIELD);
      if (S.KEY == 5) return;
      // This key on a filled field empties it and edits again; on an empty one it gives up the
      // search.
      if (S.KEY == 11) {
        if (text.empty()) return;
        shown.clear();  // cleared: edited again
        continue;
      }
      break;
    }
    if (text.empty()) return;
    // Entering the same text after a hit continues from that hit, while a new text starts at the
    // top limit.
    same = text == g_search.text && g_search.found;
    if (!same) g_search = SearchMemory{text, false, 0, 0};
  }
  const std::string& key = g_search.text;
  if (key.empty()) return;
  // With a leading blank in the text, the two mark characters in a line count as blanks, so a word
  // directly after a mark is found too.
  const bool marks_blank = key[0] == ' ';
  // Three or more characters, not counting leading blanks, match in either case; shorter texts
  // must match exactly. "Iva" finds "IVA", but "Iv" does not.
  const bool fold = ltrim(key).size() >= 3;
  const std::string wanted = fold ? ucase(key) : key;

  long pos = 0;
  long from_col = 1;
  const long start = same ? g_search.line : q_.top_limit;
  // Resumes one column after the last hit, so a further hit in the same line is found, even an
  // overlapping one. Later lines are searched from column 1 again.
  if (same) from_col = g_search.col + 1;
  lib().WLINE.clear();
  read(kChannel, -start, pos);
  for (;;) {
    std::string line = read(1, 0, pos);
    if (line == kEnd) break;
    if (marks_blank)
      for (auto& c : line)
        if (c == kMarkOpen || c == kMarkClose) c = ' ';
    if (fold) line = ucase(line);
    const long at = from_col <= static_cast<long>(line.size()) ? instr(from_col, line, wanted) : 0;
    from_col = 1;
    if (at == 0) continue;
    g_search.found = true;
    g_search.line = pos;
    g_search.col = at;
    hit_ = true;
    hit_line_ = pos;
    hit_col_ = at;
    hit_len_ = static_cast<long>(key.size());
    // A hit already on the page leaves the page in place; otherwise the page starts one line above
    // the hit, if the top limit allows, to give some context.
    if (std::find(shown_.begin(), shown_.end(), pos) == shown_.end()) top_ = back(pos, 1);
    return;
  }
  // No hit is pending any more, so Enter gets its usual meaning back.
  hit_ = false;
  say(" \"" + key + "\" non " + (g_search.found ? "pi\x97 " : "") + "trovato");
  // Must follow the message, because key refers to the text inside g_search. A text that was never
  // found is forgotten, while one that had hits keeps its last position.
  if (!g_search.found) g_search = SearchMemory{};
}

int Viewer::run() {
  SharedState& S = state();
  // The last text is offered again; its hits belonged to the last file shown.
  g_search = SearchMemory{g_search.text, false, 0, 0};
  // Without a row set by the program, the message line is row 1 from column 33. Its cells are
  // copied before the viewer can write there.
  msg_row_ = S.MSGROW ? S.MSGROW : 1;
  msg_col_ = S.MSGROW ? S.MSGCOL : 33;
  msg_len_ = S.MSGLEN;
  for (int c = msg_col_; c <= 80; ++c) msg_cells_.push_back(platform::screen().get(msg_row_, c));
  {
    // Saves full-width rows from the window's top down to 25, because the key bar and the shadow
    // lie outside the window. The matching pop is in WTKVIEW.
    int r1 = q_.top, c1 = 1, r2 = 25, c2 = 80;
    WTKED608(r1, c1, r2, c2);
  }
  draw_window();
  // WTKEDMOU gets the request through WLINE, which later reads overwrite, so it is filled right
  // before the call.
  lib().WLINE = normalised(q_);
  int on = 1;
  WTKEDMOU(on);

  int leave = 0;
  for (;;) {
    draw_page();
    // A field length of 0 leaves nothing to edit; only the key is of interest here.
    S.FLDLEN = 0;
    S.CURPOS = 0;
    S.KEY = 0;
    WTKED602();
    const int key = S.KEY;
    // The old message goes before the key is acted on; done afterwards, this would wipe a message
    // that the search has just shown.
    if (said_) restore_message_line();
    bool reached = false;
    switch (key) {
      case -1:
        // While a hit is pending, Enter looks for the next one. Otherwise it closes only a window
        // with buttons, and returns 5 where Esc is the sole button offered.
        if (hit_)
          search(true);
        else if (q_.buttons > 0)
          leave = q_.buttons == 2 ? 5 : -1;
        break;
      case 1: case 15: top_ = back(top_, q_.step); break;
      case 2: case 23:
        // at_end_ covers fewer than step lines remaining. With exactly step lines left, after()
        // meets the end and returns top_ unchanged.
        if (!at_end_) top_ = after(top_, q_.step, reached);
        break;
      case 3: top_ = q_.top_limit; break;
      // Starts one byte past the end, so going back step lines puts the last step lines of the
      // file at the top of the page.
      case 4: top_ = back(platform::dosfile::lof(kChannel) + 1, q_.step); break;
      case 14: top_ = back(top_, 1); break;
      case 22: top_ = after(top_, 1, reached); break;
      case 6:
        if (q_.search_mode > 0)
          search(false);
        else
          scroll(-9);
        break;
      case 7: case 16: scroll(9); break;
      // Resets the column to 1; the next case jumps to the limit, which scroll(0) turns into
      // column 1 when the limit is 0.
      case 13: first_col_ = 1; scroll(0); break;
      case 21: first_col_ = q_.hlimit; scroll(0); break;
      case 17: scroll(-1); break;
      case 18: scroll(-9); break;
      case 19: scroll(1); break;
      // Where the window offers Esc as a button, all three keys are reported as 11.
      case 5: case 9: case 11: leave = q_.buttons >= 2 ? 11 : key; break;
      default: break;
    }
    if (leave) break;
  }
  int off = 0;
  WTKEDMOU(off);
  if (said_) restore_message_line();
  return leave;
}

}  // namespace

// Opens the file, runs the viewer, then closes the channel and restores the screen. The request is
// parsed first, since WLINE is reused for the lines read.
void WTKVIEW() {
  SharedState& S = state();
  const Request q = parse(lib().WLINE);
  {
    std::string name = q.file;
    int16_t mode = 190, channel = kChannel, reclen = 0;
    WTKED004(name, mode, channel, reclen);
    if (S.SE != 0) {
      if (S.SE == 109) {
        // The file did not exist and the binary open made it: nothing to show, and nothing left behind.
        try {
          // The channel is closed before the file is deleted.
          if (platform::dosfile::is_open(kChannel)) platform::dosfile::close(kChannel);
          platform::dosfile::kill(name);
        } catch (const platform::RuntimeError&) {
          // Left as it is: the message below says that nothing can be shown.
        }
      }
      S.MSG = "*Visualizzazione impossibile";
      WTKED100();
      return;
    }
  }
  Viewer v(q);
  const int key = v.run();
  platform::dosfile::close(kChannel);
  // A zero row asks WTKED608 to pop, which repaints what run() saved.
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  WTKED608(r1, c1, r2, c2);
  S.KEY = key;
}

}  // namespace vardo
