// The end of a parameter form (PARMBACK, R9001, R9003, GRIDRESET) and the
// linked-firm choice of the balance forms (R8016), on copies of the demo
// installation (the group of firm 1: firms 1, 5 and 6).
#include "programs/printmgr/formend.hpp"

#include <gtest/gtest.h>

#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "library/screen/wtked608.hpp"
#include "platform/codepage.hpp"
#include "platform/dosfile.hpp"
#include "platform/screen.hpp"
#include "programs/printmgr/gridreset.hpp"
#include "library/files/wtked023.hpp"
#include "programs/printmgr/invrows.hpp"
#include "programs/printmgr/prtparm.hpp"
#include "programs/printmgr/wtked62.hpp"
#include "programs/printmgr/wtked63.hpp"
#include "suite/standins.hpp"
#include "tests/programs/printmgr/mapfixture.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

std::string message() { return rtrim(platform::codepage::cp437_to_utf8(test::screen_cells(1, 33, 48))); }
int attr(int row, int col) { return platform::screen().get(row, col).attr; }

// CA: the first record, then records of 2801 and 2802 (74 characters of text each).
const std::string kText2801 = pad("010126260101%2,311226261231%3,N,0,72%q,1,,,%n,V%s,X0", 74);
std::string parameter_file() {
  return pad("+", 80) + "$2801," + kText2801 + pad("$2802,OTHER", 80);
}
constexpr int kP21 = 87, kP22 = 74;

class FormEnd : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    fresh(2801);
  }
  void fresh(int map) {
    MI = MapInts(kMapInts);
    MS = MapTexts(kMapTexts);
    MI[16] = map;
    MI[461] = kP21;
    MI[462] = kP22;
    MS[7] = kText2801;
    state().CA = parameter_file();
    state().SE = 0;
  }
  MapInts MI{kMapInts};
  MapTexts MS{kMapTexts};
};

// --- PARMBACK -------------------------------------------------------------------------------------------

TEST_F(FormEnd, ParmbackReplacesExactlyTheSection) {
  const std::string ca = parameter_file();
  struct Case {
    const char* what;
    int map;
    std::string text;
    int p21;
    std::string section;  // what CA holds at P21 afterwards ("" = CA unchanged)
  } cases[] = {
      {"unchanged", 2801, kText2801, kP21, ""},
      {"changed", 2801, "020126" + kText2801.substr(6), kP21, "020126" + kText2801.substr(6)},
      {"longer than its section", 2801, kText2801 + "$9999,EXTRA", kP21, ""},
      {"longer and changed", 2801, "X" + kText2801.substr(1) + "$9999,EXTRA", kP21, "X" + kText2801.substr(1)},
      {"shorter", 2801, "ABC", kP21, pad("ABC", kP22)},
      {"unchanged once padded", 2801, rtrim(kText2801), kP21, ""},
      {"a map below 2000", 1500, "ABC", kP21, ""},
      {"no record", 2801, "ABC", 0, ""},
  };
  for (const auto& c : cases) {
    fresh(c.map);
    MI[461] = c.p21;
    MS[7] = c.text;
    PARMBACK(MI, MS);
    const std::string& now = state().CA;
    ASSERT_EQ(now.size(), ca.size()) << c.what;
    if (c.section.empty()) {
      EXPECT_EQ(now, ca) << c.what;
    } else {
      EXPECT_EQ(now[0], '*') << c.what;
      EXPECT_EQ(mid(now, kP21, kP22), c.section) << c.what;
      EXPECT_EQ(mid(now, 2, kP21 - 2), mid(ca, 2, kP21 - 2)) << c.what;
      EXPECT_EQ(mid(now, kP21 + kP22), mid(ca, kP21 + kP22)) << c.what;  // the next record, byte for byte
    }
    if (c.map >= 2000) {
      EXPECT_EQ(state().P21, c.p21) << c.what;
      EXPECT_EQ(state().P22, kP22) << c.what;
    }
  }
  // The saved window is given up when the form did not end accepted.
  for (int se : {101, 102, 103}) {
    fresh(2801);
    state().SE = se;
    MI[455] = 5;
    PARMBACK(MI, MS);
    EXPECT_EQ(MI[455], se > 101 ? -1 : 0) << se;
  }
}

// --- R9001 and R9003 ------------------------------------------------------------------------------------

