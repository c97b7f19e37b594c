// The document print in the print manager's run: the demo guide and letters
// printed to a file against golden files, the destinations, and the run from
// the menu stand-in through form 2004.
//
// The golden files beside this test (docprint/) were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='DocPrint.*'
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "library/core/progswitch.hpp"
#include "platform/dospath.hpp"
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
    open_firm(test::firm_year("000001"));
    S.PRTCODE = code_ + 10000;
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

}  // namespace
}  // namespace vardo
