// The customer/supplier list form and the declarant record: the field checks
// of the list's form, the preparation of the record on a copy of the demo
// installation, and the declarant form's checks and save.
#include "programs/printmgr/r8019.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "accounting/archives/qfs.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked023.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "programs/printmgr/wtked63.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// The list's parameters as the demo's template lays them out: the kind and
// its letters, customers or suppliers at 9, page length, printer, destination.
const char* const kListText = "TLMNCTU,T,66%r,1  ,%n,V%s";
// The tests delete this file, fill it with bad data and read it back through host(), so each test
// that needs a certain content must set it up itself.
const char* const kDeclarant = "C:\\VARDO\\VARDOECS.USE";

// Drives R8019 as the form would: start() builds the state, key() names the declarant, list()
// leaves a field of map 2501 and record() reads the file that results. The order matters, because
// start() empties CA and with it any declarant set before.
class Declarant : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    start("");
  }
  // A fresh start of the form with a key script for the waits.
  void start(const std::string& keys) {
    script(keys);
    auto& S = state();
    S.MSG = "09AVARDOMSG";
    WTKED100();
    S.CA = "";
    lib().WMODE = -1;
    WTKED023(S.CA);
    S.FIRMDIR = "C:RSE00001\\";
    S.YEAREXT = "";
    S.CALLPGM = 6;
    // A test may call start() again while channel 2 is still open from the first time, so it is
    // closed before the archive is opened on the same number.
    if (dosfile::is_open(2)) dosfile::close(2);
    dosfile::open(2, "C:RSE00001\\ARCOG", dosfile::Mode::Random, 128);
    // A marker, not real record data. If R8019 reads another firm's archive and does not put ARREC
    // back, expect_channels_back() finds a different text.
    S.ARREC = "current firm";
    MI = MapInts(kMapInts);
    MS = MapTexts(kMapTexts);
    reset_form_state();
    MI[300] = 6;
    // Six fields, matching the count in MI[300], at rows 6 to 11 and column 70, packed as row *
    // 1000 + column.
    for (int k = 1; k <= 6; ++k) MI[300 + k] = (5 + k) * 1000 + 70;
    for (int r = 0; r <= 25; ++r) MS[10 + r] = space(80);
  }
  // The declarant's key is two 16-bit integers stored as four bytes from column 36 of CA. key(0,
  // 3) stands for "000.003", the firm whose archive lies in RSE00003.
  void key(int hi, int lo) { mid_assign(state().CA, 36, mki(static_cast<int16_t>(hi)) + mki(static_cast<int16_t>(lo))); }
  // Field f of map 2501 left with `k`.
  void list(int f, const std::string& value, const std::string& text = kListText, int k = -1) {
    // The value goes to MS[1] and is not copied into the text. For fields 1 and 2 the caller
    // therefore passes a text that already holds it, at column 1 for the kind and column 9 for
    // customers or suppliers.
    MI[16] = 2501;
    MI[52] = f;
    MI[180] = f == 1 ? 1 : f == 2 ? 9 : 26;
    MI[181] = 1;
    MS[1] = value;
    MS[7] = text;
    MI[41] = k;
    MI[40] = 0;
    R8019(MI, MS);
  }
  std::string record() { return test::slurp(host(kDeclarant)); }
  std::string line() { return test::screen_text(1, 1, 80); }
  void put_archive_record(const std::string& file, long n, long col, const std::string& text) {
    // Reads the record, changes the columns from col on and writes it back, so the other fields of
    // the 128 bytes stay. The channel is closed again before R8019 needs the archive.
    dosfile::open(5, file, dosfile::Mode::Random, 128);
    std::string r;
    dosfile::get(5, n, r);
    mid_assign(r, col, text);
    dosfile::put(5, n, r);
    dosfile::close(5);
  }
  MapInts MI{kMapInts};
  MapTexts MS{kMapTexts};
};

