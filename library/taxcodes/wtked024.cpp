#include "library/taxcodes/wtked024.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/taxcodes/wtked025.hpp"
#include "library/taxcodes/wtked631.hpp"

namespace vardo {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A town that begins with a 5-digit postal code gets a blank after the code
// when a letter follows it directly.
void separate_postcode(std::string& town) {
  if (is_digit(char_at(town, 1)) && is_digit(char_at(town, 5)) && is_letter(char_at(town, 6)))
    town.insert(5, 1, ' ');
}

// "D 80331 MUENCHEN": a letter, a blank within the first 4 characters and at
// least 4 digits after it: the text up to the blank after those digits goes.
bool strip_foreign(std::string& town) {
  if (!is_letter(char_at(town, 1))) return false;
  long blank = instr(left(town, 4), " ");
  if (blank == 0) return false;
  long k = blank + 1;
  while (is_digit(char_at(town, k))) ++k;
  if (k - blank - 1 < 4) return false;
  town = trim(mid(town, k + 1));
  return true;
}

// The house number: in the last 7 characters of a street longer than 5, the
// first blank found from the end after a digit.
void split_house_number(AddressParts& p) {
  const std::string street = p[2];
  long n = static_cast<long>(street.size());
  if (n <= 5) return;
  bool digit_seen = false;
  for (long i = n; i > n - 7 && i >= 1; --i) {
    char c = char_at(street, i);
    if (is_digit(c)) digit_seen = true;
    else if (c == ' ' && digit_seen) {
      p[6] = trim(mid(street, i + 1));
      p[2] = trim(left(street, i - 1));
      return;
    }
  }
}

void split_name(AddressParts& p) {
  const std::string name = p[1];
  long at = instr(name, "+");
  if (at == 0) {
    long blanks[5] = {};
    int count = 0;
    for (long i = 1; i <= static_cast<long>(name.size()) && count < 5; ++i)
      if (name[static_cast<size_t>(i - 1)] == ' ') blanks[count++] = i;
    if (count == 1) at = blanks[0];
    else if (count == 2) at = blanks[0] <= 3 ? blanks[1] : blanks[0];
    else if (count >= 3) at = blanks[count - 2];
  }
  if (at == 0) {
    p[7] = name;
    return;
  }
  p[7] = trim(left(name, at - 1));
  p[8] = trim(mid(name, at + 1));
}

}  // namespace

void WTKED024(int flag, AddressParts& p) {
  const std::string all = p[0];
  for (int i = 1; i <= 8; ++i) p[static_cast<size_t>(i)].clear();
  long a = instr(all, "/");
  long b = a > 0 ? instr(a + 1, all, "/") : 0;
  p[1] = trim(a > 0 ? left(all, a - 1) : all);
  p[2] = trim(a > 0 ? (b > 0 ? mid(all, a + 1, b - a - 1) : mid(all, a + 1)) : std::string());
  p[3] = trim(b > 0 ? mid(all, b + 1) : std::string());

  if (flag < 0) {
    std::string& town = p[3];
    if (is_digit(char_at(town, 1)) && is_digit(char_at(town, 5))) {
      separate_postcode(town);
      p[4] = left(town, 5);
      lib().WFIELD = p[4];
      WTKED631();
      p[5] = lib().WOUT;
      town = trim(mid(town, 7));
      if (!trim(p[5]).empty() && right(town, 3) == " " + p[5]) town = rtrim(left(town, static_cast<long>(town.size()) - 3));
    }
    if (strip_foreign(town)) p[5] = "EE";
    split_house_number(p);
    split_name(p);
  } else if (flag > 0) {
    separate_postcode(p[3]);
    if (strip_foreign(p[3])) p[5] = "EE";
    p[3] = left(p[3], flag);
    if (static_cast<long>(p[3].size()) < flag - 3) WTKED025(p[3]);
  } else if (strip_foreign(p[3])) {
    p[5] = "EE";
  }
}

}  // namespace vardo
