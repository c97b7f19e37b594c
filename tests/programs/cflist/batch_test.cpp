// The firm batch over register fixtures (VARDOARC.25-27 written by the test)
// and the telematic kinds' declarant record. RWV00000's records are its
// 30-character lines with their CR LF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "tests/programs/cflist/cflfixture.hpp"

namespace vardo::test {
namespace {

using namespace cflist;
namespace dosfile = platform::dosfile;

// Runs firm_batch and declarant_record over small files written for each case, then checks the
// status, the firm list lines and the declarant's fields. The register files are built from
// 128-byte entries and have to be on disk before batch runs, since batch only prepares the state,
// sets key 000.001 and starts the lookup. Results come back through state().SE and R(), which the
// tests share with the code they call. Each pass of a loop writes its registers and declarant
// record again, so no case rests on what the one before it left.
class FirmBatch : public CflistTest {
 protected:
  // A register entry: folder code at 23, key at 30, fiscal-year start at 59, state at 90.
  static std::string entry(const std::string& folder, const std::string& key, const std::string& start = "0101",
                           char st = 'c') {
    std::string r(128, ' ');
    mid_assign(r, 23, folder);
    mid_assign(r, 30, key);
    mid_assign(r, 59, start);
    // Index 89 is column 90: mid_assign counts columns from 1, a string index from 0.
    r[89] = st;
    return r;
  }
  void reg(const std::string& yy, const std::vector<std::string>& entries) {
    // Entries follow each other without separators, so entry n starts at byte (n - 1) * 128. An
    // empty list still makes a file, of zero bytes, which is not the same case as the missing file
    // no_reg leaves.
    std::string bytes;
    for (const auto& e : entries) bytes += e;
    put_file(host("C:\\VARDO\\VARDOARC." + yy), bytes);
  }
  void no_reg(const std::string& yy) { std::filesystem::remove(host("C:\\VARDO\\VARDOARC." + yy)); }
  // The run of a kind for key 000.001 over the year 26 ("CA 20-23" the required state level).
  void batch(char kind, const std::string& level = "    ") {
    prepare(kind);
    // The level goes in between prepare and start_values, and the key comes last, so firm_batch
    // sees this key whatever the two calls put there.
    mid_assign(state().CA, 20, level);
    start_values();
    R().FIRMKEY = "000.001";
    firm_batch();
  }
  // A declarant record for key 000.001 naming `telfile`.
  void declarant(const std::string& telfile = "CF000001.26", long len = 576) {
    std::string r(576, ' ');
    mid_assign(r, 26, "001500");
    mid_assign(r, 163, "A");
    mid_assign(r, 164, "ROSSI");
    mid_assign(r, 188, "MARIO");
    mid_assign(r, 259, "");
    mid_assign(r, 514, "RSSMRA70A01H501U");
    mid_assign(r, 553, "000.001");
    // The file name has 11 columns, 563 to 573, and CF000001.26 fills them exactly.
    mid_assign(r, 563, pad(telfile, 11));
    put_file(host("C:\\VARDO\\VARDOECS.USE"), r.substr(0, static_cast<size_t>(len)));
  }
};

TEST_F(FirmBatch, FirmListLinesFromTheRegisters) {
  const std::string k = "000.001";
  struct Case {
    const char* name;
    char kind;
    std::vector<std::string> r25, r26, r27;  // empty r27: no register of 2027
    std::string level;
    int se;
    // A line is key 7, folder 8, second folder 8, its year 2, entry number 4 and a blank: 30
    // characters before CR LF. The number is the entry's place in the 2026 register, so E00001
    // standing behind E00002 gives 2.
    std::vector<std::string> lines;
  } cases[] = {
      {"calendar year: the next year's folder", 'L', {}, {entry("P00001", k)}, {entry("E00001", k)}, "    ", 0,
       {"000.001RSP00001RSE00001     1 \r\n"}},
      {"fiscal year from July: the previous year's folder", 'L', {entry("P00001", k, "0107")},
       {entry("E00001", k, "0107")}, {}, "    ", 0, {"000.001RSE00001RSP0000125   1 \r\n"}},
      {"the next year's folder of another firm", 'L', {}, {entry("P00001", k)}, {entry("E00204", k)}, "    ", 204,
       {}},
      {"the previous year's folder not a past one", 'L', {entry("E00001", k, "0107")}, {entry("E00001", k, "0107")},
       {}, "    ", 204, {}},
      {"state blank at level 1", 'L', {}, {entry("E00001", k, "0101", ' ')}, {}, "   1", 0,
       {"000.001RSE00001             1 \r\n"}},
      {"state blank at level 2", 'L', {}, {entry("E00001", k, "0101", ' ')}, {}, "   2", 228, {}},
      {"state c at level 2", 'L', {}, {entry("E00001", k, "0101", 'c')}, {}, "   2", 0,
       {"000.001RSE00001             1 \r\n"}},
      {"state x at level 2, telematic", 'T', {}, {entry("E00001", k, "0101", 'x')}, {}, "   2", 230, {}},
      {"several entries: the list takes the first", 'L', {},
       {entry("E00002", "000.002"), entry("E00001", k), entry("E00007", k)}, {}, "    ", 0,
       {"000.001RSE00001             2 \r\n"}},
      {"several entries: the telematic file takes all", 'T', {},
       {entry("E00002", "000.002"), entry("E00001", k), entry("E00007", k)}, {}, "    ", 0,
       {"000.001RSE00001             2 \r\n", "000.001RSE00007             3 \r\n"}},
      {"a blank key ends the register", 'L', {}, {entry("E00002", "000.002"), std::string(128, ' '), entry("E00001", k)},
       {}, "    ", 230, {}},
      {"garbage after a blank column 30", 'L', {},
       {entry("E00002", "000.002"), std::string(29, 'x') + std::string(99, ' '), entry("E00001", k)}, {}, "    ", 230,
       {}},
      {"no entry of the firm", 'L', {}, {entry("E00002", "000.002")}, {}, "    ", 230, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open("000001");
    reg("25", c.r25);
    reg("26", c.r26);
    // Without entries the 2027 register is removed rather than written empty, which also clears
    // the one the first case wrote.
    if (c.r27.empty())
      no_reg("27");
    else
      reg("27", c.r27);
    declarant();
    batch(c.kind, c.level);
    EXPECT_EQ(state().SE, c.se);
    // The list is compared only after a run that ended with status 0; a refused run is judged by
    // its status alone.
    if (c.se == 0) {
      EXPECT_EQ(firm_list_lines(), c.lines);
    }
    // Checked after refused runs too: every way out of firm_batch has to release channels 4 to 7.
    for (int ch = 4; ch <= 7; ++ch) EXPECT_FALSE(dosfile::is_open(ch)) << ch;
    if (c.se == 0) {
      EXPECT_GT(R().REGREC, 0);
    }
  }
}

TEST_F(FirmBatch, AMissingRegisterFindsNoFirmALockedOneIsNamed) {
  open("000001");
  no_reg("26");
  batch('L');
  EXPECT_EQ(state().SE, 230);
  // Opening a file in Random mode creates it when it is missing, so the lookup has to find out
  // that the register exists before it opens it.
  EXPECT_FALSE(std::filesystem::exists(host("C:\\VARDO\\VARDOARC.26"))) << "never made empty";
  reg("26", {entry("E00001", "000.001")});
  // The steps of batch are written out here so that the lock is taken after the preparation and
  // directly before firm_batch.
  prepare('L');
  start_values();
  R().FIRMKEY = "000.001";
  // DenyReadWrite on channel 9 makes another open of the register fail, which must give 203 and
  // not the 230 of a register that is missing.
  dosfile::open(9, "C:\\VARDO\\VARDOARC.26", dosfile::Mode::Random, 128, dosfile::Access::ReadWrite,
                dosfile::Share::DenyReadWrite);
  firm_batch();
  dosfile::close(9);
  EXPECT_EQ(state().SE, 203);
  EXPECT_EQ(status_message(203), "*VARDOARC.26 inaccessibile: utenti collegati?");
}

TEST_F(FirmBatch, TheDeclarantRecord) {
  struct Case {
    const char* name;
    // Columns and texts laid over the standard record of declarant. "nobody" blanks 163 and the
    // surname at 164 but leaves MARIO at 188: without a surname the name comes out empty.
    std::vector<std::pair<long, std::string>> set;
    long len;
    int se;
    std::string name_out, telfile;
  } cases[] = {
      {"a person", {}, 576, 0, "ROSSI MARIO", "CF000001.26"},
      {"a company", {{163, " "}, {259, "ALFA SRL"}}, 576, 0, "ALFA SRL", "CF000001.26"},
      {"a person without the letter", {{163, " "}}, 576, 0, "ROSSI MARIO", "CF000001.26"},
      {"nobody", {{163, " "}, {164, std::string(20, ' ')}}, 576, 0, "", "CF000001.26"},
      {"a short record", {}, 575, 218, "", ""},
      {"no file name", {{563, std::string(11, ' ')}}, 576, 218, "", ""},
      {"a folder in the name", {{563, "..\\X.26    "}}, 576, 218, "", ""},
      {"a drive in the name", {{563, "C:X.26     "}}, 576, 218, "", ""},
      {"a wildcard in the name", {{563, "*.26       "}}, 576, 218, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open("000001");
    declarant();
    std::string r = slurp(host("C:\\VARDO\\VARDOECS.USE"));
    for (const auto& [col, text] : c.set) mid_assign(r, col, text);
    // The cut comes after the changes. At 575 bytes only the blank last column is lost and each
    // filled field is intact, so the 218 comes from the length alone.
    put_file(host("C:\\VARDO\\VARDOECS.USE"), r.substr(0, static_cast<size_t>(c.len)));
    declarant_record();
    EXPECT_EQ(state().SE, c.se);
    EXPECT_FALSE(dosfile::is_open(4));
    // A refused record promises nothing about the fields of R(), so they are compared only on
    // status 0.
    if (c.se != 0) continue;
    EXPECT_EQ(R().DECLNAME, c.name_out);
    EXPECT_EQ(R().TELFILE, c.telfile);
    EXPECT_EQ(R().FIRMKEY, "000.001");
    EXPECT_EQ(R().DECLFISC, "RSSMRA70A01H501U");
    EXPECT_EQ(R().MINAMT, 1500);
  }
  // A missing file ends in the same 218 as a malformed one.
  std::filesystem::remove(host("C:\\VARDO\\VARDOECS.USE"));
  declarant_record();
  EXPECT_EQ(state().SE, 218);
}

}  // namespace
}  // namespace vardo::test
