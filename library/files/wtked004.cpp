// Sections: the retry notice; the annual journal; WTKED004.
#include "library/files/wtked004.hpp"

#include <cstdlib>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/dire.hpp"
#include "library/format/xdate.hpp"
#include "library/input/keypause.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "library/screen/wtked608.hpp"
#include "platform/codepage.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/keyboard.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using platform::RuntimeError;

// --- the retry notice -------------------------------------------------------------------

// Where the notice stands: fixed at its first use in a program run.
struct NoticePlace {
  int row = 0, col = 0;
};
NoticePlace g_notice;
ModuleReset reset_notice{"WTKED004", [] { g_notice = {}; }};

std::string cp(const char* utf8) { return platform::codepage::utf8_to_cp437(utf8); }

// Shows the notice for a file that could not be opened and waits for Enter
// (KEY -1), Esc (11) or F5 (5); puts the screen back.
void retry_notice(const std::string& name, int error) {
  auto& S = state();
  if (g_notice.row == 0) {
    if (S.MSGROW == 0) {
      // The message line is not placed yet: it stands where the message line would (row 1, column 33).
      g_notice = {2, 33};
    } else {
      g_notice = {S.MSGROW + 1, S.MSGCOL};
      if (g_notice.row <= 0 || g_notice.col <= 0) g_notice = {1, 31};
    }
  }
  const int R = g_notice.row, C = g_notice.col;
  int r1 = R, c1 = C, r2 = std::min(R + 5, 25), c2 = std::min(C + 45, 80);
  WTKED608(r1, c1, r2, c2);

  const std::string top = cp("┌───────────────────────────────────────────┐");
  const std::string bottom = cp("└──────Invio=riprova───ESC=interrompi───────┘");
  const bool diskette = name.size() >= 2 && name[1] == ':' && (ucase(left(name, 1)) == "A" || ucase(left(name, 1)) == "B");
  const std::string lines[5] = {
      top,
      cp(diskette ? "│  Il dischetto è probabilmente protetto    │" : "│ L'accesso all'archivio:                   │"),
      cp(diskette ? "│  da scrittura.  Controllare il dischetto  │" : "│                                           │"),
      cp(diskette ? "│  e dare poi Invio, oppure interrompere.   │" : "│ risulta inibito per errore                │"),
      bottom,
  };
  for (int i = 0; i < 5; ++i) print_at(R + i, C, lines[i], 0, 7);
  if (!diskette) {
    print_at(R + 2, C + 2, name, 0, 7);
    print_at(R + 3, C + 28, str(error), 0, 7);
  }
  // The shadow, where it fits on the screen.
  auto& scr = platform::screen();
  auto shade = [&](int row, int col) {
    if (row < 1 || row > platform::Screen::kRows || col < 1 || col > platform::Screen::kCols) return;
    scr.put(row, col, scr.get(row, col).ch, colour_attribute(8, 0));
  };
  for (int row = R; row <= R + 4; ++row)
    if (row > 1) shade(row, C + 45);
  for (int col = C + 1; col <= C + 45; ++col) shade(R + 5, col);

  for (;;) {
    platform::wait_input(1.0);
    auto k = platform::keyboard::take();
    if (!k) continue;
    if (k->ch == 13) {
      S.KEY = -1;
      break;
    }
    if (k->ch == 27) {
      S.KEY = 11;
      break;
    }
    if (k->ch == 0 && k->scan == 63) {  // F5
      S.KEY = 5;
      break;
    }
  }
  r1 = 0;
  WTKED608(r1, c1, r2, c2);
}

// --- the annual journal -----------------------------------------------------------------

