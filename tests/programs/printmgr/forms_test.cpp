// The demo installation's entry forms, each run as the parameter step runs it
// for its print on a demo firm: the form as it shows (golden text in forms/,
// written anew by VARDO_GOLDEN=rewrite ./build/default/tests/test_programs
// --gtest_filter='EntryForms.*'), Enter through every field, Esc back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "accounting/archives/qfs.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/headless.hpp"
#include "programs/printmgr/formend.hpp"
#include "programs/printmgr/formstub.hpp"
#include "programs/printmgr/printrun.hpp"
#include "programs/printmgr/prtparm.hpp"
#include "programs/printmgr/wtked62.hpp"
#include "programs/printmgr/wtked63.hpp"
#include "tests/support/golden.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

struct Print {
  int code = 0;
  std::string line;  // the report-table line from its column 44
  char avail = ' ';
};

// The prints of the installation's report table.
std::vector<Print> prints(const std::string& table) {
  std::vector<Print> out;
  for (size_t at = 0; at + 220 <= table.size(); at += 222) {
    const std::string l = table.substr(at, 220);
    const std::string code = mid(l, 55, 4);
    if (l[0] == '\'' || code == "3999") continue;
    out.push_back({static_cast<int>(val(code)), mid(l, 44, 177), char_at(l, 63)});
  }
  return out;
}

// The parameter text as the loader of the forms takes it from the parameter
// string, for the test while that exit is still a placeholder: the fields
// then show what the record holds.
void load_text(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  MI[19] = 1;  // the field's value is taken from the text again
  if (MI[526] == MI[16]) return;
  MI[526] = MI[16];
  const std::string key = "$" + right("000" + std::to_string(MI[16]), 4);
  const long at = instr(S.CA, key);
  ASSERT_GT(at, 0) << key;
  MI[461] = static_cast<int>(at + 6);
  const long next = instr(at + 1, S.CA, "$");
  long len = (next ? next : static_cast<long>(S.CA.size()) + 1) - MI[461];
  if (char_at(S.CA, MI[461] + len - 1) == ',') --len;
  MI[462] = static_cast<int>(len);
  MS[7] = mid(S.CA, MI[461], MI[462]);
}

// The form's last step on every field, but for Enter on the last field,
// which here stays there so that the screen shows every field entered; the
// form's end with Enter is run by the end-to-end tests.
void last_step_but_enter(MapInts& MI, MapTexts& MS) {
  if (MI[52] == MI[300] && (MI[41] == -1 || MI[41] == 35)) return;
  R9001(MI, MS);
}

// The parameter step of the print, as the print menu starts it; false when
// the form stopped the program.
bool run_parameter_step(const Print& p) {
  auto& S = state();
  print_run() = PrintRun{};
  print_run().k = S.FIRMX;
  print_run().line = p.line;
  print_run().name = rtrim(mid(p.line, 1, 11));
  S.PRTCODE = p.code;
  S.CALLPGM = 0;
  try {
    PRTPARM();
  } catch (const SuiteEnd& e) {
    ADD_FAILURE() << "the form stopped: " << e.message;
    return false;
  }
  return true;
}

class EntryForms : public test::SuiteTest {
 protected:
  void TearDown() override {
    formstub::form_step = saved_;
    SuiteTest::TearDown();
  }
  formstub::FormStep saved_ = formstub::form_step;
};

struct FormRun {
  bool ran = false;
};
FormRun g_form;
formstub::FormStep g_real_step = nullptr;

void watched_step(int code) {
  g_form.ran = true;
  g_real_step(code);
}

TEST_F(EntryForms, EveryPrintShowsItsFormTakesEnterOnEveryFieldAndEscLeavesTheParameters) {
  const std::vector<Print> all = prints(test::slurp(host("C:\\VARDO\\VARDOLST")));
  ASSERT_GT(all.size(), 25u);
  for (const Print& p : all) {
    SCOPED_TRACE(p.code);
    TearDown();
    SetUp();
    // A firm that may have the print: the simplified firm for the prints of
    // simplified firms and professionals, the professional for the
    // withholding tax, the firm of the Lire year for the Lire prints.
    const std::string firm = p.avail == 'S' ? "000002" : p.avail == '4' ? "000003" : p.avail == 'X' ? "000004" : "000001";
    open_firm(test::firm_year(firm, p.avail != 'X'));
    ExitTable t = default_exit_table();
    for (int c : placeholder_exits())
      if (c == 3001) t[c] = load_text;
    t[9001] = last_step_but_enter;
    set_exit_table(std::move(t));
    g_real_step = saved_;
    formstub::form_step = watched_step;
    g_form = {};

    std::ostringstream screens;
    // The screen once every field has been entered (Enter on the last one stays there).
    std::string keys = "Wait 0.1";
    for (int i = 0; i < 99; ++i) keys += " Enter";
    keys += " Wait 0.1 Screen Esc";
    platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
    platform::set_backend(std::make_unique<platform::HeadlessBackend>(platform::parse_script(keys), &screens));

    const std::string par = test::slurp(host("C:\\VARDOPAR"));
    ASSERT_NE(par.find("$0001,"), std::string::npos);
    auto& S = state();
    if (!run_parameter_step(p)) continue;
    ASSERT_TRUE(g_form.ran) << "no form: SE " << S.SE << " " << S.MSG;
    EXPECT_EQ(S.SE, 103) << "Esc abandons the print";
    // The form's end carries its text into the parameter string even when
    // abandoned; the parameter step then leaves the file as it was.
    EXPECT_EQ(test::slurp(host("C:\\VARDOPAR")), par) << "Esc writes no parameter";
    const MapInts& MI = map_ints();
    // Each form starts on the parameter of its highest placeholder digit (the
    // period's end, the last account, 3704's payment date) and Enter goes on
    // from there.
    EXPECT_EQ(MI[52], MI[300]) << "Enter went on to the last field";
    const std::string code = right("000" + std::to_string(MI[16]), 4);
    test::expect_golden(std::filesystem::path(__FILE__).parent_path() / "forms" / (std::to_string(p.code) + ".txt"),
                        "map " + code + "\n" + screens.str());
  }
}

