// The suite's table file VARDOTAB as the schedule reads it (the payment
// terms), mutated: the schedule of firm 1 prints or refuses with its message.
#include <gtest/gtest.h>

#include <string>

#include "library/core/state.hpp"
#include "programs/schedule/vardo26.hpp"
#include "suite/standins.hpp"
#include "tests/programs/schedule/schedfixture.hpp"
#include "tests/support/fuzz.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

class PaymentTermsFuzz : public test::ScheduleTest {
 protected:
  std::string schedule() {
    test::reset_all();
    script("");
    open_firm(test::firm_year("000001"));
    state().MSGROW = 1;
    state().MSGCOL = 33;
    return print(26, 2601, schedule_text(Options{.euro = 'E', .cust = "T9", .supp = "D3"}), 'Z', VARDO26);
  }
};

TEST_F(PaymentTermsFuzz, MutatedTableFile) {
  EXPECT_GT(schedule().size(), 10u) << "the demo's own table prints";
  test::fuzz_file("C:\\VARDO\\VARDOTAB", 60, 60, 80, [] {}, [&] { (void)schedule(); });
}

}  // namespace
}  // namespace vardo
