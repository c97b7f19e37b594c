// WTKED634: sections
//   1. module state and character classes
//   2. patterns: fiscal code, Italian and EU VAT numbers
//   3. check characters
//   4. descriptions from MUTAB01 and MUTAB02
//   5. the entry point
#include "library/taxcodes/wtked634.hpp"

#include <string>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/format/wtked633.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

// --- 1. module state and character classes ----------------------------------------

struct ModuleState {
  std::string previous;          // the code of the previous call
  bool places_missing = false;   // MUTAB01 found missing or empty
  bool offices_missing = false;  // MUTAB02 found missing or empty
};
ModuleState g;
ModuleReset reset_634{"WTKED634", [] { g = {}; }};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

// --- 2. patterns ----------------------------------------------------------------------

constexpr const char* kFiscalPattern = "AAAAAANNANNANNNA";
constexpr const char* kVatPattern = "NNNNNNNNNNN";
// Digit places of a fiscal code that may hold a homocode letter.
constexpr int kHomocodePlaces[] = {7, 8, 10, 11, 13, 14, 15};
constexpr std::string_view kHomocodeLetters = "LMNPQRSTUV";

// The fiscal code with its homocode letters turned back into digits.
std::string decode_homocodes(std::string code) {
  for (int p : kHomocodePlaces) {
    if (p > static_cast<int>(code.size())) break;
    size_t k = kHomocodeLetters.find(code[static_cast<size_t>(p - 1)]);
    if (k != std::string_view::npos) code[static_cast<size_t>(p - 1)] = static_cast<char>('0' + k);
  }
  return code;
}

// The pattern of an EU VAT number by its prefix; empty for an unknown prefix.
std::string eu_pattern(const std::string& code) {
  const std::string pre = left(code, 2);
  const long len = static_cast<long>(code.size());
  auto any = [&](std::initializer_list<const char*> l) {
    for (const char* s : l)
      if (pre == s) return true;
    return false;
  };
  std::string p;
  if (pre == "CH") {
    p = "AANNNNNN";
    if (char_at(code, 3) == 'E') p = len == 9 ? "AAANNNNNN" : "AAANNNNNNNNN";
  } else if (pre == "SM") {
    p = "AANNNNNNN";
    if (len < 9) p = left(p, len);
  } else if (any({"DK", "LU", "HU", "SI", "FI", "MT"})) {
    p = "AANNNNNNNN";
  } else if (pre == "IE") {
    p = is_digit(char_at(code, 4)) ? "AANNNNNNNA" : "AANANNNNNA";
  } else if (any({"DE", "PT", "EL", "EE"})) {
    p = "AANNNNNNNNN";
  } else if (pre == "ES") {
    p = "AAANNNNNNNA";
    if (is_digit(char_at(code, 3))) p[2] = 'N';
    else if (is_digit(char_at(code, 11))) p[10] = 'N';
  } else if (pre == "GB") {
    p = "AANNNNNNNNN";
    if (len == 14) p = "AANNNNNNNNNNNN";
    std::string g34 = mid(code, 3, 2);
    if (g34 == "GD" || g34 == "HA") p = "AAAANNN";
  } else if (pre == "AT") {
    p = "AAANNNNNNNN";
  } else if (any({"PL", "SK"})) {
    p = "AANNNNNNNNNN";
  } else if (pre == "RO") {
    p = "AANNNNNNNNNN";
    if (len < 12) p = left(p, len);
  } else if (any({"BE", "BG"})) {
    p = "AANNNNNNNNNN";
    if (len == 11) p = left(p, 11);
  } else if (pre == "CZ") {
    p = "AANNNNNNNNNN";
    if (len == 10 || len == 11) p = left(p, len);
  } else if (pre == "HR") {
    p = "AANNNNNNNNNNN";
  } else if (any({"FR", "LV"})) {
    p = is_upper(char_at(code, 3)) ? "AAAANNNNNNNNN" : "AANNNNNNNNNNN";
  } else if (pre == "NL") {
    p = "AANNNNNNNNNANN";
  } else if (any({"SE", "LT"})) {
    p = "AANNNNNNNNNNNN";
    if (pre == "LT" && len == 11) p = left(p, 11);
  } else if (pre == "MD") {
    p = "AANNNNNNN";
  } else if (pre == "CY") {
    p = "AANNNNNNNNA";
  }
  return p;
}

