// The form-start exits: the run's cells at the map's first row, the inventory
// rows as data file 6, the arrows of the layout and the status row.
#include "programs/printmgr/formstart.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/bios.hpp"
#include "platform/dosfile.hpp"
#include "platform/screen.hpp"
#include "programs/printmgr/invrows.hpp"
#include "programs/printmgr/wtked62.hpp"
#include "programs/printmgr/wtked63.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;

// The exits take the form's cells as arguments, so a test owns its own MI and MS here, sets the
// cells an exit reads, calls it and checks the cells it wrote.
class FormStart : public test::SuiteTest {
 protected:
  MapInts MI{kMapInts};
  MapTexts MS{kMapTexts};
};

// --- R0001 --------------------------------------------------------------------------------------

enum class Firm { FiscalYear, CalendarYear, None, BlankRecord };

// A firm status record with the positions R0001 reads.
std::string firm_record(Firm kind) {
  // An empty text stands for no firm at all; the blank record goes on to have its full 360
  // positions, so the two differ in what R0001 cuts from them.
  if (kind == Firm::None) return {};
  std::string f = space(360);
  if (kind == Firm::BlankRecord) return f;
  mid_assign(f, 1, "000001");
  mid_assign(f, 16, "26");
  mid_assign(f, 22, "27");
  // Twelve digits hold a period as two dates: 010726300627 runs from 01/07/26 to 30/06/27. With
  // zeros here R0001 is expected to build the period from the years at 16 and 22, giving
  // 010126311227.
  mid_assign(f, 86, kind == Firm::FiscalYear ? "010726300627" : "000000000000");
  mid_assign(f, 198, "CDEFGHIJKL");
  mid_assign(f, 230, "X");
  mid_assign(f, 241, "B");
  mid_assign(f, 252, "1");
  mid_assign(f, 256, "0326");
  return f;
}

// The firm heading that the print manager leaves in WSKEY.
std::string firm_heading() {
  // The fields follow each other without separators, so their start positions are the format: a
  // name from 18 has 40 columns before the address at 58, and the two letters at 138 fill the
  // heading to its end at 139.
  std::string h = space(139);
  mid_assign(h, 1, "000001");
  mid_assign(h, 7, "01234567890");
  mid_assign(h, 18, "ROSSI SRL");
  mid_assign(h, 58, "VIA ROMA 1");
  mid_assign(h, 98, "20100 MILANO");
  mid_assign(h, 138, "MI");
  return h;
}

