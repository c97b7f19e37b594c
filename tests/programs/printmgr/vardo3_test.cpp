// The print manager in the suite, in-process: a caller (program 0) that opens
// a firm and starts program 3, and test printing programs that record what
// they were handed, print and ask for the preview.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked023.hpp"
#include "library/print/wtked141.hpp"
#include "library/print/wtked142.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "programs/printmgr/formstub.hpp"
#include "programs/printmgr/printrun.hpp"
#include "programs/printmgr/prtparm.hpp"
#include "suite/dispatcher.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// What a test printing program was handed.
struct Handed {
  int program = 0, prtcode = 0, callpgm = 0, masscnt = 0;
  std::string text, masslist, masspar, request;
};

// These tests follow the run around the form: the form is taken as accepted
// at once (its own tests run it).
void form_accepted(int) { state().SE = 0; }

class PrintManager : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    formstub::form_step = form_accepted;
    started_ = false;
    returns_ = previews_ = 0;
    handed_.clear();
    back_ = SharedState{};
    install_programs();
    auto& t = program_table();
    t[kMenuProgram] = [this] { caller(); };
    t[4] = [this] { caller(); };  // a caller numbered 4 gets the run back too
    for (int p : {21, 25, 31}) t[p] = [this, p] { printing(p); };
  }
  void TearDown() override {
    program_table().clear();
    formstub::form_step = saved_form_;
    SuiteTest::TearDown();
  }
  formstub::FormStep saved_form_ = formstub::form_step;
  // The caller: the first start opens the firm and hands over; a return ends the run.
  void caller() {
    auto& S = state();
    if (started_) {
      back_ = S;
      ++returns_;
      end_suite(0);
    }
    started_ = true;
    open_firm(test::firm_year(firm_, current_));
    set_up_();
    switch_program(kPrintManager);
  }
  void printing(int p) {
    auto& S = state();
    Handed h{p, S.PRTCODE, S.CALLPGM, S.MASSCNT, mid(S.CA, S.P21, S.P22), S.MASSLIST, S.MASSPAR,
             std::string(1, current_firm_record()[240])};
    handed_.push_back(h);
    // Two lines in continue mode, then the preview when asked for.
    S.PRTCMD = 0;
    WTKED142();
    for (const char* l : {"PRIMA RIGA DI PROVA", "SECONDA RIGA"}) {
      lib().WLINE = std::string(l) + "\r\n";
      S.PRTCMD = 0;
      WTKED141();
    }
    dosfile::close(10);
    S.SE = 101;
    const bool preview = previews_-- > 0;
    S.PRTCODE = std::abs(S.PRTCODE) % 10000;
    exit_handover(p, preview);
  }
  int run(const std::string& keys, std::function<void()> set_up = [] {}) {
    set_up_ = std::move(set_up);
    script(keys);


    try {
      return run_suite(kMenuProgram);
    } catch (const SuiteEnd& e) {
      return e.status;
    }
  }
  std::filesystem::path preview_file() const { return platform::dospath::workdir() / "VARDOPRT.LST"; }

  std::string firm_ = "000001";
  bool current_ = true;
  std::function<void()> set_up_;
  bool started_ = false;
  int returns_ = 0;
  int previews_ = 0;
  SharedState back_;
  std::vector<Handed> handed_;
};

