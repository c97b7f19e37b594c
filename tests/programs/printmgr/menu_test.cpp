// The print menu (headless: keys in, screen out), the firm heading, the menu
// box and the demo report table's template check.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "demo/builder/demobuild.hpp"
#include "demo/builder/vardolst.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/input/wtkmouse.hpp"
#include "platform/bios.hpp"
#include "platform/screen.hpp"
#include "programs/printmgr/firmhead.hpp"
#include "programs/printmgr/lstmenu.hpp"
#include "programs/printmgr/wtkmenu.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

// A report-table record: menu text, code, class, column 62 and a tag.
std::string entry(const std::string& text, int code, char cls = 'A', char keep = ' ', const std::string& tag = "") {
  std::string r = pad(text, 36) + pad(tag, 6) + " " + pad("P" + std::to_string(code), 11);
  std::string c = std::to_string(code % 10000);
  c.insert(0, 4 - std::min<size_t>(4, c.size()), '0');
  r += c + cls + "00" + keep + " " + "000000000000%2,000000000000%3,66%r,1,,,%n,V%s";
  return pad(r, 220) + "\r\n";
}
std::string separator(const std::string& text) { return pad("'" + text, 220) + "\r\n"; }

// Sections of `a` and `b` entries; entry i of section s has code s*1000 + i.
std::string table(int a, int b) {
  std::string t;
  for (int i = 1; i <= a; ++i) t += entry("Prima " + std::to_string(i), 1000 + i, i == 3 ? 'K' : 'A', i == 3 ? 'R' : ' ');
  t += separator("seconda");
  for (int i = 1; i <= b; ++i) t += entry("Seconda " + std::to_string(i), 2000 + i);
  return t;
}

class Menu : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    auto& S = state();
    S.DATADIR = "C:\\VARDO\\";
    S.CA = pad("+", 80) + pad("$0001,", 80);
    S.CODETAB.assign(1, "26");
    S.MSGROW = 1;
    S.MSGCOL = 33;
    menu_reset(33);
  }
  void put_table(const std::string& bytes) { test::put_file(host("C:\\VARDO\\VARDOLST"), bytes); }
  // Draws the menu for `code` and reads the choice from `keys`; returns the
  // chosen line's code, the screen text of each "Screen" kept in shots_.
  std::string choose(const std::string& keys, int code = 0, bool presets = true) {
    script(keys);
    state().KEY = -3;  // the mouse on, with the menu's list 9903
    WTKMOUSE();
    if (presets) menu_presets(code);
    if (!draw_menu(code)) return "missing";
    drawn_ = rows();
    bar_ = bar_row();
    std::string line = read_choice();
    key_ = state().KEY;
    return mid(line, 12, 4);
  }
  std::vector<std::string> rows() {
    std::vector<std::string> r;
    for (int i = 1; i <= 23; ++i) r.push_back(test::screen_text(i, 33, 45));
    return r;
  }
  // The row of the bar: the row whose inner cells are 15 on 0.
  static int bar_row() {
    for (int r = 2; r <= 21; ++r)
      if (platform::screen().get(r, 40).attr == 0x0F) return r - 1;
    return 0;
  }
  std::vector<std::string> drawn_;
  int key_ = 0;
  int bar_ = 0;
};

TEST_F(Menu, FramesPagesAndTheContinuationMark) {
  // A section of exactly 20 entries: "═══" under both corners, no "segue".
  put_table(table(20, 3));
  EXPECT_EQ(choose("Enter"), "1001");
  EXPECT_EQ(drawn_[0], "╔════Scegliere la stampa con ↓↑ e Invio════╗");
  EXPECT_EQ(drawn_[1], "║Prima 1                                   ║");
  EXPECT_EQ(drawn_[21], "╚══════════════════════════════════════════╝");
  EXPECT_EQ(key_, -1);

  // 21 entries: "segue>>>" and ">>>"; down past row 20 turns the page.
  TearDown();
  SetUp();
  put_table(table(21, 3));
  EXPECT_EQ(choose("Down*20 Enter"), "1021");
  auto h = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "═";
    return s;
  };
  EXPECT_EQ(drawn_[21], "╚" + h(32) + "segue>>>" + h(2) + "╝");
  // The second and last page: "<<<", and ">>>" gone.
  EXPECT_EQ(test::screen_text(22, 33, 44), "╚" + h(29) + "<<<segue" + h(5) + "╝");
  EXPECT_EQ(test::screen_text(2, 33, 44), "║Prima 21                                  ║");
  // Row 2 of the second page shows the separator, as an entry; the bar stays on the last entry.
  EXPECT_EQ(test::screen_text(3, 33, 44), "║'seconda                                  ║");
}

