// VARDO37 started as the print manager leaves it: the report of the request
// letter, its checks and refusals, the trace file, the two-year join and the
// end of print.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='Withholding.TheEndOfPrint*'
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "programs/withholding/vdo37560.hpp"
#include "tests/programs/withholding/rafixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
namespace fs = std::filesystem;
using std::string;
using test::Withholding;

// Runs the withholding print through run37, and the year join on its own through join_years and
// VDO37560, then checks what they leave in ran, in the shared state and on disk. A print test
// opens a firm, sets the parameters, opens the output and places the request letter, in that
// order, before run37. The join tests set the folder, year extension and firm code by hand,
// because no print has run to fill them. File 1 is the journal throughout, so a join shows in what
// file 1 is named and holds.
TEST_F(Withholding, TheRequestLetterChoosesTheReportAndItsChecks) {
  struct Case {
    char letter, digit;
    // Positions 237 and 239 of the firm record, counted from 1, so the loop writes them at indexes
    // 236 and 238. The printing rows have a blank and '5'. A '2' at 239 is refused as not on line,
    // a 'D' at 237 as not reordered, and the 'D' row wins when both are set.
    char c237, c239;
    bool registry;  // the registry archive is there
    bool listed;    // the firm is in it
    // Starts from the letter's code less 81, so 'P' (80) gives -1 and 'R' (82) gives 1, but R with
    // digit 1 gives 2 and S gives 3 once the registry is found. The rows refused on the journal
    // expect 0, even for P.
    int repkind;
    const char* p4;
    const char* marker;
    int bodylen;
    int se;           // at the hand-over: 101 printed, 102 refused, 104 nothing printed
    const char* msg;  // the outcome message
  } cases[] = {
      {'P', '1', ' ', '5', true, true, -1, "SCHEDE-RA   ", "%6", 48, 101, "SCHEDE-RA   Stampa terminata"},
      {'Q', '2', ' ', '5', true, true, 0, "CERTIF-n.2  ", "%6", 32, 101, "CERTIF-n.2  Stampa terminata"},
      {'R', '0', ' ', '5', true, true, 1, "MOD-770D", "%6", 99, 101, "MOD-770D Stampa terminata"},
      {'R', '1', ' ', '5', true, true, 2, "MOD-770D", "%6", 99, 101, "MOD-770D Stampa terminata"},
      {'S', '1', ' ', '5', true, true, 3, "MOD-770L ", "%4", 37, 101, "MOD-770L Stampa terminata"},
      {'T', '1', ' ', '5', false, true, 3, "MOD-770L ", "%4", 37, 101, "MOD-770L Stampa terminata"},
      {'S', '1', ' ', '5', false, true, 2, "", "", 0, 102, "*GOLMA non installato: stampa impossibile"},
      {'R', '0', ' ', '5', true, false, 1, "", "", 0, 102, "*Ditta non in GOLMA: stampa impossibile"},
      {'P', '1', ' ', '2', true, true, 0, "", "", 0, 102, "*Primanota non in linea: stampa impossibile"},
      {'P', '1', 'D', '5', true, true, 0, "", "", 0, 102, "*Primanota non riordinata: stampa impossibile"},
      {'P', '1', 'D', '2', true, true, 0, "", "", 0, 102, "*Primanota non riordinata: stampa impossibile"},
      {'U', '1', ' ', '5', true, true, 0, "", "", 0, 102, "*Stampa R.A. non prevista"},
      {'O', '1', ' ', '5', true, true, 0, "", "", 0, 102, "*Stampa R.A. non prevista"},
  };
  for (const auto& c : cases) {
    // The framework has already called SetUp once, so each round tears down first. The last
    // round's TearDown is left to the framework.
    TearDown();
    SetUp();
    firm3();
    parameters(3701, options("010126", "311226", "70000", "79999", c.digit));
    open_output();
    request(c.letter);
    state().FIRM[1][236] = c.c237;
    state().FIRM[1][238] = c.c239;
    // S with digit 1 is refused without this archive, while T with the same digit still prints.
    if (!c.registry) fs::remove(host("C:\\GOLMA\\GOLMAARC"));
    // Only the firm number in memory changes. The archive stays in place, so the refusal comes
    // from the failed search and not from a missing file.
    if (!c.listed) mid_assign(state().FIRM[1], 1, "000099");
    prompts(3);
    run37();
    const string what = string(1, c.letter) + c.digit + c.c237 + c.c239;
    EXPECT_EQ(ran.REPKIND, c.repkind) << what;
    EXPECT_EQ(p4, c.p4) << what;
    EXPECT_EQ(ran.MARKER, c.marker) << what;
    EXPECT_EQ(frame_at_end.BODYLEN, c.bodylen) << what;
    EXPECT_EQ(state().SE, c.se) << what;
    EXPECT_EQ(state().MSG, c.msg) << what;
    EXPECT_EQ(state().NEXTPGM, 0) << what;
    EXPECT_EQ(state().CALLPGM, 37) << what;
    // Adding 32 turns an ASCII capital into its small letter: 'P' (80) becomes 'p' (112) once the
    // request is served. A refused request keeps its capital.
    EXPECT_EQ(state().FIRM[1][240], c.se <= 101 ? c.letter + 32 : c.letter) << what;
    if (c.se == 101) {
      EXPECT_TRUE(ran.FOUND) << what;
      EXPECT_TRUE(ran.EUROOUT) << what;
      EXPECT_EQ(ran.UNITDIV, 100) << what;
      // Only the certificates take their number of copies from the digit, here '2'. R with digit
      // '0' still counts one copy.
      EXPECT_EQ(ran.COPIES, c.letter == 'Q' ? 2 : 1) << what;
    }
  }
}

