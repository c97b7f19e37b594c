/*
 * Answers class lookups from one table whose channel and record count are kept between calls, so
 * the "#" call must come before a lookup. The key's length picks the answer: two characters read a
 * record directly, four start a scan there by rate code. Without an open table a lookup gives its
 * not-found text.
 */
#include "programs/cflist/fntae.hpp"

#include <cmath>
#include <cstdint>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "platform/dosfile.hpp"

namespace vardo::cflist {
namespace {

namespace dosfile = platform::dosfile;

constexpr int kRecord = 122;

struct Table {
  int channel = 0;  // 0: not open
  long count = 0;
};
Table g_table;
ModuleReset reset_table{"FNTAE", [] { g_table = Table{}; }};

std::string record(long r) {
  std::string rec;
  dosfile::get(g_table.channel, r, rec);
  return pad(rec, kRecord);
}

bool in_range(long r) { return g_table.channel != 0 && r >= 1 && r <= g_table.count - 1; }

std::string search(long r, const std::string& rate) {
  const std::string group = mid(record(r), 51, 1);
  for (long k = r; k <= g_table.count - 1; ++k) {
    const std::string rec = record(k);
    if (mid(rec, 51, 1) != group) break;
    // The last pair read is 119-120: p stops below 121, so columns 121-122 are never taken for a
    // rate. A blank pair sorts below "00" and ends the list.
    for (long p = 59; p < kRecord - 1; p += 2) {
      const std::string pair = mid(rec, p, 2);
      if (pair < "00") break;
      if (pair == rate) return left(rec, 2);
    }
  }
  return "  ";
}

}  // namespace

std::string FNTAE(const std::string& x) {
  SharedState& S = state();
  if (x.empty()) {
    if (g_table.channel != 0 && dosfile::is_open(g_table.channel)) dosfile::close(g_table.channel);
    g_table = Table{};
    return "";
  }
  if (x[0] == '#') {
    std::string name = "VARDOTAE";
    int16_t mode = 118, ch = static_cast<int16_t>(val(x.substr(1))), len = kRecord;
    WTKED004(name, mode, ch, len);
    if (S.SE != 0) return "";
    g_table.channel = ch;
    g_table.count = std::lround(static_cast<double>(dosfile::lof(ch)) / kRecord);
    return "";
  }
  const long r = static_cast<long>(val(left(x, 2)));
  // Key "0322" starts at record 3 and looks for rate "22".
  if (x.size() == 4) return in_range(r) ? search(r, right(x, 2)) : "  ";
  if (x.size() == 2 && in_range(r)) return mid(record(r), 3, 57);
  return std::string(57, '?');
}

}  // namespace vardo::cflist