TEST_F(Menu, KeysAtBothEndsClicksAndTheAbandonKeys) {
  put_table(table(21, 3));
  struct Case {
    const char* keys;
    std::string code;
    int key;
  } cases[] = {
      {"Up Enter", "1001", -1},                 // the first row stays
      {"PgDn Down Down Enter", "1021", -1},     // the last entry of the last page
      {"PgDn Up Enter", "1020", -1},            // back over the page start
      {"F2 F1 Down F9", "1002", 9},
      {"Click 5,40 Enter", "1004", -1},         // a click moves the bar
      {"PgDn Click 9,40 Enter", "1021", -1},    // past the last entry: the bar stays
      {"Down Click 3,40", "1002", -1},          // a click on the bar chooses
      {"Down Esc", "1002", 11},
      {"Down*2 F5", "1003", 5},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    put_table(table(21, 3));
    EXPECT_EQ(choose(c.keys), c.code) << c.keys;
    EXPECT_EQ(key_, c.key) << c.keys;
  }
}

TEST_F(Menu, PresetsAndTheSecondSection) {
  struct Case {
    const char* what;
    std::function<void()> set;
    int code;
    std::string chosen;
    int bar;
  } cases[] = {
      {"a code past the first page", [] {}, 1022, "1022", 2},
      {"a code on the first page", [] {}, 1005, "1005", 5},
      {"CA 31: entry 24 by class", [] { state().CA[30] = '*'; }, 0, "1024", 4},
      {"CA 30 with CODETAB(0) empty: entry 16",
       [] {
         state().CA[29] = '*';
         state().CODETAB[0].clear();
       },
       0, "1016", 16},
      {"CA 30 with the table year kept: no preset", [] { state().CA[29] = '*'; }, 0, "1001", 1},
      {"CA 35: the class of the last print", [] { state().CA[34] = 'k'; }, 0, "1003", 3},
      {"CA 35 but print 3201", [] { state().CA[34] = 'K'; }, 3201, "1001", 1},
      {"REGIME 3: the second section", [] { state().REGIME = 3; }, 2002, "2002", 2},
  };
  for (auto& c : cases) {
    TearDown();
    SetUp();
    put_table(table(25, 3));
    c.set();
    EXPECT_EQ(choose("Screen Enter", c.code), c.chosen) << c.what;
    EXPECT_EQ(bar_, c.bar) << c.what;
  }
  // Message 1054 is on the line while the first key is awaited.
  TearDown();
  SetUp();
  put_table(table(25, 3));
  state().CA[29] = '*';
  state().CODETAB[0].clear();
  script("Down");
  menu_presets(0);
  ASSERT_TRUE(draw_menu(0));
  EXPECT_EQ(bar_row(), 16);
}

TEST_F(Menu, TheTagIsShownUntilThePrintHasItsRecord) {
  std::string t = entry("Con etichetta", 1001, 'A', ' ', "NUOVO!") + entry("Altra", 1002);
  put_table(t);
  EXPECT_EQ(choose("Down Enter"), "1002");
  EXPECT_EQ(drawn_[1], "║Con etichetta                       NUOVO!║");
  EXPECT_EQ(platform::screen().get(2, 70).attr, 0x7F);  // 15 on 7 (monochrome letter)

  TearDown();
  SetUp();
  put_table(t);
  state().CA += pad("$1001,xx", 80);
  EXPECT_EQ(choose("Enter"), "1001");
  EXPECT_EQ(drawn_[1], "║Con etichetta                             ║");
}

