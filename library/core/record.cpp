#include "library/core/record.hpp"

#include "library/core/basic.hpp"

namespace vardo {

Record::Record(std::string_view data, size_t length) : data_(data.substr(0, length)) { data_.resize(length, ' '); }

std::string Record::at(long col, long len) const { return mid(data_, col, len); }

char Record::at(long col) const { return char_at(data_, col); }

void Record::set(long col, long len, std::string_view value) {
  if (len <= 0) return;
  mid_assign(data_, col, pad(value, len), len);
}

void Record::set(long col, char c) { mid_assign(data_, col, std::string_view(&c, 1), 1); }

void Record::set_digits(long col, long len, long long value) {
  std::string d = std::to_string(value < 0 ? -value : value);
  if (static_cast<long>(d.size()) < len) d = std::string(static_cast<size_t>(len) - d.size(), '0') + d;
  set(col, len, right(d, len));
}

}  // namespace vardo
