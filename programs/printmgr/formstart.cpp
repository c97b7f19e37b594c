// Sections: R0001, the run's cells; R0007 and R0019, the inventory rows;
// R0010, the arrows; R0016, the status row.
#include "programs/printmgr/formstart.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/screen/screentext.hpp"
#include "platform/dosfile.hpp"
#include "programs/printmgr/invrows.hpp"
#include "programs/printmgr/wtked62.hpp"
#include "programs/printmgr/wtked653.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// BASIC's truth values: -1 for true, 0 for false.
int flag(bool b) { return b ? -1 : 0; }

// The print code of a PRTCODE: its value without the steps of 10000.
int print_code(int prtcode) { return std::abs(prtcode) % 10000; }

}  // namespace

// --- R0001, the run's cells ----------------------------------------------------------------------

void R0001(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  auto& L = lib();
  MI[35] = 1;
  MI[36] = 33;
  if (char_at(S.CA, 33) == 'M') {
    MI[255] = -1;
  } else {
    int mono = 0;
    WTKED653(mono);
    MI[255] = mono;
  }
  const bool mass = S.MASSCNT > 0;
  // PRTCODE 22105 and -22105 both give 2105, so the run flags below test the full value, sign
  // included.
  const int code = print_code(S.PRTCODE);
  // Unsigned, so that a byte above 127 compares as higher than "7" and not as negative.
  const auto kind = static_cast<unsigned char>(char_at(S.CA, 6));
  MI[477] = 0;
  MI[478] = flag(S.PRTCODE < -20000);
  MI[479] = flag(S.KEY == 9 && !mass && code >= 2101 && code <= 3999);
  MI[480] = flag(S.PRTCODE > 20000);
  MI[481] = flag(mass);
  MI[482] = flag(mass && kind > '7');
  MI[513] = flag(kind > '6');
  MI[490] = 0;
  MI[530] = static_cast<int>(val(mid(S.CA, 28, 2)));

  const std::string firm = S.FIRM.size() > 1 ? S.FIRM[1] : std::string();
  const std::string firm_code = left(firm, 6);
  MS[90] = trim(firm_code).empty() ? "000000" : firm_code;
  // WSKEY must already hold the heading that FIRMHEAD lays out, since its fixed columns are cut
  // here.
  MS[91] = rtrim(mid(L.WSKEY, 18, 40));
  MS[92] = rtrim(mid(L.WSKEY, 58, 40));
  MS[93] = rtrim(mid(L.WSKEY, 98, 40));
  MS[94] = rtrim(mid(L.WSKEY, 138, 2));
  for (int i = 95; i <= 100; ++i) MS[i].clear();
  MS[101] = mid(L.WSKEY, 7, 11);
  // Tests the day of the second date (92-93 within 86-97); blank or "00" selects the calendar
  // year. With both years "23" that text is "010123311223"; an empty firm record leaves only
  // "01013112".
  const bool fiscal_year = mid(firm, 92, 2) > "00";  // std::string compares its bytes unsigned
  MS[102] = fiscal_year ? mid(firm, 86, 12) : "0101" + mid(firm, 16, 2) + "3112" + mid(firm, 22, 2);
  MS[104] = mid(firm, 252, 1);
  MS[105] = mid(firm, 256, 4);
  MS[106] = mid(firm, 198, 10);
  MS[107] = mid(firm, 230, 1);
  MS[108] = trim(firm_code).empty() ? "V" : mid(firm, 241, 1);
  // The character after the first "-" replaces the second one: "AB-CD" gives "AC".
  std::string short_name = left(L.P4, 2);
  if (const long dash = instr(L.P4, "-")) mid_assign(short_name, 2, mid(L.P4, dash + 1, 1));
  MS[109] = short_name;
  MS[110] = L.P4;

  // Must follow the run flags, because MI(478) depends on the steps removed here: -22105 becomes
  // 2105, while 22105 keeps its value.
  if (S.PRTCODE < -10000) S.PRTCODE = print_code(S.PRTCODE);
}

// --- R0007 and R0019, the inventory rows ---------------------------------------------------------

void R0007(MapInts& MI, MapTexts& MS) {
  // R0019 measures the file that this call puts on data channel 6.
  set_data_channel(6, inventory_rows_channel());
  MS[66] = space(80);
  MI[6] = 80;
  MI[438] = 59;
  MI[439] = 60;
}

void R0019(MapInts& MI, MapTexts&) {
  // An integer cell takes the nearest whole number, a half to the even one.
  MI[158] = static_cast<int>(std::nearbyint(static_cast<double>(dosfile::lof(data_channel(6))) / 80.0));
}

// --- R0010, the arrows ----------------------------------------------------------------------------

void R0010(MapInts& MI, MapTexts& MS) {
  if (MI[46] != 2) return;
  std::string& row = MS[6];
  // A row shorter than 80 ends the loop early; each arrow replaces one byte, so the columns do not
  // shift.
  const size_t n = std::min<size_t>(row.size(), 80);
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(row[i]);
    if (c == 164) row[i] = '\x18';
    if (c == 165) row[i] = '\x19';
  }
}

// --- R0016, the status row -------------------------------------------------------------------------

void R0016(MapInts& MI, MapTexts& MS) {
  if (MI[46] == 2) return;
  MI[19] = 5;
  const std::string& row = MS[6];
  const int fg = MI[255] != 0 ? 7 : MI[98];
  const int bg = MI[99];
  // The whole row goes first, with the two colours swapped; printed later, it would cover the key
  // numbers that the next lines put over it.
  print_at(25, 1, left(row, 80), bg, fg);
  print_at(25, 1, mid(row, 1, 1), fg, bg);
  for (long col = 8; col <= 64; col += 8) print_at(25, static_cast<int>(col), mid(row, col, 2), fg, bg);
  print_at(25, 72, mid(row, 72, 3), fg, bg);
}

}  // namespace vardo
