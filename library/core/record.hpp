// A fixed-length record: a text of a known length whose fields are taken at
// the columns the system gives (1-based). Writing a field never changes the
// record's length: a value is cut or padded with blanks to the field's width.
#pragma once
#include <string>
#include <string_view>

namespace vardo {

class Record {
 public:
  explicit Record(size_t length, char fill = ' ') : data_(length, fill) {}
  // `data` cut or padded with blanks to `length`.
  Record(std::string_view data, size_t length);

  size_t size() const { return data_.size(); }
  // The `len` characters from column `col` (clamped to the record).
  std::string at(long col, long len) const;
  // The character at column `col` ('\0' outside the record).
  char at(long col) const;
  // Writes `value` into columns col .. col+len-1, left-aligned, blank-padded.
  void set(long col, long len, std::string_view value);
  void set(long col, char c);
  // Writes digits right-aligned and zero-filled into the field (a negative or
  // too large value is the caller's fault: the field keeps its rightmost digits).
  void set_digits(long col, long len, long long value);

  const std::string& str() const { return data_; }
  std::string& raw() { return data_; }
  bool operator==(const Record&) const = default;

 private:
  std::string data_;
};

}  // namespace vardo