// The first position (1-based) where `code` does not fit `pattern` over a field
// of `len` places; 0 when it fits. A blank is accepted anywhere when `blanks`.
int pattern_mismatch(const std::string& code, const std::string& pattern, long len, bool blanks) {
  for (long i = 1; i <= len; ++i) {
    char c = char_at(code, i), p = char_at(pattern, i);
    if (c == '\0') c = ' ';
    if (p == '\0') p = ' ';
    if (blanks && c == ' ') continue;
    bool ok = p == 'N' ? is_digit(c) : p == 'A' ? is_upper(c) : c == ' ';
    if (!ok) return static_cast<int>(i);
  }
  return 0;
}

// --- 3. check characters ----------------------------------------------------------------

// Values of the characters in odd positions of a fiscal code, for 0-9 and A-Z.
constexpr int kOddDigit[10] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21};
constexpr int kOddLetter[26] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18,
                                20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};

// The check letter over characters 1-15 (digits and letters A-Z only).
char fiscal_check_letter(const std::string& code) {
  int sum = 0;
  for (int i = 0; i < 15; ++i) {
    char c = code[static_cast<size_t>(i)];
    bool odd = (i % 2) == 0;  // positions 1, 3, 5 ... from 1
    if (is_digit(c)) sum += odd ? kOddDigit[c - '0'] : c - '0';
    else sum += odd ? kOddLetter[c - 'A'] : c - 'A';
  }
  return static_cast<char>('A' + sum % 26);
}

