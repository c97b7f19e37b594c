// The end of print: print codes after a preview or a mass step, the office
// rules that depend on the run, the closing line.
#include <gtest/gtest.h>

#include "tests/programs/frame/framefixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::FrameTest;

// Runs program n to the end with `body` between the start and the end.
void run_to_end(FrameTest& t, int n, const std::function<void()>& body = {}) {
  frame::Hooks hooks;
  hooks.report = [] {
    lib().P4 = "PROVA";
    lib().WOUT = "0166";
  };
  t.run(n, [&] {
    frame::frame_start(n, hooks);
    frame::FrameState& f = frame::frame();
    f.HDR = {"", "TITOLO"};
    lib().WLINE = "riga";
    frame::PAGEBREAK();
    if (body) body();
    frame::frame_end();
  });
}

TEST_F(FrameTest, PrintCodesAfterAPreviewOrARunWithoutTheMenu) {
  struct Case {
    int prtcode;
    char dest;
    int next, want;
  } cases[] = {
      {2801, 'V', 3, -12801},
      {12801, 'V', 3, -12801},
      {22801, 'V', 3, -12801},
      {12801, 'Z', 0, 2801},
      {-12801, 'Z', 0, 2801},
  };
  for (const auto& c : cases) {
    open();
    parameters(2801, record(c.dest));
    state().PRTCODE = c.prtcode;
    if (c.dest == 'V')
      first_start("PROVA");
    else
      open_output();
    run_to_end(*this, 28);
    EXPECT_EQ(state().PRTCODE, c.want) << c.prtcode;
    EXPECT_EQ(state().NEXTPGM, c.next) << c.prtcode;
    EXPECT_EQ(state().CALLPGM, c.next == 3 ? 0 : 28) << c.prtcode;
  }
}

TEST_F(FrameTest, OfficeRulesThatDependOnTheRun) {
  set("office.calc", "printf C:%s\\n {args}");
  // VARDO38 with errors found refuses the hand-over with its text; VARDO27
  // hands over only once a row was processed.
  struct Case {
    int program;
    bool errors;
    int rows;
    bool star;  // the outcome is a refusal text
  } cases[] = {{38, true, 0, true}, {38, false, 0, false}, {27, false, 0, false}, {27, false, 3, false}};
  for (const auto& c : cases) {
    open();
    parameters(c.program * 100 + 1, "010126         311226 " + record('D'));
    first_start("PROVA");
    run_to_end(*this, c.program, [&] {
      frame::frame().errors_found = c.errors;
      frame::frame().rows_done = c.rows;
    });
    EXPECT_EQ(state().MSG == "*Errori: invio a Excel inibito. Eseguire stampa", c.star) << c.program;
    EXPECT_EQ(state().MSG == "PROVA Stampa terminata", c.program == 27 && c.rows == 0) << c.program << state().MSG;
    EXPECT_TRUE(platform::office::settle(30));
  }
}

TEST_F(FrameTest, TheClosingLineEndsTheOutputWithAFormFeedUnlessLaser) {
  for (char dest : {'Z', 'W'}) {
    open();
    set("office.writer", "printf W:%s\\n {args}");
    parameters(2601, record(dest));
    if (dest == 'Z')
      open_output();
    else
      first_start("PROVA");
    run_to_end(*this, 26);
    const string text = test::slurp(host(dest == 'Z' ? "C:\\VARDO\\OUT.TXT" : "C:\\VARDO\\VARDO.TXT"));
    EXPECT_EQ(text.find('\x0c') != string::npos, dest == 'Z') << dest;
    // The word processor's start notice is the outcome of the hand-over.
    EXPECT_EQ(state().MSG, dest == 'Z' ? "PROVA Stampa terminata" : "PROVA stampa inviata a Word OpenOffice") << dest;
    EXPECT_EQ(char_at(state().FIRM[1], 241), ' ') << "a blank letter stays blank";
  }
}

}  // namespace
}  // namespace vardo