TEST_F(FormEnd, R9001KeysStatusesAndTheFollowOnForm) {
  const std::string bound = "010126260101%2,311226261231%3,N,0,B1%q,1,,,%n,V%s";
  struct Case {
    const char* what;
    int map, field, key, viewer;
    std::string text;
    int se, mi41;
    bool ends, follow_on;
  } cases[] = {
      {"Enter on the last field", 2801, 5, -1, 0, kText2801, 101, -1, true, false},
      {"key 35 on the last field", 2801, 5, 35, 0, kText2801, 101, -1, true, false},
      {"key 0 elsewhere is Enter", 2801, 3, 0, 0, kText2801, 101, -1, false, false},
      {"Enter elsewhere goes on", 2801, 3, -1, 0, kText2801, 101, -1, false, false},
      {"key 0 on the last field waits", 2801, 5, 0, 0, kText2801, 101, 0, false, false},
      {"F5", 2801, 3, 5, 0, kText2801, 102, 5, true, false},
      {"F5 after the viewer was chosen", 2801, 5, 5, -1, kText2801, 103, 5, true, false},
      {"Esc", 2801, 3, 11, 0, kText2801, 103, 11, true, false},
      {"bound paper on 2801", 2801, 5, -1, 0, bound, 101, -1, true, true},
      {"bound paper refused", 2801, 5, 5, 0, bound, 102, 5, true, false},
      {"bound paper on 2802 has no follow-on", 2802, 5, -1, 0, bound, 101, -1, true, false},
      {"every accepted 2901", 2901, 5, -1, 0, kText2801, 101, -1, true, true},
      {"an abandoned 2901", 2901, 5, 11, 0, kText2801, 103, 11, true, false},
  };
  for (const auto& c : cases) {
    fresh(c.map);
    const std::string changed = "X" + c.text.substr(1);
    MS[7] = changed;
    MI[300] = 5;
    MI[52] = c.field;
    MI[41] = c.key;
    MI[477] = c.viewer;
    MI[14] = MI[15] = 7;
    MI[17] = c.map;
    state().KEY = 0;
    R9001(MI, MS);
    EXPECT_EQ(state().SE, c.se) << c.what;
    EXPECT_EQ(MI[41], c.mi41) << c.what;
    if (c.key == 35) {
      EXPECT_EQ(state().KEY, 10) << c.what;
    }
    const bool written = state().CA[0] == '*';
    EXPECT_EQ(written, c.ends) << c.what;
    if (c.follow_on) {
      EXPECT_EQ(MI[15], 7) << c.what;
      EXPECT_EQ(MI[17], c.map) << c.what;
      EXPECT_EQ(MI[451], -306) << c.what;
      EXPECT_EQ(MI[452], -1) << c.what;
    } else {
      EXPECT_EQ(MI[15], c.ends ? 0 : 7) << c.what;
      EXPECT_EQ(MI[17], c.ends ? 0 : c.map) << c.what;
      EXPECT_EQ(MI[451], 0) << c.what;
    }
  }
  // Back from a follow-on form: the window it saved is given up.
  script("");
  fresh(2801);
  int r1 = 3, c1 = 1, r2 = 5, c2 = 80;
  WTKED608(r1, c1, r2, c2);
  MI[450] = 3;
  MI[454] = 2801;
  MI[455] = -1;
  MI[300] = 5;
  MI[52] = 2;
  MI[41] = 22;
  R9001(MI, MS);
  EXPECT_EQ(screen_stack_depth(), 0);
  EXPECT_EQ(MI[454], 0);
  EXPECT_EQ(MI[455], 0);
}

TEST_F(FormEnd, R9003EndsTheFollowOnForm) {
  struct Case {
    const char* what;
    int field, key, length;
    int se, mi41;
    bool ends;
  } cases[] = {
      {"Enter on the last field", 3, -1, 2, 101, -1, true},
      {"no current field", 0, 22, 2, 101, 22, true},
      {"F5", 2, 5, 2, 102, 5, true},
      {"Esc", 2, 11, 2, 103, 11, true},
      {"Enter elsewhere goes on", 2, -1, 2, 0, 19, false},
      {"key 0 on a one-character field goes on", 2, 0, 1, 0, 19, false},
      {"key 0 on a longer field", 2, 0, 2, 0, 0, false},
  };
  for (const auto& c : cases) {
    fresh(306);
    MI[461] = kP21;  // the follow-on form writes back the print's text
    MI[16] = 2801;
    MI[300] = 3;
    MI[52] = c.field;
    MI[41] = c.key;
    MI[173] = c.length;
    MI[490] = 14;
    MI[14] = MI[15] = 7;
    MI[17] = 2801;
    for (int i = 450; i <= 457; ++i) MI[i] = 1;
    R9003(MI, MS);
    EXPECT_EQ(MI[41], c.mi41) << c.what;
    if (!c.ends) {
      EXPECT_EQ(state().SE, 0) << c.what;
      EXPECT_EQ(MI[450], 1) << c.what;
      EXPECT_EQ(state().CA, parameter_file()) << c.what;
      continue;
    }
    EXPECT_EQ(state().SE, c.se) << c.what;
    EXPECT_EQ(MI[15], 0) << c.what;
    EXPECT_EQ(MI[17], 0) << c.what;
    EXPECT_EQ(MI[450], 0) << c.what;  // the grid is closed
    EXPECT_EQ(MI[457], 0) << c.what;
    // The last digit of MI(490) three places after the "%" of "%s", written back.
    const long s = instr(kText2801, "%s");
    EXPECT_EQ(mid(state().CA, kP21 + s + 2, 1), "4") << c.what;
    EXPECT_EQ(state().CA[0], '*') << c.what;
  }
}