TEST_F(FormStart, R0001HandsTheRunOverToTheCells) {
  // Each row pairs the run's state with the cells expected; the flags are BASIC truth values, -1
  // for true and 0 for false.
  struct Case {
    const char* what;
    int prtcode, key, masscnt;
    char ca6;
    // Expected in MI[530] as a number, so "00" gives 0.
    const char* ca_year;
    char display;
    bool marker;  // the monochrome marker file C:\VARDOVMC exists
    Firm firm;
    const char* p4;
    // expected
    int mi255, mi478, mi479, mi480, mi481, mi482, mi513, mi530;
    const char* ms90;
    const char* ms102;
    const char* ms108;
    // What R0001 makes of P4: the first two characters, or with a hyphen the first one and the one
    // behind it. "BILANCIO-C" gives "BC", while "REG-" has nothing behind its hyphen and gives
    // "RE".
    const char* ms109;
    // A negative code comes back positive without its ten-thousands, so -22101 and -12101 both end
    // as 2101; a positive one such as 22101 stays as it is.
    int prtcode_after;
  } cases[] = {
      {"re-run from the viewer", -22101, 0, 0, '5', "26", 'M', false, Firm::FiscalYear, "LIBRO GIORNALE",
       -1, -1, 0, 0, 0, 0, 0, 26, "000001", "010726300627", "B", "LI", 2101},
      {"run without menu, key 9", 12101, 9, 0, '7', "49", 'C', false, Firm::CalendarYear, "BILANCIO-C",
       0, 0, -1, 0, 0, 0, -1, 49, "000001", "010126311227", "B", "BC", 12101},
      {"key 9 outside the repeat codes", 12001, 9, 0, '7', "49", 'C', false, Firm::CalendarYear, "X",
       0, 0, 0, 0, 0, 0, -1, 49, "000001", "010126311227", "B", "X", 12001},
      {"mass step", 22101, 9, 3, '8', "00", 'C', true, Firm::FiscalYear, "REG-",
       -1, 0, 0, -1, -1, -1, -1, 0, "000001", "010726300627", "B", "RE", 22101},
      {"mass print, position 6 not above 7", 2101, 0, 1, '7', "25", 'C', false, Firm::FiscalYear, "A-B",
       0, 0, 0, 0, -1, 0, -1, 25, "000001", "010726300627", "B", "AB", 2101},
      {"no firm", 2101, 0, 0, '1', "25", 'C', false, Firm::None, "",
       0, 0, 0, 0, 0, 0, 0, 25, "000000", "01013112", "V", "", 2101},
      {"blank firm record", 2101, 0, 0, '1', "25", 'C', false, Firm::BlankRecord, "AB",
       0, 0, 0, 0, 0, 0, 0, 25, "000000", "0101  3112  ", "V", "AB", 2101},
      {"preview return code", -12101, 0, 0, '1', "25", 'C', false, Firm::FiscalYear, "AB",
       0, 0, 0, 0, 0, 0, 0, 25, "000001", "010726300627", "B", "AB", 2101},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set up anew for every row: the marker file of the mass step must not reach the next row,
    // which expects 0 in MI[255] with the same display letter.
    SetUp();
    auto& S = state();
    auto& L = lib();
    S.PRTCODE = c.prtcode;
    S.KEY = c.key;
    S.MASSCNT = c.masscnt;
    S.CA = space(80);
    mid_assign(S.CA, 6, std::string(1, c.ca6));
    mid_assign(S.CA, 28, c.ca_year);
    mid_assign(S.CA, 33, std::string(1, c.display));
    if (c.marker) test::put_file(host("C:\\VARDOVMC"), "");
    // The record goes to index 1, behind an unused element 0. Without a firm the list itself is
    // emptied, so R0001 must cope with there being no element 1.
    S.FIRM = {"", firm_record(c.firm)};
    if (c.firm == Firm::None) S.FIRM.clear();
    L.WSKEY = firm_heading();
    L.P4 = c.p4;
    // MI and MS are members of the derived fixture, which the repeated SetUp does not renew;
    // without this a row could pass on values left by the one before.
    MI = MapInts(kMapInts);
    MS = MapTexts(kMapTexts);
    // Stale values, here and in MI[477] and MI[490], prove that R0001 clears these cells and does
    // not merely leave them empty.
    for (int i = 95; i <= 100; ++i) MS[i] = "old";
    MI[477] = MI[490] = 5;

    R0001(MI, MS);

    EXPECT_EQ(MI[35], 1);
    EXPECT_EQ(MI[36], 33);
    EXPECT_EQ(MI[255], c.mi255);
    EXPECT_EQ(MI[477], 0);
    EXPECT_EQ(MI[478], c.mi478);
    EXPECT_EQ(MI[479], c.mi479);
    EXPECT_EQ(MI[480], c.mi480);
    EXPECT_EQ(MI[481], c.mi481);
    EXPECT_EQ(MI[482], c.mi482);
    EXPECT_EQ(MI[513], c.mi513);
    EXPECT_EQ(MI[490], 0);
    EXPECT_EQ(MI[530], c.mi530);
    EXPECT_EQ(MS[90], c.ms90);
    EXPECT_EQ(MS[91], "ROSSI SRL");
    EXPECT_EQ(MS[92], "VIA ROMA 1");
    EXPECT_EQ(MS[93], "20100 MILANO");
    EXPECT_EQ(MS[94], "MI");
    for (int i = 95; i <= 100; ++i) EXPECT_EQ(MS[i], "") << i;
    EXPECT_EQ(MS[101], "01234567890");
    EXPECT_EQ(MS[102], c.ms102);
    // Three outcomes for a field of the record: its value, blanks of the field's width from a
    // blank record, or an empty text when there is no record.
    const bool filled = c.firm == Firm::FiscalYear || c.firm == Firm::CalendarYear;
    EXPECT_EQ(MS[104], filled ? "1" : c.firm == Firm::None ? "" : " ");
    EXPECT_EQ(MS[105], filled ? "0326" : c.firm == Firm::None ? "" : "    ");
    EXPECT_EQ(MS[106], filled ? "CDEFGHIJKL" : c.firm == Firm::None ? "" : space(10));
    EXPECT_EQ(MS[107], filled ? "X" : c.firm == Firm::None ? "" : " ");
    EXPECT_EQ(MS[108], c.ms108);
    EXPECT_EQ(MS[109], c.ms109);
    EXPECT_EQ(MS[110], c.p4);
    EXPECT_EQ(S.PRTCODE, c.prtcode_after);
  }
}

