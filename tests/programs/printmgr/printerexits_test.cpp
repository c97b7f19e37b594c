// The printer exits: the letter that governs two fields, the printer port,
// the form model's year and month, and the option that opens two fields.
#include "programs/printmgr/printerexits.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/core/basic.hpp"

#include "library/core/state.hpp"
#include "library/files/wtked023.hpp"
#include "platform/install.hpp"
#include "platform/screen.hpp"
#include "programs/printmgr/wtked63.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

// Drives each exit the way the form would: edit() types a value into a field, the exit runs, and
// the test reads the result in MI[40], the parameter text in MS[7] and the field words in MI[301]
// onwards. A positive field word means the field is open, a negative one that it is skipped.
class PrinterExits : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    // The installation's parameters, the print's names and keys for the name
    // dialog of the file destinations that R7010 and R7023 reach.
    std::string keys;
    // The script is set once per test, so these thirty keys have to last for all the cases of a
    // table, whichever of them stop at the dialog.
    for (int k = 0; k < 30; ++k) keys += "Enter ";
    script(keys);
    lib().WMODE = -1;
    WTKED023(state().CA);
    MS[90] = "000001";
    MS[108] = "B";
    MS[109] = "CL";
    MS[110] = "CLI-FORN";
    reset_form_state();
    MI[21] = 6;
    MI[22] = 20;
    // A field word is row * 1000 + column: field 1 gets 6020, row 6 column 20, and field 6 gets
    // 11020. R7010 is checked against these places.
    for (int k = 1; k <= 6; ++k) MI[300 + k] = (5 + k) * 1000 + 20;
  }
  // Puts value into field f as if it had just been typed and left with key. MI[40] goes back to 0
  // so that the result read afterwards comes from this call alone, and MS[9] gets a leftover that
  // an exit can be seen to clear.
  void edit(int f, const std::string& value, int key = -1) {
    MI[52] = f;
    MS[1] = value;
    MS[5] = value;
    MS[9] = "old";
    MI[41] = key;
    MI[40] = 0;
  }
  MapInts MI{kMapInts};
  MapTexts MS{kMapTexts};
};

TEST_F(PrinterExits, R7003LetterGovernsFieldsTwoAndThree) {
  struct Case {
    int map;
    const char* letter;
    bool open;
    const char* col10;  // column 10 of MS(7) after the exit
    char key19;         // character 19 of WSKEY after the exit (' ' = unchanged)
  } cases[] = {
      {2501, "L", true, "C", ' '}, {2501, "T", false, "C", ' '}, {2601, "M", true, "C", 'S'},
      {2601, "T", false, "N", 'S'}, {2601, "B", false, "C", 'T'}, {2601, "C", false, "C", 'T'},
      {2601, "F", false, "C", 'T'}, {2601, "U", true, "C", 'S'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.map) + " " + c.letter);
    MI[16] = c.map;
    // Each field starts the other way round.
    MI[302] = c.open ? -8020 : 8020;
    // The words start with the opposite sign of the expected one, so an exit that leaves them
    // alone fails in every case.
    MI[303] = c.open ? -9020 : 9020;
    // Column 10 already holds "C", so of these cases only "T" on map 2601 shows a change there, to
    // "N".
    MS[7] = "123456789C12345";
    lib().WSKEY = std::string(20, ' ');
    edit(1, c.letter);
    R7003(MI, MS);
    EXPECT_EQ(MS[9], "");
    EXPECT_EQ(MI[302] > 0, c.open);
    EXPECT_EQ(MI[303] > 0, c.open);
    EXPECT_EQ(MS[7].substr(9, 1), c.col10);
    EXPECT_EQ(lib().WSKEY[18], c.key19);
    EXPECT_EQ(lib().WSKEY.size(), 20u);
  }
  // A WSKEY too short for character 19 stays as it is.
  lib().WSKEY = "AB";
  // The map is still 2601 from the last case, where "B" puts "T" in character 19; only the length
  // of the key prevents it here.
  edit(1, "B");
  R7003(MI, MS);
  EXPECT_EQ(lib().WSKEY, "AB");
}

