#include "programs/printmgr/printerexits.hpp"

#include <algorithm>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/print/wtked141.hpp"
#include "platform/codepage.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"
#include "programs/printmgr/exitscreen.hpp"
#include "programs/printmgr/formcells.hpp"

namespace vardo {
namespace {

constexpr int kF5 = 5, kEsc = 11;

bool form_model_missing(const std::string& year) {
  try {
    return !platform::dospath::file_exists("MUTABTR." + mid(year, 3, 2));
  } catch (const platform::RuntimeError&) {
    return true;
  }
}

}  // namespace

void R7003(MapInts& MI, MapTexts& MS) {
  MS[9] = "";
  const std::string letter = left(MS[1], 1);
  const bool opens = !letter.empty() && instr("LMNU", letter) > 0;
  for (int k : {2, 3}) {
    if (opens)
      formcells::open_field(MI, k);
    else
      formcells::skip_field(MI, k);
  }
  if (MI[16] <= 2501) return;
  if (letter == "T" && char_at(MS[7], 10) == 'C') mid_assign(MS[7], 10, "N");
  mid_assign(lib().WSKEY, 19, letter <= "C" || letter == "F" ? "T" : "S");
}

void R7012(MapInts& MI, MapTexts& MS) {
  if (MS[1] == "9") {
    MS[1] = "1";
    MS[5] = "1";
    return;
  }
  const int n = static_cast<int>(val(MS[1]));
  if (n < 1 || n > 3 || LPT(n)) return;
  const std::string text = "Stampante " + number_text(n) + " non disponibile";
  exit_message(MI, n == 1 ? "-Attenzione: " + text : "*" + text);
}

void R7024(MapInts& MI, MapTexts& MS) {
  std::string text;
  const std::string year = left(MS[7], 4);
  const bool is_year = year.size() == 4 && std::all_of(year.begin(), year.end(), ::isdigit);
  if (MI[41] != kF5 && MI[41] != kEsc && is_year && year < "2000" && form_model_missing(year))
    text = platform::codepage::utf8_to_cp437("*Modello non più stampabile a questa data");
  if (MI[52] == 2 && (MS[1] < "01" || MS[1] > "12")) text = "*Mese non valido";
  if (text.empty()) return;
  exit_message(MI, text);
  MI[40] = 99;
}

void R7025(MapInts& MI, MapTexts& MS) {
  const bool opens = MS[1] == "S";
  for (int k : {MI[52] + 1, MI[52] + 2}) {
    if (opens)
      formcells::open_field(MI, k);
    else
      formcells::skip_field(MI, k);
  }
  const int fg = opens ? 15 : 8, bg = opens ? 0 : 7;
  const int row = MI[21] + 5;
  if (row < 1 || row > platform::Screen::kRows) return;
  for (int col = 64; col <= 76; ++col) {
    const uint8_t ch = platform::screen().get(row, col).ch;
    if (ch >= '0' && ch <= '_') formcells::paint(row, col, std::string(1, static_cast<char>(ch)), fg, bg);
  }
}

}  // namespace vardo