TEST_F(Withholding, TheTraceOfARefusedRunIsInTheWorkFolderOnly) {
  firm3();
  parameters(3703, options());
  open_output();
  request('R');
  fs::remove(host("C:\\GOLMA\\GOLMAARC"));
  run37();
  EXPECT_EQ(state().SE, 102);
  // The trace must not appear in the program's own folder, only in the work folder read next.
  EXPECT_FALSE(fs::exists(host("C:\\VARDO\\CTLMSG")));
  const string text = test::slurp(platform::dospath::workdir() / "CTLMSG");
  ASSERT_FALSE(text.empty());
  const SharedState& S = state();
  // Numbers stand as BASIC prints them, with a blank for the sign in front and another behind, as
  // in "SE% = 102 ". The blanks written here for P21 and P22 fit only values that are not
  // negative.
  string want = "P4$ =<\r\nP24$=<\r\nSE% = 102 \r\nP21%= " + std::to_string(S.P21) + " \r\nP22%= " +
                std::to_string(S.P22) + " \r\nCA$ =\r\n";
  // CA is traced in lines of 80 characters. The condition leaves out an incomplete last piece: 200
  // characters would give two lines and drop the final 40.
  for (size_t p = 0; p + 80 <= S.CA.size(); p += 80) want += S.CA.substr(p, 80) + "\r\n";
  // The trace ends with the DOS end-of-file character.
  EXPECT_EQ(text, want + "\x1a");
}

// Starts from the path the compiler was given for this source. If that path is relative, the
// golden files are found only when the test runs from a matching directory.
fs::path golden(const string& name) { return fs::path(__FILE__).parent_path() / "golden" / name; }

TEST_F(Withholding, TheEndOfPrintClosesWithTheReportsText) {
  // Firm 1 keeps no withholding rows: the accounts print closes with the
  // text, a frame has it as its outcome and prints nothing; firm 3's accounts
  // close with the form feed. Each report start sends its CHR(18); the
  // certificate copies carry "n." and the copy's digit in the print name.
  struct Case {
    const char* firm;
    char letter;
    const char* msg;
    const char* file;
  } cases[] = {
      {"000001", 'P', "SCHEDE-RA   Stampa terminata", "none-p.txt"},
      {"000001", 'R', "MOD-770D  : nessuna registrazione R.A. trovata", "none-r.txt"},
      {"000003", 'P', "SCHEDE-RA   Stampa terminata", "firm3-p.txt"},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    open(c.firm);
    parameters(3701, options("010126", "311226", "60000", "79999", '0'));
    open_output();
    request(c.letter);
    prompts(3);
    run37();
    // The comparison goes through string because two plain character pointers would compare
    // addresses, not text.
    EXPECT_EQ(ran.FOUND, string(c.firm) == "000003") << c.file;
    EXPECT_EQ(state().MSG, c.msg) << c.file;
    string out = test::slurp(host("C:\\VARDO\\OUT.TXT"));
    // Takes off one DOS end-of-file mark, so the golden files hold the printed text alone.
    if (!out.empty() && out.back() == '\x1a') out.pop_back();
    test::expect_golden(golden(c.file), out);
  }
}