// With position 33 of CA blank and no marker file put, the screen type decides. The second call
// runs on the same MI, so it must also write 0 over the -1 of the first.
TEST_F(FormStart, R0001AsksTheScreenTypeWithoutTheDisplayLetter) {
  state().CA = space(80);
  platform::bios::set_monochrome(true);
  R0001(MI, MS);
  EXPECT_EQ(MI[255], -1);
  platform::bios::set_monochrome(false);
  R0001(MI, MS);
  EXPECT_EQ(MI[255], 0);
}

// --- R0007 and R0019 ----------------------------------------------------------------------------

TEST_F(FormStart, R0007PointsDataFile6AtTheInventoryRowsOnTheirOwnChannel) {
  state().FIRMDIR = "C:RSE00001\\";
  // The report table keeps channel 6, another file channel 12.
  dosfile::open(6, "C:\\VARDO\\VARDOTAB", dosfile::Mode::Random, 80);
  // With 12 occupied as well, the rows are expected on 13.
  dosfile::open(12, "C:\\VARDO\\VARDOTAB.25", dosfile::Mode::Random, 80);
  MS[66] = "x";
  R0007(MI, MS);
  const int ch = data_channel(6);
  EXPECT_EQ(ch, 13);
  EXPECT_TRUE(dosfile::is_open(13));
  EXPECT_EQ(dosfile::name(13), platform::dospath::resolve("C:RSE00001\\VARDOTNR").dos);
  EXPECT_EQ(dosfile::reclen(13), 80);
  EXPECT_TRUE(fs::is_regular_file(host("C:RSE00001\\VARDOTNR")));
  EXPECT_EQ(MS[66], space(80));
  EXPECT_EQ(MI[6], 80);
  EXPECT_EQ(MI[438], 59);
  EXPECT_EQ(MI[439], 60);

  // Open already (as the inventory check leaves it): that channel is taken.
  dosfile::close(13);
  // Channel 12 is free again for a new opening; that it is still closed after R0007 shows that
  // channel 20 was reused.
  dosfile::close(12);
  state().YEAREXT = ".25";
  // 160 bytes are two records of 80, the count R0019 gives below.
  test::put_file(host("C:RSE00001\\VARDOTNR.25"), std::string(160, 'r'));
  dosfile::open(20, "C:RSE00001\\VARDOTNR.25", dosfile::Mode::Random, 80);
  R0007(MI, MS);
  EXPECT_EQ(data_channel(6), 20);
  EXPECT_FALSE(dosfile::is_open(12));
  R0019(MI, MS);
  EXPECT_EQ(MI[158], 2);
}

TEST_F(FormStart, R0019CountsTheRecordsOfDataFile6) {
  state().FIRMDIR = "C:RSE00001\\";
  struct Case {
    size_t bytes;
    int records;
  } cases[] = {{0, 0}, {2400, 30}, {2440, 30}, {2520, 32}, {2441, 31}};
  // The size over 80 is rounded to the nearest whole, a half to the even number: 2440 is 30.5 and
  // gives 30, 2520 is 31.5 and gives 32, 2441 lies just above the half and gives 31.
  for (const auto& c : cases) {
    // R0007 takes a channel already open on the rows, so the one from the previous size is closed
    // before the file is replaced.
    if (int ch = inventory_rows_open_channel()) dosfile::close(ch);
    test::put_file(host("C:RSE00001\\VARDOTNR"), std::string(c.bytes, ' '));
    R0007(MI, MS);
    MI[158] = -1;
    R0019(MI, MS);
    EXPECT_EQ(MI[158], c.records) << c.bytes << " bytes";
  }
}

