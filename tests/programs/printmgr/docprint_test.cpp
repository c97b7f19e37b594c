// The document print in the print manager's run: the demo guide and letters
// printed to a file against golden files, the destinations, and the run from
// the menu stand-in through form 2004.
//
// The golden files beside this test (docprint/) were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='DocPrint.*'
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>

#include "library/core/progswitch.hpp"
#include "library/files/wtked023.hpp"
#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/dospath.hpp"
#include "platform/headless.hpp"
#include "platform/install.hpp"
#include "platform/office.hpp"
#include "programs/printmgr/formstub.hpp"
#include "suite/dispatcher.hpp"
#include "tests/programs/printmgr/docfixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

// What the user enters on the print's form: the whole parameter text.
std::string g_entry;
void form_entered(int) {
  auto& S = state();
  if (!g_entry.empty()) {
    mid_assign(S.CA, S.P21, g_entry);
    S.CA[0] = '*';
  }
  S.SE = 0;
}

class DocPrint : public test::DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    g_entry.clear();
    formstub::form_step = form_entered;
    started_ = false;
    install_programs();
    program_table()[kMenuProgram] = [this] { caller(); };
  }
  void TearDown() override {
    program_table().clear();
    formstub::form_step = saved_form_;
    DocTest::TearDown();
  }
  void caller() {
    auto& S = state();
    if (started_) {
      back_ = S;
      end_suite(0);
    }
    started_ = true;
    open_firm(test::firm_year(firm_));
    S.PRTCODE = code_ ? code_ + 10000 : 0;  // 0: the menu
    if (set_up_) set_up_();
    switch_program(kPrintManager);
  }
  // Print `code` with the parameter text `entry` (empty: as the template
  // stands) and the key script `keys`.
  int run(int code, const std::string& entry, const std::string& keys = "") {
    code_ = code;
    g_entry = entry;
    started_ = false;
    script(keys);
    try {
      return run_suite(kMenuProgram);
    } catch (const SuiteEnd& e) {
      return e.status;
    }
  }
  static std::string guide(const std::string& from, const std::string& to, char dest) {
    return pad(from, 10) + "," + pad(to, 10) + ",N,,%c,1,,,%n," + std::string(1, dest) + "%s";
  }
  std::string text_file() { return test::slurp(host("C:\\VARDO\\VARDO.TXT")); }
  static fs::path golden(const std::string& name) { return fs::path(__FILE__).parent_path() / "docprint" / name; }
  static void set(const std::string& key, const std::string& value) { platform::installation().values[key] = value; }

  formstub::FormStep saved_form_ = formstub::form_step;
  static inline int forms_ = 0;
  std::string firm_ = "000001";
  std::function<void()> set_up_;
  int code_ = 0;
  bool started_ = false;
  SharedState back_;
};

TEST_F(DocPrint, TheGuideToAFile) {
  struct Case {
    const char* golden;
    const char* from;
    const char* to;
  } cases[] = {
      {"guide.txt", "Cap.", "Cap."},
      {"chapter-3.txt", "Cap.3", "Cap.3"},
      {"from-2.3-to-3.1.txt", "Cap.2.3", "Cap.3.1"},
      {"page-9.txt", "Pag.9", "Pag.9"},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    EXPECT_EQ(run(2000, guide(c.from, c.to, 'F')), 0) << c.golden;
    test::expect_golden(golden(c.golden), text_file());
    EXPECT_EQ(back_.MSG, "GUIDA Stampa su file terminata") << c.golden;
    EXPECT_EQ(back_.PRTCODE, 2000) << c.golden;
    EXPECT_EQ(back_.CALLPGM, 3) << c.golden;
    EXPECT_EQ(back_.FIRM[1][240], 'e') << c.golden;
    EXPECT_FALSE(fs::exists(platform::dospath::workdir() / "VARDOPRT.LST")) << c.golden << ": not previewed";
  }
  // Past the last chapter: nothing is printed.
  TearDown();
  SetUp();
  EXPECT_EQ(run(2000, guide("Cap.7", "Cap.7", 'F')), 0);
  EXPECT_EQ(back_.MSG, "*Nulla da stampare tra i due limiti");
  EXPECT_EQ(text_file(), "\x1a") << "the file holds its end mark only";
  EXPECT_EQ(back_.FIRM[1][240], 'E');
}