TEST_F(Withholding, BlankOptionsFindNothing) {
  // Blank period, payee range and option digit: every row falls outside.
  for (char letter : {'P', 'Q', 'R'}) {
    TearDown();
    SetUp();
    firm3();
    parameters(3701, options("      ", "      ", "     ", "     ", ' ', 'Z', ' '));
    open_output();
    request(letter);
    run37();
    EXPECT_FALSE(ran.FOUND) << letter;
    EXPECT_FALSE(ran.EUROOUT) << letter;
    EXPECT_EQ(ran.COPIES, letter == 'Q' ? 0 : 1) << letter;  // a blank digit: no copies
    EXPECT_EQ(ran.REPKIND, letter - 81) << letter;
    // With a blank digit the certificates keep the name "CERTIF-RA", where digit 2 gives
    // "CERTIF-n.2" in the first test.
    const string name = letter == 'P' ? "SCHEDE-RA   " : letter == 'Q' ? "CERTIF-RA   " : "MOD-770D  ";
    EXPECT_EQ(state().MSG, name + (letter == 'R' ? ": nessuna registrazione R.A. trovata" : "Stampa terminata")) << letter;
  }
}

// --- the two-year join ---------------------------------------------------------------------------

string rows_of(char tag, int n) {
  string s;
  // Each row fills one 128-byte journal record, so rows_of('A', 2) is 256 bytes with "A1" at
  // offset 0 and "A2" at 128. The tag shows which input a joined row came from.
  for (int i = 1; i <= n; ++i) s += pad(string(1, tag) + std::to_string(i), 128);
  return s;
}

TEST_F(Withholding, TheJoinAppendsTheFollowingYearsJournal) {
  struct Case {
    const char* what;
    const char* yearext;
    // In the year 99 case the 'X' journal in the RSE folder is a decoy. The following year must be
    // found as extension .00 beside .99, so no 'X' row may reach the join file.
    std::vector<std::pair<const char*, string>> files;  // under C:\VARDO\ (host)
    int status;       // returned
    int se;
    bool past;        // PASTYEAR after the step
    string joined;    // what file 1 reads, "" when no join
  } cases[] = {
      {"year 12, then the current 13", ".12",
       {{"RSP00009\\INCOG1.12", rows_of('A', 2)}, {"RSE00009\\INCOG1", rows_of('B', 3)}, {"RSE00009\\ARCOG", rows_of('C', 3)}},
       0, 0, true, rows_of('A', 2) + rows_of('B', 3)},
      {"year 99, then 00 in the past-years folder", ".99",
       {{"RSP00009\\INCOG1.99", rows_of('A', 1)}, {"RSP00009\\INCOG1.00", rows_of('B', 1)},
        {"RSP00009\\ARCOG.00", rows_of('C', 3)}, {"RSE00009\\INCOG1", rows_of('X', 1)}},
       0, 0, true, rows_of('A', 1) + rows_of('B', 1)},
      {"no following journal: the archived year alone", ".12", {{"RSP00009\\INCOG1.12", rows_of('A', 2)}}, 0, 0, false, ""},
      {"a following archive that will not open: no join", ".12",
       {{"RSP00009\\INCOG1.12", rows_of('A', 2)}, {"RSE00009\\INCOG1", rows_of('B', 3)}}, 102, 102, true, ""},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    firm3(false);
    SharedState& S = state();
    // There is no backslash after the colon, so DOS resolves the folder from the drive's current
    // directory. The files above are put under C:\VARDO, which must therefore be that directory.
    S.FIRMDIR = "C:RSP00009\\";
    S.YEAREXT = c.yearext;
    ra().FIRMCODE = "000009";
    // Starts true in every case. The step clears it only when no following journal exists, and a
    // failed archive open leaves it set.
    ra().PASTYEAR = true;
    for (const auto& [name, bytes] : c.files) test::put_file(host(string("C:\\VARDO\\") + name), bytes);
    const string before = dosfile::name(1);
    EXPECT_EQ(join_years(), c.status) << c.what;
    EXPECT_EQ(S.SE, c.se) << c.what;
    EXPECT_EQ(ra().PASTYEAR, c.past) << c.what;
    if (c.joined.empty()) {
      EXPECT_EQ(dosfile::name(1), before) << c.what;
      EXPECT_FALSE(fs::exists(platform::dospath::workdir() / "RWB00009")) << c.what;
    } else {
      EXPECT_EQ(test::slurp(platform::dospath::workdir() / "RWB00009"), c.joined) << c.what;
      // The length in records must agree with the bytes: 2 + 3 rows are 640 bytes, and 640 / 128
      // is 5.
      EXPECT_EQ(dosfile::records(1), static_cast<long>(c.joined.size() / 128)) << c.what;
    }
    // A random-access open in BASIC creates a file that is missing, so the failed case also checks
    // that no empty ARCOG was left behind.
    EXPECT_FALSE(fs::exists(host("C:\\VARDO\\RSE00009\\ARCOG")) && c.status == 102) << "no archive is made";
    dosfile::close(1);
  }
}

