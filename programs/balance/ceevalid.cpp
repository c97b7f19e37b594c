/*
 * Reads the codes once into a table indexed by the code itself and answers lookups from it. Both
 * public functions load on first use and share g_list; ceevalid_load turns a stored error into MSG
 * and SE, while CEEVALID leaves both alone. The module reset empties the list, so the next call
 * reads the file again.
 */
#include "programs/balance/ceevalid.hpp"

#include <array>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo::balance {

namespace dosfile = platform::dosfile;

namespace {

struct List {
  bool loaded = false;
  int error = 0;  // 0 usable; else the error number of the load
  std::array<bool, 800> valid{};
};
List g_list;
ModuleReset reset_ceevalid{"CEEVALID", [] { g_list = List{}; }};

// The code a line begins with: three digits from 100 to 799, else 0.
int line_code(const std::string& line) {
  if (line.size() < 3) return 0;
  for (int i = 0; i < 3; ++i)
    if (line[static_cast<size_t>(i)] < '0' || line[static_cast<size_t>(i)] > '9') return 0;
  // A fourth digit means a longer number: "1234" is not taken as code 123.
  if (line.size() > 3 && line[3] >= '0' && line[3] <= '9') return 0;
  const int code = static_cast<int>(val(left(line, 3)));
  return code >= 100 && code <= 799 ? code : 0;
}

void load() {
  auto& S = state();
  // Set before the read, so a failed load is remembered and not repeated at each lookup.
  g_list.loaded = true;
  int listed = 0;
  try {
    ChannelGuard guard;
    const int ch = dosfile::freefile();
    dosfile::open(ch, S.DATADIR + "VARDOCEE", dosfile::Mode::Input);
    guard.own(ch);
    while (!dosfile::eof(ch))
      if (const int code = line_code(dosfile::line_input(ch))) {
        g_list.valid[static_cast<size_t>(code)] = true;
        ++listed;
      }
    guard.close();
  } catch (const platform::RuntimeError& e) {
    g_list.error = e.code;
  }
  if (!g_list.error && listed == 0) g_list.error = 62;
  // A read that breaks off midway may have set entries; dropping them keeps a partial list from
  // answering.
  if (g_list.error) g_list.valid = {};
}

}  // namespace

bool ceevalid_load() {
  if (!g_list.loaded) load();
  if (!g_list.error) return true;
  auto& S = state();
  S.MSG = "*Accesso al file VARDOCEE errore" + str(g_list.error);
  S.SE = 119;
  return false;
}

bool CEEVALID(int code) {
  if (!g_list.loaded) load();
  return code >= 100 && code <= 799 && g_list.valid[static_cast<size_t>(code)];
}

}  // namespace vardo::balance