// A chapter printed alone keeps every line where the whole guide has it: its
// pages are the whole print's pages with the other chapters' lines blank.
TEST_F(DocPrint, EachChapterAloneKeepsThePagesOfTheWholeGuide) {
  prepare(2000, guide("Cap.", "Cap.", 'Z'));
  const auto whole = test::pages_of(print_raw());
  ASSERT_EQ(whole.size(), 10u);
  for (int c = 1; c <= 6; ++c) {
    const std::string heading = "Capitolo " + std::to_string(c) + " ";
    prepare(2000, guide("Cap." + std::to_string(c), "Cap." + std::to_string(c), 'Z'));
    auto alone = test::pages_of(print_raw());
    if (!alone.empty() && alone[0].empty()) alone.erase(alone.begin());  // it began with a form feed
    // The page of the heading, and the text of the chapter in the whole print.
    size_t first = whole.size();
    std::vector<std::string> text;
    bool inside = false;
    for (size_t p = 0; p < whole.size(); ++p)
      for (const std::string& l : whole[p]) {
        if (l.rfind("Capitolo ", 0) == 0) inside = l.rfind(heading, 0) == 0;
        if (inside && first == whole.size()) first = p;
        if (inside && !l.empty() && l.find("pag.") == std::string::npos) text.push_back(l);
      }
    ASSERT_LT(first, whole.size()) << c;
    ASSERT_LE(first + alone.size(), whole.size()) << c;
    std::vector<std::string> printed;
    for (size_t p = 0; p < alone.size(); ++p) {
      ASSERT_EQ(alone[p].size(), whole[first + p].size()) << "chapter " << c << ", page " << first + p + 1;
      for (size_t i = 0; i < alone[p].size(); ++i) {
        const std::string& l = alone[p][i];
        EXPECT_TRUE(l.empty() || l == whole[first + p][i]) << "chapter " << c << ", page " << first + p + 1 << ", line " << i + 1;
        if (!l.empty() && l.find("pag.") == std::string::npos) printed.push_back(l);
      }
    }
    EXPECT_EQ(printed, text) << "chapter " << c;
  }
}

size_t count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

TEST_F(DocPrint, Destinations) {
  // Where the outputs go in each case's installation.
  fs::path lpt1, office_log, spool;
  struct Case {
    char dest;
    const char* keys;
    const char* message;
    std::function<void(const DocPrint&)> check;
  } cases[] = {
      // The port gets the lines as they are sent, CR alone, and the box of
      // the table in plain characters.
      {'Z', "Wait 1 Enter", "GUIDA Stampa terminata",
       [&](const DocPrint&) {
         const std::string out = test::slurp(lpt1);
         EXPECT_EQ(out.find('\n'), std::string::npos);
         EXPECT_NE(out.find("   |   V    | anteprima a video"), std::string::npos);
         EXPECT_NE(out.find("   -----------"), std::string::npos);
         EXPECT_EQ(out.find('\xb3'), std::string::npos);
         EXPECT_EQ(count(out, "\x0c"), 10u) << "nine page breaks and the last form feed";
       }},
      // The laser printer: one job with its header, reset at the end.
      {'L', "", "GUIDA Stampa terminata",
       [&](const DocPrint&) {
         const std::string out = test::slurp(lpt1);
         EXPECT_EQ(count(out, "@PJL SET PAGEPROTECT"), 1u);
         EXPECT_EQ(out.substr(out.size() - 12), "\x0c\x1b" "E\x1b%-12345X");
       }},
      // The spooler: the spool file is made before the first line.
      {'X', "", "GUIDA Stampa terminata",
       [&](const DocPrint&) {
         std::string spooled;
         for (const auto& e : fs::directory_iterator(spool))
           if (e.path().filename() != "LEGGIMI.TXT") spooled += test::slurp(e.path());
         EXPECT_NE(spooled.find("Capitolo 6  Note di versione"), std::string::npos);
       }},
      {'W', "", "GUIDA stampa inviata a Word OpenOffice",
       [&](const DocPrint&) { EXPECT_NE(test::slurp(office_log).find("W:"), std::string::npos); }},
      {'P', "", "",  // the PDF shown: no notice
       [&](const DocPrint&) {
         const std::string log = test::slurp(office_log);
         EXPECT_NE(log.find("+ cp "), std::string::npos) << log;
         EXPECT_NE(log.find("V:"), std::string::npos) << log;
       }},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    lpt1 = root_ / "output" / "LPT1.PRN";
    office_log = platform::dospath::workdir() / "office.log";
    spool = root_ / "C" / "SPOOL";
    set("printer.lpt1.mode", "raw");
    set("office.writer", "printf W:%s\\n {args}");
    set("office.pdf", "cp {file} {pdf}");
    set("office.viewer", "printf V:%s\\n {file}");
    EXPECT_EQ(run(2000, guide("Cap.", "Cap.", c.dest), c.keys), 0) << c.dest;
    EXPECT_TRUE(platform::office::settle(30));
    EXPECT_EQ(back_.MSG, c.message) << c.dest;
    EXPECT_EQ(back_.CALLPGM, 3) << c.dest;
    EXPECT_EQ(back_.FIRM[1][240], 'e') << c.dest;
    c.check(*this);
  }
  // A refused print hands nothing to the office program.
  TearDown();
  SetUp();
  set("office.writer", "printf W:%s\\n {args}");
  office_log = platform::dospath::workdir() / "office.log";
  put_text("VARDOPR0", {"@10", "lettera"});
  EXPECT_EQ(run(2011, "66%r,N,,%c,1,,,%n,W%s"), 0);
  EXPECT_TRUE(platform::office::settle(30));
  EXPECT_EQ(back_.MSG, "*NOTA-CHIUS Nessun dato da stampare");
  EXPECT_FALSE(fs::exists(office_log));
}

