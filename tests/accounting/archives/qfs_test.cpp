// The registry archive reader and writer on a copy of the demo installation
// and on small archives made by the demo's registry writer.
#include "accounting/archives/qfs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "demo/builder/golmaarc.hpp"
#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "platform/screen.hpp"
#include "suite/dispatcher.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;

const std::string kOpen = "GOLMAARC    05";  // the standard archive on file number 5

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void spit(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class Registry : public test::SuiteTest {
 protected:
  void SetUp() override {
    test::SuiteTest::SetUp();
    script("");  // simulated clock: the message pauses cost nothing
  }
  void TearDown() override {
    program_table().clear();
    test::SuiteTest::TearDown();
  }
  static std::string line() {
    std::string s;
    for (int c = 33; c <= 80; ++c) s += static_cast<char>(platform::screen().get(1, c).ch);
    return rtrim(s);
  }
  fs::path golma(const std::string& name) const { return host("C:\\GOLMA\\" + name); }
};

TEST_F(Registry, AFieldIsReadAndWrittenBackByKey) {
  EXPECT_EQ(QFS(kOpen), "");
  EXPECT_EQ(state().SE, 0);
  EXPECT_TRUE(dosfile::is_open(5));
  EXPECT_EQ(QFS("0000012000104216"), "08123450150");
  EXPECT_EQ(QFS("0000012000501440"), "ALFA COSTRUZIONI SRL");  // trailing blanks removed
  EXPECT_EQ(QFS(kOpen + "0000012000605321"), "MILANO");           // open again: the same archive, no change

  std::string before = slurp(golma("GOLMAARC"));
  QFSWRITE("GOLMAARC    00" + std::string("0000012000605321"), "MONZA");
  EXPECT_EQ(state().SE, 0);
  QFSWRITE("0000012000701402", "MILANO");  // longer than the field: cut to it
  QFSWRITE("0000012000806911", "");        // an empty value writes nothing
  QFSWRITE("0000012000100000", "X");       // nor does a length of 0
  EXPECT_EQ(QFS("0000012000605321"), "MONZA");
  EXPECT_EQ(QFS("0000012000701402"), "MI");
  EXPECT_EQ(QFS("0000012000806911"), "MI-1798765");
  std::string after = slurp(golma("GOLMAARC"));
  ASSERT_EQ(after.size(), before.size());
  size_t changed = 0;
  for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
  EXPECT_EQ(changed, 5u);  // "MILANO" -> "MONZA " and nothing else

  EXPECT_EQ(QFS(""), "");
  EXPECT_FALSE(dosfile::is_open(5));
  EXPECT_EQ(QFS("0000012000104216"), "");  // closed: the tables are forgotten
  EXPECT_EQ(state().SE, 210);
}

TEST_F(Registry, ArchiveNamesAndFileNumbers) {
  spit(golma("ALTRO"), slurp(golma("GOLMAARC")));
  spit(golma("VUOTO"), "");
  struct Case {
    std::string open;
    int se;
  };
  const Case cases[] = {
      {"\\GOLMA      00", 0}, {"\\GOLMA\\     00", 0}, {"GOLMAARC    00", 0}, {"golmaarc    00", 0},
      {"ALTRO       00", 0}, {"VUOTO       00", 53}, {"MANCA       00", 53}, {"\\GOLMAX     00", 53},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    EXPECT_EQ(QFS(c.open), "");
    EXPECT_EQ(state().SE, c.se);
    EXPECT_EQ(QFS(c.open + "0000012000104216"), c.se ? "" : "08123450150");
    EXPECT_EQ(line(), "") << "silent";
  }
  EXPECT_FALSE(fs::exists(golma("MANCA"))) << "the reader creates nothing";
  // The writer's open makes the file: an empty one is deleted again.
  QFSWRITE("NUOVO       00", "");
  EXPECT_EQ(state().SE, 53);
  EXPECT_FALSE(fs::exists(golma("NUOVO")));
  // A file number already open is taken as the archive's.
  QFS("");
  dosfile::open(7, "C:\\GOLMA\\GOLMAARC", dosfile::Mode::Random, 80);
  EXPECT_EQ(QFS("GOLMAARC    07" + std::string("0000012000104216")), "08123450150");
  EXPECT_EQ(state().SE, 0);
}

TEST_F(Registry, TheRegistrysOwnErrors) {
  struct Case {
    std::string key;
    int se;
    std::string message;
  };
  const Case cases[] = {
      {"9999992000104216", 210, ""},
      {"0000011000101410", 211, "*Errore di lettura GOLMA 10001 20001"},
      {"0000012X00104216", 211, "*Errore di lettura GOLMA 2X001 02001"},
      {"000001200010421", 212, "*Stringa di ricerca non valida"},
      {"GOLMAARC    05000001", 212, "*Stringa di ricerca non valida"},
  };
  QFS(kOpen);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    platform::screen().put_text(1, 33, space(48), 0x07);
    EXPECT_EQ(QFS(c.key), "");
    EXPECT_EQ(state().SE, c.se);
    EXPECT_EQ(line(), c.message);
    EXPECT_EQ(state().MSG, "");
  }
  QFSWRITE("0000012000", "X");
  EXPECT_EQ(state().SE, 212);
  EXPECT_EQ(line(), "*QFSWRITE: Stringa di ricerca non valida");

  // Any other failure: the archive locked by another channel.
  dosfile::open(8, "C:\\GOLMA\\GOLMAARC", dosfile::Mode::Random, 80);
  dosfile::lock(8);
  EXPECT_EQ(QFS("0000012000104216"), "");
  EXPECT_EQ(state().SE, 70);
  EXPECT_EQ(line(), "*Archivio GOLMA non disponibile (err.70)");
}