std::string two(int y) {
  const int v = ((y % 100) + 100) % 100;
  return {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}
std::string prev_year(const std::string& y) { return two(static_cast<int>(val(y)) + 99); }
std::string next_year(const std::string& y) { return two(static_cast<int>(val(y)) + 1); }

// A fiscal year DDMMYYDDMMYY with both years moved by `by` (-1 or +1).
std::string shift_years(const std::string& fy, int by) {
  std::string out = fy;
  auto move = [&](const std::string& y) { return by < 0 ? prev_year(y) : next_year(y); };
  mid_assign(out, 5, move(mid(fy, 5, 2)));
  mid_assign(out, 11, move(mid(fy, 11, 2)));
  return out;
}

struct Source {
  std::string name;
  std::string fy;  // the fiscal dates its rows' DDMM belong to
};

const char* annual_message(int se) {
  switch (se) {
    case 201: return " Manca l'esercizio precedente: Iva parziale?";
    case 202: return "*Manca l'esercizio successivo !";
    case 203: return "*Mancano gli archivi di due esercizi !";
    case 204: return "*Primanota non in ordine di data";
    case 205: return "*Archivio inaccessibile: altri utenti?";
    case 206: return "*E'necessario eseguire un ingresso nell'eserc.";
    case 207: return "*Richiesta errata";
    default: return " ";
  }
}

// Copies the rows of `src` dated from `lo` to `hi` (YYYYMMDD) to the end of
// the target on `target`; `next` is the target's next record. Returns 206 at
// the journal marker row, else 0. Run-time errors propagate.
int copy_rows(const Source& src, int target, long& next, const std::string& lo, const std::string& hi) {
  ChannelGuard guard;
  const int ch = dosfile::freefile();
  dosfile::open(ch, src.name, dosfile::open_kind(2), 128);
  guard.own(ch);
  const long n = dosfile::records(ch);
  std::string row;
  for (long r = 1; r <= n; ++r) {
    dosfile::get(ch, r, row);
    const char k82 = char_at(row, 82);
    if (char_at(row, 81) == 'F' && (k82 == ' ' || k82 == 'A' || k82 == 'B' || k82 == 'D') &&
        mid(row, 83, 6) == mid(row, 3, 6))
      return 206;
    if (char_at(row, 1) != 'F' || char_at(row, 2) == 'D' || !(mid(row, 9, 6) > "000000")) continue;
    std::string ddmm = mid(row, 15, 4), fy = src.fy;
    std::string key = FISCALKEY(ddmm, fy);
    if (key >= lo && key <= hi) dosfile::put(target, next++, row);
  }
  return 0;
}

// Builds INCOG1.ANN from the request in `name`: folder path + "INCOG1" + "@"
// + fiscal year DDMMYYDDMMYY + calendar year yy. On success (0 or the warning
// 201) `name` becomes the target's name and the target is closed; the
// channel is closed in every case. Leaves the outcome in SE and its message
// in MSG for codes above 201.
void ANNUALJRN(std::string& name, int16_t& /*mode*/, int16_t& channel) {
  auto& S = state();
  S.SE = 207;
  std::string fy, y1, y2, yy, base, kind;
  long at = instr(name, "@");
  long rs = instr(name, "RS");
  int year_of_marker = 0;
  if (at != 0 && at >= 16 && rs != 0 && rs < at) {
    fy = mid(name, at + 1, 12);
    kind = mid(name, rs + 2, 1);
    y1 = mid(fy, 5, 2);
    y2 = mid(fy, 11, 2);
    yy = mid(name, at + 13, 2);
    if (y1 != y2 && (yy == y1 || yy == y2)) S.SE = 0;
  }
  std::vector<Source> sources;
  std::string lo, hi;
  if (S.SE == 0) {
    std::string d1 = "0101" + yy, d2 = "3112" + yy;
    lo = DATEKEY(d1);
    hi = DATEKEY(d2);
    base = left(name, at - 1);
    // The folder with its kind letter (after "RS") set to "E" or "P".
    auto folder = [&](char k) {
      std::string f = left(base, static_cast<long>(base.size()) - 6);
      mid_assign(f, rs + 2, std::string(1, k));
      return f;
    };
    const std::string current = kind == "P" ? folder('P') + "INCOG1." + y1 : folder('E') + "INCOG1.";
    auto exists = [](std::string n) { return DIRE(n) != 0; };
    if (yy == y1) {
      Source previous{folder('P') + "INCOG1." + prev_year(y1), shift_years(fy, -1)};
      if (exists(previous.name))
        sources.push_back(previous);
      else
        S.SE = 201;
      sources.push_back({current, fy});
    } else {
      sources.push_back({current, fy});
      if (kind == "P") {
        Source following{folder('P') + "INCOG1." + next_year(y1), shift_years(fy, +1)};
        if (!exists(following.name)) following.name = folder('E') + "INCOG1.";
        if (exists(following.name))
          sources.push_back(following);
        else
          S.SE = exists(current) ? 202 : 203;
      }
    }
  }
  if (S.SE <= 201) {
    const int warning = S.SE;
    try {
      const std::string target = base + ".ANN";
      name = target;
      dosfile::close(channel);
      std::string t = target;
      if (DIRE(t)) dosfile::kill(target);
      dosfile::open(channel, target, dosfile::open_kind(2), 128);
      long next = 1;
      for (const Source& src : sources) {
        year_of_marker = static_cast<int>(val(mid(src.fy, 5, 2)));
        if (copy_rows(src, channel, next, lo, hi) == 206) {
          S.SE = 206;
          break;
        }
      }
      if (S.SE != 206) S.SE = warning;
    } catch (const RuntimeError&) {
      S.SE = 205;
    }
  }
  try {
    dosfile::close(channel);
  } catch (const RuntimeError&) {
    if (S.SE <= 201) S.SE = 205;
  }
  const int se = S.SE;
  std::string text = annual_message(se);
  if (se == 206) text += two(year_of_marker);
  S.MSG = text == " " ? "" : text;
  if (!S.MSG.empty()) {
    WTKED100();
    S.SE = se;
    if (se > 201) S.MSG = text;
    pause_or_key(4);
  }
}

}  // namespace