TEST_F(EntryForms, AnAccepted2901GoesOnToTheStampDutyHeadingThatLoadsAndCorrectsTheRegistry) {
  const std::vector<Print> all = prints(test::slurp(host("C:\\VARDO\\VARDOLST")));
  const auto p = std::find_if(all.begin(), all.end(), [](const Print& q) { return q.code == 2901; });
  ASSERT_NE(p, all.end());
  open_firm(test::firm_year("000001"));
  // Without the firm's own notes the notes field goes through their editing first.
  std::filesystem::remove(host("C:\\VARDO\\RSE00001\\VARDOTNI"));
  ExitTable t = default_exit_table();
  for (int c : placeholder_exits())
    if (c == 3001) t[c] = load_text;
  set_exit_table(std::move(t));
  // Enter through the fields of 2901 (from the period's end, where the form
  // starts) accepts it and opens the heading, which
  // shows its registry values at the next key and stands on its first
  // registry field (5): the street corrected in field 6, Enter through fields
  // 7, 9 and 10 (8 is shown only) accepts the heading.
  std::string keys = "Wait 0.1";
  for (int i = 0; i < 14; ++i) keys += " Enter";
  keys += " Wait 0.1 Enter Wait 0.1 Screen Enter \"VIA DELLE INDUSTRIE 99\" Enter Enter Enter Wait 0.1 Screen Enter";
  std::ostringstream screens;
  platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
  platform::set_backend(std::make_unique<platform::HeadlessBackend>(platform::parse_script(keys), &screens));
  ASSERT_TRUE(run_parameter_step(*p));
  EXPECT_EQ(map_ints()[16], 306) << "the heading was the last form";
  const std::string shown = screens.str();
  for (const char* value : {"ALFA COSTRUZIONI SRL", "08123450150", "VIA DELLE INDUSTRIE 15", "TRIBUNALE DI MILANO", "MI-1234567"})
    EXPECT_NE(shown.find(value), std::string::npos) << value;
  EXPECT_NE(shown.find("VIA DELLE INDUSTRIE 99"), std::string::npos);
  // The correction is in the registry, the share capital composed behind the ":".
  const std::string street = QFS("GOLMAARC    04" "000001" "2000602222");
  const std::string capital = QFS("000001" "2001602537");
  QFS("");
  EXPECT_EQ(street, "VIA DELLE INDUSTRIE 99");
  EXPECT_EQ(capital, ":Lire          50.000");
  EXPECT_FALSE(platform::dosfile::is_open(4));
  EXPECT_FALSE(platform::dosfile::is_open(5));
  test::expect_golden(std::filesystem::path(__FILE__).parent_path() / "forms" / "0306.txt", shown);
}

TEST_F(EntryForms, TheLegendWindowsShowAndLeaveAtOnce) {
  namespace dosfile = platform::dosfile;
  state().DATADIR = "C:\\VARDO\\";
  for (int m : {320, 322, 323, 324, 325, 340}) {
    SCOPED_TRACE(m);
    script("");
    dosfile::open(3, "C:\\VARDO\\VARDOMAP", dosfile::Mode::Binary, 2048, dosfile::Access::Read, dosfile::Share::DenyNone);
    int ch = 3, map = -m;
    EXPECT_NO_THROW(WTKED62(ch, map));
    dosfile::close(3);
    EXPECT_EQ(map, m);
    // The window stood at rows 7 on with its title; the run ends without a
    // key and puts back the screen under it.
    EXPECT_EQ(map_ints()[16], m);
    EXPECT_NE(map_texts()[35 + 8].find("Destinazioni e moduli"), std::string::npos) << map_texts()[35 + 8];
    EXPECT_EQ(trim(test::screen_cells(8)), "") << "the screen under the window is back";
  }
}

class BalanceForms : public EntryForms {
 protected:
  std::vector<std::string> run_form(int code, const std::string& keys);
};

