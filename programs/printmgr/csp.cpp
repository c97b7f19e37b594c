#include "programs/printmgr/csp.hpp"

#include <utility>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/files/channelguard.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

constexpr int kRecordLength = 80;
constexpr long kKindColumn = 9;
constexpr long kCodeColumn = 10;
constexpr long kTextColumn = 37;

struct Terms {
  bool loaded = false;
  std::vector<std::pair<std::string, std::string>> entries;  // code, description
};
Terms g_terms;
ModuleReset reset_csp{"CSP", [] { g_terms = {}; }};

// Reads the block of "P" records: it ends at the first other record after at
// least one "P" record. A table that cannot be read leaves what was read.
void load_terms() {
  g_terms.loaded = true;
  g_terms.entries.reserve(50);
  const char* table = "VARDOTAB";
  // A random open would create a missing table; a missing one is simply empty.
  if (!platform::dospath::file_exists(table)) return;
  ChannelGuard guard;
  try {
    const int ch = dosfile::freefile();
    dosfile::open(ch, table, dosfile::Mode::Random, kRecordLength, dosfile::Access::Read, dosfile::Share::DenyNone);
    guard.own(ch);
    const long n = dosfile::records(ch);
    std::string rec;
    for (long i = 1; i <= n; ++i) {
      dosfile::get(ch, i, rec);
      if (char_at(rec, kKindColumn) == 'P') {
        g_terms.entries.emplace_back(mid(rec, kCodeColumn, 2), rtrim(mid(rec, kTextColumn)));
      } else if (!g_terms.entries.empty()) {
        break;
      }
    }
    guard.close();
  } catch (const platform::RuntimeError&) {
    // The descriptions read so far stay; the rest are missing.
  }
}

}  // namespace

std::string CSP(const std::string& code) {
  if (!g_terms.loaded) load_terms();
  for (const auto& [c, description] : g_terms.entries)
    if (c == code) return description;
  return {};
}

}  // namespace vardo
