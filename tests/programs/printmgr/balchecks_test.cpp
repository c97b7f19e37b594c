// The field checks of the parameter forms: the general item check, the
// option fields of an account range, the dates/months switch and the
// stamp-duty field.
#include "programs/printmgr/balchecks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/codepage.hpp"
#include "platform/screen.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

// The column of item k of a parameter text.
long item_column(const std::string& text, int k) {
  long col = 1;
  for (int i = 1; i < k; ++i) col = instr(col, text, ",") + 1;
  return col;
}

std::string message_line() { return platform::codepage::cp437_to_utf8(test::screen_cells(1, 33, 48)); }
std::string trimmed_message() { return rtrim(message_line()); }
int attr(int row, int col) { return platform::screen().get(row, col).attr; }

class FieldChecks : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    fresh();
  }
  // Everything back to a program start, with a form on map `map` editing `text`.
  void fresh(int map = 2801, const std::string& text = {}) {
    test::reset_all();
    script("");
    MI = MapInts(kMapInts);
    MS = MapTexts(kMapTexts);
    MI[16] = map;
    MS[7] = text;
  }
  // Field k of the text takes `value`, left with `key`.
  void field(int k, const std::string& value, int key = -1) {
    MI[52] = k;
    MI[180] = static_cast<int>(item_column(MS[7], k));
    MI[21] = 5;
    MI[22] = 20;
    MS[1] = value;
    MI[41] = key;
    MI[40] = 0;
  }
  MapInts MI{kMapInts};
  MapTexts MS{kMapTexts};
};

// --- R8001 --------------------------------------------------------------------------------------------

// Items: 1-2 a date range within the fiscal year (limits at 7-12, YYMMDD), 3-4
// an account range, 5 an option list, 6 the page length, 7 the destination.
const std::string kText = "010126260101%2,311226261231%3,C0001C0000%5,C9999C9999%6,NN_s,72%r,V%s";