// The channels the exit leaves: the current firm's archive on 2, nothing on 4 and 8.
void expect_channels_back() {
  EXPECT_TRUE(dosfile::is_open(2));
  // name() is asked only for an open channel, so a lost channel is reported by the check above
  // alone.
  if (dosfile::is_open(2)) {
    // The archive was opened with a path relative to the current folder of C:, while the channel
    // reports the full path.
    EXPECT_EQ(dosfile::name(2), "C:\\VARDO\\RSE00001\\ARCOG");
  }
  // Compares with the marker that start() stored.
  EXPECT_EQ(state().ARREC, "current firm");
  EXPECT_FALSE(dosfile::is_open(4));
  EXPECT_FALSE(dosfile::is_open(8));
}

TEST_F(Declarant, ListKindAndOptionFields) {
  // CALLPGM 6 is the telematic entry and takes the kinds T and U; 0 is the print entry and takes
  // L, M, N and C. The spreadsheet choice "E" in field 6 depends on the kind at column 1 of the
  // text: refused for C, kept for L.
  struct Case {
    const char* what;
    int callpgm, field;
    const char* value;
    const char* text;
    bool refused;
    const char* message;
  } cases[] = {
      {"telematic entry takes T", 6, 1, "U", "ULMNCTU,T,66%r,1  ,%n,V%s", false, ""},
      {"telematic entry refuses L", 6, 1, "L", "LLMNCTU,T,66%r,1  ,%n,V%s", true, "valido solo T o U"},
      {"print entry refuses T", 0, 1, "T", kListText, true, "solo stampe: valido solo L,M,N,C"},
      {"print entry takes M", 0, 1, "M", "MLMNCTU,T,66%r,1  ,%n,V%s", false, ""},
      {"spreadsheet refused for kind C", 0, 6, "E", "CLMNCTU,T,66%r,1  ,%n,V%s", true, "Stampa Excel non valida"},
      {"spreadsheet kept for kind L", 0, 6, "E", "LLMNCTU,T,66%r,1  ,%n,V%s", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start("");
    // Has to follow start(), which sets CALLPGM to 6.
    state().CALLPGM = c.callpgm;
    list(c.field, c.value, c.text, 19);
    EXPECT_EQ(MI[40] == 99, c.refused);
    if (*c.message) {
      EXPECT_NE(line().find(c.message), std::string::npos) << line();
    }
    EXPECT_FALSE(dosfile::is_open(8));
  }
}

TEST_F(Declarant, FieldOneOpensTheFieldsOfItsKind) {
  struct Case {
    int callpgm;
    const char* kind;
    const char* skipped;  // fields 2-6, "x" skipped
  } cases[] = {{0, "L", "....."}, {0, "C", "x...."}, {6, "U", "x...."}, {6, "T", "xxxxx"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    start("");
    state().CALLPGM = c.callpgm;
    // Makes fields 2 to 6 skipped beforehand, so a dot in the result proves that the call opened
    // the field. Kind T leaves the five skipped; C and U open the last four.
    for (int k = 2; k <= 6; ++k) MI[300 + k] = -MI[300 + k];
    list(1, c.kind, std::string(c.kind) + "LMNCTU,T,66%r,1  ,%n,V%s", 19);
    std::string got;
    for (int k = 2; k <= 6; ++k) got += MI[300 + k] < 0 ? 'x' : '.';
    EXPECT_EQ(got, c.skipped);
  }
}

TEST_F(Declarant, CustomerOrSupplierChoicePassesTheSecondTime) {
  state().CALLPGM = 0;
  // The first "C" is refused and MI[54] remembers field 2; the same answer given again passes. The
  // memory lives in MI, so a start() between the calls would lose it. Choosing "T" clears it.
  list(2, "C", "LLMNCTU,C,66%r,1  ,%n,V%s", 19);
  EXPECT_EQ(MI[40], 99);
  EXPECT_EQ(MI[54], 2);
  list(2, "C", "LLMNCTU,C,66%r,1  ,%n,V%s", 19);
  EXPECT_LT(MI[40], 3);
  list(2, "T", "LLMNCTU,T,66%r,1  ,%n,V%s", 19);
  EXPECT_EQ(MI[54], 0);
}

TEST_F(Declarant, MissingRegisterRefusesOnEnterOnly) {
  dosfile::kill("C:\\VARDO\\VARDOARC.26");
  state().CALLPGM = 0;
  // With key 19 the missing register goes unnoticed. The same field left with -1, which is Enter,
  // looks for the file and refuses.
  list(1, "L", "LLMNCTU,T,66%r,1  ,%n,V%s", 19);
  EXPECT_LT(MI[40], 3);
  list(1, "L", "LLMNCTU,T,66%r,1  ,%n,V%s", -1);
  EXPECT_EQ(MI[40], 99);
  EXPECT_NE(line().find("File VARDOARC.26 inaccessibile Err="), std::string::npos) << line();
  EXPECT_FALSE(dosfile::is_open(8));
  EXPECT_FALSE(platform::dospath::file_exists("C:\\VARDO\\VARDOARC.26"));  // never made empty
}

TEST_F(Declarant, LockedRegisterRefusesAndStaysUsable) {
  state().CALLPGM = 0;
  // Channel 9 plays another program that holds the register with full denial of sharing, which the
  // form reports as error 70, BASIC's "permission denied".
  dosfile::open(9, "C:\\VARDO\\VARDOARC.26", dosfile::Mode::Random, 128, dosfile::Access::ReadWrite,
                dosfile::Share::DenyReadWrite);
  list(1, "L", "LLMNCTU,T,66%r,1  ,%n,V%s", -1);
  // Released before the checks, so that the second attempt below finds the register free and must
  // succeed.
  dosfile::close(9);
  EXPECT_EQ(MI[40], 99);
  EXPECT_NE(line().find("File VARDOARC.26 inaccessibile Err=70"), std::string::npos) << line();
  EXPECT_FALSE(dosfile::is_open(8));
  list(1, "L", "LLMNCTU,T,66%r,1  ,%n,V%s", -1);
  EXPECT_LT(MI[40], 3);
  EXPECT_FALSE(dosfile::is_open(8));  // never left locked against the list program
}

// The preparation, one case a row: the record it leaves.
TEST_F(Declarant, PreparationFillsTheRecord) {
  // The fiscal code carries the birth data: 01 is the year, C is March, 15 the day and F205 Milan.
  // The record must show "M15032001", so the year 01 has to be read as 2001 and not as 1901.
  const std::string born2001 = "RSSMRA01C15F205Y";
  struct Case {
    const char* what;
    int hi, lo;
    const char* before;  // "": no file; "person": the record firm 3 leaves; "company": firm 1's
    const char* registry;  // "demo", "full", "absent"
    bool born_2001;
  } cases[] = {
      {"new file, a person, registry partly filled", 0, 3, "", "demo", false},
      {"a company", 0, 1, "", "demo", false},
      {"a person born in 2001", 0, 2, "", "demo", true},
      {"registry absent", 0, 3, "", "absent", false},
      {"registry full", 0, 3, "", "full", false},
      {"same declarant again", 0, 3, "person", "demo", false},
      {"another declarant", 0, 1, "person", "demo", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Run by hand for each row, because a row may delete the registry, change an archive or leave
    // a declarant file behind.
    SetUp();
    std::string prior;
    // Rows with a prior record first run a whole preparation for firm 3. Its file is then edited
    // and put back, and start() gives the second run a fresh form.
    if (*c.before) {
      key(0, 3);
      list(1, "T");
      ASSERT_EQ(MI[17], 127);
      prior = record();
      // Data the user typed, then two log lines of the list program.
      mid_assign(prior, 84, "999999");
      // mid_assign counts columns from 1 and substr from 0, so what is put at 359 here is checked
      // at 358 below.
      mid_assign(prior, 359, pad("ROSSI", 24));
      mid_assign(prior, 514, "BNCLRA75D50F205R");
      prior += std::string(30, 'L') + "\r\n" + std::string(30, 'M') + "\r\n";
      test::put_file(host(kDeclarant), prior);
      start("");
    }
    if (std::string(c.registry) == "absent") dosfile::kill("C:\\GOLMA\\GOLMAARC");
    if (std::string(c.registry) == "full") {
      // Each pair is an item key and its stored value. Some values are parts of one field: "ABC"
      // and "0000012" come together as "ABC12", "VIA" and "0000008" as "VIA8".
      const char* const items[][2] = {
          {"2000702206", "CAB123"}, {"2000406304", "ABC"},      {"2000406707", "0000012"},
          {"2000507204", "VIA"},    {"2000601407", "0000008"},  {"2000704326", "ROMA"},
          {"2001002016", "BNCLRA75D50F205R"}, {"2001003602", "01"}, {"2001405306", "010203"},
          {"2000507902", " X"}};
      for (const auto& item : items) QFSWRITE("GOLMAARC    05000003" + std::string(item[0]), item[1]);
      QFSWRITE("", "");
    }
    // Puts the code into record 3 of firm 2's archive, from column 67. The row with this flag uses
    // key(0, 2), so the preparation reads it from there.
    if (c.born_2001) put_archive_record("C:RSE00002\\ARCOG", 3, 67, born2001);
    key(c.hi, c.lo);
    list(1, "T");
    // Map 127 is the declarant form, entered at field 1. The list's own text waits in MS[97], to
    // be put back when the form is saved.
    EXPECT_EQ(MI[17], 127);
    EXPECT_EQ(MI[52], 1);
    EXPECT_EQ(MS[97], kListText);
    expect_channels_back();
    const std::string r = record();
    // A record is 574 columns plus CR LF. The assertion stops the test on a short file, since
    // substr() throws when it starts past the end.
    ASSERT_GE(r.size(), 576u);
    EXPECT_EQ(r.substr(0, 1), "A");
    EXPECT_EQ(r.substr(6, 2), "10");
    EXPECT_EQ(r.substr(25, 7), "003600B");
    EXPECT_EQ(r.substr(318, 4), "2026");
    EXPECT_EQ(r.substr(574, 2), "\r\n");
    // The form works on the copy in MS[87], which has to agree with what was written to the file.
    EXPECT_EQ(MS[87], r.substr(0, 576));
    // For firm 3 the columns from 544 read "RSE00003000.003", the folder and then the key, and the
    // file name at 562 is "CF000003.26".
    const std::string key_text = "000.00" + std::to_string(c.lo);
    EXPECT_EQ(r.substr(544, 15), "RSE0000" + std::to_string(c.lo) + key_text);
    EXPECT_EQ(r.substr(562, 11), "CF00000" + std::to_string(c.lo) + ".26");
    if (*c.before) {
      // Log lines stay byte for byte.
      EXPECT_EQ(r.substr(576), prior.substr(576));
      EXPECT_EQ(r.substr(513, 16), "BNCLRA75D50F205R");  // past 513 kept
    } else {
      EXPECT_EQ(r.size(), 576u);
    }
    if (c.lo == 1) {  // a company: its VAT number as the code, its name
      EXPECT_EQ(r.substr(32, 16), "08123450150     ");
      EXPECT_EQ(r.substr(72, 11), "08123450150");
      EXPECT_EQ(rtrim(r.substr(258, 60)), "ALFA COSTRUZIONI SRL");
      EXPECT_EQ(trim(r.substr(163, 95)), "");
      EXPECT_EQ(r.substr(83, 6), "      ");  // "another declarant" blanked the typed 999999
      // The template has "NSP00" within these columns, so for a company they must have been
      // blanked.
      EXPECT_EQ(r.substr(8, 16), space(16));
    } else if (c.born_2001) {
      EXPECT_EQ(r.substr(32, 16), born2001);
      EXPECT_EQ(r.substr(207, 9), "M15032001");
      EXPECT_EQ(r.substr(256, 2), "MI");
      EXPECT_EQ(rtrim(r.substr(216, 40)), "MILANO");
    } else {
      EXPECT_EQ(r.substr(32, 16), "BNCLRA75D50F205R");
      EXPECT_EQ(r.substr(72, 11), "06789010151");
      // In a fiscal code a woman's day of birth has 40 added: 75D50 is 10 April 1975, with sex F.
      EXPECT_EQ(r.substr(207, 9), "F10041975");
      EXPECT_EQ(r.substr(256, 2), "MI");
      EXPECT_EQ(trim(r.substr(258, 60)), "");
      EXPECT_NE(trim(r.substr(163, 20)), "");
      const std::string registry = c.registry;
      if (registry == "absent") {
        // Without the registry both blocks it supplies stay blank, while the data from the firm's
        // archive is still filled in.
        EXPECT_EQ(trim(r.substr(83, 70)), "");
        EXPECT_EQ(trim(r.substr(324, 129)), "");
      } else {
        EXPECT_EQ(rtrim(r.substr(358, 24)), *c.before ? "ROSSI" : "BIANCHI");  // never written over
        EXPECT_EQ(rtrim(r.substr(382, 20)), "LAURA");
        EXPECT_EQ(r.substr(403, 8), "10041975");
        EXPECT_EQ(r.substr(451, 2), "MI");
        if (*c.before) {
          EXPECT_EQ(r.substr(83, 6), "999999");
        }
      }
      if (registry == "full") {
        EXPECT_EQ(r.substr(83, 6), "CAB123");
        // Two places of 12 columns each; the leading zeros of the house numbers are gone.
        EXPECT_EQ(r.substr(89, 24), "ABC12       VIA8        ");  // joined, compacted
        EXPECT_EQ(rtrim(r.substr(113, 26)), "ROMA");
        EXPECT_EQ(r.substr(324, 18), "BNCLRA75D50F205R01");
        // The registry holds the date as "010203"; the record gets it with the century, 01022003.
        EXPECT_EQ(r.substr(342, 8), "01022003");
        EXPECT_EQ(r.substr(402, 1), "F");
      } else if (registry == "demo") {
        EXPECT_EQ(r.substr(342, 8), space(8));  // items the registry does not hold
      }
    }
  }
}

TEST_F(Declarant, DeclarantMissingFromTheRegisterChangesNothing) {
  key(0, 3);
  list(1, "T");
  const std::string before = record();
  // The refusal waits for a key, so the script supplies one Enter.
  start("Enter");
  // Firm 9 is not in the register. The run must end with the file as firm 3 left it and with
  // channel 2 back on the current firm.
  key(0, 9);
  list(1, "T");
  EXPECT_EQ(MI[40], 99);
  EXPECT_NE(MI[17], 127);
  EXPECT_NE(line().find("Ditta 000.009 inaccessibile"), std::string::npos) << line();
  EXPECT_EQ(record(), before);
  expect_channels_back();

  // A declarant whose archive cannot be opened: the same, with a new file
  // keeping its template record.
  dosfile::kill(kDeclarant);
  start("Enter");
  key(0, 3);
  // The firm is still in the register but its archive is gone, so the failure comes later than in
  // the first half. By then the new file already holds its template record.
  dosfile::kill("C:RSE00003\\ARCOG");
  list(1, "T");
  EXPECT_EQ(MI[40], 99);
  EXPECT_NE(line().find("Ditta 000.003 inaccessibile"), std::string::npos) << line();
  const std::string r = record();
  ASSERT_EQ(r.size(), 576u);
  EXPECT_EQ(rtrim(r.substr(0, 574)), "A     10       NSP00     003600B                0");
  expect_channels_back();
}

TEST_F(Declarant, ShortOrGarbledFileGetsTheTemplate) {
  // Seven bytes cannot hold the 576-byte record, so the content is replaced by the template and
  // then filled in as for a new file.
  test::put_file(host(kDeclarant), "garbage");
  key(0, 3);
  list(1, "T");
  const std::string r = record();
  ASSERT_EQ(r.size(), 576u);
  EXPECT_EQ(r.substr(0, 8), "A     10");
  EXPECT_EQ(r.substr(32, 16), "BNCLRA75D50F205R");
}

TEST_F(Declarant, OldTelematicFilesOfOtherYearsGo) {
  // A file goes when its name is CF, six more characters and a two-character extension other than
  // the current 26. The six need not be digits, as CFABCDEF.24 shows; a shorter name, a longer
  // extension or another prefix keeps it.
  struct Case {
    const char* name;
    bool stays;
  } cases[] = {{"CF000003.26", true},  {"CF000003.25", false}, {"CFABCDEF.24", false},
               {"CF0003.25", true},    {"CF00003.251", true},  {"XF000003.25", true}};
  for (const auto& c : cases) test::put_file(host("C:\\LOSTEL\\" + std::string(c.name)), "x");
  // The name fits the pattern, but a folder must survive the cleaning.
  std::filesystem::create_directories(host("C:\\LOSTEL") / "CF000009.25");
  key(0, 3);
  list(1, "T");
  EXPECT_EQ(MI[17], 127);
  for (const auto& c : cases)
    EXPECT_EQ(platform::dospath::file_exists("C:\\LOSTEL\\" + std::string(c.name)), c.stays) << c.name;
  EXPECT_TRUE(std::filesystem::is_directory(host("C:\\LOSTEL") / "CF000009.25"));
}

// --- map 127 ----------------------------------------------------------------------------------

class DeclarantForm : public Declarant {
 protected:
  void SetUp() override {
    // Prepares firm 3 in full, so base is the record of a person with a valid fiscal code and VAT
    // number. field() starts from it unless a case passes its own record.
    Declarant::SetUp();
    key(0, 3);
    list(1, "T");
    ASSERT_EQ(MI[17], 127);
    base = MS[87];
    MS[97] = kListText;
  }
  // Field f at record columns col..col+len-1 left with k.
  void field(int f, long col, long len, const std::string& value, int k = -1, const std::string* rec = nullptr) {
    MI[16] = 127;
    MI[52] = f;
    MI[21] = 10;
    MI[22] = 40;
    MI[180] = static_cast<int>(col);
    MI[181] = static_cast<int>(len);
    // Row 10, column 40. R8019 adds 100 to this entry when the accepted value is not blank, which
    // gives the 10140 checked in FieldChecks.
    MI[300 + f] = 10040;
    MI[437] = 0;
    MI[205] = 0;
    // The key is stored in both places, 41 and 496, before the call.
    MI[41] = k;
    MI[496] = k;
    MS[7] = rec ? *rec : base;
    // The field's content before the edit, taken from the record, while MS[1] holds what was
    // typed.
    MS[9] = mid(MS[7], col, len);
    MS[1] = value;
    MS[2] = space(len);
    state().MSG = "";
    R8019(MI, MS);
  }
  std::string base;
};

TEST_F(DeclarantForm, FieldChecks) {
  // Turns the person into a company: the 95 columns from 164 with the personal data are cleared
  // and a name is put in the 60 columns from 259.
  std::string company = base;
  mid_assign(company, 164, space(95));
  mid_assign(company, 259, pad("ACME SRL", 60));
  std::string person_cf = base;
  // 519 is the sixth character of the further code at 514. The flag at 545 is accepted there only
  // as a blank while this column is blank.
  mid_assign(person_cf, 519, " ");
  // Personal data and company name exclude each other, so filling one side blanks the other. A
  // company's code clears 73 to 258, that is 186 columns; a code too short to be either clears 73
  // to 318, which takes the company name as well.
  struct Case {
    const char* what;
    int f;
    long col, len;
    const char* value;
    const std::string* rec;
    int result;            // MI(40)
    const char* message;   // on the message line
    long blank_from, blank_len;  // columns the check blanks (0: none)
    bool written;          // the value now in MS(7)
  } cases[] = {
      {"option digit", 6, 49, 1, "1", nullptr, 0, "", 0, 0, true},
      {"option digit refused", 6, 49, 1, "7", nullptr, 99, "", 0, 0, false},
      {"wrong fiscal code warns", 7, 33, 16, "BNCLRA75D50F205X", nullptr, 10, "Codice fiscale non valido", 0, 0, false},
      {"wrong VAT number warns", 8, 73, 11, "06789010152", nullptr, 10, "Partita Iva non valida", 0, 0, false},
      {"person code blanks the company", 7, 33, 16, "RSSMRA01C15F205Y", &company, 0, "", 259, 60, true},
      {"company code blanks the person", 7, 33, 16, "08123450150", nullptr, 0, "", 73, 186, true},
      {"short code blanks the firm data", 7, 33, 16, "ABC", nullptr, 10, "", 73, 246, false},
      {"person data over a company", 20, 164, 20, "ROSSI", &company, 0, "", 259, 60, true},
      {"company name over a person", 29, 259, 60, "ACME SRL", nullptr, 0, "", 164, 95, true},
      {"a date keeps its last 8", 32, 343, 8, "xx01022003", nullptr, 0, "", 0, 0, true},
      {"further code refused", 50, 514, 16, "BNCLRA75D50F205X", nullptr, 99, "Codice fiscale errato", 0, 0, false},
      {"flag blank while 519 is blank", 53, 545, 1, " ", &person_cf, 0, "", 0, 0, true},
      {"flag refused while 519 is blank", 53, 545, 1, "1", &person_cf, 99, "", 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    field(c.f, c.col, c.len, c.value, -1, c.rec);
    EXPECT_EQ(MI[40], c.result);
    if (*c.message) {
      EXPECT_NE(line().find(c.message), std::string::npos) << line();
    }
    // MI[437] is set to 0 by field(), so the 4 shows that this call blanked something.
    if (c.blank_len) {
      EXPECT_EQ(trim(mid(MS[7], c.blank_from, c.blank_len)), "") << mid(MS[7], c.blank_from, c.blank_len);
      EXPECT_EQ(MI[437], 4);
    }
    if (c.written) {
      // For the date the typed "xx01022003" is cut to its last 8 characters in MS[1] too, not just
      // in the record.
      EXPECT_EQ(trim(MS[1]), trim(c.f == 32 ? "01022003" : c.value));
      EXPECT_EQ(mid(MS[7], c.col, c.len), pad(MS[1], c.len));
      EXPECT_EQ(MI[300 + c.f], trim(c.value).empty() ? 10040 : 10140);
    } else {
      EXPECT_EQ(MI[300 + c.f], 10040);
    }
  }
  // A further code whose 6th character is a digit (a VAT number) sets "2" at 535.
  field(50, 514, 16, "     06789010151");
  EXPECT_EQ(MI[40], 0);
  EXPECT_EQ(mid(MS[7], 530, 15), "     2         ");
  EXPECT_EQ(MI[205], 51);
  // Down from the registry block while it is empty goes to field 50, or 60.
  std::string empty = base;
  // Clears 325 to 544, which includes the further code at 514. With that code empty Down leads to
  // field 50; the "X" put there below makes it lead to 60.
  mid_assign(empty, 325, space(220));
  field(31, 341, 2, "  ", 22, &empty);
  EXPECT_EQ(MI[205], 50);
  mid_assign(empty, 514, "X");
  field(31, 341, 2, "  ", 22, &empty);
  EXPECT_EQ(MI[205], 60);
}

TEST_F(DeclarantForm, SaveMovesCodesLeftAndSetsTheSender) {
  std::string rec = base;
  // Both codes are typed with five leading blanks and must be saved flush left.
  mid_assign(rec, 33, "     06789010151");
  mid_assign(rec, 325, space(16));
  mid_assign(rec, 514, "     08123450150");
  field(60, 575, 0, "", -1, &rec);
  // Saving closes the form: the list's text returns from MS[97] to MS[7], and the current field
  // count in MI[300] is also in MI[50].
  EXPECT_EQ(MS[7], kListText);
  EXPECT_EQ(MI[50], MI[300]);
  const std::string r = record();
  ASSERT_EQ(r.size(), 576u);
  EXPECT_EQ(r.substr(32, 16), "06789010151     ");
  EXPECT_EQ(r.substr(513, 16), "08123450150     ");
  // The sender columns from 9 on take the further code at 514, although the code at 33 is filled
  // too.
  EXPECT_EQ(r.substr(8, 16), "08123450150     ");
  EXPECT_FALSE(dosfile::is_open(4));
  // Without any code the sender columns keep what they held.
  mid_assign(rec, 33, space(16));
  mid_assign(rec, 514, space(16));
  mid_assign(rec, 9, "NSP00");
  field(60, 575, 0, "", -1, &rec);
  EXPECT_EQ(record().substr(8, 5), "NSP00");
  // F5 on an accepted field saves too; on a refused one it does nothing.
  test::put_file(host(kDeclarant), "");
  field(6, 49, 1, "7", 5);
  EXPECT_EQ(record(), "");
  field(6, 49, 1, "1", 5);
  EXPECT_EQ(record().size(), 576u);
}

}  // namespace
}  // namespace vardo