TEST_F(FormEnd, GridresetClosesTheRowsButNotChannel6) {
  script("");
  for (const FirmYear& f : list_firm_years())
    if (f.code == "000001" && f.current) open_firm(f);
  const int rows = inventory_rows_channel();
  dosfile::open(6, "C:\\VARDO\\VARDOLST", dosfile::Mode::Binary, 2048, dosfile::Access::Read,
                dosfile::Share::DenyNone);
  for (int n = 0; n < 3; ++n) {
    int r1 = 2 + n, c1 = 1, r2 = 4 + n, c2 = 40;
    WTKED608(r1, c1, r2, c2);
  }
  for (int i = 450; i <= 457; ++i) MI[i] = 9;
  for (int i = 524; i <= 529; ++i) MI[i] = 9;
  MI[523] = -2;
  MI[530] = 26;
  MI[16] = 122;
  GRIDRESET(MI, MS);
  EXPECT_FALSE(dosfile::is_open(rows));
  EXPECT_TRUE(dosfile::is_open(6));
  EXPECT_EQ(screen_stack_depth(), 1);  // two screens on the grid map
  for (int i = 450; i <= 457; ++i) EXPECT_EQ(MI[i], 0) << i;
  for (int i = 524; i <= 529; ++i) EXPECT_EQ(MI[i], 0) << i;
  EXPECT_EQ(MI[523], -2);
  EXPECT_EQ(MI[530], 26);
  MI[16] = 2802;
  GRIDRESET(MI, MS);  // nothing open any more: one screen
  EXPECT_EQ(screen_stack_depth(), 0);
  EXPECT_TRUE(dosfile::is_open(6));
}

TEST(FormEndTable, TheExitsTakeThePlaceOfTheirPlaceholders) {
  const auto open = placeholder_exits();
  for (int code : {8001, 8002, 8006, 8016, 9001, 9003})
    EXPECT_EQ(std::count(open.begin(), open.end(), code), 0) << code;
}

// --- R8016 ----------------------------------------------------------------------------------------------

const std::string kDemoGroup = "000.001 000.005,000.006";

class LinkedFirms : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    start("");
  }
  // Firm 1 open as the menu opens it, the keys of the member list in the script.
  void start(const std::string& keys) {
    test::reset_all();
    // The keys come once the field waits for them (the pause before it would take the first).
    script("Wait 1.5 " + keys).idle_limit = 120;
    for (const FirmYear& f : list_firm_years())
      if (f.code == "000001" && f.current) open_firm(f);
    state().MSG = "09AVARDOMSG";
    WTKED100();
    MI = MapInts(kMapInts);
    MS = MapTexts(kMapTexts);
    MI[16] = 2801;
    MS[7] = "S,2,X";
    MS[6] = pad(" Ditte collegate: S", 80);
    MS[10 + 5] = MS[6];
    MS[10 + 6] = pad(" Multi-attivita': 2", 80);
    MS[10 + 4] = pad(" Altro: X", 80);
    MI[21] = 5;
    MI[22] = 19;
  }
  // The linked-firms choice "S" (field 1, column 1 of the text) is confirmed.
  void choose_linked() {
    MI[52] = 1;
    MI[175] = 1;
    MI[180] = 1;
    MS[1] = "S";
    MI[41] = -1;
    MI[40] = 0;
    R8016(MI, MS);
  }
  void choose_digit(const std::string& d) {
    MI[52] = 2;
    MI[175] = 0;
    MI[180] = 3;
    MI[21] = 6;
    MS[6] = MS[10 + 6];
    MS[1] = d;
    MI[41] = -1;
    MI[40] = 0;
    R8016(MI, MS);
  }
  void set_activities(const std::string& s) { mid_assign(state().FIRM[1], 245, s); }
  std::string groups() const { return test::slurp(host("C:\\VARDO\\VARDOCOL.USE")); }
  std::string group_line() const {
    const std::string g = groups();
    const size_t p = g.find("000.001 ");
    return p == std::string::npos ? std::string() : g.substr(p, g.find("\r\n", p) - p);
  }
  MapInts MI{kMapInts};
  MapTexts MS{kMapTexts};
};

