// The print manager's text and file procedures: amounts reduced to digits,
// printable lines, DOS name checks, redirected paths, text conversion in
// place, the yearly notes files and the payment-terms descriptions.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "platform/bios.hpp"
#include "platform/syscalls.hpp"
#include "programs/printmgr/csp.hpp"
#include "programs/printmgr/sto.hpp"
#include "programs/printmgr/sty.hpp"
#include "programs/printmgr/vdoniv.hpp"
#include "programs/printmgr/wtked047.hpp"
#include "programs/printmgr/wtked050.hpp"
#include "programs/printmgr/wtked058.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

class TextProcs : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    script("").idle_limit = 1e9;  // simulated clock: the 5-second wait costs nothing
    // The conversion tests read their message at this position: 48 columns from column 33 reach
    // column 80.
    state().MSGROW = 1;
    state().MSGCOL = 33;
  }
  // Puts the system calls back before the base class cleans up, so a failing write left by a test
  // that ended early cannot disturb that work.
  void TearDown() override {
    platform::sys::restore();
    SuiteTest::TearDown();
  }
  void make(const std::string& dos, const std::string& bytes) { test::put_file(host(dos), bytes); }
  std::string read(const std::string& dos) { return test::slurp(host(dos)); }
  // A directory of the same name counts as absent, since only regular files are accepted.
  bool exists(const std::string& dos) { return fs::is_regular_file(host(dos)); }
};

// --- STO ----------------------------------------------------------------------------------------

TEST(Sto, KeepsTheDigitsAndOneSeparatorRightAligned) {
  // The result is padded on the left to the length of the text. "1.234,50" has 8 characters: the
  // point and the last zero go, leaving "1234,5", so two blanks come first. Just ",5" grows,
  // because a zero is put before the separator.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"1.234,50", "  1234,5"},
      {"0,00", "   0"},
      {",5", "0,5"},                  // longer than the text: no blanks
      {"-1.234,50", "   1234,5"},     // the sign goes
      {"+12", " 12"},
      {"  12-", "   12"},
      {"1.234.567", "  1234567"},     // thousands marks only
      {"1,2,3", " 1,23"},            // the second separator goes
      {"12,05", "12,05"},             // a zero before a later digit stays
      {"10,0", "  10"},               // trailing zeros, then the separator
      {"100", "100"},                 // zeros of the whole part stay
      {"007", "  7"},                 // leading zeros go
      {"0,05", "0,05"},
      {"abc", "   "},                 // no digit, no zero
      {"", ""},
      {"-", " "},
      {"-0", " 0"},
      {"12,50 EUR", "     12,5"},    // the zero before trailing letters goes too
  };
  for (const auto& c : cases) EXPECT_EQ(STO(c.text, ","), c.expected) << "text \"" << c.text << "\"";
}

// --- STY ----------------------------------------------------------------------------------------

TEST(Sty, ReplacesEveryByteAboveZInBothModes) {
  // These bytes become "-" in mode 0 and stay as they are in the other modes; the two in bars do
  // the same with "|".
  const std::string dashes = "\xDA\xC4\xBF\xC0\xD9\xC1\xC2";  // corners, line, tees
  const std::string bars = "\xB3\xC5";
  std::string all;
  // The counter is an int because a byte-sized one would wrap before reaching 256 and the loop
  // would not end.
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  // 1 and -3 share the same expectations: what matters is zero or not zero, not the sign.
  for (int mode : {0, 1, -3}) {
    const std::string out = STY(all, mode);
    ASSERT_EQ(out.size(), 256u);
    for (int c = 0; c < 256; ++c) {
      const char ch = static_cast<char>(c);
      char expected = ' ';
      // Compares the int and not ch, which may be a signed type and would make bytes from 128 up
      // negative. Control characters also pass through unchanged; "{" is the first byte replaced.
      if (c <= 'z')
        expected = ch;
      else if (dashes.find(ch) != std::string::npos)
        expected = mode == 0 ? '-' : ch;
      else if (bars.find(ch) != std::string::npos)
        expected = mode == 0 ? '|' : ch;
      else if (c == 250)
        expected = mode == 0 ? '.' : ch;
      EXPECT_EQ(out[static_cast<size_t>(c)], expected) << "byte " << c << " mode " << mode;
    }
  }
  // An accented letter turns into one blank in both modes, so the length is kept. It is not
  // spelled out with an apostrophe as WTKED058 does.
  EXPECT_EQ(STY("citt\x85", 0), "citt ");
  EXPECT_EQ(STY("citt\x85", 1), "citt ");
}