TEST_F(Registry, TheFirmListAndTheRecordOfAFirm) {
  // 27 firms, 11 records of type 10 and one of type 20 each: 2 layout records
  // and 27 list records make 40 records before type 20, and 12 a firm.
  std::string src = "@records 10=11 20=1\n";
  for (int p = 1; p <= 27; ++p) {
    std::string code = p == 3 ? "123.456" : p == 5 ? "12345" : p == 6 ? "1234567" : p == 7 ? "654321:" :
                       right("00000" + std::to_string(p), 6);
    src += "firm " + std::to_string(p) + " " + code + "\n";
    src += "item 2000101410 \"FIRM " + std::to_string(p) + "\"\n";
  }
  std::string bytes = demo::golma_archive(src, "test.golma");
  spit(golma("PROVA"), bytes);
  ASSERT_EQ(mid(bytes, 64 * 80 + 1, 80).substr(8, 5), "20001") << "record 65";
  EXPECT_EQ(mid(bytes, 64 * 80 + 14, 10), "FIRM 3    ");

  EXPECT_EQ(QFS("PROVA       00"), "");
  struct Case {
    const char* firm;
    const char* value;
  };
  const Case cases[] = {{"123456", "FIRM 3"}, {"000005", "FIRM 5"}, {"012345", ""}, {"000006", "FIRM 6"},
                        {"000007", "FIRM 7"}, {"654321", ""},       {"000027", "FIRM 27"}, {"000001", "FIRM 1"}};
  for (const Case& c : cases) {
    EXPECT_EQ(QFS(std::string(c.firm) + "2000101410"), c.value) << c.firm;
    EXPECT_EQ(state().SE, *c.value ? 0 : 210) << c.firm;
  }
  EXPECT_TRUE(state().QFIX1.empty()) << "another archive than the standard one is not kept";

  // A firm whose block lies past the end of the archive, and one whose record is
  // cut short: neither record read is a record.
  QFS("");
  spit(golma("PROVA"), bytes.substr(0, bytes.size() - 80 * 12 - 30));
  for (const char* firm : {"000027", "000026"}) {
    platform::screen().put_text(1, 33, space(48), 0x07);
    EXPECT_EQ(QFS("PROVA       00" + std::string(firm) + "2000101410"), "") << firm;
    EXPECT_EQ(state().SE, 211) << firm;
    EXPECT_EQ(line(), "*Errore di lettura GOLMA 20001 " + std::string(5, '\0')) << firm;
  }
  EXPECT_EQ(QFS("0000252000101410"), "FIRM 25");
}