TEST_F(LinkedFirms, TheGroupConfirmedAsItStands) {
  start("Enter");
  const std::string before = groups();
  choose_linked();
  EXPECT_LT(MI[40], 3);
  EXPECT_EQ(MI[41], -1);
  EXPECT_EQ(test::screen_text(11, 25, 54), "000.005,000.006");
  EXPECT_EQ(groups(), before);
  // The multi-activity digit gave way: "0" in light red one row below, in the text and that row's layout line.
  EXPECT_EQ(MS[7], "S,0,X");
  EXPECT_EQ(test::screen_text(6, 19, 1), "0");
  EXPECT_EQ(attr(6, 19), 0x0c);
  EXPECT_EQ(mid(MS[10 + 6], 19, 1), "0");
}

TEST_F(LinkedFirms, MembersChangedRefusedAndRemoved) {
  // A member that names the firm itself is refused with the cursor on it;
  // Esc then refuses the choice, which becomes "N", and the file stays.
  start("\"000.001\" Enter Wait 2 Esc");
  const std::string before = groups();
  choose_linked();
  EXPECT_EQ(MI[40], 99);
  EXPECT_EQ(MI[41], 0);
  EXPECT_EQ(groups(), before);
  EXPECT_EQ(mid(MS[7], 1, 1), "N");
  EXPECT_EQ(mid(MS[6], 19, 1), "N");
  EXPECT_EQ(mid(MS[10 + 5], 19, 1), "N");
  EXPECT_EQ(test::screen_text(5, 19, 1), "N");
  EXPECT_EQ(attr(5, 19), 0x0c);

  // Garbage in the list: the format error with the cursor on it, then the
  // list mended (the first member typed over, the second deleted) and stored.
  start("\"x\" Enter Wait 2 \"000.005\" Del*8 Enter");
  choose_linked();
  EXPECT_LT(MI[40], 3);
  EXPECT_EQ(group_line(), "000.001 000.005");
  EXPECT_EQ(test::screen_text(11, 25, 54), "000.005");

  // The cursor goes back to the refused member: typing there mends it.
  start("Right*8 \"000.001\" Enter Wait 2 \"000.006\" Enter");
  choose_linked();
  EXPECT_LT(MI[40], 3);
  EXPECT_EQ(group_line(), "000.001 000.005,000.006");

  // Six digits get their point: the field shows the list as stored and is edited again.
  start("Del*15 \"000006\" Enter Wait 2 Enter");
  choose_linked();
  EXPECT_LT(MI[40], 3);
  EXPECT_EQ(group_line(), "000.001 000.006");

  // Emptying the list removes the group; choosing "S" again with no group
  // and confirming the empty list makes the choice "N".
  start("Del*20 Enter");
  choose_linked();
  EXPECT_LT(MI[40], 3);
  EXPECT_EQ(group_line(), "");
  start("Enter");
  choose_linked();
  EXPECT_EQ(MI[40], 99);
  EXPECT_EQ(mid(MS[7], 1, 1), "N");
}

TEST_F(LinkedFirms, QuietRunsAndTheOtherKeys) {
  // A quiet run takes the stored list at once.
  start("");
  MI[480] = -1;
  const std::string before = groups();
  choose_linked();
  EXPECT_LT(MI[40], 3);
  EXPECT_EQ(group_line(), kDemoGroup);
  EXPECT_EQ(groups(), before);

  // A stored list that VDOCOL refuses cannot be mended there: the field is refused.
  start("");
  std::string g = before;
  g.replace(g.find(kDemoGroup), kDemoGroup.size(), "000.001 000.001");
  test::put_file(host("C:\\VARDO\\VARDOCOL.USE"), g);
  MI[479] = -1;
  choose_linked();
  EXPECT_EQ(MI[40], 99);
  EXPECT_EQ(state().KEY, -4);  // the choice is taken again at once
  EXPECT_EQ(mid(MS[7], 1, 1), "N");

  // F5, Esc and Up on the choice, and "N", do nothing more.
  for (int key : {5, 11, 14}) {
    start("");
    MI[52] = 1;
    MI[175] = 1;
    MI[180] = 1;
    MS[1] = "S";
    MI[41] = key;
    R8016(MI, MS);
    EXPECT_EQ(MS[7], "S,2,X") << key;
    EXPECT_EQ(test::screen_text(11), "") << key;
  }
}

