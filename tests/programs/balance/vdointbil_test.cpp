// The registry heading of the balance sheet: the eight lines made from the
// ordinary heading, the options and the registry archive of the demo
// installation (the archive removed or a record spoilt where a case asks).
#include "programs/balance/vdointbil.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "accounting/archives/qfs.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "tests/programs/frame/framefixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
using std::string;

class RegistryHeading : public test::FrameTest {};

// The ordinary heading of program 28: name, address and town from column 10,
// the print's own fields after the "*" at column 50.
std::vector<string> ordinary(const string& name, const string& address, const string& town) {
  std::vector<string> h(9, space(72));
  h[0].clear();
  mid_assign(h[1], 1, "000.001");
  mid_assign(h[1], 10, name);
  mid_assign(h[1], 50, "* Bilancio  al  31/12/26");
  mid_assign(h[2], 10, address);
  mid_assign(h[2], 50, "*");
  mid_assign(h[3], 10, town);
  mid_assign(h[3], 50, "* part.IVA  08123450150");
  h[4] = string_of(72, '-');
  mid_assign(h[5], 67, "pag.");
  return h;
}

string firm_record(const string& code, const string& vat) {
  string r = space(366);
  mid_assign(r, 1, code);
  mid_assign(r, 187, vat);
  return r;
}