// Print `code` of firm 1 through its form with the dispatcher's exits, `keys`
// typed; the screens that the script asked for, one string each.
std::vector<std::string> BalanceForms::run_form(int code, const std::string& keys) {
  const std::vector<Print> all = prints(test::slurp(host("C:\\VARDO\\VARDOLST")));
  const auto p = std::find_if(all.begin(), all.end(), [&](const Print& q) { return q.code == code; });
  if (p == all.end()) {
    ADD_FAILURE() << "no print " << code;
    return {};
  }
  open_firm(test::firm_year("000001"));
  ExitTable t = default_exit_table();
  for (int c : placeholder_exits())
    if (c == 3001) t[c] = load_text;
  set_exit_table(std::move(t));
  // The message archive named, as a program's start names it.
  state().MSG = "09AVARDOMSG";
  WTKED100();
  std::ostringstream out;
  platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
  platform::set_backend(std::make_unique<platform::HeadlessBackend>(platform::parse_script(keys), &out));
  run_parameter_step(*p);
  std::vector<std::string> screens;
  std::istringstream lines(out.str());
  std::string line, screen;
  for (int n = 1; std::getline(lines, line); ++n) {
    screen += line + "\n";
    if (n % 25 == 0) screens.push_back(std::exchange(screen, {}));
  }
  return screens;
}

TEST_F(BalanceForms, TheOptionLegendsShowWhileTheirOptionIsEdited) {
  struct Case {
    int print;
    const char* keys;     // from the field the form starts on (the period's end, 3001's last account) to the option
    const char* legend;   // a line of the legend expected
    const char* also;     // and elsewhere on that screen ("" none)
  } cases[] = {
      {2801, "Enter*5", "│ C  conti per sezione", ""},
      {2801, "Enter*7", "│        Conti elencati        │", ""},
      {2801, "Enter*10", "│ Una lettera per ogni posto:", ""},
      {2802, "Enter*5", "│   Impaginazione inventari    │", ""},
      {2802, "Enter*7", "│  Conti nel libro inventari   │", ""},
      {2802, "Enter*10", "│ Una lettera per ogni posto:", ""},
      {2802, "Enter*11", "│ 3  solo il dettaglio (prova)", ""},
      {3001, "Enter*5", "│ E  estesa", "N normale  E esteso"},
      // Lire+Euro typed in the currency: the widths' captions and legend follow.
      {3001, "Enter*3 \"B\" Enter", "│ E  LireEuro esteso", "N LireEuro E LireEuro esteso"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.print) + " " + c.keys);
    TearDown();
    SetUp();
    const std::vector<std::string> screens =
        run_form(c.print, std::string("Wait 0.1 ") + c.keys + " Wait 0.1 Screen Enter Wait 0.1 Screen Esc");
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_NE(screens[0].find(c.legend), std::string::npos) << screens[0];
    EXPECT_NE(screens[0].find(c.also), std::string::npos) << screens[0];
    // The option left, its legend is gone.
    EXPECT_EQ(screens[1].find(c.legend), std::string::npos) << screens[1];
    EXPECT_EQ(state().SE, 103) << "Esc abandons the print";
  }
  // On the destination the legend of destinations opens as before.
  TearDown();
  SetUp();
  const std::vector<std::string> screens = run_form(3001, "Wait 0.1 Enter*12 Wait 0.1 Screen Esc");
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_NE(screens[0].find("Destinazioni e moduli"), std::string::npos) << screens[0];
}

TEST_F(BalanceForms, TheAccountRangeFollowsTheChart) {
  struct Case {
    const char* what;
    const char* keys;      // typed into the range (fields 3 and 4)
    const char* message;   // on the message line
    const char* from;      // the range shown at row 6
    const char* to;
    const char* kind;      // the kind of listing, shown at row 13
  } cases[] = {
      {"a range over the whole chart", "\"10000\" \"80000\"", "-Intervallo riportato a tutti i conti", "00000", "99999", "T"},
      {"a part of the chart", "\"10000\" \"50000\"", "-Stampa parziale: solo i conti indicati", "10000", "50000", "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // The form starts on the range's end: Up goes back to the period's start
    // (the first field of the row above); the period accepted, the range
    // typed: the warning holds the cursor on the range's end once, a second
    // Enter goes on to field 5.
    const std::vector<std::string> screens =
        run_form(3001, std::string("Wait 0.1 Up Wait 0.1 Enter*2 ") + c.keys + " Wait 0.1 Screen Enter Wait 0.1 Esc");
    ASSERT_EQ(screens.size(), 1u);
    std::vector<std::string> rows;
    std::istringstream in(screens[0]);
    for (std::string r; std::getline(in, r);) rows.push_back(r);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_NE(rows[0].find(c.message), std::string::npos) << screens[0];
    EXPECT_NE(rows[5].find(std::string(" ") + c.from + "    Al conto"), std::string::npos) << rows[5];
    EXPECT_NE(rows[5].find(std::string(" ") + c.to + "║"), std::string::npos) << rows[5];
    EXPECT_NE(rows[12].find(std::string(" ") + c.kind + "    ║"), std::string::npos) << rows[12];
    EXPECT_EQ(map_ints()[52], 5) << "held once on the range's end";
    EXPECT_EQ(mid(map_texts()[7], 79, 1), c.kind);
  }
}

}  // namespace
}  // namespace vardo
