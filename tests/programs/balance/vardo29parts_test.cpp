// The pieces of the EU balance sheet on small tables: STG, the marking of
// the rows, the condensed and registry lines and their labels, the account
// detail and its rests.
#include <gtest/gtest.h>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen.hpp"
#include "programs/balance/vardo29a.hpp"
#include "programs/balance/vardo29run.hpp"
#include "programs/frame/frame.hpp"
#include "tests/programs/balance/ceetablefixture.hpp"

namespace vardo::balance {
namespace {

using balance29::run;
using std::string;

TEST(Stg, PrintedAmountsReadBack) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"1.234.567", 1234567}, {"1.234,56-", -1234.56}, {"", 0},       {"   -12,50 ", -12.5},
      {"12a34", 1234},        {"1.2x3,4", 123.4},      {"  0,00", 0}, {"Errore:non calc", 0},
      {"9.999.999.999,99", 9999999999.99},
  };
  for (const auto& c : cases) {
    double v = -1;
    balance29::STG(c.text, v);
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
  }
}

class Cee29Parts : public CeeTable {
 protected:
  void SetUp() override {
    CeeTable::SetUp();
    run() = balance29::Run{};
    run().TO = "311226";
    frame::frame() = frame::FrameState{};
    frame::frame().DEST = 'A';
  }
  // The table computed for the current year with the accounts given.
  void compute(const std::vector<string>& rows, const std::vector<string>& accts, int variant = 5,
               char detail = '0') {
    table(rows);
    accounts(2, accts);
    cee().VARIANT = variant;
    cee().DETLEVEL = detail;
    run().VARIANT = variant;
    ASSERT_TRUE(cee_compute()) << state().MSG;
  }
  std::vector<string> rows_now() { return cee_rows(); }
  string controls() {
    string s;
    for (const string& r : rows_now()) s += char_at(r, 107);
    return s;
  }
};

// A heading row, an item row of each account flag, a "$" row of variant 2
// and a roman-numeral group: the print controls left over each detail level
// and variant.
TEST_F(Cee29Parts, RowMarkingByDetailLevelAndVariant) {
  const std::vector<string> rows = {
      row("B) Immobilizzazioni", "B", '1', ' ', "", ' ', '0'),
      row("  brevetti (un conto con saldo)", "B.I.1", '3', ' ', "+160", ' ', '0'),
      row("  ricavi (mai movimentato)", "A.1", '3', ' ', "-501", ' ', '0'),
      row("  acquisti (saldo zero)", "B.6", '3', ' ', "+606", ' ', '0'),
      row("  altri ricavi (nessun conto)", "A.5", '3', ' ', "-502", ' ', '0'),
      row("  di cui entro l'esercizio", "", '2', '$', "+160", 'u'),
      row("I - Immobilizzazioni", "B.I", '2', ' ', "+160 +501", ' ', '0'),
  };
  const std::vector<string> accts = {
      account("16001", ' ', "Brevetti/160", 10000, 0),
      account("50101", ' ', "Ricavi/501", 0, 0, false),
      account("60601", ' ', "Acquisti/606", 500, 500),
  };
  struct Case {
    int variant;
    char detail;
    const char* controls;
  } cases[] = {
      {4, '0', "     X "}, {4, '1', "    XX "}, {4, '2', "  X XX "}, {4, '3', "  XXXX "},
      {2, '0', " XXXXu "}, {2, '3', " XXXXu "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.variant) + c.detail);
    compute(rows, accts, c.variant, c.detail);
    balance29::mark_rows();
    EXPECT_EQ(controls(), c.controls);
    dosfile::close(2);
    dosfile::close(3);
  }
}

// The condensed and registry lines of rows with each kind of label.
TEST_F(Cee29Parts, LabelsOfTheBuiltLines) {
  run().VARIANT = 4;
  // The registry line's columns 12-50 (label 12-20, description from 21);
  // the condensed line is the same from its second column.
  const struct Case {
    string row;
    const char* line;
  } cases[] = {
      {row("A) Crediti verso soci", "A", '1', ' ', "+101"), "A)       A) Crediti verso soci"},
      {row("   I - Immobilizzazioni", "B.I", '2', ' ', ""), "  I   -     I - Immobilizzazioni"},
      {row("   1) costi di impianto", "B.I.1", '3', ' ', "+111"), "    1)      1) costi di impianto"},
      {row("   4-bis) crediti tributari", "C.II.4v", '3', ' ', "+233"), "      bis   4-bis) crediti tributari"},
      {row("   altra voce", "x", '3', ' ', "+233"), "x)          altra voce"},
      {row("   III - Finanziarie", "B.III", '2', ' ', ""), "  III -     III - Finanziarie"},
      {row("Totale attivo (C)", "C", '1', '=', ""), "         Totale attivo (C)"},
      {row("       SALDO finale", "D", '1', '=', ""), "                SALDO finale  (D)"},
      {row("   voce lunga", "B.III.12v", '3', ' ', ""), "        bis voce lunga"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row.substr(0, 41));
    const string reg = balance29::built_line(c.row, true);
    EXPECT_EQ(left(reg, 11), space(10) + "\x0f");
    EXPECT_EQ(rtrim(mid(reg, 12, 39)), c.line);
    EXPECT_EQ(rtrim(left(balance29::built_line(c.row, false), 40)), " " + string(c.line));
  }
  // The error mark leaves the amounts: at column 20 of the registry line,
  // as ">" + mark at column 41 of the condensed one.
  string marked = row("   7) debiti", "D.7", '3', ' ', "+411");
  mid_assign(marked, 46, ">>>>>>>");
  mid_assign(marked, 55, "     1.234,56");
  EXPECT_EQ(mid(balance29::built_line(marked, true), 20, 7), ">>>>>>>");
  const string cond = balance29::built_line(marked, false);
  EXPECT_EQ(mid(cond, 41, 8), ">>>>>>>>");
  // The ordinary layout: the label letter as its word.
  EXPECT_EQ(mid(balance29::plain_line(row("   4-bis) crediti", "C.II.4v", '3', ' ', "")), 42, 9), "C.II.4bis");
  EXPECT_EQ(mid(balance29::plain_line(row("   4-quater) altri", "C.II.4x", '3', ' ', "")), 42, 9), "C.II.4qua");
}

