/*
 * Finds which neighbouring archive holds the credit of the year asked for, then reads or rewrites
 * that one record. The firm status and the folder kind first decide whether there is anything to
 * do and which name to open. A guard then holds the channel while the record's year is checked.
 * Results go back through the shared WFIELD, WPATH and SE, so a caller tests WFIELD for empty.
 */
#include "accounting/vat/vdoicr.hpp"

#include <cstdint>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/dire.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/xdate.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

std::string two(int n) {
  // The second modulo lifts negative remainders: -1 gives 99.
  n = ((n % 100) + 100) % 100;
  return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

// The four-digit year of yy, so that "99" comes before "00".
int full_year(const std::string& yy) { return static_cast<int>(val(year_rule_t(yy))); }

// FIRMDIR with its folder kind letter (after the first "RS") set to `kind`.
std::string folder_of_kind(const std::string& firmdir, char kind) {
  std::string f = firmdir;
  long rs = instr(ucase(f), "RS");
  if (rs > 0) mid_assign(f, rs + 2, std::string(1, kind));
  return f;
}

void nothing_to_do() {
  lib().WFIELD.clear();
  lib().WPATH.clear();
}

}  // namespace

void VDOICR() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const std::string firm = S.FIRM.size() > 1 ? S.FIRM[1] : std::string();
  const std::string wanted = left(L.WFIELD, 2);
  const std::string current = mid(firm, 337, 2);
  const long rs = instr(ucase(S.FIRMDIR), "RS");
  const bool current_folder = rs > 0 && char_at(ucase(S.FIRMDIR), rs + 2) == 'E';
  const int want_year = full_year(wanted), cur_year = full_year(current);

  // A later year passes this test only outside a current-years folder, so its branch below can
  // count from YEAREXT.
  if (wanted == current || (want_year > cur_year && current_folder)) return nothing_to_do();

  std::string name;
  if (want_year < cur_year) {
    std::string base = current_folder ? (mid(firm, 86, 2) > "00" ? mid(firm, 90, 2) : mid(firm, 16, 2))
                                      : mid(S.YEAREXT, 2, 2);
    // Adding 99 steps back one year modulo 100: 24 gives 123, so "23"; 00 gives "99".
    name = folder_of_kind(S.FIRMDIR, 'P') + "ARCOG." + two(static_cast<int>(val(base)) + 99);
  } else {
    name = folder_of_kind(S.FIRMDIR, 'P') + "ARCOG." + two(static_cast<int>(val(mid(S.YEAREXT, 2, 2))) + 1);
    std::string probe = name;
    if (DIRE(probe) == 0) name = folder_of_kind(S.FIRMDIR, 'E') + "ARCOG";
  }

  std::string file = name;
  int16_t mode = 18, channel = 0, reclen = 128;
  ChannelGuard guard;
  WTKED004(file, mode, channel, reclen);
  // Owned before SE is tested, so the failure return can release the channel too.
  guard.own(channel);
  if (S.SE != 0) {
    guard.close();
    return nothing_to_do();
  }
  L.WPATH = name;
  try {
    std::string rec;
    dosfile::get(channel, 3, rec);
    if (mid(rec, 99, 2) == wanted) {
      // Exactly two characters mean read; any other length writes, and only columns 99-112 of the
      // record just read change.
      if (L.WFIELD.size() == 2) {
        L.WFIELD = mid(rec, 99, 14);
      } else {
        mid_assign(rec, 99, pad(L.WFIELD, 14));
        dosfile::put(channel, 3, rec);
      }
    } else {
      L.WFIELD.clear();
    }
    guard.close();
  } catch (const platform::RuntimeError& e) {
    // SE keeps the run-time code, since nothing_to_do clears only WFIELD and WPATH.
    S.SE = e.code;
    guard.close();
    nothing_to_do();
  }
}

}  // namespace vardo