TEST_F(Registry, TypesTheLayoutLeavesOutCountTheRecordsBeforeThem) {
  // One firm with two records of type 20; its layout names only types 00, 02
  // and 20 (the demo's writer names every type, so its layout is replaced).
  std::string bytes = demo::golma_archive(
      "@records 20=2\nfirm 1 000001\nitem 2000101410 \"PRIMO\"\nitem 2000201410 \"SECONDO\"\n", "test.golma");
  ASSERT_EQ(bytes.size(), 5u * 80) << "two layout records, the firm list, two data records";
  std::string layout = "X" + space(7) + "00001" + "00001" + "02001" + "20002";
  spit(golma("RADO"), pad(layout, 80) + bytes.substr(2 * 80));
  EXPECT_EQ(QFS("RADO        00" + std::string("0000012000101410")), "PRIMO");
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(QFS("0000012000201410"), "SECONDO");
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(line(), "");
}

TEST_F(Registry, TheKeptTablesServeOnlyWhenBothAreThere) {
  QFS(kOpen);
  const std::string types = state().QFIX1, firms = state().QFIX2;
  ASSERT_FALSE(types.empty());
  ASSERT_FALSE(firms.empty());
  struct Case {
    std::string qfix1, qfix2;
  };
  const Case cases[] = {{std::string(200, '\0'), ""}, {"", "999999"}};
  for (const Case& c : cases) {
    QFS("");
    state().QFIX1 = c.qfix1;
    state().QFIX2 = c.qfix2;
    EXPECT_EQ(QFS(kOpen + "0000012000501440"), "ALFA COSTRUZIONI SRL") << c.qfix1.size() << " " << c.qfix2;
    EXPECT_EQ(state().SE, 0);
    // Neither cell is overwritten while the other holds a table.
    EXPECT_EQ(state().QFIX1, c.qfix1);
    EXPECT_EQ(state().QFIX2, c.qfix2);
  }
}

TEST_F(Registry, TheIndexIsKeptAcrossAProgramSwitch) {
  std::string fixed1, fixed2, second;
  program_table()[kPrintManager] = [&] {
    EXPECT_EQ(QFS(kOpen + "0000012000104216"), "08123450150");
    fixed1 = state().QFIX1;
    fixed2 = state().QFIX2;
    // Spoil the archive's firm list: the next program must not need it.
    dosfile::open(9, "C:\\GOLMA\\GOLMAARC", dosfile::Mode::Random, 80);
    dosfile::put(9, 3, "X       02001" + mki(1) + "999999");
    dosfile::close(9);
    switch_program(31);
  };
  program_table()[31] = [&] {
    EXPECT_FALSE(dosfile::is_open(5)) << "the archive is not kept open across the switch";
    second = QFS(kOpen + "0000012000501440");
    EXPECT_EQ(state().SE, 0);
    end_suite(0);
  };
  try {
    run_suite(kPrintManager);
  } catch (const SuiteEnd& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_EQ(fixed1.size(), 200u);
  EXPECT_EQ(cvi(mid(fixed1, 39, 2)), 2 + 6) << "types up to 19: two layout records and the firm list of six";
  EXPECT_EQ(cvi(mid(fixed1, 199, 2)), 16) << "records per firm";
  EXPECT_EQ(fixed2, "000001000002000003000004000005000006");
  EXPECT_EQ(second, "ALFA COSTRUZIONI SRL");
  EXPECT_EQ(state().QFIX1, fixed1);

  // Without the kept tables the spoiled index holds no firm.
  state().QFIX1.clear();
  state().QFIX2.clear();
  reset_modules();
  EXPECT_EQ(QFS(kOpen + "0000012000501440"), "");
  EXPECT_EQ(state().SE, 210);
}

}  // namespace
}  // namespace vardo
