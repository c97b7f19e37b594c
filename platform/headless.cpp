/*
 * Turns a key script into a queue of items and plays them to the program as its input, in
 * simulated time. The parser reads the text through a small lexer and yields keys, clicks, waits
 * and screen requests in script order. Each poll first works off the waits and screen requests at
 * the front, then delivers at most one key or click, once the simulated time has reached the
 * moment it is due. With the queue empty, polls only add idle time until the limit ends the run.
 */
#include "platform/headless.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "platform/bios.hpp"
#include "platform/codepage.hpp"
#include "platform/text.hpp"

namespace platform {
namespace {

struct Lexer {
  std::string_view s;
  size_t i = 0;
  int line = 1;

  void skip() {
    while (i < s.size()) {
      char c = s[i];
      if (c == '\n') {
        ++line;
        ++i;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++i;
      } else if (c == '#') {
        while (i < s.size() && s[i] != '\n') ++i;
      } else {
        break;
      }
    }
  }
  bool done() {
    skip();
    return i >= s.size();
  }
  [[noreturn]] void fail(const std::string& what) {
    throw ScriptError("key script, line " + std::to_string(line) + ": " + what);
  }
  // A word: up to a blank, a quote or a comment; parentheses stay attached.
  std::string word() {
    skip();
    size_t b = i;
    // Blanks, quotes and # inside parentheses do not end the word, so Key(13, 28) arrives whole.
    int depth = 0;
    while (i < s.size()) {
      char c = s[i];
      if (c == '(') ++depth;
      if (c == ')') --depth;
      if (depth <= 0 && (std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '#')) break;
      ++i;
    }
    return std::string(s.substr(b, i - b));
  }
  std::string quoted() {
    skip();
    if (i >= s.size() || s[i] != '"') fail("a quoted text was expected");
    ++i;
    std::string out;
    while (i < s.size() && s[i] != '"') {
      if (s[i] == '\n') fail("unterminated text");
      if (s[i] == '\\' && i + 1 < s.size()) ++i;
      out += s[i++];
    }
    if (i >= s.size()) fail("unterminated text");
    ++i;
    return out;
  }
  bool at_quote() {
    skip();
    return i < s.size() && s[i] == '"';
  }
};

bool number(std::string_view t, double& v) {
  if (t.empty()) return false;
  std::string z(t);
  char* end = nullptr;
  v = std::strtod(z.c_str(), &end);
  return end && *end == '\0';
}

// The whole text must be the number: 5x is refused, though v already holds 5 by then.
bool integer(std::string_view t, int& v) {
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// The arguments of a script item, between commas and blanks.
std::vector<std::string> split_args(std::string_view t) { return split(t, ", "); }

void add_text(std::vector<ScriptItem>& items, const std::string& utf8) {
  for (char c : codepage::utf8_to_cp437(utf8)) {
    ScriptItem it;
    it.key = key_for_char(static_cast<uint8_t>(c));
    items.push_back(it);
  }
}

}  // namespace

std::vector<ScriptItem> parse_script(std::string_view text) {
  std::vector<ScriptItem> items;
  Lexer lx{text};
  while (!lx.done()) {
    // Asked first because word() stops in front of a quote and would return an empty word without
    // moving on.
    if (lx.at_quote()) {
      add_text(items, lx.quoted());
      continue;
    }
    std::string w = lx.word();
    std::string u = upper(w);
    if (u == "TEXT") {
      add_text(items, lx.quoted());
    } else if (u == "SCREEN") {
      ScriptItem it;
      it.kind = ScriptItem::Kind::Screen;
      items.push_back(it);
    } else if (u == "WAIT" || u.rfind("WAIT(", 0) == 0) {
      // WAIT(2.5) has 9 characters; 3 of them from position 5 are the 2.5 between the parentheses.
      std::string arg = u == "WAIT" ? lx.word() : w.substr(5, w.size() - 6);
      ScriptItem it;
      it.kind = ScriptItem::Kind::Wait;
      if (!number(arg, it.seconds) || it.seconds < 0) lx.fail("Wait takes a number of seconds, not '" + arg + "'");
      items.push_back(it);
    } else if (u == "CLICK" || u.rfind("CLICK(", 0) == 0) {
      std::string arg;
      if (u == "CLICK") {
        arg = lx.word();
        // In "Click 5, 10" the first word is "5,"; its comma at the end tells that the column is
        // still to come.
        if (!arg.empty() && arg.back() == ',') arg += lx.word();
      } else {
        arg = w.substr(6, w.size() - 7);
      }
      auto a = split_args(arg);
      ScriptItem it;
      it.kind = ScriptItem::Kind::Click;
      if (a.size() != 2 || !integer(a[0], it.row) || !integer(a[1], it.col) || it.row < 1 || it.row > 25 ||
          it.col < 1 || it.col > 80)
        lx.fail("Click takes row,column inside 25 x 80, not '" + arg + "'");
      items.push_back(it);
    } else if (u.rfind("KEY(", 0) == 0 && u.back() == ')') {
      auto a = split_args(w.substr(4, w.size() - 5));
      int v[3] = {0, 0, 0};
      if (a.size() < 2 || a.size() > 3) lx.fail("Key takes (character,scan[,shift]), not '" + w + "'");
      for (size_t k = 0; k < a.size(); ++k)
        if (!integer(a[k], v[k]) || v[k] < 0 || v[k] > 255) lx.fail("bad number in '" + w + "'");
      ScriptItem it;
      it.key = BiosKey{static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2])};
      items.push_back(it);
    } else {
      int repeat = 1;
      std::string name = w;
      // Down*3 splits at the last star, **3 gives the name * three times, and a star alone stays a
      // name. A bad count leaves the whole word as the name, with repeat put back to 1 because
      // integer() may have changed it.
      if (auto star = w.rfind('*'); star != std::string::npos && star > 0 && star + 1 < w.size()) {
        if (integer(std::string_view(w).substr(star + 1), repeat) && repeat > 0 && repeat <= 10000)
          name = w.substr(0, star);
        else
          repeat = 1;
      }
      auto k = key_by_name(name);
      if (!k) lx.fail("unknown key '" + w + "'");
      for (int r = 0; r < repeat; ++r) {
        ScriptItem it;
        it.key = *k;
        items.push_back(it);
      }
    }
  }
  return items;
}

