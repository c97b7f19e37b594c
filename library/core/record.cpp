#include "library/core/record.hpp"

#include <cmath>

#include "library/core/basic.hpp"

namespace vardo {

std::string TextView::at(long pos, long len) const { return mid(*t_, pos, len); }

char TextView::at(long pos) const { return char_at(*t_, pos); }

double TextView::value(Field f) const { return val(get(f)); }

bool TextView::blank(Field f) const { return trim(get(f)).empty(); }

void TextView::set(long pos, long len, std::string_view v) {
  if (len <= 0) return;
  mid_assign(*t_, pos, pad(v, len), len);
}

void TextView::set(long pos, char c) { mid_assign(*t_, pos, std::string_view(&c, 1), 1); }

void TextView::set_digits(Field f, double v) {
  std::string d = number_text(std::fabs(fix(v)));
  if (static_cast<long>(d.size()) < f.len) d = string_of(f.len - static_cast<long>(d.size()), '0') + d;
  set(f, right(d, f.len));
}

}  // namespace vardo