TEST_F(PrinterExits, R7012PrinterPorts) {
  auto& values = platform::installation().values;
  values["printer.lpt2"] = "file:output/LPT2.PRN";
  // Port 3 is taken away, while port 1 still has the printer it starts the test with; it loses it
  // further down.
  values.erase("printer.lpt3");
  // "9" is the first printer, stored silently.
  edit(2, "9");
  R7012(MI, MS);
  EXPECT_EQ(MS[1], "1");
  EXPECT_EQ(MS[5], "1");
  EXPECT_EQ(MI[40], 0);
  EXPECT_EQ(state().MSG, "");
  // Ready ports and numbers above 3 pass.
  for (const char* port : {"1", "2", "4"}) {
    edit(2, port);
    R7012(MI, MS);
    EXPECT_EQ(MI[40], 0) << port;
  }
  // Port 3 has no printer: an error.
  edit(2, "3");
  R7012(MI, MS);
  // 99 is the refusal. The missing port 1 below gives a value between 0 and 99 instead, which
  // marks a warning.
  EXPECT_EQ(MI[40], 99);
  EXPECT_NE(test::screen_text(1, 1, 80).find("Stampante 3 non disponibile"), std::string::npos);
  // Port 1 without a printer: a warning that a second Enter accepts.
  values.erase("printer.lpt1");
  edit(2, "1");
  R7012(MI, MS);
  EXPECT_GT(MI[40], 0);
  EXPECT_LT(MI[40], 99);
  EXPECT_NE(test::screen_text(1, 1, 80).find("Attenzione: Stampante 1 non disponibile"), std::string::npos);
  // The same input as before, with MI[40] back at 0, so the exit has to remember the warning in
  // something that edit() does not reset.
  edit(2, "1");
  R7012(MI, MS);
  EXPECT_EQ(MI[40], 0);
}

TEST_F(PrinterExits, R7024FormModelYearAndMonth) {
  // Only the table of 1998 is put here: 1998 passes, 1999 is refused, and 2005 passes without a
  // table of its own.
  test::put_file(host("C:\\VARDO\\MUTABTR.98"), "x");
  struct Case {
    const char* text;
    int field;
    const char* value;
    int key;
    bool refused;
  } cases[] = {
      {"1999 modello", 1, "1999", -1, true},  // no MUTABTR.99
      {"1998 modello", 1, "1998", -1, false},
      {"2005 modello", 1, "2005", -1, false},
      {"1999 modello", 1, "1999", 5, false},  // F5
      {"1999 modello", 1, "1999", 11, false}, // Esc
      {"2005", 2, "13", -1, true},
      {"2005", 2, "00", -1, true},
      {"2005", 2, "12", -1, false},
      {"2005", 2, "01", -1, false},
      {"1999", 2, "13", 11, true},  // the month is checked whatever the key
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.value);
    // The year is read from the start of the parameter text, so the case's text and its typed
    // value agree for field 1.
    MS[7] = c.text;
    state().MSG = "";
    edit(c.field, c.value, c.key);
    R7024(MI, MS);
    EXPECT_EQ(MI[40] == 99, c.refused);
  }
  // The table of the year makes the old model printable.
  test::put_file(host("C:\\VARDO\\MUTABTR.99"), "x");
  MS[7] = "1999 modello";
  edit(1, "1999");
  R7024(MI, MS);
  EXPECT_EQ(MI[40], 0);
}

TEST_F(PrinterExits, R7025OpensTwoFieldsAndRepaintsTheirRow) {
  auto& scr = platform::screen();
  // The characters lie on both sides of the repainted range "0" to "_": "z", "`", "~", "x" and the
  // blank keep their colour. The "A" is within the range but stands in column 63, one before the
  // repainted part.
  const std::string row_text = "AB0z_`9 ~xYZ12";  // columns 63-76
  for (const char* value : {"S", "N"}) {
    SCOPED_TRACE(value);
    for (size_t i = 0; i < row_text.size(); ++i) scr.put(11, 63 + static_cast<int>(i), row_text[i], 0x1E);
    edit(3, value);
    R7025(MI, MS);
    const bool open = std::string(value) == "S";
    EXPECT_EQ(MI[304] > 0, open);
    EXPECT_EQ(MI[305] > 0, open);
    // White on black when the fields open, dark grey on light grey when they close; the characters
    // themselves must not change.
    const uint8_t want = open ? 0x0F : 0x78;
    for (size_t i = 0; i < row_text.size(); ++i) {
      const int col = 63 + static_cast<int>(i);
      const uint8_t ch = static_cast<uint8_t>(row_text[i]);
      const bool repainted = col >= 64 && ch >= '0' && ch <= '_';
      EXPECT_EQ(scr.get(11, col).ch, ch) << col;
      EXPECT_EQ(scr.get(11, col).attr, repainted ? want : 0x1E) << col;
    }
  }
}

