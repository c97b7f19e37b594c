#include "programs/balance/wtkxcop2.hpp"

#include <string_view>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/winpath.hpp"
#include "library/files/wtkkill.hpp"
#include "library/input/keypause.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosdir.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/dosshell.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"
#include "programs/balance/lfile.hpp"

namespace vardo::balance {

namespace dosfile = platform::dosfile;

namespace {

// The file-name part of a name: after its last "\" or ":".
std::string file_part(const std::string& name) {
  for (long p = static_cast<long>(name.size()); p >= 1; --p)
    if (char_at(name, p) == '\\' || char_at(name, p) == ':') return mid(name, p + 1);
  return name;
}

// The position of the first blank, "<" or ">" in a name (0 when none).
long name_end(const std::string& name) {
  for (long p = 1; p <= static_cast<long>(name.size()); ++p) {
    const char c = char_at(name, p);
    if (c == ' ' || c == '<' || c == '>') return p;
  }
  return 0;
}

// The full DOS form of a name, for comparing two names ("" when it has none).
std::string dos_form(const std::string& name) {
  try {
    return platform::dospath::resolve(name).dos;
  } catch (const platform::RuntimeError&) {
    return "";
  }
}

// The first line of a text file ("" when it cannot be read).
std::string first_line(const std::string& name) {
  try {
    ChannelGuard guard;
    const int ch = dosfile::freefile();
    dosfile::open(ch, name, dosfile::Mode::Input);
    guard.own(ch);
    return dosfile::eof(ch) ? std::string() : dosfile::line_input(ch);
  } catch (const platform::RuntimeError&) {
    return "";
  }
}

// The message line as it stands on the screen.
struct MessageLine {
  int row, col;
  MessageLine() {
    auto& S = state();
    row = S.MSGROW > 0 ? S.MSGROW : 1;
    col = S.MSGCOL > 0 ? S.MSGCOL : 33;
  }
  std::string text() const {
    std::string t;
    for (int c = col; c <= platform::Screen::kCols; ++c) t += static_cast<char>(platform::screen().get(row, c).ch);
    return t;
  }
  void show(const std::string& t) const { print_at(row, col, pad(t, platform::Screen::kCols - col + 1), 15, 0); }
};

// Shows "*XCOPY: " + the reason on the message line; SE stays the status.
void fail_message(const std::string& reason) {
  auto& S = state();
  const int status = S.SE;
  MessageLine line;
  S.MSG = pad("*XCOPY: " + reason, platform::Screen::kCols - line.col + 1);
  WTKED100();
  S.SE = status;
}

bool is_file(const std::string& name) {
  try {
    return platform::dospath::file_exists(name);
  } catch (const platform::RuntimeError&) {
    return false;
  }
}

bool is_folder(const std::string& name) {
  try {
    return platform::dosdir::is_folder(name);
  } catch (const platform::RuntimeError&) {
    return false;
  }
}

}  // namespace

void WTKXCOP2(std::string& src, std::string& dst) {
  auto& S = state();
  S.SE = 0;
  // 1. The names.
  std::string target = dst, redirect;
  if (const long end = name_end(dst)) {
    target = left(dst, end - 1);
    redirect = mid(dst, end);
  }
  std::string under_test = src;
  if (name_end(src) || file_part(src).empty()) {
    S.SE = 100;
  } else if (target.empty()) {
    S.SE = 100;
    under_test = dst;
  }
  // 2. The source, with a size.
  double src_size = 0;
  if (!S.SE) {
    if (is_file(src)) LFILE(src, src_size);
    S.SE = src_size > 0 ? 0 : 102;
  }
  // 3. The target; an old one goes first.
  if (!S.SE) {
    if (target.back() == '\\') target += file_part(src);
    if (dos_form(target).empty() || dos_form(target) == dos_form(src)) {
      S.SE = 100;
      under_test = target;
    } else if (is_file(target)) {
      std::string kill = target;
      S.SE = -4;
      WTKKILL(kill);
    }
  }
  if (S.SE) {
    const int status = S.SE;
    std::string reason = status == 100   ? "errore nome " + under_test
                         : status == 101 ? "protezione " + target
                         : status == 102 ? "inesistente " + src
                                         : "errore" + str(status);
    fail_message(reason);
    return;
  }
  // 4. Where XCOPY's output goes.
  const bool asked_output = instr(redirect, ">") != 0;
  std::string output = "NULMSG";
  if (asked_output) {
    output = trim(mid(redirect, instr(redirect, ">") + 1));
    if (const long blank = instr(output, " ")) output = left(output, blank - 1);
    if (ucase(output) == "NUL" || output.empty()) output = "NULMSG";
  }
  const std::string tail = target + "/Q/Y <XCOMSG>" + output;
  dst = tail;
  MessageLine line;
  auto& scr = platform::screen();
  for (int run = 0; run < 4; ++run) {
    // 5. The answer file.
    if (!is_file("XCOMSG")) dosfile::replace("XCOMSG", "F\r\n");
    // 6. The message line before the run.
    std::string before = line.text();
    if (!asked_output && before[0] == '*') {
      line.show("");
      before = line.text();
    }
    scr.cursor_visible = false;
    // 7. The copy.
    scr.cursor_row = line.row;
    scr.cursor_col = line.col;
    platform::dosshell::run(WINPATH() + "XCOPY " + src + " " + tail);
    // 8. What it wrote on the message line.
    if (line.text() != before) {
      S.SE = 99;
      pause_or_key(5);
    } else if (!asked_output) {
      line.show(first_line(output));
      pause_or_key(1);
      line.show(before);
    }
    // 9. The copy counts when it has the source's size.
    double copy_size = 0;
    if (is_file(target)) {
      const int status = S.SE;
      LFILE(target, copy_size);
      S.SE = status;
    }
    if (copy_size == src_size) return;
    S.SE = 103;
    if (run == 3) break;
    // 10. Another run: a folder made in the target's place goes, and the
    // output's first line decides the answer.
    S.SE = 0;
    if (is_folder(target)) {
      std::string files = target + "\\*.*";
      S.SE = -4;
      WTKKILL(files);
      try {
        platform::dosdir::rmdir(target);
      } catch (const platform::RuntimeError&) {
      }
      S.SE = 0;
    }
    const std::string said = first_line(output);
    std::string answer;
    if (left(said, 2) == "Ne") answer = "F";
    if (left(said, 2) == "Is") answer = "D";
    const long count = static_cast<long>(val(left(said, 3)));
    if (answer.empty() && count >= 1 && count <= 99 && instr(left(said, 3), " ")) {
      S.SE = 104;
      break;
    }
    if (!answer.empty()) dosfile::replace("XCOMSG", answer + "\r\n");
  }
  if (S.SE == 0) S.SE = 103;
  fail_message(S.SE == 103 ? file_part(src) + " " + file_part(target) + " non riuscito" : "errore" + str(S.SE));
}

}  // namespace vardo::balance