TEST_F(FieldChecks, R8001ChecksEachKindOfItem) {
  struct Case {
    const char* what;
    std::string text;
    int k;
    std::string value;
    int key, prtcode, cls;
    int mi40;
    std::string msg;  // the message line, trailing blanks cut
    std::string kind = "0";  // MS(104), the VAT period kind
    int mi43 = 0;
  };
  const std::string upside = "150326260101%2,311226261231%3,C0005C0000%5,C9999C9999%6";
  const std::string nov = "010126260101%2,301126261115%3";  // the period ends before its VAT period does
  const std::string short_limit = "C0001C0000%5,C9999%6";
  const Case cases[] = {
      // page lengths
      {"a page length in the table", kText, 6, "72", -1, 0, 0, 0, ""},
      {"68 lies within 36-84 but is no known length", kText, 6, "68", -1, 0, 0, 10,
       "-Attenzione! numero righe non valido"},
      {"35 is too short", kText, 6, "35", -1, 0, 0, 99, "*Numero righe non valido!"},
      {"8A does not end in a digit", kText, 6, "8A", -1, 0, 0, 99, "*Numero righe non valido!"},
      {"B1 is no number of lines", kText, 6, "B1", -1, 0, 0, 99, "*Numero righe non valido!"},
      {"50 is known", kText, 6, "50", -1, 0, 0, 0, ""},
      {"50 on a form of class 37", kText, 6, "50", -1, 0, 37, 99, "*Numero righe non valido per questa stampa"},
      // the destination and the page length it prints on
      {"a printer on 72 lines", kText, 7, "S", -1, 0, 0, 10, "-Attenzione: valide solo 50,66,70,84 righe!"},
      {"a printer with no warning asked", kText, 7, "S", -1, 0, 0, 0, "", "0", 10},
      {"the viewer needs no page length", kText, 7, "V", -1, 0, 0, 0, ""},
      {"a file needs none", kText, 7, "F", -1, 0, 0, 0, ""},
      {"the print's own mode", kText, 7, "A", -1, 0, 0, 0, ""},
      {"a printer on 66 lines", "66%r,V%s", 2, "S", -1, 0, 0, 0, ""},
      {"a printer on bound paper", "B1%q,V%s", 2, "S", -1, 0, 0, 0, ""},
      {"%q comes before %r", "70%q,72%r,V%s", 3, "S", -1, 0, 0, 0, ""},
      // dates
      {"a date of the fiscal year", kText, 1, "150326", -1, 0, 0, 0, ""},
      {"a date before the fiscal year", kText, 1, "311225", -1, 0, 0, 99, "*Data fuori limiti  1/01/26-31/12/26"},
      {"a date after it", kText, 2, "010127", -1, 0, 0, 99, "*Data fuori limiti  1/01/26-31/12/26"},
      {"an eight-character date counts by its last six", kText, 2, "XX311226", -1, 0, 0, 0, ""},
      {"a date with letters", kText, 1, "01AB26", -1, 0, 0, 99, "*Data fuori limiti  1/01/26-31/12/26"},
      {"letters only", kText, 1, "ABCDEF", -1, 0, 0, 99, "*Data fuori limiti  1/01/26-31/12/26"},
      {"the range upside down", upside, 2, "010326", -1, 0, 0, 99, "*Data inferiore alla precedente"},
      {"the end on the start", upside, 2, "150326", -1, 0, 0, 0, ""},
      {"3501: past the limit inside its VAT quarter", nov, 2, "101226", -1, 3501, 0, 10,
       "-Attenzione: Data fuori limiti  1/01/26-15/11/26", "1"},
      {"3501: past the limit and its VAT month", nov, 2, "101226", -1, 3501, 0, 99,
       "*Data fuori limiti  1/01/26-15/11/26", "0"},
      {"3501: inside the month of the limit", nov, 2, "301126", -1, 3501, 0, 10,
       "-Attenzione: Data fuori limiti  1/01/26-15/11/26", "0"},
      {"another print has no VAT period", nov, 2, "301126", -1, 3502, 0, 99,
       "*Data fuori limiti  1/01/26-15/11/26", "0"},
      // accounts
      {"an account in its limits", kText, 3, "C0500", -1, 0, 0, 0, ""},
      {"an account below them", kText, 3, "B0001", -1, 0, 0, 99, "*Conto fuori limiti C0000-C9999"},
      {"an account above them", kText, 4, "F0001", -1, 0, 0, 99, "*Conto fuori limiti C0000-C9999"},
      {"an account range upside down", upside, 4, "C0001", -1, 0, 0, 99, "*Conto inferiore al precedente"},
      {"a limit shorter than the value is nines", short_limit, 1, "C0005", -1, 0, 0, 99,
       "*Conto fuori limiti C0000-99999"},
      {"a missing lower limit is zeros", short_limit, 2, "00000", -1, 0, 0, 99, "*Conto inferiore al precedente"},
      // options
      {"an allowed option", kText, 5, "N", -1, 0, 0, 0, ""},
      {"an option announced in lower case", kText, 5, "S", -1, 0, 0, 99, "*Opzione non ancora operante"},
      {"the lower-case value itself", kText, 5, "s", -1, 0, 0, 0, ""},
      {"an option not in the list", kText, 5, "X", -1, 0, 0, 99, "*Opzione non valida"},
      {"an empty slot allows nothing", kText, 5, "_", -1, 0, 0, 99, "*Opzione non valida"},
      {"leaving upwards is not checked", kText, 5, "X", 14, 0, 0, 0, ""},
      {"Right at the end is", kText, 5, "X", 19, 0, 0, 99, "*Opzione non valida"},
      {"an item without a marker or list", "010126260101%2,N", 2, "Q", -1, 0, 0, 0, ""},
      {"an item past the 31st", std::string(40, ',') , 35, "Q", -1, 0, 0, 0, ""},
      {"Esc is never checked nor stored", kText, 6, "35", 11, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    fresh(2801, c.text);
    auto& S = state();
    S.PRTCODE = c.prtcode;
    MI[140] = c.cls;
    MI[43] = c.mi43;
    MS[104] = c.kind;
    field(c.k, c.value, c.key);
    R8001(MI, MS);
    EXPECT_EQ(MI[40], c.mi40) << c.what;
    EXPECT_EQ(trimmed_message(), c.msg) << c.what;
    std::string want = c.text;
    if (c.mi40 < 3 && c.key != 11) mid_assign(want, MI[180], c.value.size() == 8 ? right(c.value, 6) : c.value);
    EXPECT_EQ(MS[7], want) << c.what;
    EXPECT_EQ(MI[460], 2801) << c.what;
  }
}

TEST_F(FieldChecks, R8001KeysAndTheItemTable) {
  // F9 on an accepted value asks for a repeat run; in a mass print it is Enter.
  struct KeyCase {
    const char* what;
    std::string value;
    int mass_step, mass;
    int key, mi479;
  } keys[] = {
      {"F9, no mass print", "72", 0, 0, 9, -1},
      {"F9 in a mass step", "72", -1, 0, -1, 0},
      {"F9 while a mass print runs", "72", 0, -1, -1, 0},
      {"F9 on a refused value", "35", 0, 0, 9, 0},
  };
  for (const auto& c : keys) {
    fresh(2801, kText);
    MI[480] = c.mass_step;
    MI[481] = c.mass;
    MI[479] = c.value == "35" ? -1 : 0;  // a request left from before goes with a refusal
    field(6, c.value, 9);
    R8001(MI, MS);
    EXPECT_EQ(MI[41], c.key) << c.what;
    EXPECT_EQ(MI[479], c.mi479) << c.what;
  }

  // Up on the destination is Backspace at the start.
  fresh(2801, kText);
  field(7, "V", 14);
  R8001(MI, MS);
  EXPECT_EQ(MI[41], 18);

  // "V" with key 55 on the last field is Enter, accepted at once.
  fresh(2801, kText);
  MI[300] = 7;
  field(7, "V", 55);
  MI[40] = 99;
  R8001(MI, MS);
  EXPECT_EQ(MI[41], -1);
  EXPECT_LT(MI[40], 3);

  // The table follows the typed values and is built again for another map only.
  fresh(2801, kText);
  field(1, "150326");
  R8001(MI, MS);
  field(2, "010326");
  R8001(MI, MS);
  EXPECT_EQ(trimmed_message(), "*Data inferiore alla precedente");
  MS[7] = "010126260101%2,311226261231%3";  // the same map: the table stays
  field(2, "010326");
  R8001(MI, MS);
  EXPECT_EQ(MI[40], 99);
  MI[16] = 2802;  // another map: built from its own text
  field(2, "010326");
  R8001(MI, MS);
  EXPECT_EQ(MI[40], 0);
  EXPECT_EQ(MI[460], 2802);
}

// --- OPTFIELDS ----------------------------------------------------------------------------------------------

// A text with the account range at 31-35 and 40-44 and options 6-8 at 46, 48, 50.
std::string range_text(const std::string& from, const std::string& to) {
  std::string t = string_of(50, ',');
  mid_assign(t, 31, from);
  mid_assign(t, 40, to);
  mid_assign(t, 46, "A");
  mid_assign(t, 48, "B");
  mid_assign(t, 50, "N");
  return t;
}

TEST_F(FieldChecks, OptionFieldsFollowTheAccountRange) {
  struct Case {
    const char* what;
    std::string from, to;
    std::string customers, suppliers;  // status positions 198-199 and 203-204
    bool mass;
    bool six, seven;
  } cases[] = {
      {"one account", "C0001", "C0001", "CD", "FG", false, false, false},
      {"all accounts: digits come before the letters", "00000", "99999", "CD", "FG", false, true, false},
      {"customers only", "C0000", "C9999", "CD", "FG", false, false, true},
      {"customers and suppliers", "C0000", "G9999", "CD", "FG", false, false, true},
      {"the ledger below them", "00000", "B9999", "CD", "FG", false, true, false},
      {"the ledger between them", "E0000", "E9999", "CD", "FG", false, false, false},
      {"customers after suppliers: the pairs swap", "C0000", "C9999", "CD", "AB", false, false, true},
      {"swapped, the ledger only", "00000", "99999", "FG", "CD", false, true, false},
      {"swapped, between them", "E0000", "E9999", "FG", "CD", false, false, false},
      {"a mass print keeps both", "E0000", "E9999", "CD", "FG", true, true, true},
  };
  for (const auto& c : cases) {
    fresh(3001, range_text(c.from, c.to));
    std::string firm = space(400);
    mid_assign(firm, 198, c.customers);
    mid_assign(firm, 203, c.suppliers);
    mid_assign(firm, 237, "D");
    state().FIRM = {"", firm};
    MI[481] = c.mass ? -1 : 0;
    MI[141] = 1;
    MI[300] = 8;
    // Skipped at first, on row 10 at columns 60, 70 and 80; their values at 46, 48 and 50.
    MS[10 + 10] = space(80);
    for (int f = 6; f <= 8; ++f) {
      MI[300 + f] = -(10 * 1000 + 10 * f);
      MS[10 + 10] += "D0" + std::to_string(f) + string_of(13, '0') + "0" + std::to_string(34 + 2 * f) + ",";
    }
    MI[52] = 4;
    OPTFIELDS(MI, MS);
    EXPECT_EQ(MI[306] > 0, c.six) << c.what;
    EXPECT_EQ(MI[307] > 0, c.seven) << c.what;
    EXPECT_EQ(MI[308] > 0, !c.mass) << c.what;  // status 237 "D", outside a mass print
    EXPECT_EQ(test::screen_text(10, 59, 3), c.six ? "[A]" : "[_]") << c.what;
    EXPECT_EQ(test::screen_text(10, 69, 3), c.seven ? "[B]" : "[_]") << c.what;
    EXPECT_EQ(test::screen_text(10, 79, 2), !c.mass ? "[N" : "[S") << c.what;
    EXPECT_EQ(attr(10, 60), c.six ? 0x0f : 0x07) << c.what;
  }
  // Only fields 3 and 4 touch the options; without MI(141) 1 nothing is drawn.
  fresh(3001, range_text("C0001", "C0001"));
  MI[306] = 10060;
  MI[52] = 5;
  OPTFIELDS(MI, MS);
  EXPECT_EQ(MI[306], 10060);
  MI[52] = 3;
  OPTFIELDS(MI, MS);
  EXPECT_EQ(MI[306], -10060);
  EXPECT_EQ(test::screen_text(10), "");
}

TEST_F(FieldChecks, R8001RunsTheOptionsOnClass32) {
  // The range item is its field: field 3 (letter 5) at column 31.
  std::string t = range_text("C0001", "C0001");
  mid_assign(t, 1, "X,,");
  fresh(3001, t);
  MI[140] = 32;
  MI[306] = 10060;
  MI[307] = 10070;
  MI[52] = 3;
  MI[180] = 31;
  MS[1] = "C0001";
  MI[41] = -1;
  R8001(MI, MS);
  EXPECT_EQ(MI[306], -10060);
  EXPECT_EQ(MI[307], -10070);
}

// --- R8002 --------------------------------------------------------------------------------------------------

// A balance text: dates at 1-6 and 16-21 with their kept copies (YYMMDD) at
// 7-12 and 22-27, months at 34-37 and 48-51 with their copies at 38-41 and 52-55.
std::string balance_text() {
  std::string t = space(60);
  mid_assign(t, 1, "010126260101%2,311226261231%3,");
  mid_assign(t, 34, "    0326");
  mid_assign(t, 48, "    0626");
  return t;
}

class DatesAndMonths : public FieldChecks {
 protected:
  void form() {
    fresh(2801, balance_text());
    MI[301] = 8 * 1000 + 100 + 30;  // field 1 row 8 column 30 (with a value)
    MI[302] = 8 * 1000 + 100 + 45;
    MI[303] = 9 * 1000 + 30;
    MI[305] = 9 * 1000 + 45;
    MI[98] = 15;
    MI[99] = 1;
    MI[114] = 8;
    MI[115] = 7;
    MI[116] = 2;
    MI[117] = 70;
    MS[35 + 8] = pad(" Dal:", 80);
    MS[35 + 9] = pad(" Mesi:", 80);
    MS[1] = "";
  }
};

TEST_F(DatesAndMonths, DownFromTheDatesToTheMonthsAndBack) {
  form();
  MI[52] = 2;
  MI[41] = 22;
  MI[39] = MI[45] = -1;
  R8002(MI, MS);
  EXPECT_EQ(MI[205], 3);
  EXPECT_EQ(MI[39], 0);
  EXPECT_EQ(MI[45], 0);
  EXPECT_EQ(mid(MS[7], 1, 6), space(6));
  EXPECT_EQ(mid(MS[7], 16, 6), space(6));
  EXPECT_EQ(mid(MS[7], 7, 6), "260101");  // the kept copies stay
  EXPECT_EQ(mid(MS[7], 34, 8), "03260326");
  EXPECT_EQ(mid(MS[7], 48, 8), "06260626");
  EXPECT_EQ(test::screen_text(8), " Dal:");
  EXPECT_EQ(test::screen_text(9, 30, 20), "03 26          06 26");
  EXPECT_EQ(attr(8, 2), 0x78);   // 8 on 7: the dates are no longer in use
  EXPECT_EQ(attr(9, 30), 0x1f);  // 15 on 1: the months are

  // Back up from field 3: the months blank, the dates come back from their copies.
  MI[52] = 3;
  MI[41] = 14;
  R8002(MI, MS);
  EXPECT_EQ(MI[205], 1);
  EXPECT_EQ(mid(MS[7], 1, 6), "010126");
  EXPECT_EQ(mid(MS[7], 16, 6), "311226");
  EXPECT_EQ(mid(MS[7], 34, 4), space(4));
  EXPECT_EQ(mid(MS[7], 48, 4), space(4));
  EXPECT_EQ(mid(MS[7], 38, 4), "0326");
  EXPECT_EQ(test::screen_text(8, 30, 23), " 1/01/26       31/12/26");
  EXPECT_EQ(attr(8, 30), 0x1f);
  EXPECT_EQ(attr(9, 2), 0x78);
  EXPECT_EQ(test::screen_text(9), " Mesi:");
}

TEST_F(DatesAndMonths, WhichMovesSwitchAndTheRest) {
  struct Case {
    int field, key;
    int next;  // MI(205) afterwards; 0 = no switch
  } cases[] = {
      {1, 22, 3}, {2, 19, 3}, {1, 19, 0}, {3, 14, 1}, {6, 14, 1}, {3, 17, 1}, {3, 18, 1}, {4, 17, 0}, {2, -1, 0},
  };
  for (const auto& c : cases) {
    form();
    MI[52] = c.field;
    MI[41] = c.key;
    R8002(MI, MS);
    EXPECT_EQ(MI[205], c.next) << c.field << " " << c.key;
  }
  // Up from field 7 goes to the dates while a date is set.
  form();
  MI[52] = 7;
  MI[41] = 14;
  R8002(MI, MS);
  EXPECT_EQ(MI[205], 1);
  form();
  mid_assign(MS[7], 1, space(6));
  MI[52] = 7;
  MI[41] = 14;
  R8002(MI, MS);
  EXPECT_EQ(MI[205], 0);
  // The places are taken once per run: later position words change nothing.
  form();
  MI[52] = 2;
  MI[41] = 22;
  R8002(MI, MS);
  MI[303] = 12 * 1000 + 30;
  MI[52] = 1;
  MI[41] = 22;
  R8002(MI, MS);
  EXPECT_EQ(test::screen_text(12), "");
  EXPECT_EQ(test::screen_text(9, 30, 5), "03 26");
}

// --- R8006 --------------------------------------------------------------------------------------------------

// A balance text with the options R8006 reads: 47 bivalent, 63 level, 91-92
// customers and suppliers, 105 inventory detail; the field under test at 120.
std::string stamp_text(char c47, char c63, const std::string& c91, char c105) {
  std::string t = string_of(130, ',');
  t[46] = c47;
  t[62] = c63;
  mid_assign(t, 91, c91);
  t[104] = c105;
  mid_assign(t, 120, "72%q");
  return t;
}

class StampDuty : public FieldChecks {
 protected:
  void stamp(int map, const std::string& text, const std::string& value, const std::string& old = "72") {
    fresh(map, text);
    state().MSG = "09AVARDOMSG";
    state().SE = 0;
    WTKED100();
    MI[52] = 5;
    MI[180] = 120;
    MI[21] = 12;
    MI[22] = 40;
    MI[145] = 5;
    MI[146] = 70;
    MI[306] = -(14 * 1000 + 40);
    MI[140] = 28;
    MS[1] = value;
    MS[9] = old;
    MS[6] = pad(" Bollato:", 80);
    MS[10 + 12] = MS[6];
    MI[41] = -1;
    MI[40] = 0;
    R8006(MI, MS);
  }
};

TEST_F(StampDuty, EachMapInTheOrderOfItsChecks) {
  struct Case {
    const char* what;
    int map;
    std::string text, value;
    int mi40;
    std::string msg;
  } cases[] = {
      {"plain paper", 2801, stamp_text('E', '2', "RR", '0'), "72", 0, ""},
      {"bound paper", 2801, stamp_text('E', '2', "RR", '0'), "B1", 0, ""},
      {"bound paper, bivalent", 2801, stamp_text('B', '2', "RR", '0'), "B2", 99,
       "*Uso bollo incompatibile con bilancio bivalente"},
      {"B4 is no form", 2801, stamp_text('E', '2', "RR", '0'), "B4", 99, ""},
      {"2802: sorted by name", 2802, stamp_text('E', '2', "RA", '0'), "B1", 99, "*Ordine alfabetico: Bollato inibito"},
      {"2802: bivalent after the name order", 2802, stamp_text('B', '2', "AR", '0'), "B1", 99,
       "*Uso bollo incompatibile con bilancio bivalente"},
      {"2802: totals only after bivalent", 2802, stamp_text('B', '2', "TR", '0'), "B1", 99,
       "*Clienti/Forn.solo per totali : Bollato inibito"},
      {"2802: the detail alone last of all", 2802, stamp_text('B', '2', "TA", '3'), "B1", 99,
       "*Stampa di prova rimanenze: Bollato inibito"},
      {"2802: nothing against it", 2802, stamp_text('E', '2', "RR", '0'), "B3", 0, ""},
      {"2901: level 1", 2901, stamp_text('E', '1', "RR", '0'), "B1", 99, "*Uso bollo incompatibile con livello 1 !"},
      {"2901: level 2", 2901, stamp_text('E', '2', "RR", '0'), "B1", 0, ""},
  };
  for (const auto& c : cases) {
    stamp(c.map, c.text, c.value);
    EXPECT_EQ(MI[40], c.mi40) << c.what;
    EXPECT_EQ(trimmed_message(), c.msg) << c.what;
    EXPECT_EQ(mid(MS[7], 120, 2), c.mi40 == 0 ? c.value : "72") << c.what;
  }
  // The incomplete inventory detail of the grid refuses bound paper on 2802.
  fresh(2802, stamp_text('E', '2', "RR", '0'));
  MI[523] = -2;
  MI[52] = 5;
  MI[180] = 120;
  MI[21] = 12;
  MI[22] = 40;
  MS[1] = "B1";
  MS[9] = "72";
  MS[6] = pad("", 80);
  R8006(MI, MS);
  EXPECT_EQ(MI[40], 99);
  EXPECT_EQ(trimmed_message(), "*Dettaglio rimanenze incompleto: Bollato inibito");
}

TEST_F(StampDuty, ARefusalShowsTheOldValueAgain) {
  stamp(2801, stamp_text('E', '2', "RR", '0'), "65", "70");
  EXPECT_EQ(MI[40], 99);
  EXPECT_EQ(trimmed_message(), "");  // no message
  EXPECT_EQ(test::screen_text(12, 40, 2), "70");
  EXPECT_EQ(attr(12, 40), 0x0c);  // light red on black
  EXPECT_EQ(mid(MS[6], 40, 2), "70");
  EXPECT_EQ(mid(MS[10 + 12], 40, 2), "70");
  EXPECT_EQ(mid(MS[7], 120, 2), "72");
  EXPECT_FALSE(platform::bios::tones().empty());
  // An old value that is no number shows as 66.
  stamp(2801, stamp_text('E', '2', "RR", '0'), "X1", "B2");
  EXPECT_EQ(MI[40], 99);
  EXPECT_EQ(test::screen_text(12, 40, 2), "66");
  EXPECT_EQ(MS[9], "66");
}

TEST_F(StampDuty, TheNextFieldOn2901AndTheJumpAfterAChangeOfPaper) {
  // A number makes the field after it active and paints its box.
  stamp(2901, stamp_text('E', '2', "RR", '0'), "72");
  EXPECT_GT(MI[306], 0);
  EXPECT_EQ(attr(14, 6), 0x71);  // 1 on 7
  EXPECT_EQ(attr(14, 50), 0x0f);
  // Bound paper skips it and greys its box.
  stamp(2901, stamp_text('E', '2', "RR", '0'), "B1");
  EXPECT_LT(MI[306], 0);
  EXPECT_EQ(attr(14, 6), 0x78);
  // From plain paper to bound paper and back the form goes on further down.
  stamp(2801, stamp_text('E', '2', "RR", '0'), "B1", "72");
  EXPECT_EQ(MI[205], 17);
  stamp(2801, stamp_text('E', '2', "RR", '0'), "72", "B1");
  EXPECT_EQ(MI[205], 17);
  stamp(2801, stamp_text('E', '2', "RR", '0'), "70", "72");
  EXPECT_EQ(MI[205], 0);
}

}  // namespace
}  // namespace vardo