// --- WTKED047 -----------------------------------------------------------------------------------

TEST_F(TextProcs, Wtked047ChecksDosNames) {
  // SE is 0 for a good name, 98 for a blank one, and otherwise the 1-based position where the
  // check stopped. In "C:\\VARDO\\REPORT.TEXT" the dot is character 16, so the fourth character of
  // the extension gives 20. An empty WSKEY alone does not mean failure: "\\" passes with SE 0 and
  // has no last component.
  struct Case {
    const char* name;
    int se;
    const char* field;  // WFIELD afterwards
    const char* last;   // WSKEY afterwards
  } cases[] = {
      {"C:\\VARDO\\REPORT.TXT", 0, "C:\\VARDO\\REPORT.TXT", "REPORT.TXT"},
      {"  c:vardo\\report.txt ", 0, "C:VARDO\\REPORT.TXT", "REPORT.TXT"},
      {"C:REPORT.TXT", 0, "C:REPORT.TXT", "REPORT.TXT"},
      {"C:\\VARDO\\REPORT.TEXT", 20, "C:\\VARDO\\REPORT.TEXT", ""},  // the extension's fourth character
      {"D:\\REPORT.TXT", 2, "D:\\REPORT.TXT", ""},                   // no drive D
      {"1:X", 2, "1:X", ""},
      {"AC:X", 3, "AC:X", ""},
      {"\\VARDO\\X", 0, "\\VARDO\\X", "X"},
      {"\\", 0, "\\", ""},
      {"C:\\\\X", 4, "C:\\\\X", ""},
      {"A\\\\B", 3, "A\\\\B", ""},
      {"ABCDEFGH.TXT", 0, "ABCDEFGH.TXT", "ABCDEFGH.TXT"},
      {"ABCDEFGHI", 9, "ABCDEFGHI", ""},
      {"REPORT~1.TXT", 0, "REPORT~1.TXT", "REPORT~1.TXT"},
      {"REPOR~1", 6, "REPOR~1", ""},      // "~" out of place
      {"A.TX~", 5, "A.TX~", ""},
      {"AB-CD_EF", 0, "AB-CD_EF", "AB-CD_EF"},
      {"ABCDEFGH-", 0, "ABCDEFGH-", "ABCDEFGH-"},  // "-" counts in no name
      {"-AB", 1, "-AB", ""},
      {"A._B", 3, "A._B", ""},
      {"A.B-C", 0, "A.B-C", "A.B-C"},
      {"A.B-CD", 6, "A.B-CD", ""},        // "-" counts in the extension
      {"A.B.C", 4, "A.B.C", ""},          // two dots
      {"A..B", 3, "A..B", ""},
      {".A", 1, ".A", ""},
      {"DIR.\\A", 5, "DIR.\\A", ""},      // an empty extension before "\"
      {"A.", 0, "A.", "A."},
      {"A B", 2, "A B", ""},
      {"A*.TXT", 2, "A*.TXT", ""},
      {"CITT\x85", 5, "CITT\x85", ""},
      {"   ", 98, "", ""},
      {"", 98, "", ""},
  };
  for (const auto& c : cases) {
    lib().WFIELD = c.name;
    // The old value shows that WSKEY is cleared when the name is refused, not merely left unset.
    lib().WSKEY = "old";
    WTKED047();
    EXPECT_EQ(state().SE, c.se) << "name \"" << c.name << "\"";
    EXPECT_EQ(lib().WFIELD, c.field) << "name \"" << c.name << "\"";
    EXPECT_EQ(lib().WSKEY, c.last) << "name \"" << c.name << "\"";
  }
}

// --- WTKED050 -----------------------------------------------------------------------------------