TEST_F(Menu, GarbledRecordsAreShownAsTheyAreAndTheMissingTable) {
  // A short last record and a code that is not a number: drawn inside the box, chosen as read.
  put_table(entry("Buona", 1001) + pad("Rotta\r\nxx", 60) + "\x01\x02");
  EXPECT_EQ(choose("Down Down Enter"), "    ");
  for (int r = 1; r <= 22; ++r) EXPECT_EQ(platform::screen().get(r, 78).ch, ' ') << r;

  TearDown();
  SetUp();
  std::filesystem::remove(host("C:\\VARDO\\VARDOLST"));
  script("");
  EXPECT_FALSE(draw_menu(0));
  EXPECT_EQ(test::screen_text(1, 33), "*File tabella VARDOLST non disponibile");
  EXPECT_GE(platform::bios::timer(), 2 * 18);  // the two-second pause
  std::string chosen;
  EXPECT_EQ(take_entry(1001, chosen), -1);
}

TEST_F(Menu, TheRunWithoutTheMenuTakesTheEntryOfItsCode) {
  put_table(table(25, 3));
  std::string chosen;
  EXPECT_EQ(take_entry(2003, chosen), 1);
  EXPECT_EQ(mid(chosen, 12, 4), "2003");
  EXPECT_EQ(take_entry(4444, chosen), 0);
}

// --- the firm heading ------------------------------------------------------------------

TEST_F(Menu, FirmHeadingSplitsTheNameAndFindsTheProvince) {
  struct Case {
    std::string name;
    std::string first, second, third, prov;
  } cases[] = {
      {"ALFA SRL", "ALFA SRL", "", "", "  "},
      {"ALFA SRL/VIA ROMA 1", "ALFA SRL", "VIA ROMA 1", "", "  "},
      {"ALFA SRL/VIA ROMA 1/20121 MILANO MI", "ALFA SRL", "VIA ROMA 1", "MILANO", "MI"},
      {"ALFA SRL/VIA ROMA 1/20121 MILANO", "ALFA SRL", "VIA ROMA 1", "MILANO", "MI"},
      {"ALFA SRL/VIA ROMA 1/MILANO", "ALFA SRL", "VIA ROMA 1", "MILANO", "  "},
      {"ALFA SRL/VIA ROMA 1/99999 NESSUNO", "ALFA SRL", "VIA ROMA 1", "99999 NESSUNO", "  "},
      {std::string(50, 'N'), std::string(39, 'N'), "", "", "  "},
  };
  for (const auto& c : cases) {
    std::string& w = lib().WROW;
    w = space(366);
    mid_assign(w, 1, "000001");
    mid_assign(w, 187, "08123450150");
    mid_assign(w, 110, pad(c.name, 72));
    FIRMHEAD();
    const std::string& h = lib().WSKEY;
    ASSERT_EQ(h.size(), 139u);
    EXPECT_EQ(left(h, 17), "00000108123450150") << c.name;
    EXPECT_EQ(rtrim(mid(h, 18, 40)), c.first) << c.name;
    EXPECT_EQ(rtrim(mid(h, 58, 40)), c.second) << c.name;
    EXPECT_EQ(rtrim(mid(h, 98, 40)), c.third) << c.name;
    EXPECT_EQ(mid(h, 138, 2), c.prov) << c.name;
  }
}

// --- the menu box -------------------------------------------------------------------------

TEST_F(Menu, MenuBoxChoices) {
  const std::vector<std::string> box = {"", "+==Scelta==+", "| - Uno    |", "| - Due    |", "| - Tre    |", "+==========+"};
  struct Case {
    const char* keys;
    int fldrow, row, key;
  } cases[] = {
      {"Wait 0.1 Up Wait 0.1 Enter", 1, 1, -1},  // Up on the first choice changes nothing
      {"Wait 0.1 Down Wait 0.1 Down Wait 0.1 Down Wait 0.1 Enter", 0, 3, -1},  // 0: the first; Down stops on the last
      {"Wait 0.1 Esc", 9, 1, 11},                // out of range: the first
      {"Wait 0.1 F5", 3, 3, 5},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    platform::screen().put_text(5, 10, "sotto", 0x07);
    script(c.keys);
    state().MSGROW = 4;
    state().MSGCOL = 8;
    state().FLDROW = c.fldrow;
    state().SE = 0;
    WTKMENU(box);
    EXPECT_EQ(state().FLDROW, c.row) << c.keys;
    EXPECT_EQ(state().KEY, c.key) << c.keys;
    EXPECT_EQ(test::screen_text(5, 10, 5), "sotto") << "the screen is put back";
    EXPECT_EQ(lib().WFG, 0);
  }
  // A box reaching column 81 has no shadow; a box without a choice returns at once.
  TearDown();
  SetUp();
  script("Wait 0.1 Enter");
  state().MSGROW = 2;
  state().MSGCOL = 69;
  state().FLDROW = 1;
  std::vector<std::string> shadowless = {"", "+==========+", "| - Uno    |"};
  platform::screen().put_text(3, 80, "x", 0x07);
  WTKMENU(shadowless);
  EXPECT_EQ(state().KEY, -1);
  script("");
  std::vector<std::string> none = {"", "+==========+", "|   nulla  |"};
  WTKMENU(none);
  EXPECT_EQ(state().KEY, 11);
  EXPECT_EQ(test::screen_text(2, 69, 12), "");
}

