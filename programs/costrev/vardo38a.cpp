/*
 * Keeps one work-table record in memory and writes it to disk when another record is asked for or
 * the table is closed. The file must be opened with a negative n first, and without the closing
 * call the last record's changes would stay in memory. A separate index turns small invoice
 * numbers into record numbers; it hands out a number, and the caller then fills that record
 * through VARDO38T.
 */
#include "programs/costrev/vardo38a.hpp"

#include <array>
#include <cstdint>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo::costrev {
namespace {

namespace dosfile = platform::dosfile;

struct Access {
  int current = 0;
  std::string record;
  std::array<int, 4001> index{};
};
Access g;
ModuleReset reset_access{"VARDO38A", [] { g = Access{}; }};

void write_back() {
  if (g.current > 0) dosfile::put(kWorkChannel, g.current, pad(g.record, kWorkRecord));
}

// 49 is 2049 and 50 is 1950, so 99 and 00 are neighbouring years.
int full_year(int yy) { return yy < 50 ? 2000 + yy : 1900 + yy; }

}  // namespace

void VARDO38T(std::string& record, int& n) {
  if (n < 0) {
    const std::string name = record;
    g.current = 0;
    dosfile::open(kWorkChannel, name, dosfile::Mode::Random, kWorkRecord);
    if (dosfile::records(kWorkChannel) > 0) {
      dosfile::close(kWorkChannel);
      try {
        dosfile::kill(name + ".*");
      } catch (const platform::RuntimeError&) {
        // nothing more to delete
      }
      dosfile::open(kWorkChannel, name, dosfile::Mode::Random, kWorkRecord);
    }
    return;
  }
  if (n == 0) {
    write_back();
    g.current = 0;
    if (dosfile::is_open(kWorkChannel)) dosfile::close(kWorkChannel);
    return;
  }
  if (n != g.current) {
    write_back();
    g.record.clear();
    if (n <= dosfile::records(kWorkChannel)) dosfile::get(kWorkChannel, n, g.record);
    g.record = pad(g.record, kWorkRecord);
    // Column 5 holds the side digit; a control byte there marks a record that was never filled.
    if (static_cast<unsigned char>(g.record[4]) < ' ') g.record = space(kWorkRecord);
  }
  if (!record.empty()) mid_assign(g.record, 1, left(record, kWorkRecord));
  g.current = n;
  std::string r = rtrim(g.record);
  // Rounds the part after column 70 up to whole groups: 80 characters become 84, and 85 become 98.
  if (r.size() > 70) r = pad(r, 70 + (static_cast<long>(r.size()) - 70 + 13) / 14 * 14);
  record = r;
}

void VARDO38S(int& fiscalyy, int& side, int& docyy, int& recno, int& last, double& number) {
  static const int limits[] = {100, 200, 300, 3400};
  static const int bases[] = {0, 100, 300, 600};
  const int fy = full_year(fiscalyy), dy = full_year(docyy);
  if (dy > fy || dy < fy - 1 || (side != 1 && side != 2)) return;
  // The slots are costs and revenues of the year before, then of the fiscal year. Revenue invoice
  // 25 of the year before uses entry 100 + 25 = 125; the highest entry, 600 + 3400, is the array's
  // last.
  const int field = (dy == fy ? 2 : 0) + side - 1;
  if (number > limits[field] || number < 0) return;
  const size_t e = static_cast<size_t>(bases[field] + static_cast<int>(number));
  if (g.index[e] == 0) {
    g.index[e] = last + 1;
    recno = last + 1;
  } else {
    recno = g.index[e];
    last = g.index[e];
  }
}

}  // namespace vardo::costrev
