// The EU balance sheet of the demo firms against golden files of its output,
// and what it leaves of the balance file and the group's work files.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='CeeTest.Golden*'
#include <gtest/gtest.h>

#include <functional>

#include "platform/screen.hpp"

#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "tests/programs/balance/cee29fixture.hpp"
#include "tests/programs/balance/ceetablefixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::CeeTest;

bool exists(const string& dos) { return platform::dospath::file_exists(dos); }
string& firm() { return state().FIRM[static_cast<size_t>(state().FIRMX)]; }

TEST_F(CeeTest, GoldenPrintsOfFirm1) {
  struct Case {
    string golden;
    Cee o;
    string msg = "BIL-CEE Stampa terminata";
  } cases[] = {
      {.golden = "cee-f1-v4.txt", .o = {}},
      {.golden = "cee-f1-v2.txt", .o = {.variant = '2'}},
      {.golden = "cee-f1-v5-detail.txt", .o = {.variant = '5'}},
      {.golden = "cee-f1-whole.txt", .o = {.currency = 'A'}},
      {.golden = "cee-f1-condensed.txt", .o = {.condensed = true}},
      {.golden = "cee-f1-registry66.txt", .o = {.registry = 'B', .lines = '1'}},
      {.golden = "cee-f1-notes.txt", .o = {.notes = '1'}},
      {.golden = "cee-f1-detail-S.txt", .o = {.detail = 'S'}},
      {.golden = "cee-f1-group.txt", .o = {.group = 'S'}},
      // Registry mode drops the notes' blank lines and cuts the long one.
      {.golden = "cee-f1-registry-notes.txt", .o = {.notes = '1', .registry = 'B'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    open_year("000001");
    const string dir = state().FIRMDIR;
    firm()[240] = 'C';  // the print manager's request letter
    const string bytes = cee_print(c.o);
    EXPECT_GT(bytes.size(), 100u) << state().MSG;
    test::expect_golden(golden(c.golden), bytes);
    EXPECT_EQ(state().MSG, c.msg);
    EXPECT_EQ(state().CALLPGM, 29);
    EXPECT_EQ(firm()[240], 'c');
    // The group's files of both years are gone; the firm's files are back.
    for (const char* gone : {"ARCOG.COL", "INCOG1.COL", "ARCOG.BIL", "VARDOFBA", "VARDOFBD"}) EXPECT_FALSE(exists(dir + gone)) << gone;
    string past = dir;
    mid_assign(past, 5, "P");
    for (const char* gone : {"ARCOG.C25", "INCOG1.C25"}) EXPECT_FALSE(exists(past + gone)) << gone;
    EXPECT_EQ(platform::dosfile::name(2), "C:\\VARDO\\" + mid(dir, 3) + "ARCOG" + state().YEAREXT);
    EXPECT_EQ(platform::dosfile::name(1), "C:\\VARDO\\" + mid(dir, 3) + "INCOG1" + state().YEAREXT);
    EXPECT_FALSE(platform::dosfile::is_open(3));
    EXPECT_FALSE(platform::dosfile::is_open(4));
  }
}

// Program 29 while another workstation holds the previous year's archive.
void held_vardo29() {
  platform::dosfile::open(20, "C:\\VARDO\\RSP00001\\ARCOG.25", platform::dosfile::Mode::Random, 128,
                          platform::dosfile::Access::ReadWrite, platform::dosfile::Share::DenyReadWrite);
  VARDO29();
}

// The flow from the start to the end: folder kinds, the previous year, the
// currency notice, the refusals, partial periods, the notes alone.
TEST_F(CeeTest, FlowOutcomes) {
  struct Case {
    string name;
    string firm = "000001";
    bool current = true;
    Cee o;
    string keys = "";
    std::function<void()> prep = [] {};
    void (*entry)() = VARDO29;
    string msg;
    int se = 101;
    char letter = 'c';
    bool preview = false;
    string shown = "";    // in the output
    string absent = "";   // not in the output
  } cases[] = {
      {.name = "kind E to the preview", .o = {.dest = 'V'}, .msg = "BIL-CEE  Visualizzazione stampa", .letter = 'C',
       .preview = true, .shown = "al 31/12/25"},
      {.name = "kind P: no previous year", .current = false, .o = {.from = "010125", .to = "311225"},
       .msg = "BIL-CEE Stampa terminata", .shown = "al 31/12/24"},
      // Firm 1's 2025 chart leaves an account with a balance without a code
      // (it takes its 2026 twin's only as the previous year): the year is
      // incompletely coded and cannot go on bound paper.
      {.name = "registry print of an incomplete year", .current = false,
       .o = {.from = "010125", .to = "311225", .registry = 'B'},
       .msg = "*Bilancio CEE non stampabile su carta uso bollo", .se = 102, .letter = 'C'},
      {.name = "another kind", .o = {},
       .prep = [] { mid_assign(state().FIRMDIR, 5, "X"); },
       .msg = "*Installazione VARDO non idonea al bilancio CEE", .se = 102, .letter = 'C'},
      {.name = "previous year missing", .o = {},
       .prep = [] { platform::dosfile::kill("C:RSP00001\\ARCOG.25"); },
       .msg = "BIL-CEE Stampa terminata",
       .shown = "   2) impianti e macchinario             B.II.2         20.000,00\r"},
      {.name = "Euro year, previous year in Lire", .firm = "000004", .o = {.from = "010726", .to = "300627"},
       .keys = "Wait 1 Enter", .msg = "*Esercizi con valuta Lira/Euro diversa", .se = 102, .letter = 'C'},
      {.name = "previous year held elsewhere", .o = {}, .entry = held_vardo29,
       .msg = "*Ditta in aggiornamento da altro utente", .se = 102, .letter = 'C'},
      {.name = "partial period", .o = {.from = "010326"}, .msg = "BIL-CEE Stampa terminata", .absent = "al 31/12/25"},
      {.name = "notes only", .o = {.variant = '0', .notes = '1'}, .msg = "BIL-CEE Stampa terminata",
       .shown = "NOTA INTEGRATIVA", .absent = "TOTALE ATTIVO"},
      {.name = "notes missing after the balance",
       .o = {.notes = '1', .dest = 'V'},
       .prep = [] { platform::dosfile::kill("C:RSE00001\\VARDOTNI"); },
       .msg = "*Errore di accesso alla Nota Integrativa", .se = 119, .letter = 'C', .shown = "TOTALE ATTIVO"},
      // Firm 2's 2025 chart carries no code (its 2026 codes serve the cost/revenue statement).
      {.name = "uncoded year", .firm = "000002", .current = false, .o = {.from = "010125", .to = "311225", .dest = 'V'},
       .msg = "*BIL-CEE  manca codifica mastri CEE",
       .se = 102, .letter = 'C'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open_year(c.firm, c.current, c.keys);
    c.prep();
    firm()[240] = 'C';
    const string bytes = cee_print(c.o, c.entry);
    EXPECT_EQ(state().MSG, c.msg);
    EXPECT_EQ(state().SE, c.se);
    EXPECT_EQ(firm()[240], c.letter);
    EXPECT_EQ(state().NEXTPGM == 3, c.preview);
    if (!c.shown.empty()) {
      EXPECT_NE(bytes.find(c.shown), string::npos) << bytes;
    }
    if (!c.absent.empty()) {
      EXPECT_EQ(bytes.find(c.absent), string::npos);
    }
    if (c.firm == "000004") {
      // The notice with the print's currency and the archive's.
      EXPECT_NE(platform::screen().row_utf8(3).find("sono in Euro"), string::npos) << platform::screen().text_utf8();
      EXPECT_NE(platform::screen().row_utf8(4).find("tenuto in Lire"), string::npos);
    }
    platform::dosfile::close_all();
  }
}

// Two heading rows on a page less than half used print in place after three
// blank lines and head the following pages as heading lines 7 and 8.
TEST_F(CeeTest, HeadingRowsInPlaceThenInTheHeadings) {
  using balance::row;
  string t;
  for (int i = 0; i < 3; ++i) t += row("   voce " + std::to_string(i), "B.II.2", '0', ' ', "+122");
  t += row(" PRIMA INTESTAZIONE", "", '0', 'H', "");
  t += row(" SECONDA INTESTAZIONE", "", '0', 'H', "");
  for (int i = 0; i < 60; ++i) t += row("   riga " + std::to_string(i), "B.II.2", '0', ' ', "+122");
  open_year("000001");
  test::put_file(host("C:\\VARDO\\VARDOTCE"), t);
  const string bytes = cee_print({});
  EXPECT_EQ(state().MSG, "BIL-CEE Stampa terminata");
  EXPECT_NE(bytes.find("0,00\r\r\r\r PRIMA INTESTAZIONE\r SECONDA INTESTAZIONE\r\r   riga 0"), string::npos) << bytes;
  const long second = instr(bytes, "\x0c");
  ASSERT_GT(second, 0);
  EXPECT_NE(mid(bytes, second)
                .find(string(80, '-') + "\r" + pad(" PRIMA INTESTAZIONE", 74) + "\r" + pad(" SECONDA INTESTAZIONE", 74) +
                      "\r   riga"),
            string::npos)
      << mid(bytes, second, 800);
}

}  // namespace
}  // namespace vardo
