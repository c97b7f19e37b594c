// The start of the list step by step: kinds, the year check with its
// questions, the report values and the option screen.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "library/core/state.hpp"
#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/headless.hpp"
#include "programs/frame/frame.hpp"
#include "tests/programs/cflist/cflfixture.hpp"

namespace vardo::test {
namespace {

using namespace cflist;

class ListStart : public CflistTest {};

// A row runs start_values, year_check, report_values and option_screen in that order, and a step
// that leaves SE nonzero ends it. The expected values show how far it got: F5 at the year question
// gives 202 with P4SAVE empty, while Esc on the option screen gives 202 with "CLI-FORN" already in
// place.
TEST_F(ListStart, KindsYearsQuestionsAndReportValues) {
  struct Case {
    const char* name;
    char kind;
    int y, m, d;          // today
    std::string yy;       // CA 28-29
    char ca8;             // CA 8
    std::string keys;     // answers to the questions and the option screen
    std::string len;      // page length
    int se;               // after the start steps
    // Expected P4SAVE and WOUTSAVE; "-" in wout leaves WOUTSAVE unchecked. Its last two digits
    // repeat the page length, so 72 gives "0172" for kind M.
    std::string p4, wout;
    // BODYLEN is 15 less than the page length: 66 gives 51 and 72 gives 57. It is expected as 0
    // where year_check ends the row with 202.
    int bodylen, width;
    double minamt;
    std::string shown;    // a text the screen showed ("" none asked)
  } cases[] = {
      {"last year", 'L', 2026, 12, 21, "25", ' ', "Enter", "66", 0, "CLI-FORN", "0166", 51, 95, 3600, ""},
      {"this year, printed", 'M', 2026, 12, 21, "26", ' ', "Enter", "72", 0, "CLI-FORN", "0172", 57, 95, 3600, ""},
      {"this year, detail", 'N', 2026, 12, 21, "26", ' ', "Enter", "66", 0, "CLI-FORN", "0366", 51, 95, 3600, ""},
      {"this year, telematic", 'T', 2026, 12, 21, "26", ' ', "\"S\" Enter Wait 0.2 Enter", "66", 0, "CLI-FORN", "-",
       51, 80, 3600, "2026 ?"},
      {"this year, control list, refused", 'U', 2026, 12, 21, "26", ' ', "\"N\" Enter", "66", 201, "", "", 0, 95,
       3600, "2026 ?"},
      {"2010 up to 31/01/2012", 'L', 2012, 1, 31, "10", ' ', "Enter", "66", 0, "CLI-FORN", "0166", 51, 95, 3600, ""},
      {"2010 after 31/01/2012", 'L', 2012, 2, 1, "10", ' ', "\"N\" Enter", "66", 202, "", "", 0, 95, 3600,
       "2010 ?"},
      {"X, then S", 'L', 2026, 12, 21, "24", ' ', "\"X\" Enter \"S\" Enter Wait 0.2 Enter", "66", 0, "CLI-FORN",
       "0166", 51, 95, 3600, "2024 ?"},
      {"F5 at the question", 'L', 2026, 12, 21, "24", ' ', "F5", "66", 202, "", "", 0, 95, 3600, ""},
      {"telematic 2009, old format: Esc", 'T', 2010, 3, 1, "09", 'D', "Esc", "66", 201, "", "", 0, 95, 3600,
       "fino al 2009"},
      {"telematic 2009, format in force", 'T', 2010, 3, 1, "09", ' ', "Enter", "66", 0, "CLI-FORN", "-", 51, 80,
       3600, "nel formato in vigore"},
      {"option screen: a minimum", 'L', 2026, 12, 21, "25", ' ', "\"000500\" Enter", "66", 0, "CLI-FORN",
       "0166", 51, 95, 500, ""},
      {"option screen: Esc", 'N', 2026, 12, 21, "25", ' ', "Esc", "66", 202, "CLI-FORN", "0366", 51, 95, 3600, ""},
      {"criteria text", 'C', 2026, 12, 21, "25", ' ', "", "66", 0, "CRITERIOECF", "0266", 51, 95, 3600, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open("000001");
    parameters(2501, list_text(c.kind, 'V', 'T', c.len));
    first_start("CLI-FORN");
    mid_assign(state().CA, 28, c.yy);
    mid_assign(state().CA, 8, std::string(1, c.ca8));
    std::ostringstream screens;
    script("");
    // The backend is built here with `screens` as its output stream, so that the wording of a
    // question can be looked up once the steps are over.
    platform::set_backend(std::make_unique<platform::HeadlessBackend>(platform::parse_script("Screen " + c.keys), &screens));
    clock(c.y, c.m, c.d);
    archive();
    // Emptied before the steps, so that text from an earlier row cannot pass for a result; rows
    // stopped by year_check expect both saved texts empty.
    lib().P4.clear();
    lib().WOUT.clear();
    start_values();
    year_check();
    if (state().SE == 0) report_values();
    if (state().SE == 0 && R().PRINTLIST && R().Y2009) {
      option_screen();
    }
    EXPECT_EQ(state().SE, c.se);
    EXPECT_EQ(R().P4SAVE, c.p4);
    if (c.wout != "-") {
      EXPECT_EQ(R().WOUTSAVE, c.wout);
    }
    // Rows ending in 201 skip this comparison, so their bodylen and width columns carry no
    // meaning.
    if (c.se == 0 || c.se == 202) {
      EXPECT_EQ(frame::frame().BODYLEN, c.bodylen);
      EXPECT_EQ(R().WIDTH, c.width);
    }
    EXPECT_EQ(R().MINAMT, c.minamt);
    const std::string seen = screens.str();
    if (!c.shown.empty()) {
      EXPECT_NE(seen.find(c.shown), std::string::npos) << seen;
    }
  }
}

TEST_F(ListStart, PrintedListsTakeTheDeclarantFromTheFirm) {
  open("000001");
  parameters(2501, list_text('L'));
  std::string& f = state().FIRM[1];
  // Fixes the length at 366 columns, so that positions 110 and 187 written below lie inside the
  // record whatever open() left there.
  f.resize(366, ' ');
  mid_assign(f, 1, "000001");
  // The name ends at the slash and loses its trailing blanks: DECLNAME must come out as "ROSSI
  // COSTRUZIONI SRL", without the street.
  mid_assign(f, 110, "ROSSI COSTRUZIONI SRL    /VIA ROMA 1");
  mid_assign(f, 187, "01234567890");
  start_values();
  declarant_from_firm();
  EXPECT_EQ(R().FIRMKEY, "000.001");
  EXPECT_EQ(R().DECLNAME, "ROSSI COSTRUZIONI SRL");
  EXPECT_EQ(R().DECLFISC, "01234567890");
  EXPECT_TRUE(R().CUSTONLY == false && R().SUPPONLY == false);
  parameters(2501, list_text('L', 'Z', 'F'));
  start_values();
  EXPECT_TRUE(R().SUPPONLY);
  // Side 'C' would restrict the list to customers, but kind U has to ignore it.
  parameters(2501, list_text('U', 'Z', 'C'));
  start_values();
  EXPECT_FALSE(R().CUSTONLY) << "telematic kinds take both sides";
}

}  // namespace
}  // namespace vardo::test