// The check digit of an Italian VAT number over its first 10 digits.
char vat_check_digit(const std::string& digits) {
  int sum = 0;
  for (int i = 0; i < 10; ++i) {
    int d = digits[static_cast<size_t>(i)] - '0';
    if (i % 2 == 1) {  // positions 2, 4 ... from 1
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
  }
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// --- 4. descriptions ----------------------------------------------------------------------

// The description of record `rec` of a table, or "" when it has none. Returns
// false when the table is missing or empty (the caller marks it so).
bool table_description(const char* table, long rec, std::string& desc) {
  desc.clear();
  namespace dosfile = platform::dosfile;
  if (!platform::dospath::file_exists(table)) return false;
  ChannelGuard guard;
  try {
    const int ch = dosfile::freefile();
    dosfile::open(ch, table, dosfile::Mode::Random, 32, dosfile::Access::Read, dosfile::Share::DenyNone);
    guard.own(ch);
    long n = dosfile::records(ch);
    if (n == 0) {
      guard.close();
      return false;
    }
    if (rec >= 1 && rec <= n) {
      std::string buf;
      dosfile::get(ch, rec, buf);
      desc = rtrim(mid(buf, 5, 27));
    }
    guard.close();
  } catch (const platform::RuntimeError&) {
    // An unreadable table only costs the description of this call.
    desc.clear();
  }
  return true;
}

// MUTAB01 record of the place code at positions 12-15 of a decoded fiscal
// code: group * 1000 + number + 1, the group from the letter (A-I 0-8, L 9,
// M 10, Z 11); 0 for a letter without a group.
long place_record(const std::string& decoded) {
  static constexpr std::string_view kGroups = "ABCDEFGHILMZ";
  size_t group = kGroups.find(char_at(decoded, 12));
  std::string number = mid(decoded, 13, 3);
  if (group == std::string_view::npos || number.size() != 3) return 0;
  for (char c : number)
    if (!is_digit(c)) return 0;
  return static_cast<long>(group) * 1000 + std::stol(number) + 1;
}

void describe_fiscal_code(const std::string& code) {
  if (g.places_missing) return;
  const std::string decoded = decode_homocodes(code);
  std::string name;
  if (!table_description("MUTAB01", place_record(decoded), name)) {
    g.places_missing = true;
    return;
  }
  static constexpr std::string_view kMonths = "ABCDEHLMPRST";
  int day = std::stoi(mid(decoded, 10, 2));
  char sex = 'M';
  if (day > 40) {
    sex = 'F';
    day -= 40;
  }
  size_t m = kMonths.find(char_at(decoded, 9));
  std::string month = m == std::string_view::npos ? "00" : right("0" + std::to_string(m + 1), 2);
  std::string key = space(13) + name;
  mid_assign(key, 1, left(code, 6));
  mid_assign(key, 7, std::string(1, sex));
  mid_assign(key, 8, right("0" + std::to_string(day), 2) + month + mid(decoded, 7, 2));
  lib().WKEY = key;
}

void describe_vat_number(const std::string& digits) {
  if (g.offices_missing) return;
  std::string name;
  if (!table_description("MUTAB02", std::stol(mid(digits, 8, 3)), name)) {
    g.offices_missing = true;
    return;
  }
  lib().WKEY = space(21) + name;
}

}  // namespace

// --- 5. the entry point ---------------------------------------------------------------------

void WTKED634() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  S.CURPOS = 0;
  const long len = static_cast<long>(L.WFIELD.size());
  const bool vat_field = len == 11 || len == 13;
  if (!vat_field && len != 16 && len != 19) {
    if (L.WFIELD != g.previous) S.SHOWN = 0;
    g.previous = L.WFIELD;
    S.CURPOS = 1;
    return;
  }
  std::string fill = pad(L.WMASK, len);
  L.WOUT = fill;

  // Upper case; blanks, "_" and leading zeros out.
  std::string code;
  for (char c : ucase(L.WFIELD)) {
    if (c == ' ' || c == '_') continue;
    if (c == '0' && code.empty()) continue;
    code += c;
  }
  if (code != g.previous) S.SHOWN = 0;
  g.previous = code;
  L.WFIELD = pad(code, len);
  if (code.empty()) {
    L.WMODE = vat_field ? -1 : 0;
    return;
  }

  // What the code is.
  int kind = vat_field ? -1 : 0;
  std::string pattern = vat_field ? kVatPattern : kFiscalPattern;
  if (!vat_field && is_digit(code[0])) {
    kind = -1;
    pattern = kVatPattern;
  } else if (!vat_field && is_digit(char_at(code, 5))) {
    std::string eu = eu_pattern(code);
    if (!eu.empty()) {
      kind = -2;
      pattern = eu;
    }
  }
  L.WMODE = kind;
  // Until the layout, the display is the compressed code.
  L.WOUT = pad(code, len);

  const std::string checked = kind == 0 ? decode_homocodes(code) : code;
  if (int bad = pattern_mismatch(checked, pattern, len, kind == -1)) {
    S.CURPOS = bad;
    return;
  }
  if (kind == -2) {
    std::string pre = left(code, 2);
    if (pre == "AT" && char_at(code, 3) != 'U') S.CURPOS = 8;
    if (pre == "NL" && char_at(code, 12) != 'B') S.CURPOS = 14;
    if (S.CURPOS != 0) return;
    // No check digit: the mask with the code right-aligned in it.
    L.WFIELD = left(code, 16);
    L.WOUT = fill;
    mid_assign(L.WOUT, len - static_cast<long>(L.WFIELD.size()) + 1, L.WFIELD);
    return;
  }

  // A wrong check character or office code is reported in CURPOS; the code
  // is still laid out.
  std::string digits;
  if (kind == -1) {
    digits = right(string_of(11, '0') + code, 11);
    L.WAUXDbl = val(digits);
    if (L.WAUXDbl == 0) {
      L.WFIELD = pad("", len);
      return;
    }
    if (digits != "99999999999") {
      if (vat_check_digit(digits) != digits[10]) S.CURPOS = static_cast<int>(len);
      std::string office = mid(digits, 8, 3);
      if (!((office >= "001" && office <= "199") || office == "888" || office >= "999"))
        S.CURPOS = static_cast<int>(len == 13 ? len - 4 : len - 3);
    }
    L.WFIELD = vat_field ? digits : space(5) + digits;
  } else {
    if (fiscal_check_letter(code) != code[15]) S.CURPOS = static_cast<int>(len);
    L.WFIELD = left(code, 16);
  }

  PictureArgs p;
  p[1] = L.WFIELD;
  p[2] = fill;
  WTKED633(90, p);
  L.WOUT = p[5];

  if (L.WAUXInt == 1 && S.CURPOS == 0) {
    if (kind == 0) describe_fiscal_code(code);
    if (kind == -1) describe_vat_number(digits);
  }
}

}  // namespace vardo
