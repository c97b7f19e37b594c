// The statutory books' routines on a demo firm opened by the menu stand-in:
// the frame of program 31 set as its start leaves it, the run conditions of
// a trial book, and journal rows built field by field.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "programs/books/books.hpp"
#include "programs/frame/frame.hpp"
#include "tests/programs/frame/framefixture.hpp"

namespace vardo::test {

class BooksTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    use("000001");
  }
  // Firm `code` opened, the frame of program 31 on it, a trial book of the
  // firm's first month in the run conditions.
  void use(const std::string& code) {
    open(code);
    frame::FrameState& f = frame::frame();
    f = frame::FrameState{};
    f.profile = frame::profile(31);
    f.FIRMIX = 1;
    f.BODYLEN = 50;
    f.LINECNT = 51;
    books::BooksRun& R = books::books();
    R = books::BooksRun{};
    R.START = "010126";
    R.END = "310126";
    R.FYEND = "26";
    R.EURO = true;
    R.REGMODE = state().REGIME > 0;
  }
  // Sets a firm status position of the first element.
  static void firm(long pos, const std::string& text) { mid_assign(state().FIRM[1], pos, text); }
  // A causal entry, its positions given as (position, text).
  static void causal(int n, std::initializer_list<std::pair<long, std::string>> fields) {
    auto& c = state().CAUSAL;
    if (c.size() <= static_cast<size_t>(n)) c.resize(static_cast<size_t>(n) + 1);
    std::string e = space(69);
    for (const auto& [p, t] : fields) mid_assign(e, p, t);
    c[static_cast<size_t>(n)] = e;
  }
};

// A journal row of firm 1: kind "F", state blank, then the fields given as
// (column, text).
inline std::string jrow(std::initializer_list<std::pair<long, std::string>> fields) {
  std::string r = "F 000001" + space(120);
  mid_assign(r, 9, "010101");
  for (const auto& [p, t] : fields) mid_assign(r, p, t);
  return r;
}

// Ten zero-filled digits (an amount field), nine for a VAT field.
inline std::string amt(long long v, int width = 10) {
  std::string t = std::to_string(v);
  return std::string(static_cast<size_t>(width) - t.size(), '0') + t;
}

}  // namespace vardo::test
