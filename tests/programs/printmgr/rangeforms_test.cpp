// The checks bound on the demo installation's forms: the statistics' causal
// and register codes (2701), the cost/revenue statement's register range
// (3801) and the printer number, typed on the forms as the print's parameter
// step shows them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "programs/printmgr/wtked62.hpp"
#include "tests/programs/printmgr/formrun.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

class RangeForms : public test::SuiteTest {
 protected:
  // Print `code`'s form on `firm` with `keys`; the screens the script took.
  std::string run(int code, const std::string& firm, const std::string& keys) {
    open_firm(test::firm_year(firm));
    const std::string line = test::report_line(test::slurp(host("C:\\VARDO\\VARDOLST")), code);
    EXPECT_FALSE(line.empty()) << "no print " << code;
    return test::parameter_step(code, line, keys);
  }
  // Row `row` of the last screen taken.
  static std::string row_of(const std::string& screens, int row) {
    const size_t at = screens.rfind("---- screen");
    std::istringstream in(at == std::string::npos ? screens : screens.substr(at));
    std::string line;
    std::getline(in, line);
    for (int r = 1; r < row && std::getline(in, line);) ++r;
    return line;
  }
};

TEST_F(RangeForms, StatisticsCausalAndRegisterCodes) {
  struct Case {
    const char* keys;  // typed after the period's end, where the form starts
    int field;         // the field the form stands on at the end
    int row;           // the screen row to look at
    const char* shown; // what that row holds
  };
  // The ordinary firm: causals up to 499; a refusal shows the old value again.
  const std::vector<Case> cases = {
      {"\"600\"", 3, 6, "Dalla causale ................................... 000  alla causale . 499"},
      {"\"100\" Enter", 5, 6, "Dalla causale ................................... 100  alla causale . 499"},
      {"\"200\" \"100\"", 4, 6, "Dalla causale ................................... 200  alla causale . 499"},
      {"Enter \"500\"", 4, 6, "Dalla causale ................................... 000  alla causale . 499"},
      // "999" takes the whole range: the last causal "000", the order column "R".
      // "999" takes the whole range: the last causal "000", the order column
      // "R", and Down passes the last causal on the same row.
      {"\"999\"", 5, 6, "Dalla causale ................................... 999  alla causale . 000"},
      {"\"999\"", 5, 11, "Ordine A aliquota, C causale ......................................... R"},
      {"Enter Enter \"0A\"", 5, 7, "Dal registro IVA ..................................................... 00"},
      {"Enter Enter \"20\" \"10\"", 6, 8, "Al registro IVA ...................................................... 99"},
      {"Enter Enter \"10\" \"20\"", 7, 8, "Al registro IVA ...................................................... 20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    TearDown();
    SetUp();
    const std::string out = run(2701, "000001", std::string("Wait 0.1 Enter ") + c.keys + " Wait 0.1 Screen Esc");
    EXPECT_EQ(map_ints()[52], c.field);
    EXPECT_NE(row_of(out, c.row).find(c.shown), std::string::npos) << row_of(out, c.row);
  }
}

TEST_F(RangeForms, CostRevenueRegisterRange) {
  struct Case {
    const char* keys;  // typed after the fields 2-6 (the form starts on the period's end)
    int field;
    const char* shown;  // on row 13 (a blank third character is shown "_" in the field)
  };
  // The simplified firm's registers are "G": another letter, a code "G0" or a
  // last code below the first resets the range to G1-G99. The imputation
  // sheets asked for ("S") open the range.
  const std::vector<Case> cases = {
      {"\"G5\" Enter", 8, " G5_  a  G5  "},
      {"\"E1\" Enter", 7, " G1_  a  G99 "},
      {"\"G0\" Enter", 7, " G1_  a  G99 "},
      {"\"G5\" Enter \"G2\" Enter", 8, " G1_  a  G99 "},
      {"\"G5\" Enter \"G9\" Enter", 9, " G5_  a  G9_ "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    TearDown();
    SetUp();
    const std::string out =
        run(3801, "000002", std::string("Wait 0.1 Enter Enter Enter Enter \"S\" ") + c.keys + " Wait 0.1 Screen Esc");
    EXPECT_EQ(map_ints()[52], c.field);
    EXPECT_NE(row_of(out, 13).find(std::string("...") + c.shown + "   "), std::string::npos) << row_of(out, 13);
  }
}

TEST_F(RangeForms, ARefusedCausalIsCorrectedAndTheFormStoresIt) {
  // "600" is refused on the ordinary firm; "100" typed over it is taken, and
  // Enter through the rest accepts the form and stores the range (the form
  // starts on the period's end).
  std::string keys = "Wait 0.1 Enter \"600\" Wait 0.1 Screen \"100\"";
  for (int i = 0; i < 20; ++i) keys += " Enter";
  const std::string out = run(2701, "000001", keys);
  EXPECT_NE(row_of(out, 6).find(" 000  alla"), std::string::npos) << row_of(out, 6);
  const std::string par = test::slurp(host("C:\\VARDOPAR"));
  const size_t at = par.find("$2701");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(par.substr(at + 6 + 30, 7), "100,499");
}

TEST_F(RangeForms, ThePrinterNumberIsTakenAsThePortItNames) {
  // "9" is stored as "1" without a word; the demo's ports are all ready.
  const char* cases[][2] = {{"\"9\"", "1"}, {"\"2\"", "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    TearDown();
    SetUp();
    std::string keys = "Wait 0.1";
    for (int i = 0; i < 11; ++i) keys += " Enter";  // from the period's end to the printer field
    const std::string out = run(2701, "000001", keys + " " + c[0] + " Wait 0.1 Screen Esc");
    EXPECT_EQ(map_ints()[52], 28) << "on to the destination";
    EXPECT_NE(row_of(out, 16).find(std::string("... ") + c[1] + "   "), std::string::npos)
        << row_of(out, 16);
  }
}

}  // namespace
}  // namespace vardo
