// Views over fixed-length texts: a field is a first column and a width
// (1-based, as the system gives them), and a view reads and writes the fields
// of a string it does not own.
//
// A view reads and writes the string it was made on (JRREC, ARREC, WROW, an
// element of FIRM or CAUSAL, a record just read), so that a procedure that
// changes a row through a view changes the shared cell itself.
//
// Writing never changes the length of the text: a value is cut or padded with
// blanks to the field's width, and columns past the end of the text are not
// written (a firm status record may be 360 characters long, and then its
// positions 361-366 are simply absent). Reading past the end gives fewer
// characters, which read as blanks by value.
//
// Numeric columns are read by value (VAL): blanks and garbage never fail, they
// read as whatever number their leading characters make (usually 0).
#pragma once
#include <string>
#include <string_view>

namespace vardo {

// A field of a record: first column and width.
struct Field {
  long pos;
  long len;
};

class TextView {
 public:
  explicit TextView(std::string& text) : t_(&text) {}

  std::string at(long pos, long len) const;
  // '\0' past the end.
  char at(long pos) const { return pos < 1 || static_cast<size_t>(pos) > t_->size() ? '\0' : (*t_)[static_cast<size_t>(pos - 1)]; }
  std::string get(Field f) const { return at(f.pos, f.len); }
  // The characters get() gives, in place: valid until the text changes length.
  std::string_view view(Field f) const {
    const size_t b = static_cast<size_t>(f.pos < 1 ? 0 : f.pos - 1);
    if (b >= t_->size()) return {};
    return std::string_view(*t_).substr(b, f.len < 0 ? std::string_view::npos : static_cast<size_t>(f.len));
  }
  double value(Field f) const;  // VAL of the field
  // True when the field holds only blanks (or lies past the end).
  bool blank(Field f) const {
    for (char c : view(f))
      if (c != ' ') return false;
    return true;
  }

  void set(long pos, long len, std::string_view v);
  void set(Field f, std::string_view v) { set(f.pos, f.len, v); }
  void set(long pos, char c);
  // Zero-filled digits without sign; a value wider than the field keeps its
  // rightmost digits (callers keep amounts within their fields).
  void set_digits(Field f, double v);

  size_t size() const { return t_->size(); }
  const std::string& text() const { return *t_; }
  std::string& text() { return *t_; }

 protected:
  std::string* t_;
};

}  // namespace vardo