// --- the demo report table ------------------------------------------------------------------

TEST(ReportTable, TheTemplateCheckRefusesAMarkerMovedByOnePlace) {
  const std::string good =
      "@target C:\\VARDO\\VARDOLST\n"
      "print code=3601 text=\"Primanota\" name=PRIMANOTA class=J flag=00\n"
      "template \"000000000000%2,000000000000%3,66%r,N,,%c,1,,,%n,V%s\"\n"
      "read +0 6 %2 VARDO36 start\nread +15 6 %3 VARDO36 end\n"
      "read %c-3 1 VARDO36 density\nread %r-2 2 VARDO36 page\nread %n+3 1 VARDO36 destination\n"
      "end code=3999 name=FINE\n";
  EXPECT_NO_THROW(demo::build_report_table(good, "t"));
  struct Case {
    std::string from, to;
  } bad[] = {
      {"000000000000%3,", "0000000000000%3"},   // the end field one place further
      {"N,,%c", ",N,%c"},                         // the density letter moved
      {"%n,V%s", "%n,,V%s"},                      // the destination letter moved
      {"66%r", "66 %r"},                          // the page length moved
      {"%2,", "%2,$"},                            // a "$"
      {"%2,", "%2,%"},                            // a stray "%"
      {"code=3999", "code=3601"},                 // a repeated code
      {"text=\"Primanota\"", "text=\"Primanota €\""},  // outside code page 437
  };
  for (const auto& c : bad) {
    std::string t = good;
    t.replace(t.find(c.from), c.from.size(), c.to);
    EXPECT_THROW(demo::build_report_table(t, "t"), demo::BuildError) << c.to;
  }
  std::string longer = good;
  longer.replace(longer.find("%s\""), 3, "%s" + std::string(120, 'x') + "\"");
  EXPECT_THROW(demo::build_report_table(longer, "t"), demo::BuildError);
}

TEST(ReportTable, TheDemoTableHoldsItsLines) {
  std::string bytes = test::slurp(std::filesystem::path(VARDO_DEMO_INSTALL) / "C" / "VARDO" / "VARDOLST");
  ASSERT_FALSE(bytes.empty());
  ASSERT_EQ(bytes.size() % 222, 0u);
  std::vector<std::string> recs = test::records(bytes, 222);
  int sections = 0, tagged = 0, spool = 0, first = 0;
  std::vector<std::string> codes;
  for (const auto& r : recs) {
    EXPECT_EQ(r.substr(220), "\r\n");
    if (r[0] == '\'') {
      ++sections;
      continue;
    }
    if (sections == 1) ++first;
    codes.push_back(r.substr(54, 4));
    tagged += r[41] == '!';
    spool += r[42] == '\xfa';
  }
  EXPECT_GT(first, 20);
  EXPECT_EQ(tagged, 1);
  EXPECT_EQ(spool, 1);
  EXPECT_EQ(codes.back(), "3999");
  for (const char* c : {"2101", "2104", "2501", "2601", "2602", "2701", "2801", "2802", "2901", "3001", "3101", "3102",
                        "3201", "3202", "3501", "3502", "3601", "3701", "3704", "3801"})
    EXPECT_NE(std::find(codes.begin(), codes.end(), c), codes.end()) << c;
  EXPECT_EQ(std::find(codes.begin(), codes.end(), "3901"), codes.end());
}

}  // namespace
}  // namespace vardo
