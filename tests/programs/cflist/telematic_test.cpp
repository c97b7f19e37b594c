// The telematic list file: quadro, element values and the template as
// tables; whole runs of kind "T" over the demo's firm 1 (the file's bytes
// against a golden file, its records, the register marks and the log line).
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='Telematic*'
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/stz.hpp"
#include "platform/dosfile.hpp"
#include "programs/cflist/vardo25t.hpp"
#include "tests/programs/cflist/cflfixture.hpp"

namespace vardo::test {
namespace {

using namespace cflist;
namespace dosfile = platform::dosfile;
namespace fs = std::filesystem;

// A document line of RWVCLIFS: class, state, amounts in cents, the
// counterparty's fiscal code field (57-72) and VAT number (73-83).
std::string line(const std::string& cls, long tax, long vat, char st = ' ', const std::string& fiscal = space(16),
                 const std::string& vatno = "09234560150", char mark = ' ') {
  std::string r(128, ' ');
  mid_assign(r, 1, "F 000001010203");
  r[1] = st;
  mid_assign(r, 29, "150326");
  mid_assign(r, 53, "1503");
  mid_assign(r, 57, fiscal);
  mid_assign(r, 73, vatno);
  r[91] = mark;
  int c = 410;
  mid_assign(r, 94, STZ(static_cast<double>(tax), c));
  c = 410;
  mid_assign(r, 104, STZ(static_cast<double>(vat), c));
  mid_assign(r, 121, cls);
  mid_assign(r, 124, "00042");
  return r;
}

TEST(TelematicTables, TheQuadroOfADocumentLine) {
  struct Case {
    std::string cls;
    long tax;
    char st;
    bool cumulative;
    int quadro;
  } cases[] = {
      {"01", 100, ' ', false, 1}, {"04", 100, ' ', false, 1},  {"05", 100, ' ', false, 0},
      {"11", 100, ' ', false, 3}, {"14", 100, ' ', false, 3},  {"15", 100, ' ', false, 0},
      {"21", 100, ' ', false, 2}, {"25", 100, ' ', false, 2},  {"31", 100, ' ', false, 4},
      {"35", 100, ' ', false, 4}, {"01", -100, ' ', false, 3}, {"21", -100, ' ', false, 4},
      {"11", -100, ' ', false, 3}, {"01", 100, 'c', false, 5}, {"01", 100, 'c', true, 1},
      {"44", 100, ' ', false, 0}, {"??", 100, ' ', false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls + " " + std::to_string(c.tax) + c.st);
    EXPECT_EQ(quadro_of(line(c.cls, c.tax, 0, c.st), c.cumulative), c.quadro);
  }
}

TEST(TelematicTables, ElementValues) {
  const std::string vat = "09234560150", fiscal = "RSSMRA80A01F205Y";
  const std::string person = line("01", 51, 0, ' ', pad(fiscal, 16), space(11));
  const std::string none = line("01", 12000, 2640, ' ', space(16), "77777777777");
  struct Case {
    const char* name;
    int quadro, field;
    std::string line;
    std::string value;  // 16 characters
  } cases[] = {
      {"FE VAT number", 1, 1, line("01", 12000, 2640), pad(vat, 16)},
      {"FE no VAT number for a fiscal code", 1, 1, person, space(16)},
      {"FE fiscal code", 1, 2, person, pad(fiscal, 16)},
      {"FE not identified", 1, 3, none, space(15) + "1"},
      {"FE identified", 1, 3, line("01", 12000, 2640), space(16)},
      {"FE excluded class", 1, 4, line("04", 12000, 0), space(15) + "1"},
      {"FE rental letter", 1, 5, line("01", 100, 0, ' ', space(16), vat, 'b'), pad("B", 16)},
      {"FE self-invoice", 1, 6, line("01", 100, 0, ' ', space(16), vat, 'A'), space(15) + "1"},
      {"FE document date", 1, 7, line("01", 100, 0), space(8) + "15032026"},
      {"FE registration date", 1, 8, line("01", 100, 0), space(8) + "15032026"},
      {"FE number", 1, 9, line("01", 100, 0), pad("42", 16)},
      {"FE 0.51 is 1", 1, 10, person, space(5) + right(space(11) + "1", 11)},
      {"FE VAT", 1, 11, line("01", 12000, 2640), space(5) + right(space(11) + "26", 11)},
      {"FE above 999999", 1, 12, line("01", 100000000, 0), space(15) + "1"},
      {"FE 999999", 1, 12, line("01", 99999900, 0), space(16)},
      {"FR VAT number", 2, 1, line("21", 100, 0), pad(vat, 16)},
      {"FR not identified", 2, 2, none, space(15) + "1"},
      {"FR class 22", 2, 5, line("22", 100, 0), space(15) + "1"},
      {"FR reverse charge", 2, 6, line("21", 100, 0, ' ', space(16), vat, 'R'), space(15) + "1"},
      {"FR amount", 2, 8, line("21", 12000, 0), space(5) + right(space(11) + "120", 11)},
      {"NE -120.00", 3, 6, line("01", -12000, -2640), space(5) + right(space(11) + "-120", 11)},
      {"NE VAT -26.40", 3, 7, line("01", -12000, -2640), space(5) + right(space(11) + "-26", 11)},
      {"NE fiscal code", 3, 2, person, pad(fiscal, 16)},
      {"NR dates", 4, 3, line("31", -100, 0), space(8) + "15032026"},
      {"DF fiscal code", 5, 1, person, pad(fiscal, 16)},
      {"DF amount", 5, 3, line("01", 12049, 0, 'c'), space(5) + right(space(11) + "120", 11)},
      {"DF 120.50 stays 120", 5, 3, line("01", 12050, 0, 'c'), space(5) + right(space(11) + "120", 11)},
      {"DF 120.51", 5, 3, line("01", 12051, 0, 'c'), space(5) + right(space(11) + "121", 11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(element_value(c.quadro, c.field, c.line, "26", nullptr), c.value);
  }
  // The summary counters: by quadro, identified or not.
  std::array<long, 7> counters{};
  for (int f = 1; f <= 12; ++f) element_value(1, f, line("01", 100, 0), "26", &counters);
  for (int f = 1; f <= 12; ++f) element_value(1, f, none, "26", &counters);
  for (int f = 1; f <= 10; ++f) element_value(2, f, none, "26", &counters);
  for (int f = 1; f <= 5; ++f) element_value(5, f, person, "26", &counters);
  EXPECT_EQ(counters, (std::array<long, 7>{1, 1, 0, 1, 0, 0, 1}));
}

TEST(TelematicTables, TheTemplate) {
  struct Case {
    std::string first;
    long len;
  } cases[] = {{"LEN=1900", 1900}, {"LEN=1800", 1800}, {"  LEN=1850 x", 1850}, {"LEN=1799", 0},
               {"LEN=1901", 0},    {"LEN=18A0", 0},    {"1900", 0},            {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(template_length(c.first), c.len) << c.first;
  // Moves and conversions, clipped to the buffer of two records.
  const long len = 1800;
  std::string declarant(576, ' ');
  mid_assign(declarant, 9, "     08123450150");
  mid_assign(declarant, 49, "1");
  mid_assign(declarant, 73, "   12345678");
  auto mv = [](char h, int src, int srclen, int dest, int destlen, char conv, const std::string& k = "") {
    std::string l(41, ' ');
    l[0] = h;
    mid_assign(l, 15, right("   " + std::to_string(src), 4));
    mid_assign(l, 20, right("   " + std::to_string(srclen), 4));
    mid_assign(l, 25, right("   " + std::to_string(dest), 4));
    mid_assign(l, 30, right("   " + std::to_string(destlen), 4));
    l[34] = conv;
    mid_assign(l, 36, k);
    return l;
  };
  std::string b(2 * len, ' ');
  template_move(b, len, mv('A', 0, 0, 1, 1, 'C', "A"), declarant);
  template_move(b, len, mv('A', 9, 16, 10, 16, 'L'), declarant);
  template_move(b, len, mv('A', 73, 11, 30, 11, 'N'), declarant);
  template_move(b, len, mv('A', 49, 1, 45, 3, '1'), declarant);
  template_move(b, len, mv('A', 0, 0, 1798, 2, 'F'), declarant);
  template_move(b, len, mv('B', 0, 0, 1, 1, 'C', "B"), declarant);
  template_move(b, len, mv('B', 0, 0, 1799, 40, 'C', "XYZ"), declarant);  // past the buffer: clipped
  template_move(b, len, mv('B', 0, 0, 9999, 40, 'C', "XYZ"), declarant);  // outside: nothing
  EXPECT_EQ(b.size(), static_cast<size_t>(2 * len));
  EXPECT_EQ(mid(b, 1, 1), "A");
  EXPECT_EQ(mid(b, 10, 16), "08123450150     ");
  EXPECT_EQ(mid(b, 30, 11), "00012345678");
  EXPECT_EQ(mid(b, 45, 3), "010");
  EXPECT_EQ(mid(b, 1798, 2), "\r\n");
  EXPECT_EQ(mid(b, 1801, 1), "B");
  EXPECT_EQ(mid(b, 3599, 2), "XY");
}

class Telematic : public CflistTest {
 protected:
  // The declarant record for firm 1's list of 2026, as the print manager's
  // form saves it, and its telematic file's name.
  void declarant() {
    std::string r(576, ' ');
    mid_assign(r, 1, "A");
    mid_assign(r, 7, "10");
    mid_assign(r, 9, "08123450150     ");
    mid_assign(r, 26, "003600");
    mid_assign(r, 32, "B");
    mid_assign(r, 33, "08123450150     ");
    mid_assign(r, 49, "0");
    mid_assign(r, 73, "08123450150");
    mid_assign(r, 259, "ALFA COSTRUZIONI SRL");
    mid_assign(r, 319, "2026");
    mid_assign(r, 514, "08123450150");
    mid_assign(r, 553, "000.001");
    mid_assign(r, 563, "CF000001.26");
    mid_assign(r, 575, "\r\n");
    put_file(host("C:\\VARDO\\VARDOECS.USE"), r);
  }
  // A run of kind `kind` for firm 1, called by the menu (6), in January 2027.
  void telematic(char kind = 'T') {
    open("000001");
    declarant();
    parameters(2501, list_text(kind));
    mid_assign(state().CA, 28, "26");
    if (kind == 'U') open_output();
    state().CALLPGM = 6;
    script("Wait 0.5 Enter Wait 200 Enter");
    clock(2027, 1, 15);
    run(25, VARDO25);
  }
  std::string telfile() const { return file("C:\\LOSTEL\\CF000001.26"); }
  static std::vector<std::string> records(const std::string& bytes, size_t len) {
    std::vector<std::string> r;
    for (size_t i = 0; i + len <= bytes.size(); i += len) r.push_back(bytes.substr(i, len));
    return r;
  }
};

TEST_F(Telematic, FirmOneFile) {
  telematic('T');
  EXPECT_EQ(state().MSG, "File telematico Elenco C/F completato");
  const std::string bytes = telfile();
  ASSERT_FALSE(bytes.empty());
  ASSERT_EQ(bytes.size() % 1900, 0u);
  const auto recs = records(bytes, 1900);
  std::string kinds;
  for (const auto& r : recs) {
    kinds += r[0];
    EXPECT_EQ(r.substr(1897), "A\r\n");
    if (r[0] == 'D') EXPECT_EQ(r.substr(1889, 8), space(8)) << "no element past column 1889";
  }
  EXPECT_EQ(kinds.substr(0, 2), "AB");
  EXPECT_EQ(kinds.substr(kinds.size() - 2), "EZ");
  const std::string& z = recs.back();
  const long d = static_cast<long>(std::count(kinds.begin(), kinds.end(), 'D'));
  EXPECT_EQ(mid(z, 16, 36), "000000001000000000" + right("00000000" + std::to_string(d), 9) + "000000001");
  expect_golden(golden("telematic-firm1.txt"), bytes);
  // The register entry is marked "t"; the log line follows the declarant record.
  const std::string reg = slurp(host("C:\\VARDO\\VARDOARC.26"));
  EXPECT_NE(reg.find(std::string("000.001")), std::string::npos);
  const std::string use = slurp(host("C:\\VARDO\\VARDOECS.USE"));
  ASSERT_EQ(use.size(), 608u);
  EXPECT_EQ(use.substr(576), "CF000001.26 15/01/27 09:00   0\r\n");
}

}  // namespace
}  // namespace vardo::test
