#include "programs/printmgr/wtked62.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "library/screen/wtked608.hpp"
#include "platform/dospath.hpp"
#include "platform/codepage.hpp"
#include "platform/dosfile.hpp"
#include "platform/screen.hpp"
#include "programs/printmgr/wtked63.hpp"
#include "tests/programs/printmgr/mapfixture.hpp"

namespace vardo {
namespace {
namespace dosfile = platform::dosfile;
using test::map_line;

struct Call {
  int code, phase, field;
  bool operator==(const Call&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Call& c) {
  return o << "{" << c.code << "," << c.phase << "," << c.field << "}";
}

class MapRun : public test::SuiteTest {
 protected:
  void SetUp() override {
    test::SuiteTest::SetUp();
    state().DATADIR = "C:\\VARDO\\";
  }
  // A table of recording exits for the codes given; `extra` runs after the record.
  void exits(std::vector<int> codes, std::function<void(int, MapInts&, MapTexts&)> extra = {}) {
    ExitTable t;
    for (int c : codes)
      t[c] = [this, c, extra](MapInts& MI, MapTexts& MS) {
        calls.push_back({c, MI[46], MI[52]});
        if (extra) extra(c, MI, MS);
      };
    set_exit_table(std::move(t));
  }
  // Runs WTKED62 with the map file open on channel 3; the stop's message when it stops.
  // The keys come after a moment, as a user types them: a key already waiting
  // while the fields are shown would be taken by the look-ahead for PgUp/PgDn.
  std::string run(int map, const std::string& keys, int channel = 3) {
    script("Wait 0.1 " + keys);
    int ch = channel, m = map;
    try {
      WTKED62(ch, m);
    } catch (const SuiteEnd& e) {
      return e.message.empty() ? "stop" : e.message;
    }
    last_channel = ch;
    last_map = m;
    return {};
  }
  std::vector<Call> calls;
  int last_channel = 0, last_map = 0;
};

// A form over a virtual file 5 whose record an exit of slot 1 supplies: field 1
// the year (4 digits at record column 1), field 2 a text (6 characters at column 5).
std::vector<std::string> form(const std::string& extra_field = {}) {
  std::vector<std::string> l = test::prelude();
  l.push_back(map_line(" Prova di stampa", "M250100000000000000"));
  l.push_back(map_line(" Anno:", "D01080444050000000104R1901R3901R4901R5901R6901R7901R8901R9901"));
  l.push_back(map_line(" Testo:", "D02080641050000000506R1901"));
  if (!extra_field.empty()) l.push_back(map_line(" Importo:", extra_field));
  l.push_back(map_line(" INVIO=prosegui  ESC=rinuncia", "R0005"));
  return l;
}

const std::vector<int> kFormCodes = {5, 1901, 3901, 4901, 5901, 6901, 7901, 8901, 9901};

std::vector<std::string> g_stored;  // the values slot 1 saw before each store

// Slot 1 loads the record text once; 7901 refuses 1999.
void form_exits(int code, MapInts& MI, MapTexts& MS) {
  if (code == 1901 && MS[7].empty()) MS[7] = pad("2026ABCDEF", 80);
  if (code == 1901 && MI[46] == 14) g_stored.push_back(MS[1]);
  if (code == 7901 && MS[1] == "1999") {
    state().MSG = "*Anno non ammesso";
    state().SE = 99;
    WTKED100();
    MI[40] = 99;
  }
}

TEST_F(MapRun, EscEndsAfterTheExitsOfPhases12To15WithNothingStored) {
  test::open_map(form());
  exits({5, 1901, 3901, 4901, 5901, 6901, 7901, 8901, 9901}, form_exits);
  EXPECT_EQ(run(-2501, "Esc"), "");
  EXPECT_EQ(test::screen_text(2), " Anno: 2026");
  EXPECT_EQ(test::screen_text(3), " Testo:ABCDEF");
  const std::vector<Call> want = {
      {5, 2, 0},                                                   // the row's R0 as the row is read
      {1901, 4, 1}, {3901, 4, 1}, {4901, 4, 1}, {1901, 4, 2},     // loading the fields
      // slot 5 runs before the field is located: the cells are still those of field 2,
      // the last one shown, which binds no slot-5 exit
      {6901, 10, 1},                                               // before editing
      {7901, 12, 1}, {8901, 12, 1}, {9901, 15, 1}};               // after Esc: 7, 8, 9, no store
  EXPECT_EQ(calls, want);
  EXPECT_EQ(map_texts()[7], pad("2026ABCDEF", 80));
  EXPECT_EQ(last_channel, 3);
  EXPECT_EQ(last_map, 2501);  // both arguments come back non-negative
}

TEST_F(MapRun, AnExitsDisplayFormIsShownInPlaceOfTheValue) {
  // Slot 3 of field 1 leaves flow code 3: with a display form of its own the
  // form is shown (as an amount or a value over its row of "_" would be),
  // without one the value itself.
  for (const auto& [display, want] : std::vector<std::pair<std::string, std::string>>{
           {"20,6", " Anno: 20,6"}, {"", " Anno: 2026"}}) {
    SetUp();
    test::open_map(form());
    exits({5, 1901, 3901, 4901, 5901, 6901, 7901, 8901, 9901}, [&](int code, MapInts& MI, MapTexts& MS) {
      form_exits(code, MI, MS);
      if (code == 3901 && MI[46] == 4) {
        MI[19] = 3;
        MS[5] = display;
      }
    });
    EXPECT_EQ(run(-2501, "Esc"), "");
    EXPECT_EQ(test::screen_text(2), want) << display;
  }
}

TEST_F(MapRun, EditStoreAndRefusal) {
  test::open_map(form());
  exits({5, 1901, 3901, 4901, 5901, 6901, 7901, 8901, 9901}, form_exits);
  g_stored.clear();
  // 1999 is refused and edited again; 2027 is stored; Enter goes on; the text is
  // stored; Enter on the last field stays there; Esc ends.
  EXPECT_EQ(run(-2501, "\"1999\" \"2027\" Enter \"XYZ\" Enter Enter Esc"), "");
  EXPECT_EQ(left(map_texts()[7], 12), "2027XYZDEF  ");  // typed over the old text
  EXPECT_EQ(test::screen_text(2), " Anno: 2027");
  // 1999 never reaches the store. A field counts as changed against its text
  // when it was entered, so staying on it (the year typed to its end, then
  // Enter) stores it again.
  EXPECT_EQ(g_stored, (std::vector<std::string>{"2027", "2027", "XYZDEF", "XYZDEF"}));
  EXPECT_EQ(map_ints()[300 + 1], 2 * 1000 + 8 + 100);  // holds a value
}

TEST_F(MapRun, SignedAmounts) {
  // field 3: a 12-digit amount, class 3, at record column 20
  const std::string amount = "D03101245050000002012R1901";
  for (const auto& [typed, want] : std::vector<std::pair<std::string, std::string>>{
           {"1500", "+00000001500"}, {"-1500", "-00000001500"}}) {
    SetUp();
    test::open_map(form(amount));
    exits({5, 1901, 3901, 4901, 5901, 6901, 7901, 8901, 9901}, form_exits);
    state().KEY = -11;
    EXPECT_EQ(run(-2501, "Enter Enter \"" + typed + "\" Enter Esc"), "");
    EXPECT_EQ(mid(map_texts()[7], 20, 12), want) << typed;
  }
}

TEST_F(MapRun, MapLookupWildcardsAndMapZero) {
  std::vector<std::string> l = test::prelude();
  for (const char* n : {"2501", "2505", "2601"}) {
    l.push_back(map_line(std::string(" Mappa ") + n, std::string("M") + n + "0"));
    l.push_back(map_line(" Campo:", "D01080441050000000104"));
  }
  test::open_map(l);
  exits({});
  EXPECT_EQ(run(0, "Esc"), "");  // map 0 on a fresh start: the first map
  EXPECT_EQ(map_ints()[16], 2501);
  EXPECT_EQ(run(2505, "Esc"), "");
  EXPECT_EQ(map_ints()[16], 2505);
  EXPECT_EQ(run(2500, "Esc"), "");  // downwards: the first map of the hundred
  EXPECT_EQ(map_ints()[16], 2501);
  EXPECT_EQ(run(2599, "Esc"), "");  // upwards: the last map before 2601
  EXPECT_EQ(map_ints()[16], 2505);
  EXPECT_EQ(run(-2601, "Esc"), "");
  EXPECT_EQ(map_ints()[16], 2601);
  EXPECT_EQ(map_ints()[13], 3);
  EXPECT_EQ(run(-2502, "Esc"), "*Errore fase 1 : mappa 2502 non trovata");
  EXPECT_NE(test::screen_text(1).find("*Errore fase 1 : mappa 2502 non trovata"), std::string::npos);
}

TEST_F(MapRun, WithoutAnIndexTheMapsAreFoundByReading) {
  std::vector<std::string> l = {map_line("", "F50080")};
  for (const char* n : {"2501", "2505"}) {
    l.push_back(map_line(std::string(" Mappa ") + n, std::string("M") + n + "0"));
    l.push_back(map_line(" Campo:", "D01080441050000000104"));
  }
  test::open_map(l);
  exits({});
  EXPECT_EQ(run(-2505, "Esc"), "");
  EXPECT_EQ(map_ints()[13], 2);  // both "M" lines added in memory
  EXPECT_EQ(entry_map(map_numbers()[2]), 2505);
  EXPECT_FALSE(platform::dospath::file_exists("C:\\VARDO\\VARDOMAP.IND"));
}

TEST_F(MapRun, AReplacedMapFileUnderAnOldIndexIsRebuilt) {
  std::vector<std::string> a = test::prelude(), b = test::prelude();
  a.push_back(map_line(" Vecchia", "M26010"));
  b.push_back(map_line(" Nuova 2501", "M25010"));
  b.push_back(map_line(" Nuova 2601", "M26010"));
  test::open_map(a);
  exits({});
  EXPECT_EQ(run(-2601, "Esc"), "");
  const std::string old_index = test::slurp(host("C:\\VARDO\\VARDOMAP.IND"));
  test::open_map(b);
  dosfile::replace("C:\\VARDO\\VARDOMAP.IND", old_index);  // not older, but wrong
  EXPECT_EQ(run(-2601, "Esc"), "");
  EXPECT_EQ(test::screen_text(1), " Nuova 2601");  // the "M" line is row 1
  EXPECT_EQ(test::slurp(host("C:\\VARDO\\VARDOMAP.IND")).size(), 16u);
}

TEST_F(MapRun, PaintingRunsSubstitutionAndShadow) {
  std::vector<std::string> l = test::prelude();
  // a framed window, rows 2-5, columns 11-30; the map's rows are the screen's
  l.push_back(map_line("", "M2501902051120000000"));
  l.push_back(map_line("          \xda\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xbf",
                       "C01401112000000203"));  // yellow on blue over rows 2-3
  l.push_back(map_line("          \xb3 Campo:            \xb3", "D01200444050000000104R6901"));
  l.push_back(map_line("          \xb3 rosso             \xb3", "C00200131000"));
  l.push_back(map_line("          \xc0\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xd9"));
  test::open_map(l);
  std::vector<int> seen;
  exits({6901}, [&](int, MapInts& MI, MapTexts&) {
    auto attr = [](int r, int c) { return static_cast<int>(platform::screen().get(r, c).attr); };
    // 0x1E the run on row 2, kept for row 3; row 4's own run in green, with the
    // window's default colours around it; the shadow in dark grey below and right
    seen = {attr(2, 11), attr(3, 11), attr(4, 13), attr(4, 11), attr(6, 12), attr(3, 31),
            platform::screen().get(6, 12).ch, screen_stack_depth()};
    MI[15] = MI[17] = 0;  // end the run before editing
  });
  print_at(6, 1, std::string(80, '#'), 7, 0);
  EXPECT_EQ(run(-2501, ""), "");
  EXPECT_EQ(seen, (std::vector<int>{0x1E, 0x1E, 0x02, 0x07, 0x08, 0x08, '#', 1}));
  // the window was saved and is put back when the run ends
  EXPECT_EQ(screen_stack_depth(), 0);
  EXPECT_EQ(test::screen_text(6), std::string(80, '#'));
  EXPECT_EQ(platform::screen().get(2, 11).attr, 0x07);
}

TEST_F(MapRun, AMapWithNoEnterableFieldRunsAKeyOnlyPass) {
  std::vector<std::string> l = test::prelude();
  l.push_back(map_line(" Legenda", "M25010"));
  l.push_back(map_line(" solo testo", "D01120800050000000108"));  // kind 0, picture 0: never entered
  l.push_back(map_line("", "R0005"));
  test::open_map(l);
  exits({5}, [](int, MapInts& MI, MapTexts&) {
    // after the first pass, the exit ends the run
    if (MI[46] == 2) return;
    MI[15] = MI[17] = 0;
  });
  EXPECT_EQ(run(-2501, "a Esc"), "");
  EXPECT_EQ(map_ints()[52], 0);
  EXPECT_LT(map_ints()[301], 0);  // shown but never entered
}

TEST_F(MapRun, HelpLineOnKey80) {
  test::open_map(form());
  std::string line;
  exits(kFormCodes, [&](int code, MapInts& MI, MapTexts& MS) {
    form_exits(code, MI, MS);
    if (code == 7901) line = test::screen_text(1);
  });
  state().KEYN = 42;
  // Ctrl+F12 (scan 138) leaves the editor with key code 80: the help line goes on
  // and the same field is edited again, with the line shown before the edit.
  EXPECT_EQ(run(-2501, "Ctrl+F12 Esc"), "");
  EXPECT_NE(line.find("Mappa-Campo: 2501-01  Utente: 42"), std::string::npos) << line;
}

TEST_F(MapRun, StopsOnAMissingFieldStatementAndAnUnknownExit) {
  // an exit sends the cursor to field 7, whose row holds no "D" for it
  test::open_map(form());  // field 1 binds 6901 in slot 6
  exits(kFormCodes, [](int code, MapInts& MI, MapTexts& MS) {
    form_exits(code, MI, MS);
    if (code == 6901) {
      MI[300] = 7;
      MI[300 + 7] = 5 * 1000 + 10;
      MI[25] = 7;
    }
  });
  EXPECT_EQ(run(-2501, "Esc"), "*Errore fase 5 : campo 7 non trovato");
  // an exit code the table does not hold
  test::open_map(form());
  exits({1901, 3901, 4901, 5901, 6901, 7901, 8901, 9901});
  EXPECT_EQ(run(-2501, "Esc"), "********* Fase 2 : routine R0005 non prevista");
  EXPECT_NE(test::screen_text(1).find("********* Fase 2 : routine R0005 non prevista"), std::string::npos);
}

TEST_F(MapRun, DispatcherStopsOnGroupTwo) {
  set_exit_table(default_exit_table());
  MapInts MI(kMapInts);
  MapTexts MS(kMapTexts);
  MI[46] = 4;
  MI[0] = 2005;
  try {
    WTKED63(MI, MS);
    FAIL() << "no stop";
  } catch (const SuiteEnd& e) {
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.message, "********* Fase 4 : routine R2005 non prevista");
  }
  EXPECT_EQ(platform::screen().get(1, 1).attr, 0x0E);
  // every code of the table runs (placeholders change nothing)
  for (const auto& [code, fn] : exit_table()) {
    MapInts before(kMapInts);
    MI = before;
    MI[0] = code;
    WTKED63(MI, MS);
    EXPECT_EQ(MI[1], 0) << code;
  }
  EXPECT_EQ(exit_table().size(), 64u);
}

TEST_F(MapRun, BadInputStopsOrEnds) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    const char* outcome;  // "" = runs, else the start of the stop's message
  };
  const std::string longline = map_line(" lunga", "D01080441050000000104" + std::string(200, ' '));
  std::vector<std::string> many = test::prelude();
  many.push_back(map_line(" molte righe", "M25010"));
  for (int i = 0; i < 30; ++i) many.push_back(map_line(" riga", i == 27 ? "D01080441050000000104" : ""));
  many.push_back(map_line("", "D02080441050000000104"));
  const Case cases[] = {
      {"line past 250", {test::prelude()[0], map_line(" M", "M25010"), longline}, "*Errore fase 2 : riga di"},
      {"end mark mid-file", {test::prelude()[0], "\x1a", map_line(" M", "M25010")}, "*Errore fase 1 : mappa 2501"},
      {"outside its drive", {map_line("", "F10080..\\..\\..\\ETC\\PASSWD"), map_line(" M", "M25010")}, "WTKED62: "},
      {"more than 25 rows", many, ""},
      {"no maps at all", {test::prelude()[0]}, "*Errore fase 1 : mappa 2501"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    test::open_map(c.lines);
    exits({});
    std::string out = run(-2501, "Esc");
    EXPECT_EQ(out.substr(0, std::string(c.outcome).size()), c.outcome) << out;
  }
}

}  // namespace
}  // namespace vardo
