// The telematic list file: quadro, element values and the template as
// tables; whole runs of kind "T" over the demo's firm 1 (the file's bytes
// against a golden file, its records, the register marks and the log line).
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='Telematic*'
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/stz.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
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
  // Starts as 128 blanks, so columns not set below stay blank; among them are 85-89, where doc()
  // later puts a document number.
  std::string r(128, ' ');
  mid_assign(r, 1, "F 000001010203");
  r[1] = st;
  mid_assign(r, 29, "150326");
  mid_assign(r, 53, "1503");
  mid_assign(r, 57, fiscal);
  mid_assign(r, 73, vatno);
  r[91] = mark;
  // c is loaded again before the second STZ call, so the second amount does not depend on what the
  // first call leaves in it.
  int c = 410;
  mid_assign(r, 94, STZ(static_cast<double>(tax), c));
  c = 410;
  mid_assign(r, 104, STZ(static_cast<double>(vat), c));
  mid_assign(r, 121, cls);
  mid_assign(r, 124, "00042");
  return r;
}

// Quadro numbers 1 to 5 stand for FE, FR, NE, NR and DF in the element table below, and 0 means
// the line goes into none. A negative amount moves an invoice to the matching note quadro: class
// 01 goes from 1 to 3, class 21 from 2 to 4. State 'c' gives 5, unless the account is cumulative,
// when class 01 keeps 1.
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

// Values fill 16 columns: codes and document numbers stand at the left, while flags, dates and
// amounts stand at the right. Cents become whole euros with an exact half going down, so 12050
// gives 120 and 12051 gives 121, and the sign is kept, -2640 giving -26.
TEST(TelematicTables, ElementValues) {
  const std::string vat = "09234560150", fiscal = "RSSMRA80A01F205Y";
  // Has a fiscal code and a blank VAT number, with 51 cents as the smallest amount that still
  // rounds up to 1 euro.
  const std::string person = line("01", 51, 0, ' ', pad(fiscal, 16), space(11));
  // Its VAT field holds a number but the party counts as not identified, so the flag elements FE 3
  // and FR 2 must be set.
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
    // A null counter pointer asks for the value alone, with no summary counting.
    EXPECT_EQ(element_value(c.quadro, c.field, c.line, "26", nullptr), c.value);
  }
  // The summary counters: by quadro, identified or not.
  std::array<long, 7> counters{};
  // The fields of one document together raise its counter once. Twelve calls for the identified FE
  // line leave 1 in slot 0, twelve for `none` leave 1 in slot 1, ten FR calls leave 1 in slot 3
  // and five DF calls leave 1 in slot 6.
  for (int f = 1; f <= 12; ++f) element_value(1, f, line("01", 100, 0), "26", &counters);
  for (int f = 1; f <= 12; ++f) element_value(1, f, none, "26", &counters);
  for (int f = 1; f <= 10; ++f) element_value(2, f, none, "26", &counters);
  for (int f = 1; f <= 5; ++f) element_value(5, f, person, "26", &counters);
  EXPECT_EQ(counters, (std::array<long, 7>{1, 1, 0, 1, 0, 0, 1}));
}