TEST_F(PrintManager, EntryCodesAndWhereTheRunGoes) {
  struct Case {
    const char* what;
    std::function<void()> set;
    const char* keys;
    int program;     // 0: back to the caller without a print
    int prtcode;     // as handed over, or as back at the caller
    int callpgm;     // at the caller or at the program
    std::string masslist = {};
  } cases[] = {
      {"the menu, Enter on the first entry", [] {}, "Enter", 21, 2101, 0},
      {"no menu: code + 10000", [] { state().PRTCODE = 12102; }, "", 21, 12102, 0},
      {"both 10000 steps removed", [] { state().PRTCODE = 32101; }, "", 21, 32101, 0},
      {"a preselected code", [] { state().PRTCODE = 2102; }, "Enter", 21, 2102, 0},
      {"Esc abandons", [] {}, "Esc", 0, 0, 3},
      {"a mass print marks the first entry",
       [] {
         state().MASSCNT = 1;
         state().MASSLIST = "2101     *2101      ";
         state().PRTCODE = 22101;
       },
       "", 21, 12101, 0, "2101     *21011    *"},
      {"the counter digit after 9 is 0",
       [] {
         state().MASSCNT = 1;
         state().MASSLIST = "31019    *2101      ";
         state().PRTCODE = 22101;
       },
       "", 21, 12101, 0, "31019    *21010    *"},
      {"-2101 in a mass print: nothing for this firm",
       [] {
         state().MASSCNT = 1;
         state().PRTCODE = -2101;
         state().MASSPAR = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0";
       },
       "", 0, 2101, 3},
      {"Esc waiting in a mass print",
       [] {
         state().MASSCNT = 1;
         state().PRTCODE = 22101;
       },
       "Esc", 0, 22101, 3},
      {"caller 4 clears the mass data and puts MASSPAR back",
       [] {
         state().CALLPGM = 4;
         state().MASSCNT = 2;
         state().MASSPAR = "KEPT";
         state().PRTCODE = 12101;
       },
       "", 21, 12101, 4},
  };
  for (auto& c : cases) {
    TearDown();
    SetUp();
    EXPECT_EQ(run(c.keys, c.set), 0) << c.what;
    if (c.program) {
      ASSERT_EQ(handed_.size(), 1u) << c.what;
      EXPECT_EQ(handed_[0].program, c.program) << c.what;
      EXPECT_EQ(handed_[0].prtcode, c.prtcode) << c.what;
      EXPECT_EQ(handed_[0].callpgm, c.callpgm) << c.what;
      if (!c.masslist.empty()) {
        EXPECT_EQ(handed_[0].masslist, c.masslist) << c.what;
      }
      EXPECT_EQ(handed_[0].request, "E") << c.what;  // the class of the 21xx prints
    } else {
      EXPECT_TRUE(handed_.empty()) << c.what;
      EXPECT_EQ(back_.PRTCODE, c.prtcode) << c.what;
      EXPECT_EQ(back_.CALLPGM, c.callpgm) << c.what;
    }
  }
}

TEST_F(PrintManager, TheMassPrintWithoutAPrintAndTheCallersOwnData) {
  run("", [] {
    state().MASSCNT = 1;
    state().PRTCODE = -2101;
    state().MASSPAR = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0";
  });
  EXPECT_EQ(back_.MSG, "*Nessuna stampa prevista per la ditta");
  EXPECT_EQ(back_.MASSPAR, "ABCDEFGHIJKLMN-PQRSTUVWXYZ0");
  TearDown();
  SetUp();
  run("", [] {
    state().CALLPGM = 4;
    state().MASSCNT = 2;
    state().MASSPAR = "KEPT";
    state().MASSLIST = "2101      ";
    state().PRTCODE = 12101;
  });
  ASSERT_EQ(handed_.size(), 1u);
  EXPECT_EQ(handed_[0].masscnt, 0);
  EXPECT_EQ(handed_[0].masslist, "");
  EXPECT_EQ(handed_[0].masspar, "KEPT");
}

TEST_F(PrintManager, PreviewPrintAgainAndBack) {
  previews_ = 1;
  // The menu, Enter: the program prints and asks for the preview; the viewer
  // shows VARDOPRT.LST of the work folder; F9 prints again without the menu.
  EXPECT_EQ(run("Enter Wait 1 F9"), 0);
  ASSERT_EQ(handed_.size(), 2u);
  EXPECT_NE(test::slurp(preview_file()).find("PRIMA RIGA DI PROVA\r\nSECONDA RIGA\r\n"), std::string::npos)
      << "the preview in the work folder";
  EXPECT_EQ(handed_[1].prtcode, -22101) << "the print again, without the menu";
  EXPECT_EQ(handed_[1].text, handed_[0].text);
  EXPECT_EQ(state().PAGEROW.at(28), handed_[0].text) << "the parameters kept for the form";

  // Esc in the viewer: back to the caller with -(code); the preview is deleted.
  TearDown();
  SetUp();
  previews_ = 1;
  EXPECT_EQ(run("Enter Wait 1 Esc"), 0);
  ASSERT_EQ(handed_.size(), 1u);
  EXPECT_EQ(back_.PRTCODE, -2101);
  EXPECT_EQ(back_.CALLPGM, 3);
  EXPECT_FALSE(std::filesystem::exists(preview_file()));
  EXPECT_FALSE(std::filesystem::exists(host("C:RSE00001\\VARDOPRT.LST"))) << "never in the firm folder";
}