TEST_F(Withholding, AFollowingJournalInUseStopsTheRunAndKeepsTheJoinFile) {
  firm3(false);
  SharedState& S = state();
  S.FIRMDIR = "C:RSP00009\\";
  S.YEAREXT = ".12";
  ra().FIRMCODE = "000009";
  ra().PASTYEAR = true;
  test::put_file(host("C:\\VARDO\\RSP00009\\INCOG1.12"), rows_of('A', 2));
  test::put_file(host("C:\\VARDO\\RSE00009\\INCOG1"), rows_of('B', 3));
  test::put_file(host("C:\\VARDO\\RSE00009\\ARCOG"), rows_of('C', 3));
  // Another workstation updating the current year holds its journal.
  dosfile::open(20, "C:RSE00009\\INCOG1", dosfile::Kind{dosfile::Mode::Random, dosfile::Access::ReadWrite,
                                                          dosfile::Share::DenyReadWrite},
                128);
  // The return value is 0 although the step failed. Here the failure shows only in SE and in the
  // message in WMASK, so a caller has to test SE as well.
  EXPECT_EQ(join_years(), 0);
  EXPECT_EQ(S.SE, 105);
  EXPECT_EQ(lib().WMASK, "*Ditta 000.009 in aggiornamento: stampa impossibile");
  EXPECT_TRUE(fs::exists(platform::dospath::workdir() / "RWB00009"));
  EXPECT_FALSE(dosfile::is_open(1));
  dosfile::close(20);
}

TEST_F(Withholding, TheJoinCopiesAtMost32767Rows) {
  open();
  test::put_file(host("C:\\VARDO\\J1"), string(20000 * 128, 'a'));
  test::put_file(host("C:\\VARDO\\J2"), string(20000 * 128, 'b'));
  // WFIELD and WPATH name the two inputs in the order they are copied, and WMASK names the output,
  // which lands in the work folder.
  lib().WFIELD = "C:\\VARDO\\J1";
  lib().WPATH = "C:\\VARDO\\J2";
  lib().WMASK = "RWB00077";
  VDO37560();
  EXPECT_EQ(state().SE, 0);
  const string out = test::slurp(platform::dospath::workdir() / "RWB00077");
  // The inputs hold 40000 rows. All 20000 of the first are kept and 12767 of the second, 32767 in
  // total.
  EXPECT_EQ(out.size(), static_cast<size_t>(kMaxJoinRows) * 128);
  // Offset 2559999 is the last byte of row 20000 and the next byte opens the second input, so the
  // two meet with no gap or overlap.
  EXPECT_EQ(out.substr(20000 * 128 - 1, 2), "ab");
  fs::remove(platform::dospath::workdir() / "RWB00077");
  // An input that is missing: 105, every file closed.
  lib().WFIELD = "C:\\VARDO\\NONCE";
  VDO37560();
  EXPECT_EQ(state().SE, 105);
  for (int ch = 3; ch < 20; ++ch) EXPECT_FALSE(dosfile::is_open(ch)) << ch;
}

TEST_F(Withholding, APastYearIsJoinedReadAndPutBack) {
  firm3(false);
  // Name and row count are taken before the run, since file 1 reads the join file while the print
  // is under way.
  const string journal = dosfile::name(1);
  const long rows = dosfile::records(1);
  parameters(3701, options("010125", "311225", "70000", "79999", '1'));
  open_output();
  request('P');
  prompts(1);
  run37();
  EXPECT_EQ(state().SE, 101) << state().MSG;
  EXPECT_TRUE(ran.PASTYEAR);
  EXPECT_EQ(ran.JOINFILE, "RWB00003");
  // ROWCOUNT stays at the archived year's rows although the joined file is longer. With 40
  // archived rows it would be 40 and YEARBREAK 41.
  EXPECT_EQ(ran.ROWCOUNT, rows);
  EXPECT_TRUE(ran.FOUND);
  EXPECT_EQ(ran.YEARBREAK, rows + 1) << "the current year's rows follow the archived year's";
  EXPECT_FALSE(fs::exists(platform::dospath::workdir() / "RWB00003")) << "the join file is deleted";
  EXPECT_TRUE(dosfile::is_open(1));
  EXPECT_EQ(dosfile::name(1), journal) << "file 1 is the archived year's journal again";
}

}  // namespace
}  // namespace vardo