// template_length accepts 1800 to 1900 inclusive and returns 0 for anything else, including a
// letter among the digits or a missing "LEN=". Leading blanks and text after the number do no
// harm.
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
  // Builds one 41-column template line: record letter in column 1, then source position, source
  // length, target position and target length, right-aligned in four columns from 15, 20, 25 and
  // 30. The conversion letter is in column 35 and a constant text starts at 36, with room for six
  // characters.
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
  // Both records share one buffer, "A" in columns 1-1800 and "B" behind it, so target column 1 of
  // a "B" line is buffer column 1801.
  std::string b(2 * len, ' ');
  template_move(b, len, mv('A', 0, 0, 1, 1, 'C', "A"), declarant);
  // Conversion L drops the leading blanks and fills up at the right; N, in the next move, turns
  // leading blanks into zeros.
  template_move(b, len, mv('A', 9, 16, 10, 16, 'L'), declarant);
  template_move(b, len, mv('A', 73, 11, 30, 11, 'N'), declarant);
  // Conversion 1 spreads a digit over three columns: "1" in declarant column 49 must arrive as
  // "010".
  template_move(b, len, mv('A', 49, 1, 45, 3, '1'), declarant);
  template_move(b, len, mv('A', 0, 0, 1798, 2, 'F'), declarant);
  template_move(b, len, mv('B', 0, 0, 1, 1, 'C', "B"), declarant);
  // Target 1799 of "B" is buffer column 3599, which leaves two of the 3600 columns, so "XY"
  // arrives and the "Z" is dropped.
  template_move(b, len, mv('B', 0, 0, 1799, 40, 'C', "XYZ"), declarant);  // past the buffer: clipped
  template_move(b, len, mv('B', 0, 0, 9999, 40, 'C', "XYZ"), declarant);  // outside: nothing
  // Clipping must also keep the buffer from growing, or the record boundaries would shift.
  EXPECT_EQ(b.size(), static_cast<size_t>(2 * len));
  EXPECT_EQ(mid(b, 1, 1), "A");
  EXPECT_EQ(mid(b, 10, 16), "08123450150     ");
  EXPECT_EQ(mid(b, 30, 11), "00012345678");
  EXPECT_EQ(mid(b, 45, 3), "010");
  EXPECT_EQ(mid(b, 1798, 2), "\r\n");
  EXPECT_EQ(mid(b, 1801, 1), "B");
  EXPECT_EQ(mid(b, 3599, 2), "XY");
}

// The entry of firm 1 in register 26: its column 90.
char register_state(const std::string& reg) {
  // Register entries are 128 bytes with the firm key in columns 30-36. The first match decides,
  // and an incomplete entry at the end is not looked at.
  for (size_t i = 0; i + 128 <= reg.size(); i += 128)
    if (reg.substr(i + 29, 7) == "000.001") return reg[i + 89];
  // '?' tells a firm without an entry apart from the states 't' and 'c' the tests expect.
  return '?';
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
    // The line end closes the record at exactly 576 bytes; the tests rely on that size to tell
    // whether a 32-byte log line was added behind it.
    mid_assign(r, 575, "\r\n");
    put_file(host("C:\\VARDO\\VARDOECS.USE"), r);
  }
  // A run of kind `kind` for firm 1, called by the menu (6), in January 2027.
  void telematic(char kind = 'T') {
    // The firm, the declarant record, the parameters and the year must be in place before run()
    // starts the program. The date set here comes back as 15/01/27 in the log line.
    open("000001");
    declarant();
    parameters(2501, list_text(kind));
    mid_assign(state().CA, 28, "26");
    // Kind U also prints a control list and so needs an output file; kind T runs without one.
    if (kind == 'U') open_output();
    state().CALLPGM = 6;
    script("Wait 0.5 Enter Wait 200 Enter");
    clock(2027, 1, 15);
    run(25, VARDO25);
  }
  std::string telfile() const { return file("C:\\LOSTEL\\CF000001.26"); }
  // Cuts the file into records of `len` bytes and drops an incomplete tail, so callers check the
  // total size first.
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
  // Has to hold before cutting, since a wrong total would shift the records and make the checks
  // below meaningless.
  ASSERT_EQ(bytes.size() % 1900, 0u);
  const auto recs = records(bytes, 1900);
  std::string kinds;
  for (const auto& r : recs) {
    kinds += r[0];
    EXPECT_EQ(r.substr(1897), "A\r\n");
    if (r[0] == 'D') {
      // 75 elements of 24 columns from column 90 end at 1889, so columns 1890-1897 must stay blank
      // before the closing "A" in 1898.
      EXPECT_EQ(r.substr(1889, 8), space(8)) << "no element past column 1889";
    }
  }
  EXPECT_EQ(kinds.substr(0, 2), "AB");
  EXPECT_EQ(kinds.substr(kinds.size() - 2), "EZ");
  const std::string& z = recs.back();
  const long d = static_cast<long>(std::count(kinds.begin(), kinds.end(), 'D'));
  // Columns 16-51 hold four nine-digit counts. The third must equal the number of "D" records
  // counted from the file itself.
  EXPECT_EQ(mid(z, 16, 36), "000000001000000000" + right("00000000" + std::to_string(d), 9) + "000000001");
  expect_golden(golden("telematic-firm1.txt"), bytes);
  // The register entry is marked "t"; the log line follows the declarant record.
  const std::string reg = slurp(host("C:\\VARDO\\VARDOARC.26"));
  // The mark moves from 'c', which a failed run leaves in place, to 't'.
  EXPECT_EQ(register_state(reg), 't');
  const std::string use = slurp(host("C:\\VARDO\\VARDOECS.USE"));
  ASSERT_EQ(use.size(), 608u);
  EXPECT_EQ(use.substr(576), "CF000001.26 15/01/27 09:00   0\r\n");
}