// --- WTKED004 ------------------------------------------------------------------------------

void WTKED004(std::string& name, int16_t& mode, int16_t& channel, int16_t& reclen) {
  auto& S = state();
  S.SE = 0;
  const bool notice = mode < 0;
  const bool no_pauses = channel < 0;
  mode = static_cast<int16_t>(std::abs(mode));
  channel = static_cast<int16_t>(std::abs(channel));
  int a = mode / 100, b = mode / 10 % 10, c = mode % 10;
  int attempts = 0;
  if (a > 9) {
    attempts = a / 10;
    a %= 10;
  }
  if (reclen == 0) reclen = b <= 4 ? 128 : 2048;
  try {
    if (channel == 0) channel = static_cast<int16_t>(dosfile::freefile());

    // Before the open.
    if (a == 1) dosfile::close(channel);
    if (a == 2) dosfile::lock(channel);
    if (a == 8) {
      ANNUALJRN(name, mode, channel);
      if (S.SE > 201) return;
      if (S.SE == 201) S.SE = 0;
    }
    bool existed = DIRE(name) != 0;
    auto pause = [&] {
      if (!no_pauses) pause_or_key(1);
    };

    for (;;) {
      // The retry point: only this open is tried again.
      S.SE = 0;
      if (b > 0) {
        try {
          dosfile::open(channel, name, dosfile::open_kind(b), reclen);
        } catch (const RuntimeError& e) {
          S.SE = e.code;
          if (e.code <= 50 || e.code >= 80) return;
          if (--attempts > 0) {
            pause();
            continue;
          }
          if (!notice) return;
          retry_notice(name, e.code);
          dosfile::close(channel);
          if (S.KEY == -1) continue;
          S.SE = e.code;
          return;
        }
      }

      // After the open.
      bool reopened = false;
      const bool random_or_binary = (b >= 1 && b <= 4) || (b >= 7 && b <= 9);
      if (c == 1) {
        long length = random_or_binary ? dosfile::lof(channel) : -1;
        dosfile::close(channel);
        if (length == 0) {
          pause();
          if (DIRE(name)) dosfile::kill(name);
        }
      } else if (c == 2) {
        dosfile::lock(channel);
      } else if (c == 3) {
        dosfile::unlock(channel);
      } else if (c == 8 && b > 0) {
        if (dosfile::lof(channel) == 0) {
          dosfile::close(channel);
          pause();
          dosfile::kill(name);
          if (b != 6) existed = false;
        }
      } else if (c == 9 && b > 0) {
        existed = true;
        if (random_or_binary && dosfile::lof(channel) != 0) {
          dosfile::close(channel);
          pause();
          dosfile::kill(name);
          reopened = true;
        }
      }
      if (reopened) continue;
      if (b > 0 && c != 9) {
        if (b == 6)
          S.SE = existed ? 106 : 0;
        else
          S.SE = existed ? 0 : 100 + b;
      }
      return;
    }
  } catch (const RuntimeError& e) {
    S.SE = e.code;
  }
}

}  // namespace vardo