TEST_F(TextProcs, Wtked050ReplacesTheFirstComponentByTheRedirectedFolder) {
  // Just the first line of the file counts, up to its last backslash: "C:\\SPOOL\\QUEUE" yields
  // "C:\\SPOOL\\", and the rest of the path follows it. A missing file gives 53, one that is empty
  // or holds only the 0x1A end mark gives 62, and in these cases WFIELD comes back empty.
  struct Case {
    const char* redirect;  // content of C:\VARDO\SPOOL.UNI, or nullptr for no file
    const char* path;
    const char* result;
    int se;
  } cases[] = {
      {"  C:\\SPOOL\\  \r\n\x1A", "SPOOL.UNI\\*.*", "C:\\SPOOL\\*.*", 0},
      {"C:\\SPOOL\\QUEUE\r\nC:\\OTHER\\\r\n", "SPOOL.UNI\\SUB\\X.PRN", "C:\\SPOOL\\SUB\\X.PRN", 0},
      {"C:\\SPOOL\\", "SPOOL.UNI\\", "C:\\SPOOL\\", 0},
      {nullptr, "SPOOL.UNI\\*.*", "", 53},
      {"", "SPOOL.UNI\\*.*", "", 62},
      {"\x1A", "SPOOL.UNI\\*.*", "", 62},
  };
  for (const auto& c : cases) {
    // Removes the file of the case before, otherwise the nullptr case would still find a
    // redirection.
    if (exists("C:\\VARDO\\SPOOL.UNI")) fs::remove(host("C:\\VARDO\\SPOOL.UNI"));
    if (c.redirect) make("C:\\VARDO\\SPOOL.UNI", c.redirect);
    lib().WFIELD = c.path;
    // -1 is no expected result, so the cases with SE 0 prove that the procedure sets it.
    state().SE = -1;
    WTKED050();
    EXPECT_EQ(lib().WFIELD, c.result) << c.path;
    EXPECT_EQ(state().SE, c.se) << c.path;
  }
}

// --- WTKED058 -----------------------------------------------------------------------------------

TEST_F(TextProcs, Wtked058ConvertsAccentsAndCutsLinesInPlace) {
  make("C:RSE00001\\VARDOTNI", "citt\x85 bella\r\n0123456789ABCDEF\r\nperch\x82\r\n\x1A");
  lib().WFIELD = "C:RSE00001\\VARDOTNI";
  // The width applies to the converted text. The first line grows from 11 to 12 characters when
  // the accent becomes "a'" and just fits, while the 16 digits of the second are cut to 12.
  state().FLDAUX = 12;
  WTKED058();
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(read("C:RSE00001\\VARDOTNI"), "citta' bella\r\n0123456789AB\r\nperche'\r\n\x1A");
  EXPECT_FALSE(exists("C:RSE00001\\VARDOTNI.WKA"));
  // A successful run leaves the message field blank.
  EXPECT_EQ(test::screen_text(1, 33, 48), "");
}

TEST_F(TextProcs, Wtked058InLatin1ModeKeepsAnExtension) {
  make("C:RSE00001\\NOTE.TXT", "citt\x85\r\n");
  lib().WFIELD = "C:RSE00001\\NOTE.TXT";
  // The negative value selects Latin-1: 0x85 becomes the single byte 0xE0 instead of a letter and
  // an apostrophe. The source has no 0x1A at its end, yet the result gets one.
  state().FLDAUX = -79;
  WTKED058();
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(read("C:RSE00001\\NOTE.TXT"), "citt\xE0\r\n\x1A");
  EXPECT_FALSE(exists("C:RSE00001\\NOTE.WKA"));
}

// Stands in for a full disk. It must set errno as well as return -1, as the real call does.
ssize_t failing_pwrite(int, const void*, size_t, off_t) {
  errno = ENOSPC;
  return -1;
}

