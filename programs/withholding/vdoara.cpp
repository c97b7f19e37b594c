/*
 * Looks up a tax code in a small text table and returns it completed with rate data and
 * description as one fixed-width line. The first call loads the table into g, which later calls
 * share until the module reset; the scan runs in file order, so later matches overwrite earlier
 * ones.
 */
#include "programs/withholding/vdoara.hpp"

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/xdate.hpp"
#include "library/input/wtkwait.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

constexpr size_t kEntries = 20;
constexpr long kWidth = 64;

struct Table {
  bool loaded = false;
  std::vector<std::string> entries;  // each left-aligned in 64 characters
};
Table g;
ModuleReset reset_vdoara{"VDOARA", [] { g = Table{}; }};

bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Loads the table; the status of a failure (310 or 311, with the open status
// in `open_status`), else 0.
int load(int& open_status) {
  SharedState& S = state();
  g.loaded = true;
  std::string name = S.DATADIR + "VARDOARA";
  int16_t mode = 50, ch = 0, reclen = 0;
  WTKED004(name, mode, ch, reclen);
  if (S.SE != 0) {
    open_status = S.SE;
    return 310;
  }
  int code = 0;
  try {
    while (!dosfile::eof(ch)) {
      const std::string line = dosfile::line_input(ch);
      if (line.empty() || (line[0] != '*' && !digit(line[0]))) continue;
      // Tested before the entry is added, so a twentieth entry fits and a twenty-first gives 311.
      if (g.entries.size() == kEntries) {
        code = 311;
        break;
      }
      // The padding lets the scan read e[5] and e[27] even when the line was short.
      g.entries.push_back(pad(line, kWidth));
    }
  } catch (const platform::RuntimeError& e) {
    open_status = e.code;
    code = 310;
  }
  dosfile::close(ch);
  return code;
}

}  // namespace

void VDOARA() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  int open_status = 0;
  int code = 0;
  std::string key;
  if (!g.loaded) code = load(open_status);
  if (code == 0) {
    key = L.WFIELD.empty() ? "****" : L.WFIELD;
    if (key.size() < 4) key = pad(key, 4);
    // A key that is not exactly code, blank and date is cut to its code and given today's date.
    if (key.size() != 13) key = left(key, 4) + " " + DATEKEY(left(TIMESTAMP(), 6));
    std::string answer = pad(key, kWidth);
    // A numeric code starts as refused and is cleared by a matching entry with a description;
    // "****" starts as accepted.
    code = digit(key[0]) ? 312 : 0;
    for (const std::string& e : g.entries) {
      if (!digit(e[0]) && !digit(e[5])) continue;
      if (left(e, 4) != left(key, 4) && e[0] != '*') continue;
      // YYYYMMDD dates compare correctly as text: for key date 20231231 an entry dated 20240101 is
      // passed over.
      if (digit(e[5]) && !(mid(e, 6, 8) > mid(key, 6, 8))) mid_assign(answer, 6, mid(e, 6, 21));
      if (e[27] > ' ') {
        mid_assign(answer, 28, mid(e, 28, 37));
        code = 0;
      }
    }
    L.WFIELD = rtrim(answer);
  }
  S.SE = code;
  if (code == 0) return;
  switch (code) {
    case 310: S.MSG = "*Errore di lettura VARDOARA" + number_text(open_status); break;
    case 311: S.MSG = "*Ampiezza tabella VARDOARA insufficiente"; break;
    default: S.MSG = "*Cod.tributo " + left(key, 4) + " non valido"; break;
  }
  WTKED100();
  WTKWAIT(2);
  // Set again so that the caller gets the code whatever the message and the wait leave in SE.
  S.SE = code;
}

}  // namespace vardo
