/*
 * Builds the firm heading in WSKEY from the status record in WROW. Name, address and town are
 * first laid out at their fixed columns; the town is then read back, and a known postal code lets
 * its province be split off.
 */
#include "programs/printmgr/firmhead.hpp"

#include <cctype>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/taxcodes/wtked631.hpp"

namespace vardo {
namespace {

// The province of a postal code (WTKED631), "" when unknown; the cells the
// lookup uses are left as they were.
std::string province_of(const std::string& cap) {
  auto& S = state();
  auto& L = lib();
  const std::string field = L.WFIELD, out = L.WOUT;
  const int se = S.SE;
  L.WFIELD = cap;
  L.WOUT.clear();
  WTKED631();
  std::string p = trim(L.WOUT);
  L.WFIELD = field;
  L.WOUT = out;
  S.SE = se;
  // An answer that is not two characters long counts as unknown, and the caller then leaves the
  // town text whole.
  return p.size() == 2 ? p : std::string();
}

}  // namespace

void FIRMHEAD() {
  auto& L = lib();
  const std::string& w = L.WROW;
  std::string head = pad(left(w, 6), 6) + pad(mid(w, 187, 11), 11) + space(122);
  const std::string name = pad(mid(w, 110, 72), 72);
  const long s1 = instr(name, "/");
  const long s2 = s1 ? instr(s1 + 1, name, "/") : 0;
  if (s1 == 0) {
    mid_assign(head, 18, left(name, 39), 40);
  } else {
    mid_assign(head, 18, left(name, s1 - 1), 40);
    mid_assign(head, 58, s2 ? mid(name, s1 + 1, s2 - s1 - 1) : mid(name, s1 + 1), 40);
    // Without a second "/" the town columns stay blank, and the digit test below fails on the
    // spaces.
    if (s2) mid_assign(head, 98, mid(name, s2 + 1), 40);
  }
  std::string town = mid(head, 98, 40);
  const std::string cap = left(town, 5);
  bool digits = true;
  for (char c : cap) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  if (digits && (cap[2] == '0' || cap[2] == '1')) {
    const std::string prov = province_of(cap);
    if (!prov.empty()) {
      // For province MI, "20100 MILANO MI" first becomes "MILANO MI" and then loses its last two
      // letters. A town with no byte from "A" up becomes blank.
      size_t k = 0;
      while (k < town.size() && static_cast<unsigned char>(town[k]) < 'A') ++k;
      town = rtrim(town.substr(k));
      if (town.size() >= 3 && right(town, 3) == " " + prov) town = left(town, static_cast<long>(town.size()) - 2);
      mid_assign(head, 98, pad(town, 40));
      mid_assign(head, 138, prov);
    }
  }
  L.WSKEY = head;
}

}  // namespace vardo