// A print queue that refuses the finished job: the letter is not recorded as
// printed, neither in the firm's request letter nor in the parameter file.
TEST_F(DocPrint, ALetterRefusedAtItsEndIsNotDone) {
  set("printer.lpt1", "queue:false");
  const std::string before = test::slurp(host("C:\\VARDOPAR"));
  EXPECT_EQ(run(2010, "66%r,N,,%c,1,,,%n,Z%s", "Wait 1 Enter"), 0);
  EXPECT_EQ(left(back_.MSG, 1), "*") << back_.MSG;
  EXPECT_EQ(back_.FIRM[1][240], 'E');
  EXPECT_EQ(back_.CALLPGM, 3);
  EXPECT_EQ(mid(test::slurp(host("C:\\VARDOPAR")), 31, 1), mid(before, 31, 1));
  // Accepted, the same letter counts as printed.
  TearDown();
  SetUp();
  EXPECT_EQ(run(2010, "66%r,N,,%c,1,,,%n,Z%s", "Wait 1 Enter"), 0);
  EXPECT_EQ(back_.MSG, "LETTERA Stampa terminata");
  EXPECT_EQ(back_.FIRM[1][240], 'e');
  EXPECT_EQ(mid(test::slurp(host("C:\\VARDOPAR")), 31, 1), "-");
}

// A pending update letter (parameter file position 31 "*") is the print the
// menu offers in either section; once printed the flag is "-".
TEST_F(DocPrint, ThePendingUpdateLetterIsOfferedInEachSection) {
  for (const char* firm : {"000001", "000003"}) {
    TearDown();
    SetUp();
    firm_ = firm;
    set_up_ = [] {
      auto& S = state();
      S.CA[30] = '*';
      lib().WMODE = 0;
      WTKED023(S.CA);
    };
    EXPECT_EQ(run(0, "66%r,N,,%c,1,,,%n,F%s", "Wait 0.5 Enter"), 0) << firm;
    EXPECT_EQ(back_.MSG, "LETTERA Stampa su file terminata") << firm;
    EXPECT_EQ(mid(test::slurp(host("C:\\VARDOPAR")), 31, 1), "-") << firm;
    EXPECT_NE(text_file().find("Lettera di aggiornamento"), std::string::npos) << firm;
    EXPECT_EQ(back_.REGIME >= 3, firm == std::string("000003")) << "the second section for " << firm;
  }
}

TEST_F(DocPrint, ThePreviewAndThePrintAgain) {
  // (A key comes only once the simulated time has passed, which only the
  // viewer's wait lets pass: "Up" there, then the screen.)
  // The viewer shows VARDOPRT.LST of the work folder with its box; F9 prints
  // again without the menu (the form once more), Esc returns to the caller.
  std::ostringstream screens;
  platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
  code_ = 2000;
  g_entry = guide("Cap.3", "Cap.3", 'V');
  forms_ = 0;
  formstub::form_step = [](int code) {
    ++forms_;
    form_entered(code);
  };
  platform::set_backend(std::make_unique<platform::HeadlessBackend>(
      platform::parse_script("Wait 1 Up Screen F9 Wait 1 Up Screen Esc"), &screens));
  try {
    run_suite(kMenuProgram);
  } catch (const SuiteEnd&) {
  }
  EXPECT_EQ(forms_, 2);
  EXPECT_EQ(back_.PRTCODE, -2000);
  EXPECT_EQ(back_.CALLPGM, 3);
  EXPECT_FALSE(fs::exists(platform::dospath::workdir() / "VARDOPRT.LST"));
  const std::string shown = screens.str();
  EXPECT_EQ(count(shown, "GUIDA Visualizzazione stampa"), 2u) << shown;
  EXPECT_NE(shown.find("Capitolo 3  Parametri di stampa"), std::string::npos) << shown;
  EXPECT_NE(shown.find("   \xe2\x94\x82 Lettera\xe2\x94\x82"), std::string::npos) << "the box kept:\n" << shown;
}

// From the menu stand-in: the firm, the guide from the print menu, chapter 3
// on form 2004, to a file.
TEST_F(DocPrint, FromTheMenuToAFile) {
  formstub::form_step = saved_form_;
  program_table().clear();
  install_programs();
  script(
      "Wait 0.5 Enter Wait 0.5 PgDn Down Down Enter Wait 0.5 \"CAP.3\" Enter Wait 0.2 \"CAP.3\" Enter "
      "Enter Enter Wait 0.2 \"F\" Enter Wait 0.5 Enter Wait 1 Esc");
  try {
    run_suite(kMenuProgram);
  } catch (const SuiteEnd&) {
  }
  // The destination's proposed name, confirmed: the print's stem and the firm.
  test::expect_golden(golden("chapter-3.txt"), test::slurp(host("C:\\VARDO\\GU000001.TXT")));
  const std::string par = test::slurp(host("C:\\VARDOPAR"));
  EXPECT_NE(par.find("$2004,CAP.3     ,CAP.3     ,N,,%c,1,,,%n,F%s"), std::string::npos) << "the form's values kept";
}

}  // namespace
}  // namespace vardo
