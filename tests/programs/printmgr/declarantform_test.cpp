// The declarant form of the telematic customer/supplier list in the demo
// installation: the built map read back through the interpreter's parser,
// and the hand-over from the list's form run headless as the menu's
// telematic entry starts it (caller 6): the form as it shows (golden text in
// forms/, written anew by VARDO_GOLDEN=rewrite ./build/default/tests/test_programs
// --gtest_filter='DeclarantForm*'), the record saved, a refused option, Esc.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/screen/wtked608.hpp"
#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/headless.hpp"
#include "programs/printmgr/mapline.hpp"
#include "programs/printmgr/printrun.hpp"
#include "programs/printmgr/prtparm.hpp"
#include "programs/printmgr/wtked62.hpp"
#include "tests/support/golden.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

const char* const kDeclarant = "C:\\VARDO\\VARDOECS.USE";

// The built map file's lines.
std::vector<std::string> map_file_lines(const std::string& bytes) {
  std::vector<std::string> out;
  for (size_t at = 0; at < bytes.size() && bytes[at] != '\x1a';) {
    const size_t end = bytes.find("\r\n", at);
    out.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

struct FieldAt {
  int file = 0;
  long start = 0, length = 0;
  bool shown_only = false;
};

class DeclarantFormMap : public test::SuiteTest {};

TEST_F(DeclarantFormMap, TheFieldsStandOnTheRecordColumnsTheListsExitReads) {
  const std::vector<std::string> lines = map_file_lines(test::slurp(host("C:\\VARDO\\VARDOMAP")));
  bool declared = false;
  size_t at = 0;
  for (; at < lines.size() && !is_map_line(lines[at]); ++at)
    if (mid(lines[at], 81, 6) == "F40576" && trim(mid(lines[at], 87)).empty()) declared = true;
  EXPECT_TRUE(declared) << "a virtual file 4 of 576 columns in the prelude";
  while (at < lines.size() && !(is_map_line(lines[at]) && mid(lines[at], 82, 4) == "0127")) ++at;
  ASSERT_LT(at, lines.size()) << "map 127";
  std::map<int, FieldAt> fields;
  std::map<int, std::map<int, int>> slots;  // field -> slot -> code
  int rows = 0;
  for (size_t i = at; i < lines.size() && (i == at || !is_map_line(lines[i])); ++i) {
    ++rows;
    std::string full = cut_comment(lines[i]);
    for (size_t k = i + 1; continues(full) && k < lines.size(); ++k) {
      std::string next = cut_comment(lines[k]);
      if (!join_continuation(full, next)) break;
    }
    for (const StatementGroup& g : parse_groups(expand_repeats(full))) {
      if (g[0].letter != 'D') continue;
      const auto& d = g[0].fields;
      fields[d[0]] = {d[6], d[9], d[10], d[3] % 5 == 0 && d[5] < 9};
      for (const Statement& s : g)
        if (s.letter == 'R') slots[d[0]][s.selector] = s.selector * 1000 + s.fields[0];
    }
  }
  EXPECT_EQ(rows, 25);
  struct Want {
    int field;
    long start, length;
  } wants[] = {{1, 553, 7},   {6, 49, 1},    {7, 33, 16},   {8, 73, 11},   {9, 84, 6},   {20, 164, 20},
               {21, 188, 19}, {22, 208, 1},  {23, 209, 8},  {24, 217, 40}, {25, 257, 2}, {29, 259, 60},
               {30, 325, 16}, {32, 343, 8},  {33, 351, 8},  {50, 514, 16}, {53, 535, 1}};
  for (const Want& w : wants) {
    SCOPED_TRACE(w.field);
    ASSERT_TRUE(fields.count(w.field));
    EXPECT_EQ(fields[w.field].file, 4);
    EXPECT_EQ(fields[w.field].start, w.start);
    EXPECT_EQ(fields[w.field].length, w.length);
  }
  EXPECT_EQ(fields.rbegin()->first, 60) << "the save field is the last";
  EXPECT_TRUE(fields[1].shown_only);
  EXPECT_EQ(slots[1][3], 3030) << "the first field loads the prepared record";
  for (int f : {5, 6, 7, 29, 50, 53, 60}) {
    EXPECT_FALSE(fields[f].shown_only) << f;
    EXPECT_EQ(slots[f][9], 9001) << f;
  }
}

// --- the hand-over from the list's form -------------------------------------------------------

// The list's parameter step as the menu's telematic entry starts it for
// firm 1; the screens shown.
class DeclarantFormRun : public test::SuiteTest {
 protected:
  std::string run(const std::string& keys) {
    open_firm(test::firm_year("000001"));
    std::ostringstream screens;
    platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
    platform::set_backend(std::make_unique<platform::HeadlessBackend>(platform::parse_script(keys), &screens));
    auto& S = state();
    const std::string table = test::slurp(host("C:\\VARDO\\VARDOLST"));
    for (size_t at = 0; at + 220 <= table.size(); at += 222)
      if (mid(table, static_cast<long>(at) + 55, 4) == "2501") line_ = mid(table, static_cast<long>(at) + 44, 177);
    print_run() = PrintRun{};
    print_run().k = S.FIRMX;
    print_run().line = line_;
    print_run().name = rtrim(mid(line_, 1, 11));
    S.PRTCODE = 2501;
    S.CALLPGM = 6;
    try {
      PRTPARM();
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << "\n" << screens.str();
    }
    return screens.str();
  }
  std::string record() { return test::slurp(host(kDeclarant)); }
  std::string line_;
};

// The list's kind "T" confirmed: the declarant form shows the record that
// the preparation wrote, on the first empty field with its hint; the typed
// activity code and Enter through every field to the last save the record,
// and the form ends accepted with the list's parameters back in place.
TEST_F(DeclarantFormRun, AConfirmedTelematicKindOpensTheDeclarantFormWhoseLastFieldSavesTheRecord) {
  std::string keys = "Wait 0.1 \"T\" Enter Wait 0.2 Ins Wait 0.1 Screen \"621100\"";
  for (int i = 0; i < 24; ++i) keys += " Enter";
  keys += " Wait 0.1";
  const std::string out = run(keys);
  const auto& S = state();
  EXPECT_EQ(map_ints()[16], 127) << "the declarant form was the last form";
  EXPECT_EQ(S.SE, 101) << "accepted: the list goes on";
  const std::string r = record();
  ASSERT_GE(r.size(), 576u);
  EXPECT_EQ(r.substr(83, 6), "621100") << "the typed activity code is saved";
  EXPECT_EQ(r.substr(8, 16), "BNCLRA75D50F205R") << "the sender is the declarant's code";
  EXPECT_EQ(r.substr(552, 7), "000.003");
  EXPECT_EQ(map_texts()[7], mid(S.CA, S.P21, S.P22)) << "the list's parameters are the form's text again";
  EXPECT_EQ(mid(S.CA, S.P21, 1), "T");
  EXPECT_FALSE(platform::dosfile::is_open(4));
  test::expect_golden(std::filesystem::path(__FILE__).parent_path() / "forms" / "0127.txt",
                      out.substr(0, out.find("---- screen 2")));
}

// Option 7 (the one-character field is left as it is filled) is refused and
// the option shown again; Esc then leaves the form
// and the print, and the record stays as the preparation wrote it.
TEST_F(DeclarantFormRun, ARefusedOptionAndEscLeaveThePreparedRecord) {
  const std::string out =
      run("Wait 0.1 \"T\" Enter Wait 0.2 \"621100\" Up Up \"7\" Wait 0.1 Ins Wait 0.1 Screen Esc Wait 0.1");
  const auto& S = state();
  EXPECT_EQ(S.SE, 103) << "Esc abandons the print";
  const MapInts& MI = map_ints();
  EXPECT_EQ(MI[16], 127);
  EXPECT_EQ(MI[52], 6) << "the refused option holds the cursor";
  EXPECT_NE(out.find("Opzione (0, 1, 2) ........... 0"), std::string::npos) << out;
  const std::string r = record();
  ASSERT_GE(r.size(), 576u);
  EXPECT_EQ(r.substr(48, 1), "0");
  EXPECT_EQ(trim(r.substr(83, 6)), "") << "nothing typed in the form is saved";
  EXPECT_EQ(r.substr(32, 16), "BNCLRA75D50F205R");
  EXPECT_EQ(r.substr(0, 576), map_texts()[87].substr(0, 576)) << "the record as prepared";
}

// Kind "U" (what the telematic entry proposes) goes through the list's page
// length, printer and destination, whose legend shows while it is edited;
// Enter there prepares the record and opens the declarant form.
TEST_F(DeclarantFormRun, KindUGoesThroughTheListsFieldsToTheDeclarantForm) {
  const std::string out = run("Wait 0.1 Enter Enter Enter Wait 0.1 Ins Wait 0.1 Screen Enter Wait 0.2 Ins Wait 0.1 Screen Esc");
  EXPECT_EQ(map_ints()[16], 127);
  EXPECT_EQ(state().SE, 103);
  const std::string legend = out.substr(0, out.find(" VARDO  Dati del dichiarante"));
  EXPECT_NE(legend.find("Destinazioni e moduli"), std::string::npos) << legend;
  EXPECT_NE(out.find("Dichiarante 000.003"), std::string::npos) << out;
  EXPECT_EQ(out.rfind("Destinazioni e moduli"), out.find("Destinazioni e moduli")) << "the legend went with its field";
  EXPECT_EQ(screen_stack_depth(), 0);
}

}  // namespace
}  // namespace vardo
