// The dormant hand-over to the tax-return program: off in every print, and,
// with the module's switch on, its checks and the records it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "library/core/state.hpp"
#include "library/screen/wtked100.hpp"
#include "programs/costrev/vardo38l.hpp"
#include "programs/costrev/vardo38u.hpp"
#include "tests/programs/costrev/costrevfixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::CostrevTest;

class HandoverTest : public CostrevTest {
 protected:
  // Firm `firm` of 2025 as the statement leaves it before its lines.
  void prepare(const string& firm, bool professional = false, bool model750 = false) {
    open_year(firm, false);
    Statement& g = statement();
    g = Statement{};
    g.PROFESSIONAL = professional;
    g.REGIME = professional ? 4 : 2;
    g.MODEL750 = model750;
    g.YEAR = "2025";
    g.YY = "25";
    g.EURO = true;
    g.UNIT = 100, g.ADDEND = 0.5;
    g.LINES = professional ? &costrev::professional_lines() : &costrev::firm_lines();
    frame::frame().FIRMREC = pad(current_firm_record(), 366);
    mid_assign(frame::frame().FIRMREC, 232, model750 ? "2" : "1");
    std::filesystem::create_directories(host("C:\\KUDA-STD\\2026\\740-2026"));
    std::filesystem::create_directories(host("C:\\KUDA-STD\\2026\\750-2026"));
    test::put_file(host("C:\\KUDA-STD\\2026\\740-2026\\UNICO.EXE"), "x");
    test::put_file(host("C:\\KUDA-STD\\2026\\750-2026\\UNICO.EXE"), "x");
    costrev::transfer_switch() = true;
  }
  string file(const string& name) { return test::slurp(host("C:\\VARDO\\" + name)); }
};

TEST_F(HandoverTest, ChecksAndTheirMessages) {
  struct Case {
    string what, firm;
    bool professional;
    std::function<void()> change;
    string msg;  // "" the switch stays on
  };
  const std::vector<Case> cases = {
      {"all fine", "000002", false, [] {}, ""},
      {"no regime code", "000002", false, [] { mid_assign(frame::frame().FIRMREC, 232, "0"); },
       "*Manca codice Tipo regime: trasferimento inibito"},
      {"the current year", "000002", false, [] { statement().YEAR = "2026"; }, "*Trasferimento 2026 non ancora attivo"},
      {"two years ago", "000002", false, [] { statement().YEAR = "2024"; }, "*Trasferimento 2024 non più attivo"},
      {"the 750 model not installed", "000002", false, [] { statement().MODEL750 = true; },
       "Unico 750-2026 non installato"},
      {"a register chosen", "000002", false, [] { statement().REGISTER = 2; }, "498"},
      {"a firm missing from the registry", "000002", false, [] { mid_assign(frame::frame().FIRMREC, 1, "000099"); },
       "*Ditta non in GOLMA"},
      {"a professional with a numeric code", "000001", true, [] {}, "*Cod.fiscale non in GOLMA"},
  };
  for (const auto& c : cases) {
    prepare(c.firm, c.professional);
    std::filesystem::remove_all(host("C:\\KUDA-STD\\2026\\750-2026"));
    state().MSG = "09AVARDOMSG";  // the message archive, as the print manager names it at its start
    WTKED100();
    c.change();
    state().MSG.clear();
    costrev::handover_checks();
    EXPECT_EQ(costrev::transfer_switch(), c.msg.empty()) << c.what;
    if (!c.msg.empty()) {
      // The message line: a text as it stands, a number as the archive's message.
      const string shown = c.msg == "498" ? "*Trasferimento inibito: stampa per registro" : c.msg;
      EXPECT_EQ(test::screen_text(1, 33, 47), left(shown, 47)) << c.what;
    }
  }
  // Nothing in a mass print.
  prepare("000002");
  mid_assign(frame::frame().FIRMREC, 232, "0");
  state().MASSCNT = 1;
  costrev::handover_checks();
  EXPECT_TRUE(costrev::transfer_switch());
}

TEST_F(HandoverTest, RecordsWritten) {
  prepare("000002");
  costrev::handover_checks();
  ASSERT_TRUE(costrev::transfer_switch());
  auto& t = statement().TABLE;
  t[2][costrev::Fiscal] = 1234500;   // G2, column 153 (740), 196 (750)
  t[3][costrev::Fiscal] = -20000;    // G3, column 193
  t[10][costrev::Fiscal] = 999900;   // G10, a total line without a column
  costrev::handover_write();
  string f = file("740-G.USE");
  ASSERT_EQ(f.size(), 566u);
  EXPECT_EQ(f.substr(564), "\r\n");
  EXPECT_EQ(f.substr(3, 16), "VRDGPP70C15F205N");
  EXPECT_EQ(f.substr(20, 1), "1");
  EXPECT_EQ(f.substr(152, 10), "0000012345");
  EXPECT_EQ(f.substr(192, 10), "-000000200");
  EXPECT_EQ(f.substr(202, 10), "0000000000");  // G4
  EXPECT_EQ(lib().WMASK, "Stampa terminata e collegata con il 740");
  EXPECT_NE(file("VARDODIT.USE").find("VRDGPP70C15F205N 000.002 BOTTEGA VERDI DI VERDI GIUSEPPE"), string::npos);

  // The same firm again replaces its record; another firm is appended.
  t[2][costrev::Fiscal] = 100;
  costrev::handover_write();
  EXPECT_EQ(file("740-G.USE").size(), 566u);
  EXPECT_EQ(file("740-G.USE").substr(152, 10), "0000000001");
  prepare("000001");
  costrev::handover_checks();
  costrev::handover_write();
  f = file("740-G.USE");
  ASSERT_EQ(f.size(), 2 * 566u);
  EXPECT_EQ(f.substr(566 + 3, 11), "08123450150");

  // A file of another layout starts again.
  test::put_file(host("C:\\VARDO\\740-G.USE"), string(100, 'x') + "\r\n" + string(464, 'y') + "\r\n");
  costrev::handover_write();
  EXPECT_EQ(file("740-G.USE").size(), 566u);
  EXPECT_EQ(file("740-G.USE").substr(3, 11), "08123450150");
}

TEST_F(HandoverTest, MarkersOfTheProfessionalLines) {
  prepare("000003", true);
  costrev::handover_checks();
  ASSERT_TRUE(costrev::transfer_switch());
  auto& t = statement().TABLE;
  t[15][costrev::Fiscal] = 200000;   // E15 "*": the booked amount in whole euros
  t[15][costrev::Booked] = 300050;
  t[17][costrev::Fiscal] = 150000;   // E17 ".": doubled
  costrev::handover_write();
  const string f = file("740-E.USE");
  ASSERT_EQ(f.size(), 350u);
  EXPECT_EQ(f.substr(288, 10), "0000003001");
  EXPECT_EQ(f.substr(308, 10), "0000003000");
}

TEST_F(CostrevTest, NoHandOverInAPrint) {
  open_year("000002", false);
  Options o;
  print(o);
  for (const char* name : {"740-G.USE", "740-E.USE", "750-G.USE", "750-E.USE"})
    EXPECT_FALSE(std::filesystem::exists(host(string("C:\\VARDO\\") + name))) << name;
  EXPECT_FALSE(costrev::transfer_switch());
}

}  // namespace
}  // namespace vardo
