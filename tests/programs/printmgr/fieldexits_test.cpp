// The firm-data, code-check and option exits bound on the demo
// installation's forms, each run as the print's parameter step shows it: the
// journal book's currency (3101), the schedule's payment-terms codes (2601),
// the stamp-duty heading's fiscal code and VAT number (306, after an accepted
// 2901) and the imputation sheets' option of the cost/revenue statement
// (3801).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "accounting/archives/qfs.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "programs/printmgr/csp.hpp"
#include "programs/printmgr/formstub.hpp"
#include "programs/printmgr/wtked62.hpp"
#include "platform/screen.hpp"
#include "tests/programs/printmgr/formrun.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

// The parameter text written over the print's stored text as its form
// starts (the text a previous run would have stored), then the form.
struct Preset {
  long at = 1;  // the column of the text it is written at
  std::string text;
  formstub::FormStep form = nullptr;
};
Preset g_preset;

void preset_step(int code) {
  auto& S = state();
  const long at = instr(S.CA, "$" + right("000" + std::to_string(code), 4) + ",");
  if (at > 0 && !g_preset.text.empty()) mid_assign(S.CA, at + 5 + g_preset.at, g_preset.text);
  g_preset.form(code);
}

class FieldExits : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    g_preset = {1, "", formstub::form_step};
    formstub::form_step = preset_step;
  }
  void TearDown() override {
    formstub::form_step = g_preset.form;
    SuiteTest::TearDown();
  }
  // Print `code`'s form on `firm` with `keys`, its stored text holding
  // `stored` from column `at`; the screens the script took.
  std::string run(int code, const std::string& firm, const std::string& keys, const std::string& stored = {},
                  long at = 1, bool attrs = false) {
    open_firm(test::firm_year(firm));
    g_preset.at = at;
    g_preset.text = stored;
    const std::string line = test::report_line(test::slurp(host("C:\\VARDO\\VARDOLST")), code);
    EXPECT_FALSE(line.empty()) << "no print " << code;
    return test::parameter_step(code, line, keys, true, attrs);
  }
  // Row `row` of the screen taken `n` screens before the last (0 the last).
  static std::string row_of(const std::string& screens, int row, int n = 0) {
    size_t at = std::string::npos;
    for (int i = 0; i <= n && at != 0; ++i) at = screens.rfind("---- screen", at == std::string::npos ? at : at - 1);
    const std::string text = at == std::string::npos ? screens : screens.substr(at);
    std::istringstream in(text);
    std::string line;
    if (text.rfind("---- screen", 0) == 0) std::getline(in, line);
    for (int r = 1; r <= row; ++r) std::getline(in, line);
    return line;
  }
};