TEST_F(PrinterExits, R7010ForcesThePrinterOptions) {
  // The "N" is column 24 and the "D" column 62 (23 + 1 + 37 + 1), the two options that a printer
  // letter turns into "S" and "C".
  const std::string start = std::string(23, '.') + "N" + std::string(37, '.') + "D" + ",66%q,1%n";
  struct Case {
    const char* letter;
    bool forced;
  } cases[] = {{"1", true}, {"L", true}, {"A", false}, {"E", false}, {"F", false},
               {"V", false}, {"W", false}, {"X", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    // The screen rows are blanked for each case, otherwise an "S" or "C" painted by an earlier
    // letter would still be there for "A".
    for (int r = 0; r <= 25; ++r) MS[10 + r] = std::string(80, ' ');
    MS[7] = start;
    edit(3, c.letter);
    R7010(MI, MS);
    EXPECT_EQ(MI[40] == 99, c.forced);
    EXPECT_EQ(MS[7][23], c.forced ? 'S' : 'N');
    EXPECT_EQ(MS[7][61], c.forced ? 'C' : 'D');
    // Painted at the places of fields 4 and 6 (a skipped field's word counts by its value).
    EXPECT_EQ(MS[19][19], c.forced ? 'S' : ' ');
    EXPECT_EQ(MS[21][19], c.forced ? 'C' : ' ');
  }
  // Options already right: nothing to say.
  MI[306] = -MI[306];
  // The same text as start except that both options already have the forced values, so the printer
  // letter has nothing to correct and MI[40] stays 0.
  MS[7] = std::string(23, '.') + "S" + std::string(37, '.') + "C" + ",66%q,1%n";
  edit(3, "1");
  R7010(MI, MS);
  EXPECT_EQ(MI[40], 0);
}

// The number before "%o" is the module and the letter before "%s" the destination; changing one
// adjusts the other. A refusal usually leaves the text alone, but module 7 in the first case gives
// 99 and still turns "A" into "L".
TEST_F(PrinterExits, R7023LaserFormsAndTheirPartner) {
  auto& S = state();
  struct Case {
    const char* what;
    int cls;           // character class of the field
    const char* value;
    const char* ca34;
    bool laser_files;
    const char* before;  // the parameter text
    const char* after;
    int result;
    const char* message;
  } cases[] = {
      {"module 7 makes the letter laser", 3, "7", "S", true, "7%o,1%n,A%s", "7%o,1%n,L%s", 99, "Stampa laser di prova: solo modulo 1"},
      {"module 9, letter already laser", 3, "9", "S", true, "9%o,1%n,L%s", "9%o,1%n,L%s", -2, ""},
      {"module 1 takes the laser letter back", 3, "1", "S", true, "1%o,1%n,L%s", "1%o,1%n,A%s", 0, ""},
      {"module 8 not enabled", 3, "8", "N", true, "8%o,1%n,A%s", "8%o,1%n,A%s", 99, "Stampa laser grafica non abilitata"},
      {"module 8 not installed", 3, "8", "S", false, "8%o,1%n,A%s", "8%o,1%n,A%s", 99, "Stampa laser non installata (disco 3)"},
      {"letter L makes the module laser", 0, "L", "S", true, "1%o,1%n,L%s", "7%o,1%n,L%s", 0, ""},
      {"letter L not installed", 0, "L", "S", false, "1%o,1%n,L%s", "1%o,1%n,L%s", 99, "Stampa laser non installata (disco 3)"},
      {"letter L not enabled", 0, "L", "N", true, "1%o,1%n,L%s", "1%o,1%n,L%s", 99, "Stampa laser grafica non abilitata"},
      {"letter A puts the module back", 0, "A", "N", false, "9%o,1%n,A%s", "1%o,1%n,A%s", 0, ""},
      {"viewer takes module 5", 0, "V", "N", false, "1%o,1%n,V%s", "5%o,1%n,V%s", 0, ""},
      {"leaving the viewer", 0, "A", "N", false, "5%o,1%n,A%s", "1%o,1%n,A%s", 0, ""},
      {"printer with module 1", 0, "A", "N", false, "1%o,1%n,A%s", "1%o,1%n,A%s", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int r = 0; r <= 25; ++r) MS[10 + r] = std::string(80, ' ');
    // The directory is removed for each case, so the MODULO1.OVL of an earlier one cannot make the
    // laser forms count as installed.
    std::filesystem::remove_all(host("C:\\VARDO\\VARDOLAS"));
    if (c.laser_files) test::put_file(host("C:\\VARDO\\VARDOLAS\\MODULO1.OVL"), "x");
    // Column 34, which says whether laser printing is enabled, has to exist before it is assigned.
    if (S.CA.size() < 80) S.CA.resize(80, ' ');
    mid_assign(S.CA, 34, c.ca34);
    MI[175] = c.cls;
    S.MSG = "";
    S.SE = 0;
    MS[7] = c.before;
    // Class 3 is the module, typed in field 2; class 0 is the letter, typed in field 4.
    edit(c.cls == 3 ? 2 : 4, c.value);
    MI[41] = -1;
    R7023(MI, MS);
    EXPECT_EQ(MS[7], c.after);
    EXPECT_EQ(MI[40], c.result);
    if (*c.message) {
      EXPECT_NE(test::screen_text(1, 1, 80).find(c.message), std::string::npos) << test::screen_text(1, 1, 80);
    }
  }
  // F5 and Esc end it untouched.
  MI[175] = 3;
  MS[7] = "7%o,1%n,A%s";
  edit(2, "7", 5);
  R7023(MI, MS);
  EXPECT_EQ(MS[7], "7%o,1%n,A%s");
}

}  // namespace
}  // namespace vardo
