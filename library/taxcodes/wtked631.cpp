#include "library/taxcodes/wtked631.hpp"

#include <string>
#include <string_view>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"

namespace vardo {
namespace {

// Slot k (from 0) holds the province of the postal codes beginning with the
// two digits k; slots 100-106 the provinces that share a prefix with another
// one; slot 109 "EE", abroad.
constexpr std::string_view kProvinces =
    "RMVTRIFRLTTRPGSSNUCATOAOCNVCATALGESVIMSPMIVACOSOBGBSCRPVNOPCVETVBLUDTSPDVIVRTNBZBOMOREPRFEROMNFORA  FIPTARSI"
    "MSLUPILIGR  ANPUMCAPTEPECHAQ    BAFGBRLETAMT        NACEBNAVSAPZCBCSCZRCPATPAGCLENCTSRRGME  ORPNGOISMBLCLO"
    "    EE";
static_assert(kProvinces.size() == 220);

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The province abbreviation of a postal code, "  " when none.
std::string province_of_postcode(const std::string& code) {
  if (code.size() < 2 || !is_digit(code[0]) || !is_digit(code[1])) return "  ";
  int slot = (code[0] - '0') * 10 + (code[1] - '0');
  char third = char_at(code, 3), fourth = char_at(code, 4);
  auto from = [](char c, char lim) { return static_cast<unsigned char>(c) >= static_cast<unsigned char>(lim); };
  switch (slot) {
    case 9: if (from(fourth, '7')) slot = 100; break;
    case 33: if (from(fourth, '7')) slot = 101; break;
    case 34: if (from(fourth, '7')) slot = 102; break;
    case 86: if (from(fourth, '7')) slot = 103; break;
    case 20: if (from(third, '8')) slot = 104; break;
    case 23: if (from(third, '8')) slot = 105; break;
    case 26: if (from(third, '8')) slot = 106; break;
    default: break;
  }
  return std::string(kProvinces.substr(static_cast<size_t>(slot) * 2, 2));
}

}  // namespace

void WTKED631() {
  SharedState& S = state();
  const std::string& f = lib().WFIELD;
  if (f.size() == 2) {
    if (trim(f).empty()) {
      S.SE = 2;
      return;
    }
    S.SE = 99;
    for (size_t k = 0; k < kProvinces.size(); k += 2)
      if (kProvinces.substr(k, 2) == f) S.SE = 0;
  } else if (f.size() == 5) {
    if (trim(f).empty()) {
      lib().WOUT = "  ";
      S.SE = 2;
      return;
    }
    S.SE = 0;
    lib().WOUT = province_of_postcode(f);
  }
}

}  // namespace vardo