// --- the account detail ---------------------------------------------------------------

class Cee29Detail : public Cee29Parts {
 protected:
  const std::vector<string> rows = {
      row("   1)  brevetti", "B.I.1", '3', ' ', "+160", ' ', '0'),
      row("   1)  verso clienti", "C.II.1", '3', ' ', "+211", ' ', '0'),
      row("   1)  ricavi", "A.1", '3', ' ', "-501", ' ', '0'),
  };
  const std::vector<string> accts = {
      account("16001", ' ', "BREVETTI A/160", 10000, 0),
      account("16002", ' ', "MARCHI B/160", 5000, 0),
      account("16003", ' ', "LICENZE C/160", 0, 3000),
      account("60001", ' ', "ROSSI MARIO/211", 7000, 0),   // a customer: stays on the row
      account("21101", ' ', "CREDITI DIVERSI A/211", 2000, 0),
      account("21102", ' ', "CREDITI DIVERSI B/211", 1000, 0),
      account("50101", ' ', "Ricavi lavori/501", 0, 40000),
      account("50102", ' ', "Ricavi vari/501", 0, 0, false),
  };
  std::vector<string> lines() {
    std::vector<string> out;
    for (const string& r : rows_now()) out.push_back(rtrim(left(r, 80)));
    return out;
  }
};

TEST_F(Cee29Detail, RowsFedBySeveralAccountsGetTheirLines) {
  compute(rows, accts);
  ASSERT_TRUE(balance29::account_detail()) << state().MSG;
  const std::vector<string> want = {
      "   1)  brevetti                          B.I.1",
      "   1)  BREVETTI A                        B.I.1a            100,00",
      "   1)  MARCHI B                          B.I.1b             50,00",
      "   1)  LICENZE C                         B.I.1c            -30,00",
      "   1)  verso clienti                     C.II.1             70,00",
      "   1)  CREDITI DIVERSI A                                    20,00",
      "   1)  CREDITI DIVERSI B                                    10,00",
      "   1)  ricavi                            A.1               400,00",
  };
  const std::vector<string> got = lines();
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(rtrim(got[i]), want[i]) << i;
  // The work file is the rebuilt one, on channel 3.
  EXPECT_EQ(dosfile::records(3), 8);
  EXPECT_FALSE(platform::dospath::file_exists("RWU00009"));
}

// The rest of a row after its accounts, in whole units of the print.
TEST_F(Cee29Detail, RestsOfARow) {
  struct Case {
    const char* name;
    char currency;     // 'E' Euro, 'A' whole Euro, 'L' Lire
    const char* to;
    const char* total;  // the row's printed total, tampered
    bool ok;
    const char* last;   // the last account line's amount afterwards
  } cases[] = {
      {"no rest", 'E', "311226", "120,00", true, "-30,00"},
      {"1 cent", 'E', "311226", "120,01", false, ""},
      {"5 whole euros", 'A', "311226", "125", true, "-25"},
      {"6 whole euros", 'A', "311226", "126", false, ""},
      {"3 Lire in 2001", 'L', "311201", "12.003", true, "-3.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run().TO = c.to;
    cee() = CeeRun{};
    cee().EURO = c.currency != 'L';
    cee().WHOLEEURO = c.currency == 'A';
    compute(rows, accts);
    string first;
    dosfile::get(3, 1, first);
    mid_assign(first, 51, rpad(c.total, 15));
    dosfile::put(3, 1, first);
    EXPECT_EQ(balance29::account_detail(), c.ok) << state().MSG;
    if (c.ok) {
      EXPECT_EQ(trim(mid(rows_now()[3], 51, 15)), c.last);
    } else {
      EXPECT_EQ(state().MSG, "*Errore di estrazione conti");
      EXPECT_EQ(state().SE, 119);
      EXPECT_EQ(dosfile::records(3), 3) << "the work file stays as it was";
    }
    if (c.currency == 'L') {
      EXPECT_NE(platform::screen().row_utf8(1).find("Differenza di quadratura di Lire"), string::npos)
          << platform::screen().row_utf8(1);
    }
    dosfile::close_all();
  }
}

TEST_F(Cee29Detail, EscLeavesTheWorkFileAsItWas) {
  compute(rows, accts);
  platform::keyboard::push({27, 1});
  EXPECT_FALSE(balance29::account_detail());
  EXPECT_EQ(state().SE, 103);
  EXPECT_EQ(dosfile::records(3), 3);
}

// More accounts than the list's first room of 300: it grows.
TEST_F(Cee29Detail, TheListGrowsPastItsFirstRoom) {
  std::vector<string> many;
  for (int i = 0; i < 301; ++i)
    many.push_back(account(std::to_string(16000 + i), ' ', "BREVETTO " + std::to_string(i) + "/160", 100, 0));
  compute({rows[0]}, many);
  ASSERT_TRUE(balance29::account_detail()) << state().MSG;
  EXPECT_EQ(dosfile::records(3), 302);
  EXPECT_EQ(trim(mid(rows_now()[301], 51, 15)), "1,00");
}

}  // namespace
}  // namespace vardo::balance
