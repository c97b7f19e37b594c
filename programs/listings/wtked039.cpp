#include "programs/listings/wtked039.hpp"

#include <cstdint>

#include "accounting/archives/firmfiles.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "programs/listings/wtked008.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

struct Reader {
  bool opened = false;  // the file was opened in this run
  int channel = 0;      // its channel while open, else 0
};

Reader g_reader;
ModuleReset reset_reader{"WTKED039", [] { g_reader = Reader{}; }};

void close_reader() {
  if (g_reader.channel == 0) return;
  const int ch = g_reader.channel;
  g_reader.channel = 0;
  if (dosfile::is_open(ch)) dosfile::close(ch);
}

// The next line of the file; false at its end.
bool next_line(std::string& line) {
  if (dosfile::eof(g_reader.channel)) return false;
  line = dosfile::line_input(g_reader.channel);
  return true;
}

bool digits_only(const std::string& s) {
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

bool page_number_line(const std::string& line) {
  const std::string t = trim(line);
  const size_t n = line.size();
  return t.size() <= 3 && digits_only(t) && t[0] != '0' && (n < 4 || n > 70);
}

// Opens the file and reads on to the head of the section; false when the
// file cannot be opened or the section is not in it.
bool find_section(int section, std::string& file) {
  SharedState& S = state();
  g_reader.opened = true;
  const int se = S.SE;
  int16_t mode = 58, channel = static_cast<int16_t>(dosfile::freefile()), reclen = 0;
  try {
    WTKED004(file, mode, channel, reclen);
  } catch (const platform::RuntimeError&) {
    S.SE = -1;
  }
  if (S.SE != 0 || channel <= 0 || !dosfile::is_open(channel)) {
    S.SE = se;
    return false;
  }
  S.SE = se;
  g_reader.channel = channel;
  std::string line;
  while (next_line(line))
    if (left(line, 1) == "@" && val(mid(line, 2)) == section) return true;
  return false;
}

}  // namespace

void WTKED039(int& section, std::string& file) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  L.WLINE.clear();
  if (section > 0 && !g_reader.opened && !find_section(section, file)) section = 0;
  if (section > 0 && g_reader.channel == 0) section = 0;  // the run's section was read
  if (section > 0) {
    if (firmfiles::take_esc()) {
      section = 0;
      S.SE = 103;
    }
  }
  if (section > 0) {
    std::string line;
    if (!next_line(line)) {
      section = 0;
    } else {
      if (dosfile::eof(g_reader.channel)) section = 0;
      if (left(line, 1) == "@") {
        line.clear();
        section = 0;
      } else if (right(line, 1) == "@") {
        line.pop_back();
        section = 0;
      }
      if (line == ".")
        line = "\x0c";
      else if (page_number_line(line))
        line += '\x0c';
      int mode = 1;
      WTKED008(mode, line);
      L.WLINE = line;
    }
  }
  if (section <= 0) {
    section = 0;
    close_reader();
  }
}

}  // namespace vardo