TEST_F(PrintManager, APreviewThatCannotBeDeletedStays) {
  previews_ = 1;
  auto& t = program_table();
  auto print = t[21];
  // The printing program leaves the preview read-only.
  t[21] = [this, print] {
    try {
      print();
    } catch (const ProgramSwitch&) {
      std::filesystem::permissions(preview_file(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::remove);
      throw;
    }
  };
  EXPECT_EQ(run("Enter Wait 1 Esc"), 0);
  EXPECT_EQ(back_.PRTCODE, -2101);
  EXPECT_TRUE(std::filesystem::exists(preview_file()));
  std::filesystem::permissions(preview_file(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

TEST_F(PrintManager, ARefusedPrintReturnsWithItsText) {
  // A Lire-only print for a Euro firm, chosen from the menu by the caller 0.
  EXPECT_EQ(run("Down*3 Enter"), 0);
  EXPECT_TRUE(handed_.empty());
  EXPECT_EQ(back_.MSG, "*Stampa in Euro attualmente non disponibile ");
  EXPECT_EQ(back_.CALLPGM, 3);
  // An empty status record: created for the run, emptied again.
  TearDown();
  SetUp();
  run("Esc", [] { state().FIRM[1].clear(); });
  EXPECT_TRUE(back_.FIRM[1].empty());
}

// --- the parameter records ---------------------------------------------------------------------

class ParameterRecords : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    script("");
    state().CA = pad("+", 80) + pad("$0001,", 80);
  }
  void TearDown() override {
    formstub::map_lookup = saved_;
    SuiteTest::TearDown();
  }
  formstub::MapLookup saved_ = formstub::map_lookup;
};

int no_map(const std::string&) { return 0; }

TEST_F(ParameterRecords, FindKeepOrMakeTheRecord) {
  const std::string tmpl = "000000000000%2,ABC,_%s";
  const std::string fresh = pad("$2601," + tmpl, 80);
  struct Case {
    const char* what;
    std::string stored;  // the records after the head ("" = none)
    long at;             // where the record ends up
    std::string after;   // CA from 161 on, blanks trimmed
  } cases[] = {
      {"a valid record is kept", pad("$2601,010126260101%2,ABC,_%s", 80), 161, "$2601,010126260101%2,ABC,_%s"},
      {"lower case where the template has a letter", pad("$2601,010126260101%2,aBC,_%s", 80), 161,
       "$2601,000000000000%2,ABC,_%s"},
      {"a stored \"_\" facing no \"_\"", pad("$2601,0_0126260101%2,ABC,_%s", 80), 161, "$2601,000000000000%2,ABC,_%s"},
      {"the older form without \"_\"", pad("$2601,010126260101%2,ABC,%s", 80), 161, "$2601,010126260101%2,ABC,_%s"},
      {"a first blank slot", space(80) + pad("$2701,X", 80), 161, "$2601,000000000000%2,ABC,_%s" + space(52) + "$2701,X"},
      {"appended", pad("$2701,X", 80), 241, "$2701,X" + space(73) + "$2601,000000000000%2,ABC,_%s"},
      {"a longer invalid record is blanked over its own length",
       pad("$2601,010126260101%2,ABC,DEF,GHI,JKL,MNO,PQR,STU,VWX,YZA,BCD,EFG,HIJ,KLM,NOP,QRS,TUV,_%s", 160) +
           pad("$2701,X", 80),
       161, "$2601,000000000000%2,ABC,_%s" + space(132) + "$2701,X"},
      {"a shorter invalid record", pad("$2601,01%2", 80) + pad("$2701,X", 80), 161,
       "$2601,000000000000%2,ABC,_%s" + space(52) + "$2701,X"},
  };
  for (const auto& c : cases) {
    state().CA = pad("+", 80) + pad("$0001,", 80) + c.stored;
    bool found = false;
    EXPECT_EQ(place_record("$2601", tmpl, found), c.at) << c.what;
    EXPECT_EQ(rtrim(mid(state().CA, 161)), c.after) << c.what;
    EXPECT_EQ(found, !c.stored.empty() && c.stored.find("$2601") != std::string::npos) << c.what;
  }
  // Prints of program 31 also need a "W" in the slot after their record.
  state().CA = pad("+", 80) + pad("$0001,", 80) + pad("$3101,AB", 80) + pad("W", 80);
  EXPECT_TRUE(valid_record(state().CA, 161, pad("$3101,AB", 80), 3101));
  state().CA = pad("+", 80) + pad("$0001,", 80) + pad("$3101,AB", 80);
  EXPECT_FALSE(valid_record(state().CA, 161, pad("$3101,AB", 80), 3101));
  (void)fresh;
}

TEST_F(ParameterRecords, KeysOfTheCodeRules) {
  state().DATADIR = "C:\\VARDO\\";  // the demo's map index, which DMAP reads
  EXPECT_EQ(parameter_key(2000), "$2004");
  EXPECT_EQ(parameter_key(2013), "$2001");
  EXPECT_EQ(parameter_key(2101), "$2101");  // the demo has a form of its own for 2101
  EXPECT_EQ(parameter_key(3101), "$3101");
  formstub::map_lookup = no_map;
  EXPECT_EQ(parameter_key(2101), "$2001");
  EXPECT_EQ(parameter_key(2501), "$2501");
}

TEST_F(ParameterRecords, PrinterInitialisation) {
  const std::string esc = "\x1b";
  struct Case {
    std::string text, init;
  } cases[] = {
      {"000000%2,1,,,%n,V%s", "\x12" + esc + "2" + esc + "O" + esc + "F"},
      {"66%r,1,,,%n,V%s", "\x12" + esc + "CB" + esc + "2" + esc + "O" + esc + "F"},
      {"72%r,1,,,%n,V%s", "\x12" + esc + "C\x48" + esc + "2" + esc + "O" + esc + "F"},
      {"72%r,1,,,%n,D%s", "\x12" + esc + "CB" + esc + "2" + esc + "O" + esc + "F"},
      {"B3%q,1,,,%n,V%s", "\x12" + esc + "C\x46" + esc + "2" + esc + "O" + esc + "F"},
      {"66%r,C,,%c,1,,,%n,V%s", "\x0f" + esc + "CB" + esc + "2" + esc + "O" + esc + "F"},
      {"66%r,S,,%c,1,,,%n,V%s", "\x0f" + esc + "CB" + esc + "2" + esc + "O" + esc + "F" + esc + "3" + esc},
      {"66%r,N,,,%c,1,,,%n,V%s", "\x12" + esc + "CB" + esc + "2" + esc + "O" + esc + "F"},
  };
  for (const auto& c : cases) EXPECT_EQ(printer_initialisation(c.text), c.init) << c.text;
}

// Two workstations add the records of two prints at once: both stay, in different slots.
TEST_F(ParameterRecords, TwoWorkstationsAddingRecordsAtOnce) {
  auto add = [](const std::string& key, const std::string& tmpl) {
    std::string ca;
    lib().WMODE = -1;
    WTKED023(ca);
    state().CA = ca;
    bool found = false;
    place_record(key, tmpl, found);
    state().CA[0] = '+';
    lib().WMODE = 0;
    WTKED023(state().CA);
    return state().SE;
  };
  // Both read the file before either writes: the child writes first.
  std::string ca;
  lib().WMODE = -1;
  WTKED023(ca);
  ASSERT_EQ(state().SE, 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(add("$2701", "DAL FIGLIO") == 0 ? 0 : 1);
  int st = 0;
  waitpid(pid, &st, 0);
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  state().CA = ca;
  bool found = false;
  place_record("$2601", "DAL PADRE", found);
  state().CA[0] = '+';
  lib().WMODE = 0;
  WTKED023(state().CA);
  ASSERT_EQ(state().SE, 0);
  const std::string file = test::slurp(host("C:\\VARDOPAR"));
  const size_t a = file.find("$2701,DAL FIGLIO"), b = file.find("$2601,DAL PADRE");
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  EXPECT_NE(a / 80, b / 80);
  EXPECT_EQ(a % 80, 0u);
  EXPECT_EQ(b % 80, 0u);
  // The record moved in CA too.
  EXPECT_EQ(state().CA.find("$2601,DAL PADRE"), b);
}

}  // namespace
}  // namespace vardo

namespace vardo {
namespace {

// The parameter step on a chosen line: the fields the firm fills and the first report start.
class ParameterStep : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    formstub::form_step = form_accepted;
    script("");
    auto& S = state();
    lib().WMODE = -1;
    WTKED023(S.CA);
    S.DATADIR = "C:\\VARDO\\";
    S.FIRMDIR = "C:RSE00001\\";
    std::string f = space(366);
    mid_assign(f, 1, "000001");
    mid_assign(f, 12, "010725300626");
    mid_assign(f, 86, "010725300626");
    mid_assign(f, 104, "150226");
    mid_assign(f, 198, "66103");
    mid_assign(f, 203, "77202");
    mid_assign(f, 252, "0");
    mid_assign(f, 256, "0226");
    mid_assign(f, 365, "EE");
    S.FIRM = {"", f};
    S.FIRMX = 1;
    S.ARREC = space(128);
    print_run() = PrintRun{};
    print_run().k = 1;
  }
  void TearDown() override {
    dosfile::close(10);
    formstub::form_step = saved_form_;
    SuiteTest::TearDown();
  }
  formstub::FormStep saved_form_ = formstub::form_step;
  // Runs the step for print `code` with column 62 `c62` and `tmpl`; returns the parameter text.
  std::string step(int code, const std::string& tmpl, char c62 = ' ') {
    print_run().line = pad("PROVA", 11) + std::to_string(code) + "A00" + c62 + " " + tmpl;
    print_run().name = "PROVA";
    state().PRTCODE = code;
    PRTPARM();
    return mid(state().CA, state().P21, state().P22);
  }
};

TEST_F(ParameterStep, FirmDatesRangesAndTheReportStart) {
  // A firm whose year runs 01/07/25-30/06/26, monthly, journal to 15/02/26.
  std::string t = step(2601, "000000000000%1,000000000000%2,000000000000%3,000000000000%4,xxxxx%5,yyyyy%6,66%r,N,,%c,1,,,%n,V%s");
  EXPECT_EQ(mid(t, 1, 12), "010725250701");
  EXPECT_EQ(mid(t, 16, 12), "010226250701") << "the period of positions 252/256-259";
  EXPECT_EQ(mid(t, 31, 12), "280226260630");
  EXPECT_EQ(mid(t, 46, 12), "280226260630") << "the journal period end: the month of the last entry";
  EXPECT_EQ(mid(t, 61, 5), "00000") << "a range field that is no number is reset";
  EXPECT_EQ(mid(t, 69, 5), "99999");
  EXPECT_EQ(state().SE, 101) << "preview: no printer prompt";
  EXPECT_EQ(lib().WLINE.find("@WTK"), std::string::npos) << "the report start took the marker";
  EXPECT_EQ(left(state().CA, 1), "+") << "the new record was written back";
  EXPECT_NE(test::slurp(host("C:\\VARDOPAR")).find("$2601,010725250701%1"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(platform::dospath::workdir() / "VARDOPRT.LST"));
}

}  // namespace
}  // namespace vardo