TEST_F(RegistryHeading, EightLinesFromTheFirmTheOptionsAndTheRegistry) {
  const string ten = space(10);
  const string capital = ten + "Capitale Sociale : L. 50.000";
  const string court = ten + "Iscrizione al Tribunale di TRIBUNALE DI MILANO";
  const string numbers = ten + "Reg.Societa' n. 1234567         CCIAA n. 1798765";
  const string codes = ten + "Codice fiscale: 08123450150     P.Iva: 08123450150";
  const string year = ten + "-------------- Bilancio al 31/12/2026 ------------";
  struct Case {
    const char* name;
    string code = "000001";
    string vat = "08123450150";
    std::vector<string> heading = ordinary("ALFA COSTRUZIONI SRL", "VIA DELLE INDUSTRIE 15", "20121 MILANO MI");
    bool lookup = true, top = true;
    string from = "010126";
    int excl = 0;
    string exclusion = "";
    char archive = ' ';  // 'M' removed, 'S' the firm's first record spoilt
    int se = 0;
    std::vector<string> lines = {};  // lines 0-8, each line after 0 without its CHR(13)
  } cases[] = {
      // The name and address of the firm record stay; the town line loses its
      // postal code and gets the province once, in brackets.
      {.name = "a name already present",
       .lines = {string(8, '\r'), ten + "ALFA COSTRUZIONI SRL", ten + "MILANO (MI)", ten + "VIA DELLE INDUSTRIE 15",
                 capital, court, numbers, codes, year}},
      {.name = "a heading without name, town and address",
       .heading = ordinary("", "", ""),
       .lines = {string(8, '\r'), ten + "ALFA COSTRUZIONI SRL", ten + "MILANO (MI)", ten + "VIA DELLE INDUSTRIE 15",
                 capital, court, numbers, codes, year}},
      // A personal fiscal code of 16 characters takes the first place.
      {.name = "a fiscal code of 16 characters",
       .code = "000003", .vat = "03456780150",
       .heading = ordinary("STUDIO BIANCHI", "VIA MANZONI 5", "20121 MILANO"),
       .lines = {string(8, '\r'), ten + "STUDIO BIANCHI", ten + "MILANO (MI)", ten + "VIA MANZONI 5",
                 ten + "Capitale Sociale : L.", ten + "Iscrizione al Tribunale di",
                 ten + "Reg.Societa' n.                 CCIAA n.",
                 ten + "Codice fiscale:BNCLRA75D50F205R P.Iva: 03456780150", year}},
      // A firm the registry does not hold: the firm record's data, no failure.
      {.name = "QFS 210",
       .code = "000099",
       .lines = {string(8, '\r'), ten + "ALFA COSTRUZIONI SRL", ten + "MILANO (MI)", ten + "VIA DELLE INDUSTRIE 15",
                 ten + "Capitale Sociale : L.", ten + "Iscrizione al Tribunale di",
                 ten + "Reg.Societa' n.                 CCIAA n.", codes, year}},
      {.name = "QFS 53", .archive = 'M', .se = 53},
      {.name = "QFS 211", .archive = 'S', .se = 211},
      // Without lookups nothing is fetched; the output letter "A" keeps line 0.
      {.name = "no lookup, no top margin",
       .lookup = false, .top = false,
       .lines = {"", ten + "ALFA COSTRUZIONI SRL", ten + "MILANO (MI)", ten + "VIA DELLE INDUSTRIE 15",
                 ten + "Capitale Sociale : L.", ten + "Iscrizione al Tribunale di",
                 ten + "Reg.Societa' n.                 CCIAA n.", codes, year}},
      {.name = "EXCLKIND 1",
       .lookup = false, .excl = 1, .exclusion = "escluso Bil.apertura",
       .lines = {string(8, '\r'), ten + "ALFA COSTRUZIONI SRL", ten + "MILANO (MI)", ten + "VIA DELLE INDUSTRIE 15",
                 ten + "Capitale Sociale : L.", ten + "Iscrizione al Tribunale di",
                 ten + "Reg.Societa' n.                 CCIAA n.", codes,
                 ten + "Bilancio al 31/12/2026 escluso Bil.apertura"}},
      {.name = "EXCLKIND 2: no caption",
       .lookup = false, .excl = 2, .exclusion = "escluso Bil.chiusura",
       .lines = {string(8, '\r'), ten + "ALFA COSTRUZIONI SRL", ten + "MILANO (MI)", ten + "VIA DELLE INDUSTRIE 15",
                 ten + "Capitale Sociale : L.", ten + "Iscrizione al Tribunale di",
                 ten + "Reg.Societa' n.                 CCIAA n.", codes, year}},
      {.name = "EXCLKIND 3 and a period not from 1 January",
       .lookup = false, .from = "010326", .excl = 3, .exclusion = "esclusi Bil.ap/chius.",
       .lines = {string(8, '\r'), ten + "ALFA COSTRUZIONI SRL", ten + "MILANO (MI)", ten + "VIA DELLE INDUSTRIE 15",
                 ten + "Capitale Sociale : L.", ten + "Iscrizione al Tribunale di",
                 ten + "Reg.Societa' n.                 CCIAA n.", codes,
                 ten + "Bilancio dal  1/03/2026 al 31/12/2026 esclusi Bil.ap/chius."}},
      {.name = "a period not from 1 January",
       .lookup = false, .from = "010326",
       .lines = {string(8, '\r'), ten + "ALFA COSTRUZIONI SRL", ten + "MILANO (MI)", ten + "VIA DELLE INDUSTRIE 15",
                 ten + "Capitale Sociale : L.", ten + "Iscrizione al Tribunale di",
                 ten + "Reg.Societa' n.                 CCIAA n.", codes,
                 ten + "------ Bilancio dal  1/03/2026 al 31/12/2026 -----"}},
  };
  const fs::path archive = host("C:\\GOLMA\\GOLMAARC.");
  const string bytes = test::slurp(archive);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::reset_all();
    if (c.archive == 'M') fs::remove(archive);
    if (c.archive == 'S') {
      string spoilt = bytes;
      const size_t at = spoilt.find("000001" "20001");
      ASSERT_NE(at, string::npos);
      mid_assign(spoilt, static_cast<long>(at) + 7, "99");
      std::ofstream(archive, std::ios::binary | std::ios::trunc) << spoilt;
    }
    std::vector<string> h = c.heading;
    balance::IntbilInput in;
    in.profile = balance::intbil_profile(28);
    in.HDR = &h;
    in.REGHEAD = true;
    in.REGLOOKUP = c.lookup;
    in.TOPMARGIN = c.top;
    in.BALFROM = c.from;
    in.BALTO = "311226";
    in.EXCLKIND = c.excl;
    in.exclusion = c.exclusion;
    in.firm = firm_record(c.code, c.vat);
    state().SE = 7;
    balance::VDOINTBIL(in);
    if (c.archive != ' ') std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_EQ(state().SE, c.se);
    // The archive is closed on every way out: a look-up key alone finds nothing open.
    EXPECT_FALSE(platform::dosfile::is_open(5));
    if (c.se != 0) continue;
    ASSERT_EQ(h.size(), 9u);
    EXPECT_EQ(h[0], c.lines[0]);
    for (size_t i = 1; i <= 8; ++i) EXPECT_EQ(h[i], c.lines[i] + "\r") << "line " << i;
  }
  EXPECT_EQ(test::slurp(archive), bytes);
}

TEST_F(RegistryHeading, OutsideRegistryModeTheLinesAreOnlyEnded) {
  std::vector<string> h = ordinary("ALFA COSTRUZIONI SRL", "VIA DELLE INDUSTRIE 15", "20121 MILANO MI");
  h.resize(6);
  const std::vector<string> before = h;
  balance::IntbilInput in;
  in.profile = balance::intbil_profile(28);
  in.HDR = &h;
  in.REGLOOKUP = true;
  in.firm = firm_record("000001", "08123450150");
  balance::VDOINTBIL(in);
  EXPECT_EQ(state().SE, 0);
  ASSERT_EQ(h.size(), 6u);
  EXPECT_EQ(h[0], "");
  for (size_t i = 1; i < 6; ++i) EXPECT_EQ(h[i], rtrim(before[i]) + "\r");
}

