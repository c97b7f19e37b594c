#include "library/print/wtked145.hpp"

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/print/wtked035.hpp"
#include "platform/bios.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

constexpr long kHeaderBytes = 140;  // line 1 (126 with its LF) and line 2 without its LF

struct Writer {
  bool known = false;   // a file is being written
  std::string folder;   // the spool folder
  std::string name;     // the local spool file
  bool mass = false;
  long lines = 0;       // lines of the current page
  long pages = 0;       // pages started (0: not read from the header yet)
  long pagelen = 66;
};

Writer g_w;
ModuleReset reset_wtked145{"WTKED145", [] { g_w = Writer{}; }};

std::string digits(long v, int width) {
  std::string s = std::to_string(v);
  return s.size() >= static_cast<size_t>(width) ? s : std::string(static_cast<size_t>(width) - s.size(), '0') + s;
}

std::string marker(long page) { return "@T #" + digits(page, 6) + "_" + digits(g_w.pagelen, 3) + "\n"; }

// The first 140 bytes of the spool file, read through a second channel.
std::string read_header() {
  std::string rec;
  try {
    int ch = dosfile::freefile();
    dosfile::open(ch, g_w.name, dosfile::Mode::Random, kHeaderBytes);
    dosfile::get(ch, 1, rec);
    dosfile::close(ch);
  } catch (const platform::RuntimeError&) {
    rec.clear();
  }
  return rec;
}

void write_page_count(long pages) {
  try {
    int ch = dosfile::freefile();
    dosfile::open(ch, g_w.name, dosfile::Mode::Random, kHeaderBytes);
    std::string rec;
    dosfile::get(ch, 1, rec);
    mid_assign(rec, 121, rpad(std::to_string(pages), 5));
    dosfile::put(ch, 1, rec);
    dosfile::close(ch);
  } catch (const platform::RuntimeError&) {
  }
}

// The next part of the spool file: the text so far goes into the old file,
// which is delivered; the new file starts with the header's first line.
void next_part(const std::string& before) {
  if (!before.empty()) dosfile::print(10, before);
  std::string header = read_header();
  dosfile::close(10);
  std::string part = digits(static_cast<long>(val(right(g_w.name, 3))) + 1, 3);
  std::string next = left(g_w.name, 9) + part;
  auto& S = state();
  auto& L = lib();
  std::string keep = L.WFIELD;
  const int se = S.SE;
  L.WFIELD = next;
  WTKED035();
  L.WFIELD = keep;
  if (S.SE != se) {
    // The full part stays in the work folder, where the next delivery finds
    // it; the new part is the one the spool location names, and the report
    // ends as a refused print.
    spool_part_failed(next, S.SE);
    S.SE = se;
    if (S.CA.size() < 159) S.CA.resize(159, ' ');
    mid_assign(S.CA, 87, pad(g_w.folder + next, 73));
  }
  g_w.name = next;
  dosfile::open(10, next, dosfile::Mode::Output);
  std::string line1 = left(header, 126);
  mid_assign(line1, 121, "    1");
  dosfile::print(10, line1);
}

}  // namespace

std::string spool_header(const std::string& print_code, const std::string& sequence,
                         const std::string& page_length) {
  std::string l1 = pad("@S&SSH IM lp1    FN01  01 9 31.12.2015-00:00 NONE", 125);
  if (page_length != "066") mid_assign(l1, 18, pad(print_code, 4));
  mid_assign(l1, 78, "STANDARD");
  auto t = platform::bios::now();
  int secs = static_cast<int>(t.seconds);
  std::string when = digits(t.year, 4) + digits(t.month, 2) + digits(t.day, 2) + digits(secs / 3600, 2) +
                     digits(secs / 60 % 60, 2);
  mid_assign(l1, 94, pad(print_code, 4) + pad(sequence, 3) + "." + when);
  mid_assign(l1, 121, "    1");
  return l1 + "\n" + "@T #000001_" + page_length + "\n";
}

void WTKED145(std::string& line) {
  auto& S = state();
  auto& L = lib();
  if (line.empty() && !L.WSKEY.empty() && L.WSKEY[0] == '@') {
    g_w = Writer{};
    L.WSKEY.erase(0, 1);
  }
  if (!g_w.known && L.WSKEY.size() >= 12) {
    g_w.known = true;
    g_w.folder = left(L.WSKEY, static_cast<long>(L.WSKEY.size()) - 12);
    g_w.name = right(L.WSKEY, 12);
    g_w.mass = L.WMODE != 0;
  }
  if (line.empty()) return;
  // Line ends become LF; pitch codes and escape sequences go.
  std::string s;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\r') {
      s += '\n';
      if (i + 1 < line.size() && line[i + 1] == '\n') ++i;
    } else if (c == '\x0f' || c == '\x12') {
    } else if (c == '\x1b') {
      ++i;
    } else {
      s += c;
    }
  }
  const bool counted = s.find('@') == std::string::npos;
  std::string out;
  bool page_end = false;
  for (char c : s) {
    if (c == '\n') {
      if (counted) ++g_w.lines;
      out += c;
      continue;
    }
    if (c != '\x0c' || !g_w.known) {
      out += c;
      continue;
    }
    page_end = true;
    if (g_w.pages == 0) {
      std::string h = read_header();
      g_w.pages = h.size() >= 125 ? static_cast<long>(val(mid(h, 121, 5))) : 1;
      long pl = h.size() >= 140 ? static_cast<long>(val(mid(h, 138, 3))) : 0;
      g_w.pagelen = pl > 0 ? pl : 66;
      if (g_w.pages < 1) g_w.pages = 1;
    }
    ++g_w.pages;
    long limit = g_w.pagelen >= 66 ? 201 : 501;
    if (g_w.lines < g_w.pagelen) out += std::string(static_cast<size_t>(g_w.pagelen - g_w.lines), '\n');
    g_w.lines = 0;
    if (g_w.pages < limit) {
      write_page_count(g_w.pages);
      out += marker(g_w.pages);
    } else {
      next_part(out);
      out.clear();
      g_w.pages = 1;
      out += marker(1);
    }
    if (g_w.mass) {
      std::string pg = digits(g_w.pages, 6);
      platform::screen().put_text(6, 64, mid(g_w.name, 2) + " " + right(pg, 3), 0x70);
    }
  }
  if (page_end && S.SHOWN == 104 && out.size() >= 2 && out.compare(out.size() - 2, 2, std::string("\0\0", 2)) == 0)
    out.resize(out.size() - 2);
  line = std::move(out);
}

}  // namespace vardo
