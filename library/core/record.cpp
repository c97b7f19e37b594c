#include "library/core/record.hpp"

#include <algorithm>
#include <cmath>

#include "library/core/basic.hpp"

namespace vardo {

std::string TextView::at(long pos, long len) const { return mid(*t_, pos, len); }

double TextView::value(Field f) const { return val(view(f)); }

// The value cut or padded with blanks to len characters, over the columns the
// text holds; a value taken from the text itself is read before it is written.
void TextView::set(long pos, long len, std::string_view v) {
  if (len <= 0) return;
  const size_t b = static_cast<size_t>(std::max(pos, 1L) - 1);
  if (b >= t_->size()) return;
  const size_t n = std::min(static_cast<size_t>(len), t_->size() - b);
  const size_t k = std::min(n, v.size());
  std::char_traits<char>::move(t_->data() + b, v.data(), k);
  std::char_traits<char>::assign(t_->data() + b + k, n - k, ' ');
}

void TextView::set(long pos, char c) { mid_assign(*t_, pos, std::string_view(&c, 1), 1); }

void TextView::set_digits(Field f, double v) {
  std::string d = number_text(std::fabs(fix(v)));
  if (static_cast<long>(d.size()) < f.len) d = string_of(f.len - static_cast<long>(d.size()), '0') + d;
  set(f, right(d, f.len));
}

}  // namespace vardo