TEST_F(LinkedFirms, TheMultiActivityDigit) {
  // A firm of one activity refuses any digit but "0".
  set_activities("111");
  choose_digit("2");
  EXPECT_EQ(MI[40], 99);
  EXPECT_EQ(message(), "*Non prevista multi-attivit\xc3\xa0 per la ditta");
  EXPECT_EQ(test::screen_text(6, 19, 1), "0");
  EXPECT_EQ(attr(6, 19), 0x0c);
  EXPECT_EQ(mid(MS[6], 19, 1), "0");
  EXPECT_EQ(mid(MS[10 + 6], 19, 1), "0");
  EXPECT_EQ(MS[7], "S,0,X");

  // With several activities a digit turns the linked firms "S" into "N".
  start("");
  set_activities("120");
  choose_digit("2");
  EXPECT_LT(MI[40], 3);
  EXPECT_EQ(MS[7], "N,2,X");
  EXPECT_EQ(test::screen_text(5, 19, 1), "N");
  EXPECT_EQ(attr(5, 19), 0x0c);
  EXPECT_EQ(mid(MS[10 + 5], 19, 1), "N");

  // "0" changes nothing.
  start("");
  set_activities("111");
  choose_digit("0");
  EXPECT_LT(MI[40], 3);
  EXPECT_EQ(MS[7], "S,0,X");
}

// --- end to end ------------------------------------------------------------------------------------------

// A form of print 2801 through the interpreter with the exits of the
// dispatcher's own table: the text loaded from CA (R3001), the dates checked
// (R8002, R8001), the form ended and written back (R9001); then VARDOPAR is
// written as the parameter step writes it.
TEST_F(LinkedFirms, A2801FormChangesOnlyItsOwnRecord) {
  start("");
  auto& S = state();
  auto& L = lib();
  S.DATADIR = "C:\\VARDO\\";
  L.WMODE = -1;
  WTKED023(S.CA);
  // The record as the parameter step leaves it before the form: the demo
  // template with the period and the fiscal year of firm 1.
  const std::string tmpl =
      "000000000000%2,000000000000%3,N    ,0       ,E    ,N    ,D       ,I    ,S       ,N  ,N   ,NN          ,,0    ,"
      "0   ,0   ,72%q,1,,,%n,V%s";
  bool found = false;
  const long at = place_record("$2801", tmpl, found);
  mid_assign(S.CA, at + 6, "010126260101%2,311226261231%3");
  S.CA[0] = '+';
  L.WMODE = 0;
  WTKED023(S.CA);
  const std::string before = test::slurp(host("C:\\VARDOPAR"));
  ASSERT_NE(before.find("$2801,010126260101%2"), std::string::npos);

  std::vector<std::string> map = test::prelude();
  map.push_back(test::map_line(" Bilancio di verifica", "M280100000000000000"));
  map.push_back(test::map_line(" Dal:", "D01080644050000000106R3001R8002"));
  map.push_back(test::map_line(" Al:", "D02080644050000001606R3001R8002"));
  map.push_back(test::map_line(" Gruppo:", "D03080141050000003101R3001R8001R9001"));
  test::open_map(map);
  L.WMODE = -1;
  WTKED023(S.CA);  // the parameter step's own reading of the file
  script("Wait 0.1 \"150326\" Enter Enter Enter");
  int ch = 3, m = -2801;
  WTKED62(ch, m);
  EXPECT_EQ(S.SE, 101);
  ASSERT_EQ(S.CA[0], '*');
  S.CA[0] = '+';
  L.WMODE = 0;
  WTKED023(S.CA);
  const std::string after = test::slurp(host("C:\\VARDOPAR"));

  // Only the record of 2801 changed, and in it only the start date.
  ASSERT_EQ(after.size(), before.size());
  const size_t rec = before.find("$2801,");
  const size_t start = rec / 80 * 80, end = start + (tmpl.size() + 6 + 79) / 80 * 80;
  EXPECT_EQ(after.substr(0, start), before.substr(0, start));
  EXPECT_EQ(after.substr(end), before.substr(end));
  std::string want = before.substr(start, end - start);
  mid_assign(want, rec - start + 7, "150326");
  EXPECT_EQ(after.substr(start, end - start), want);
}

}  // namespace
}  // namespace vardo