// --- R0010 --------------------------------------------------------------------------------------

TEST_F(FormStart, R0010TurnsTheArrowMarksOfTheRowIntoArrows) {
  // The marks stand on both sides of column 80: those in the first 80 columns are to change, those
  // in the text behind them must stay.
  std::string row = pad("Scegli \xA4 o \xA5", 80) + "R0010 \xA4\xA5";
  MS[6] = row;
  MI[46] = 3;
  R0010(MI, MS);
  EXPECT_EQ(MS[6], row);  // only while the rows are read
  MI[46] = 2;
  R0010(MI, MS);
  EXPECT_EQ(MS[6], pad("Scegli \x18 o \x19", 80) + "R0010 \xA4\xA5");
  // A row shorter than 80 columns is converted too.
  MS[6] = "\xA4";
  R0010(MI, MS);
  EXPECT_EQ(MS[6], "\x18");
}

// --- R0016 --------------------------------------------------------------------------------------

TEST_F(FormStart, R0016PaintsTheStatusRowWithTheKeyNumbersStandingOut) {
  const std::string image = " 1 Aiuto2 Cerca3 Menu 4 Salva5 Esci 6 Pag+ 7 Pag- 8 Su  9 Giu 10 Fine   ";
  auto attrs = [](int fg, int bg) {
    char b[3];
    // An attribute byte has the background in its high four bits and the foreground in the low
    // four; 14 on 1 is "1E".
    snprintf(b, sizeof b, "%02X", (bg << 4) | fg);
    return std::string(b);
  };
  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono ? "monochrome" : "colour");
    platform::screen() = platform::Screen{};
    MI[46] = 3;
    MI[19] = 0;
    MI[98] = 14;
    MI[99] = 1;
    MI[255] = mono ? -1 : 0;
    // The exit's name lies behind column 80 and must not appear on the screen.
    MS[6] = pad(image, 80) + "R0016";
    R0016(MI, MS);
    EXPECT_EQ(MI[19], 5);
    EXPECT_EQ(test::screen_cells(25), pad(image, 80));
    const int fg = mono ? 7 : 14;
    std::string expected;
    for (int col = 1; col <= 80; ++col) {
      // The key cells are column 1, the pairs 8-9, 16-17 and so on to 64-65, and 72 to 74. The
      // others swap the colours, the new background cut to three bits so that the top bit of the
      // attribute stays clear: in colour 1E for a key and 61 beside it, in monochrome 17 and 71.
      const bool key = col == 1 || (col >= 8 && col <= 65 && (col % 8 == 0 || col % 8 == 1)) || (col >= 72 && col <= 74);
      expected += key ? attrs(fg, 1) : attrs(1, fg & 7);
    }
    EXPECT_EQ(platform::screen().row_attrs(25), expected);
  }
  // While the rows are read nothing is painted.
  platform::screen() = platform::Screen{};
  MI[46] = 2;
  MI[19] = 0;
  R0016(MI, MS);
  EXPECT_EQ(MI[19], 0);
  EXPECT_EQ(test::screen_text(25), "");
}

// --- the dispatcher's table -----------------------------------------------------------------------

TEST(FormStartTable, TheExitsTakeThePlaceOfTheirPlaceholders) {
  // An exit with code of its own must no longer be listed here; a code that is still listed fails
  // with its number.
  const auto open = placeholder_exits();
  for (int code : {1, 7, 10, 16, 19, 3001, 3002, 3015, 3017, 3026, 3030})
    EXPECT_EQ(std::count(open.begin(), open.end(), code), 0) << code;
}

}  // namespace
}  // namespace vardo