TEST_F(Telematic, TheControlListOfKindU) {
  telematic('U');
  EXPECT_EQ(state().MSG, "File telematico Elenco C/F completato");
  std::string out = file("C:\\VARDO\\OUT.TXT");
  // A trailing 0x1A is the DOS end-of-file mark and not part of the printed text, so it is taken
  // off before the golden comparison.
  if (!out.empty() && out.back() == '\x1a') out.pop_back();
  EXPECT_NE(out.find("000.001 ALFA COSTRUZIONI SRL"), std::string::npos) << out;
  EXPECT_NE(out.find("File telematico preparato"), std::string::npos) << out;
  expect_golden(golden("telematic-firm1-U.txt"), out);
  // The control list comes in addition to the telematic file, which is still written, here with
  // seven records.
  EXPECT_EQ(telfile().size(), 7u * 1900);
}

TEST_F(Telematic, FailuresLeaveNoFile) {
  struct Case {
    const char* name;
    std::string keys;
    std::function<void()> setup;
    std::string msg;
  } cases[] = {
      {"an account set aside", "Wait 0.5 Enter Wait 200 Enter",
       [] {
         // Supplier 70001 loses its VAT number.
         std::string rec;
         // Goes through the account records on channel 2 and blanks columns 81-96 of the one whose
         // code in columns 9-13 is 70001.
         for (long r = 4, n = dosfile::records(2); r <= n; ++r) {
           dosfile::get(2, r, rec);
           if (mid(rec, 9, 5) != "70001") continue;
           mid_assign(rec, 81, space(16));
           dosfile::put(2, r, rec);
         }
       },
       "*File telematico non preparato per errori"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open("000001");
    declarant();
    // Must follow open(), because the change is made through channel 2, and come before run(),
    // which has to meet the damaged account.
    c.setup();
    parameters(2501, list_text('T'));
    mid_assign(state().CA, 28, "26");
    state().CALLPGM = 6;
    script(c.keys);
    clock(2027, 1, 15);
    run(25, VARDO25);
    EXPECT_EQ(state().MSG, c.msg);
    // A failed run must leave no trace: the register keeps 'c', no telematic file remains and the
    // declarant file stays at its 576 bytes.
    EXPECT_EQ(register_state(slurp(host("C:\\VARDO\\VARDOARC.26"))), 'c');
    EXPECT_EQ(telfile(), "");
    EXPECT_EQ(slurp(host("C:\\VARDO\\VARDOECS.USE")).size(), 576u) << "no log line";
    std::error_code ec;
    // The error code overload keeps a missing file, which is the expected case, from raising an
    // exception.
    fs::remove(host("C:\\LOSTEL\\CF000001.26"), ec);
  }
}

// The file step alone over document lines made here: RWVCLIFO on channel 7,
// a template of record length `len`, the run's values of a kind "T" run.
class TelematicFile : public Telematic {
 protected:
  // Lays out the declarant record, the patched template and the two work files, calls TELEMATIC
  // directly and returns the file's bytes. A nonempty `keys` replaces the scripted input that
  // prepare() leaves.
  std::string file_of(const std::vector<std::string>& recs, long len, const std::string& keys = "") {
    declarant();
    prepare('T');
    if (!keys.empty()) script(keys);
    start_values();
    R().LISTYEAR = "26";
    R().TELFILE = "CF000001.26";
    R().WIDTH = 80;
    HEADINGS();
    // Read once per test, because the file is overwritten below. Later calls must start from the
    // unpatched text, or closing_for would no longer find columns 1898 and 1899.
    if (template_.empty()) template_ = slurp(host("C:\\VARDO\\VARDOECS"));
    std::string tpl = template_;
    // The digits stand right behind "LEN=", in columns 5-8, so `len` must have four digits.
    mid_assign(tpl, 5, std::to_string(len));
    put_file(host("C:\\VARDO\\VARDOECS"), closing_for(tpl, len));
    work("RWV00000", 32, {pad("000.001RSE00001", 30) + "\r\n"});
    work("RWVCLIFO", 128, recs);
    dosfile::open(7, "RWVCLIFO", dosfile::Mode::Random, 128);
    TELEMATIC();
    // TELEMATIC may return with channel 7 still open; it is closed so that the next call can open
    // it again.
    if (dosfile::is_open(7)) dosfile::close(7);
    return telfile();
  }
  std::string template_;  // the demo's, as built
  // The template's "A" and "B" closings moved to the record's last columns.
  static std::string closing_for(std::string tpl, long len) {
    // The two patterns are the target column, length, conversion and constant of the closing
    // moves. For len 1800 they become 1798 for the "A" and 1799 for the line end.
    for (const std::string from : {"1898    1 CA", "1899    2 F"}) {
      const std::string to = right("   " + std::to_string(from[3] == '8' ? len - 2 : len - 1), 4) + from.substr(4);
      // The new text is as long as the old, so the template's columns do not move. The search
      // resumes one place further on, which also ends the loop for len 1900, where the replacement
      // equals the pattern.
      for (size_t at = tpl.find(from); at != std::string::npos; at = tpl.find(from, at + 1)) tpl.replace(at, from.size(), to);
    }
    return tpl;
  }
  static void work(const std::string& name, int len, const std::vector<std::string>& recs) {
    // An earlier call may have written more records; the file is removed so that none of them
    // remain behind a shorter list.
    if (platform::dospath::file_exists(name)) dosfile::kill(name);
    dosfile::open(9, name, dosfile::Mode::Random, len);
    for (size_t i = 0; i < recs.size(); ++i) dosfile::put(9, static_cast<long>(i + 1), pad(recs[i], len));
    dosfile::close(9);
  }
  // A firm header line, an account header line and its document lines.
  static std::string firm() {
    std::string h(128, ' ');
    mid_assign(h, 1, "A 000001ALFA");
    mid_assign(h, 114, std::string(15, '0'));
    return h;
  }
  static std::string account(char side, const std::string& code) {
    std::string a(128, ' ');
    mid_assign(a, 1, "C 000001" + code);
    // Column 86 right-aligns the 11 digits in the 16-column field 81-96, and the same number
    // follows as VAT number in 97-107.
    mid_assign(a, 86, "09234560150");
    mid_assign(a, 97, "09234560150");
    // Column 114 holds the side: the tests pass '1' before sales lines and '2' before purchase
    // lines.
    a[113] = side;
    mid_assign(a, 115, code);
    return a;
  }
  static std::string doc(const std::string& cls, long tax, long vat, int n) {
    std::string r = line(cls, tax, vat);
    // This number takes precedence over the "00042" that line() puts in column 124: document 7
    // must appear as "7" in FE field 9.
    mid_assign(r, 85, right("0000" + std::to_string(n), 5));
    return r;
  }
};

// The elements of one module overflow a "D" record and go on in a second one with the same module
// number. Room is what lies between column 89 and the three closing columns, divided by 24: (1892
// - 92) / 24 is exactly 75, while 1891 leaves 74, so 52 of the 126 elements move on.
TEST_F(TelematicFile, RecordLengthsAndTheSeventySixthElement) {
  // One module: 6 sales invoices (6 elements each), 6 purchase invoices (5)
  // and 10 sales credit notes (6): 126 elements.
  std::vector<std::string> recs = {firm(), account('1', "60002")};
  for (int i = 1; i <= 6; ++i) recs.push_back(doc("01", 10000 * i, 2200 * i, i));
  for (int i = 1; i <= 10; ++i) recs.push_back(doc("11", -1000 * i, -220 * i, 20 + i));
  recs.push_back(account('2', "70001"));
  for (int i = 1; i <= 6; ++i) recs.push_back(doc("21", 5000 * i, 1100 * i, 40 + i));
  // A record of Z's closes the document lines, after the last account.
  recs.push_back(std::string(128, 'Z'));
  struct Case {
    long len;
    std::vector<long> per_record;  // elements in each "D" record
  } cases[] = {{1900, {75, 51}}, {1892, {75, 51}}, {1891, {74, 52}}, {1800, {71, 55}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.len);
    const std::string bytes = file_of(recs, c.len);
    EXPECT_EQ(state().SE, 0) << state().MSG;
    ASSERT_EQ(bytes.size() % static_cast<size_t>(c.len), 0u);
    std::vector<long> got;
    std::string kinds;
    for (size_t i = 0; i < bytes.size(); i += static_cast<size_t>(c.len)) {
      const std::string r = bytes.substr(i, static_cast<size_t>(c.len));
      kinds += r[0];
      EXPECT_EQ(r.substr(r.size() - 3), "A\r\n") << kinds;
      if (r[0] != 'D') continue;
      EXPECT_EQ(mid(r, 18, 8), "00000001") << "the same module";
      long n = 0;
      // An element counts as a slot only if its 24th column lies before the closing "A", which
      // stands in column len - 2.
      for (long p = 90; p + 23 <= c.len - 3; p += 24)
        if (mid(r, p, 24) != space(24)) ++n;
      EXPECT_EQ(mid(r, c.len - 2, 1), "A");
      got.push_back(n);
    }
    // Two "D" records although there is one module, since the split comes from the record length
    // alone.
    EXPECT_EQ(kinds, "ABDDEZ");
    EXPECT_EQ(got, c.per_record);
  }
}

// The seventh FE document opens a new module, and a second firm header in between neither restarts
// the numbering nor adds another "A" or "B" record.
TEST_F(TelematicFile, ModulesFirmsAndSmallDocuments) {
  // Seven sales invoices over two firm header lines: modules 0001 (6) and
  // 0002 (1), one "A" and one "B" record.
  std::vector<std::string> recs = {firm(), account('1', "60002")};
  for (int i = 1; i <= 4; ++i) recs.push_back(doc("01", 10000, 2200, i));
  recs.push_back(firm());
  recs.push_back(account('1', "60002"));
  for (int i = 5; i <= 7; ++i) recs.push_back(doc("01", 10000, 2200, i));
  // The lines are judged by amount plus VAT, 0.70 euro here, yet this one must not appear, neither
  // as a document nor in the summary count of 7.
  recs.push_back(doc("01", 50, 20, 8));  // 0.50 + 0.20: left out
  recs.push_back(std::string(128, 'Z'));
  const std::string bytes = file_of(recs, 1900);
  EXPECT_EQ(state().SE, 0);
  std::string kinds, modules;
  for (size_t i = 0; i < bytes.size(); i += 1900) {
    kinds += bytes[i];
    if (bytes[i] == 'D') modules += bytes.substr(i + 17, 8) + " ";
  }
  EXPECT_EQ(kinds, "ABDDEZ");
  EXPECT_EQ(modules, "00000001 00000002 ");
  // An element is an 8-character name, made of quadro, row and field, followed by its 16-character
  // value. Row 001 shows that rows start again in the new module.
  EXPECT_NE(bytes.find("FE001009" + pad("7", 16)), std::string::npos) << "the seventh starts module 2";
  EXPECT_EQ(bytes.find(pad("8", 16)), std::string::npos) << "0.70 euro in all is left out";
  // The summary: 7 invoices to identified customers; the quadro flags in "B".
  EXPECT_NE(bytes.find("TA004001" + space(15) + "7"), std::string::npos);
  // Columns 118-129 of the second record, one digit per flag.
  EXPECT_EQ(bytes.substr(1900 + 117, 12), "000100000001");
  // Only documents of 0.50 euro or less: no detail record, status 205.
  const std::string none = file_of({firm(), account('1', "60002"), doc("01", 50, 20, 1), std::string(128, 'Z')}, 1900);
  EXPECT_EQ(state().SE, 205);
  // Esc waiting: status 201 before the file is made.
  fs::remove(host("C:\\LOSTEL\\CF000001.26"));
  EXPECT_EQ(file_of(recs, 1900, "Esc"), "");
  EXPECT_EQ(state().SE, 201);
}

}  // namespace
}  // namespace vardo::test