TEST_F(FieldExits, TheJournalBooksCurrencyFollowsTheJournalsYear) {
  // The journal of 2026: Lire stored by an older run becomes Euro; "A" stays.
  const char* cases[][2] = {{"L", "E"}, {"E", "E"}, {"A", "A"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    TearDown();
    SetUp();
    const std::string out = run(3101, "000001", "Wait 0.1 Enter Wait 0.1 Screen Esc", c[0], 104);
    EXPECT_NE(row_of(out, 11).find(std::string("Valuta E/L .................. ") + c[1] + "   "), std::string::npos)
        << row_of(out, 11);
  }
}

TEST_F(FieldExits, APaymentTermsCodeShowsItsDescriptionOnceAndASecondEnterTakesIt) {
  struct Case {
    const char* typed;    // on field 15, the customers' payment terms
    std::string message;  // on the message line after it
  };
  const std::vector<Case> cases = {
      {"\"D3\"", CSP("D3")},
      {"\"T6\"", CSP("T6")},
      {"\"ZZ\"", "*Codice scadenza/pagamento non valido"},
  };
  ASSERT_FALSE(cases[0].message.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TearDown();
    SetUp();
    // Fields 2, 3, 6 and 10 (the form starts on the period's end) to the
    // payment terms, the code typed; then Enter.
    const std::string out =
        run(2601, "000001", std::string("Wait 0.1 Enter Enter Enter Enter ") + c.typed + " Wait 0.1 Screen Enter Wait 0.1 Screen Esc");
    EXPECT_NE(row_of(out, 1, 1).find(c.message), std::string::npos) << row_of(out, 1, 1);
    EXPECT_NE(row_of(out, 9, 1).find(std::string("... ") + mid(c.typed, 2, 2) + "   "), std::string::npos)
        << "held on its field: " << row_of(out, 9, 1);
    EXPECT_EQ(map_ints()[52], 16) << "the second Enter goes on";
  }
  // A code left as it stood goes on at once, with no word.
  TearDown();
  SetUp();
  const std::string out = run(2601, "000001", "Wait 0.1 Enter Enter Enter Enter Enter Wait 0.1 Screen Esc");
  EXPECT_EQ(map_ints()[52], 16);
  EXPECT_EQ(row_of(out, 1).find("Codice"), std::string::npos) << row_of(out, 1);
}

TEST_F(FieldExits, TheStampDutyHeadingChecksItsFiscalCodeAndVatNumber) {
  // An accepted 2901 opens the heading on its first registry field (5), the
  // fiscal code. A wrong fiscal code warns once and a second Enter takes it;
  // a wrong VAT number on the last field is refused until it is right.
  std::filesystem::remove(host("C:\\VARDO\\RSE00001\\VARDOTNI"));
  std::string keys = "Wait 0.1";
  for (int i = 0; i < 14; ++i) keys += " Enter";  // from the period's end, where the form starts
  keys += " Wait 0.1 Enter Wait 0.1 \"VRDGPP70C15F205X\" Wait 0.1 Screen Enter Enter Enter Enter";
  keys += " \"08123450151\" Wait 0.1 Screen Enter Wait 0.1 Screen \"08123450150\" Enter";
  const std::string out = run(2901, "000001", keys);
  EXPECT_EQ(map_ints()[16], 306) << "the heading was the last form";
  EXPECT_NE(row_of(out, 1, 2).find("- Codice fiscale non valido"), std::string::npos) << row_of(out, 1, 2);
  EXPECT_NE(row_of(out, 14, 2).find("Codice fiscale ...... VRDGPP70C15F205X"), std::string::npos) << row_of(out, 14, 2);
  for (int n : {1, 0}) {
    SCOPED_TRACE(n);
    EXPECT_NE(row_of(out, 1, n).find("* Partita IVA non valida"), std::string::npos) << row_of(out, 1, n);
    EXPECT_NE(row_of(out, 19, n).find("Partita IVA ......... 08123450151"), std::string::npos) << row_of(out, 19, n);
  }
  // The corrected VAT number ends the heading; the accepted fiscal code is in the registry.
  EXPECT_EQ(map_ints()[52], 10);
  const std::string fiscal = QFS("GOLMAARC    04" "000001" "2000104216");
  const std::string vat = QFS("GOLMAARC    04" "000001" "2000105811");
  QFS("");
  EXPECT_EQ(fiscal, "VRDGPP70C15F205X");
  EXPECT_EQ(vat, "08123450150");
}

TEST_F(FieldExits, TheImputationSheetsOptionOpensTheirLineRange) {
  struct Case {
    const char* option;
    int next;           // the field after the option
    const char* range;  // the attributes of columns 65-75 on row 13, five below the option
  };
  // "S" goes on to the first code (yellow on blue, being edited) and shows
  // the last one white on black; any other value skips both and greys their
  // letters and digits (dark grey on grey), the blank third character of "G1 "
  // keeping the field's colours and the "a" between them the form's.
  const std::vector<Case> cases = {{"S", 7, "1E1E1E71717171710F0F0F"},
                                   {"N", 9, "78780F7171717171787878"},
                                   {"P", 9, "78780F7171717171787878"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    TearDown();
    SetUp();
    // Fields 2-5 (the form starts on the period's end), then the option.
    const std::string out = run(3801, "000002", std::string("Wait 0.1 Enter Enter Enter Enter \"") + c.option +
                                                    "\" Wait 0.1 Screen Esc", {}, 1, true);
    EXPECT_EQ(map_ints()[52], c.next);
    EXPECT_EQ(map_ints()[307] > 0, c.next == 7);
    EXPECT_EQ(map_ints()[308] > 0, c.next == 7);
    // Row 13 and its attribute line.
    std::istringstream in(out);
    std::string text, attrs;
    for (int r = 1; r <= 13; ++r) {
      std::getline(in, text);
      std::getline(in, attrs);
    }
    EXPECT_NE(text.find("... G1   a  G99    "), std::string::npos) << text;
    EXPECT_EQ(attrs.substr(64 * 2, 11 * 2), c.range) << attrs;
  }
}

// The imputation sheets asked for with a spreadsheet destination: the
// destination exit turns the option into "P" where the option stands
// (row 8, column 75; the destination's legend covers the row's left part)
// and holds the destination once.
TEST_F(FieldExits, TheSheetsGoApartWithASpreadsheetDestination) {
  const std::string out = run(3801, "000002",
                              "Wait 0.1 Enter Enter Enter Enter \"S\" Enter Enter Enter Enter Enter \"D\" Wait 0.5 "
                              "Screen Esc");
  EXPECT_NE(row_of(out, 8).find("............ P    \xe2\x95\x91"),
            std::string::npos)
      << row_of(out, 8);
  EXPECT_EQ(map_ints()[52], 17) << "held on the destination";
}

}  // namespace
}  // namespace vardo