// The EU-format balance's heading (program 29): name, address and town from
// column 8, the VAT number at 67 of line 3.
std::vector<string> ordinary29(const string& name, const string& address, const string& town) {
  std::vector<string> h(9, space(80));
  h[0].clear();
  mid_assign(h[1], 8, name);
  mid_assign(h[1], 52, "Bilancio CEE   al    31/12/26");
  mid_assign(h[2], 8, address);
  mid_assign(h[3], 8, town);
  mid_assign(h[3], 52, "Partita IVA  : 08123450150");
  return h;
}

// Program 29's form: the registry lines of the first page come from the
// first lookup in and out of registry mode; in registry mode the block of
// legal data takes the fiscal code from the first registry line and the
// R.E.A. and company register numbers from the two lines.
TEST_F(RegistryHeading, TheEuBalanceFormAndItsRegistryLines) {
  const string ten = space(10);
  const string reg1 = "       Cod.fis. 08123450150                        Reg.Imprese  : MI-1234567    ";
  const string reg2 = "       Cap.S. EURO 50.000,00 INTERAMENTE VERSATO   Numero R.E.A.: MI-1798765    ";
  const string codes = ten + "Codice fiscale  : 08123450150      P.Iva: 08123450150";
  struct Case {
    const char* name;
    bool registry;
    bool lookup = true;
    string from = "010126", to = "311226";
    string words = "in Euro ";
    std::vector<string> lines;  // lines 1-8, each without its CHR(13)
    string reg1 = "", reg2 = "";
  } cases[] = {
      // Outside registry mode the lines are only ended (the town line already
      // holds its province); the registry lines are made all the same.
      {.name = "outside registry mode", .registry = false,
       .lines = {"       ALFA COSTRUZIONI SRL                        Bilancio CEE   al    31/12/26",
                 "       VIA DELLE INDUSTRIE 15", "       20121 MILANO MI                             Partita IVA  : 08123450150",
                 "", "", "", "", ""},
       .reg1 = reg1, .reg2 = reg2},
      // The share capital text over 33 characters starts at column 8.
      {.name = "registry mode", .registry = true,
       .lines = {ten + "ALFA COSTRUZIONI SRL", ten + "MILANO (MI)", ten + "VIA DELLE INDUSTRIE 15",
                 ten + "Capitale Sociale: EURO 50.000,00 INTERAMENTE VERSATO", ten + "Numero R.E.A.   : MI-1798765",
                 ten + "Registro Imprese: MI-1234567", codes, ten + "------------- Bilancio al 31/12/2026 -------------"},
       .reg1 = reg1, .reg2 = reg2},
      // A balance of 2001 names its currency; without lookups no registry data.
      {.name = "registry mode, 2001 in Lire, no lookup", .registry = true, .lookup = false, .from = "010101",
       .to = "311201", .words = "in Lire ",
       .lines = {ten + "ALFA COSTRUZIONI SRL", ten + "MILANO (MI)", ten + "VIA DELLE INDUSTRIE 15",
                 ten + "Capitale Sociale:", ten + "Numero R.E.A.   :", ten + "Registro Imprese:", codes,
                 ten + "------------- Bilancio al 31/12/2001 in Lire -----"}},
      {.name = "a period not from 1 January", .registry = true, .lookup = false, .from = "010326",
       .lines = {ten + "ALFA COSTRUZIONI SRL", ten + "MILANO (MI)", ten + "VIA DELLE INDUSTRIE 15",
                 ten + "Capitale Sociale:", ten + "Numero R.E.A.   :", ten + "Registro Imprese:", codes,
                 ten + "------ Bilancio dal  1/03/2026 al 31/12/2026 -----"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::reset_all();
    std::vector<string> h = ordinary29("ALFA COSTRUZIONI SRL", "VIA DELLE INDUSTRIE 15", "20121 MILANO MI");
    string r1, r2, wrow = firm_record("000001", "08123450150");
    balance::IntbilInput in;
    in.profile = balance::intbil_profile(29);
    in.HDR = &h;
    in.REGHEAD = c.registry;
    in.REGLOOKUP = c.lookup;
    in.TOPMARGIN = true;
    in.BALFROM = c.from;
    in.BALTO = c.to;
    in.firm = wrow;
    in.currency_words = c.words;
    in.REGLINE1 = &r1;
    in.REGLINE2 = &r2;
    in.WROW = &wrow;
    balance::VDOINTBIL(in);
    EXPECT_EQ(state().SE, 0);
    EXPECT_FALSE(platform::dosfile::is_open(5));
    ASSERT_EQ(h.size(), 9u);
    EXPECT_EQ(h[0], c.registry ? string(8, '\r') : "");
    for (size_t i = 1; i <= 8; ++i) EXPECT_EQ(h[i], c.lines[i - 1] + "\r") << "line " << i;
    EXPECT_EQ(r1, c.reg1);
    EXPECT_EQ(r2, c.reg2);
  }
}

}  // namespace
}  // namespace vardo