TEST_F(TextProcs, Wtked058FailureLeavesTheSourceAndShowsTheMessage) {
  const std::string source = "citt\x85 bella\r\nseconda riga\r\n\x1A";
  make("C:RSE00001\\VARDOTNB", source);
  lib().WFIELD = "C:RSE00001\\VARDOTNB";
  state().FLDAUX = 79;
  // Both pwrite and write are replaced, so the conversion fails whichever of them carries its
  // output.
  platform::sys::table().pwrite = failing_pwrite;
  platform::sys::table().write = [](int, const void*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  const double start = platform::bios::now().seconds;
  WTKED058();
  // The real calls return before the checks on the disk and screen.
  platform::sys::restore();
  EXPECT_EQ(read("C:RSE00001\\VARDOTNB"), source);
  EXPECT_FALSE(exists("C:RSE00001\\VARDOTNB.WKA"));
  EXPECT_EQ(test::screen_text(1, 33, 48), "*Errore conversione file C:RSE00001\\VARDOTNB");
  // MSGLEN covers the whole 48-column field, although the text itself has 44 characters.
  EXPECT_EQ(state().MSGLEN, 48);
  // The message stays for at least five seconds of the simulated clock, measured from just before
  // the call.
  EXPECT_GE(platform::bios::now().seconds - start, 5.0);
}

// The last check matters as much as the message: trying to open the missing source must not leave
// an empty file under its name.
TEST_F(TextProcs, Wtked058MissingSourceIsAFailure) {
  lib().WFIELD = "C:RSE00001\\NONE";
  WTKED058();
  EXPECT_EQ(test::screen_text(1, 33, 48), "*Errore conversione file C:RSE00001\\NONE");
  EXPECT_FALSE(exists("C:RSE00001\\NONE.WKA"));
  EXPECT_FALSE(exists("C:RSE00001\\NONE"));
}

// --- VDONIV -------------------------------------------------------------------------------------

TEST_F(TextProcs, VdonivGivesThePastYearsTextsTheirExtension) {
  state().FIRMDIR = "C:RSP00001\\";
  state().YEAREXT = ".25";
  make("C:RSP00001\\VARDOTNI", "notes");
  make("C:RSP00001\\VARDOTNB", "new balance notes");
  make("C:RSP00001\\VARDOTNB.25", "kept");
  make("C:RSP00001\\VARDOTNL.25", "old list");
  VDONIV();
  EXPECT_FALSE(exists("C:RSP00001\\VARDOTNI"));
  EXPECT_EQ(read("C:RSP00001\\VARDOTNI.25"), "notes");
  EXPECT_FALSE(exists("C:RSP00001\\VARDOTNB"));
  EXPECT_EQ(read("C:RSP00001\\VARDOTNB.25"), "kept");
  EXPECT_EQ(read("C:RSP00001\\VARDOTNL.25"), "old list");
  EXPECT_FALSE(exists("C:RSP00001\\VARDOTNR.25"));
}

TEST_F(TextProcs, VdonivLeavesTheCurrentYearAndExtensionsAlone) {
  make("C:RSE00001\\VARDOTNI", "notes");
  state().FIRMDIR = "C:RSE00001\\";
  state().YEAREXT = "";
  // The digest of the whole tree also catches files that were added, renamed or removed, not just
  // changes to VARDOTNI.
  const std::string before = test::tree_digest(host("C:\\VARDO"));
  VDONIV();
  EXPECT_EQ(test::tree_digest(host("C:\\VARDO")), before);

  // Only a file without extension starts the move.
  state().FIRMDIR = "C:RSP00001\\";
  state().YEAREXT = ".25";
  // An extension that differs from YEAREXT is neither renamed nor given a second one.
  make("C:RSP00001\\VARDOTNI.24", "other year");
  const std::string past = test::tree_digest(host("C:\\VARDO"));
  VDONIV();
  EXPECT_EQ(test::tree_digest(host("C:\\VARDO")), past);
}

// --- CSP ----------------------------------------------------------------------------------------

TEST_F(TextProcs, CspDescribesPaymentTermsFromTheTableReadOnce) {
  // Unknown, empty and foreign codes give an empty text, not an error.
  EXPECT_EQ(CSP("D3"), "RIM.DIR. 30GG  a 30 gg");
  EXPECT_EQ(CSP("U9"), "RIBA 30-60-90FM30-60-90     fine mese");
  EXPECT_EQ(CSP("ZZ"), "");
  EXPECT_EQ(CSP("22"), "");  // a VAT code, not payment terms
  EXPECT_EQ(CSP(""), "");

  // Read once per program: a table gone after the first call changes nothing
  // until the next program starts.
  fs::remove(host("C:\\VARDO\\VARDOTAB"));
  EXPECT_EQ(CSP("D3"), "RIM.DIR. 30GG  a 30 gg");
  // Stands for the start of the next program: it drops the table kept in memory, so the following
  // call has to look for the file again.
  reset_modules();
  EXPECT_EQ(CSP("D3"), "");
  EXPECT_FALSE(exists("C:\\VARDO\\VARDOTAB"));  // the missing table is not made
}

}  // namespace
}  // namespace vardo