HeadlessBackend::HeadlessBackend(std::vector<ScriptItem> script, std::ostream* out, bool attrs)
    : items_(script.begin(), script.end()), out_(out), attrs_(attrs) {}

void HeadlessBackend::advance(double s) {
  if (s <= 0) return;
  // A shorter step is raised to one clock unit, so a wait may end slightly past its due time.
  s = std::max(s, kClockUnit);
  bios::advance_clock(s);
  t_ += s;
}

void HeadlessBackend::append(const std::vector<ScriptItem>& items) {
  items_.insert(items_.end(), items.begin(), items.end());
  idle_ = 0;
}

std::string HeadlessBackend::dump() const {
  const Screen& sc = screen();
  std::string out;
  for (int r = 1; r <= Screen::kRows; ++r) {
    out += sc.row_utf8(r);
    out += '\n';
    if (attrs_) {
      out += sc.row_attrs(r);
      out += '\n';
    }
  }
  return out;
}

void HeadlessBackend::write_dump(std::ostream& out, const std::string& note) {
  // The count goes up whether or not separators are on; the second screen is numbered 2.
  if (dumps_++ > 0 && separate_screens) out << "---- screen " << dumps_ << (note.empty() ? "" : ": " + note) << " ----\n";
  out << dump() << std::flush;
}

void HeadlessBackend::poll(double timeout, std::vector<InputEvent>& out) {
  for (;;) {
    if (items_.empty()) break;
    const ScriptItem& it = items_.front();
    if (it.kind == ScriptItem::Kind::Screen) {
      if (out_) write_dump(*out_);
      items_.pop_front();
    } else if (it.kind == ScriptItem::Kind::Wait) {
      // Waits in a row add up, and time already past does not shorten them: at t_ 10, Wait 2 and
      // Wait 3 set due_ to 12, then 15.
      due_ = std::max(due_, t_) + it.seconds;
      items_.pop_front();
    } else {
      break;
    }
  }
  if (items_.empty()) {
    // A peek moves no clock but counts as 0.0001 s of idling, so a program that only peeks ends
    // too, after some 600,000 peeks at the default limit.
    double step = timeout > 0 ? timeout : 0.0001;
    if (timeout > 0) advance(timeout);
    idle_ += step;
    if (idle_ >= idle_limit) throw RunEnded("key script used up", 0);
    return;
  }
  if (t_ < due_) {
    if (timeout <= 0) return;
    // With 3 s left and a timeout of 5, only 3 seconds pass and the item is delivered in this same
    // call.
    double step = std::min(timeout, due_ - t_);
    advance(step);
    // The margin absorbs the rounding of added doubles, which could leave t_ a hair below due_.
    if (t_ + 1e-9 < due_) return;
  }
  // Copied, since pop_front() destroys the item.
  const ScriptItem it = items_.front();
  items_.pop_front();
  InputEvent e;
  if (it.kind == ScriptItem::Kind::Key) {
    e.kind = InputEvent::Kind::Key;
    e.key = it.key;
  } else {
    e.kind = InputEvent::Kind::Click;
    e.row = it.row;
    e.col = it.col;
    e.buttons = 1;
  }
  out.push_back(e);
}

}  // namespace platform
