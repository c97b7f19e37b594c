// The VAT step machines the statutory books set up before their registers,
// recorded by fakes in place of VDOIVI and VDOIBU: the codes of the
// recomputation and the rows the ordering pass hands them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "programs/books/books.hpp"
#include "programs/vat/recompute.hpp"
#include "tests/programs/books/bookoptions.hpp"
#include "tests/programs/books/bookrun.hpp"
#include "tests/support/golden.hpp"

namespace vardo {
namespace {

class BookVatSteps : public test::BookRunTest {
 protected:
  void SetUp() override {
    BookRunTest::SetUp();
    before_program = [this] {
      state().REGCNT = regcnt;
      vat::vat_steps() = {[this] { calls(ivi); }, [this] { calls(ibu); }};
    };
  }
  void calls(std::vector<int>& v) {
    v.push_back(lib().WVATOP);
    if (static_cast<int>(v.size()) == fail_at) {
      state().SE = 212;
      state().MSG = "*Errore margine";
    }
  }
  std::vector<int> ivi, ibu;
  int fail_at = 0;
  int regcnt = 0;  // the register count the print manager gives
};

long count_of(const std::vector<int>& v, int code) { return std::count(v.begin(), v.end(), code); }

TEST_F(BookVatSteps, TheUsedGoodsSchemeIsSetUpAndFedTheRowsBeforeTheBook) {
  const std::string plain = run_book("000001", test::book_options("010726", "310726"));
  ASSERT_TRUE(ivi.empty());
  ASSERT_TRUE(ibu.empty());
  // A used-goods dealer (global margin).
  regcnt = 2;
  const std::string out = run_book("000001", test::book_options("010726", "310726"), [](std::string& f) {
    mid_assign(f, 229, "4");
  });
  EXPECT_EQ(out, plain);  // the fakes print nothing
  ASSERT_GE(ibu.size(), 2u);
  EXPECT_EQ(ibu[0], 0);
  EXPECT_EQ(ibu[1], 4);
  EXPECT_GT(count_of(ibu, 11), 0);  // the rows before the book
  EXPECT_TRUE(ivi.empty());  // a firm without ventilation groups (253 "0") ventilates nothing
}

// The flat-rate scheme alone takes no row of the ordering pass; the print
// pass hands it, as every used-goods scheme, each row of the book; the
// recap at the book's end closes the month, prints the margin report and
// asks for the VAT on used-goods sales.
TEST_F(BookVatSteps, TheFlatRateSchemeTakesOnlyTheRowsOfTheBook) {
  run_book("000001", test::book_options("010726", "310726"), [](std::string& f) { mid_assign(f, 229, "3"); });
  ASSERT_GE(ibu.size(), 7u);
  EXPECT_EQ(std::vector<int>(ibu.begin(), ibu.begin() + 3), (std::vector<int>{0, 3, 90}));  // a Euro book
  EXPECT_EQ(std::vector<int>(ibu.end() - 3, ibu.end()), (std::vector<int>{15, 18, 19}));
  EXPECT_LT(ibu[ibu.size() - 4], 0);  // the month of the VAT period
  EXPECT_EQ(count_of(ibu, 11), static_cast<long>(ibu.size() - 7));
  EXPECT_GT(count_of(ibu, 11), 0);  // July's rows
  EXPECT_TRUE(ivi.empty());  // no registers to ventilate
}

TEST_F(BookVatSteps, AFailedStepEndsTheRunWithItsMessage) {
  fail_at = 2;
  const std::string out =
      run_book("000001", test::book_options("010726", "310726"), [](std::string& f) { mid_assign(f, 229, "4"); });
  EXPECT_EQ(ibu, (std::vector<int>{0, 4}));
  EXPECT_EQ(state().MSG, "*Errore margine");
  fail_at = 5;  // a row of the ordering pass
  ibu.clear();
  run_book("000001", test::book_options("010726", "310726"), [](std::string& f) { mid_assign(f, 229, "4"); });
  EXPECT_EQ(ibu.size(), 5u);
  EXPECT_EQ(state().MSG, "*Errore margine");
}

// The ventilation: set up (the codes of the period, the year and the month)
// and fed every row of the ordering pass when the firm has registers to
// ventilate and the book closes its VAT period; not for a book ending inside
// it. The fakes print nothing, so the book is the one without ventilation.
TEST_F(BookVatSteps, AFirmWithVentilationGroupsFeedsTheRowsToTheVentilation) {
  struct Case {
    const char* name;
    const char* firm;
    const char* from;
    const char* to;
    const char* groups;  // position 253 put in, or "" as the demo has it
    std::vector<int> setup;  // the codes before the rows; empty: no ventilation
  };
  const Case cases[] = {
      {"quarterly, the quarter's book", "000002", "010726", "300926", "", {0, 1, 11, 6, -2026, -9, 90}},
      {"quarterly, a month inside the quarter", "000002", "010726", "310726", "", {}},
      {"monthly, the month's book", "000006", "011126", "301126", "1", {0, 0, 11, 6, -2026, -11, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string groups = c.groups;
    auto change = [&](std::string& f) {
      if (!groups.empty()) mid_assign(f, 253, groups);
    };
    regcnt = 0;
    ivi.clear();
    const std::string plain = run_book(c.firm, test::book_options(c.from, c.to), change);
    ASSERT_TRUE(ivi.empty());
    regcnt = 1;
    const std::string out = run_book(c.firm, test::book_options(c.from, c.to), change);
    // The book is the same; its settlement page asks the ventilation for the
    // takings (30) and its report (20) once the ventilation was set up.
    auto book = [](const std::string& text) { return text.substr(0, text.find("*** VENDITE ***")); };
    EXPECT_EQ(book(out), book(plain));
    const size_t n = c.setup.size();
    ASSERT_GE(ivi.size(), n);
    EXPECT_EQ(std::vector<int>(ivi.begin(), ivi.begin() + static_cast<long>(n)), c.setup);
    std::vector<int> recap;
    while (ivi.size() > n && ivi.back() != 19) {
      recap.insert(recap.begin(), ivi.back());
      ivi.pop_back();
    }
    const bool page = out.find("*** VENDITE ***") != std::string::npos;
    const std::vector<int> asked = n > 0 && page ? std::vector<int>{30, 20} : std::vector<int>{};
    EXPECT_EQ(recap, asked);
    EXPECT_EQ(count_of(ivi, 19), static_cast<long>(ivi.size() - n));
    if (n > 0) {
      EXPECT_GT(count_of(ivi, 19), 0);
    }
  }
  // Firm 1's demo journal is out of date order (12/01 after 31/01): with
  // ventilation groups its own VAT computation refuses the book.
  regcnt = 0;
  const std::string out =
      run_book("000001", test::book_options("010726", "310726"), [](std::string& f) { mid_assign(f, 253, "1"); });
  EXPECT_EQ(state().MSG, "*Iva in ventilazione e primanota fuori ordine");
  EXPECT_EQ(out, "\x12");
}

}  // namespace
}  // namespace vardo
