// The prior-year VAT credit: what is left and what was used (VDOCR, with its
// cache of the rows that use the credit) and the history print (VDOUCI)
// through a file output.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "accounting/vat/vdocr.hpp"
#include "accounting/vat/vdouci.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/print/wtked141.hpp"
#include "platform/dosfile.hpp"
#include "platform/headless.hpp"
#include "platform/screen.hpp"
#include "platform/syscalls.hpp"
#include "tests/accounting/vat/vatfixture.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using std::string;
using std::vector;

// A firm of 2026 (Euro, monthly) with the credit at 31/12/2025 and the rows given.
string credit_firm(const string& credit, const string& rows, const string& periodicity = "0") {
  // The text is the source that write_firm turns into the firm's archives. Amounts are in cents,
  // so a credit of " 00001000000" (a sign place and eleven digits) is 10.000,00 Euro. Status 256
  // puts the current settlement period, 0426, where the tests later read it back in FIRM[1].
  // Status 252 is "0" for a monthly firm and "1" for a quarterly one.
  return "@code 000009\n@folder 00009\n@regime 0\nyear 2026 current euro\n"
         "status 12 010126311226\nstatus 86 010126311226\nstatus 208 10401203012030220303\n"
         "status 252 " + periodicity + "\nstatus 253 0\nstatus 256 0426\nstatus 337 \"25" + credit + "\"\n"
         "group 1 ATTIVITA'\naccount 60001 1 - CLIENTE\naccount 10401 1 - IVA ACQUISTI\n"
         "account 10402 1 - ERARIO IVA\naccount 20301 1 - IVA VENDITE\naccount 40101 1 - RICAVI\n"
         "account 20501 1 - RITENUTE\n" +
         rows;
}
// The taxable amount is fixed at 100000 and the VAT is given apart, so the two need not agree with
// the 22 % rate: a sale with a VAT of 500000 is a plain way to give a month a debt of 5.000,00.
string sale(const string& date, long vat) {
  return "row date=" + date + " causal=010 debit=60001 credit=40101 amount=100000 rate=22 vat=" + std::to_string(vat) + "\n";
}
// Causal 052 is a use of the credit and 053 its reversal. The amount stays positive in both; the
// causal alone turns the sign.
string use(const string& date, long amount, const string& causal = "052") {
  return "row date=" + date + " causal=" + causal + " debit=10401 credit=10402 amount=" + std::to_string(amount) + "\n";
}
// Causal 054 sets the credit against other taxes and 055 reverses it. The debit goes to 20501
// instead of the VAT account 10401.
string offset(const string& date, long amount, const string& causal = "054") {
  return "row date=" + date + " causal=" + causal + " debit=20501 credit=10402 amount=" + std::to_string(amount) + "\n";
}

class Credit : public test::VatTest {
 protected:
  void firm(const string& credit, const string& rows, const string& periodicity = "0") {
    open(write_firm(credit_firm(credit, rows, periodicity)), 2026);
  }
  string cache_file() { return test::slurp(host("C:RSE00009\\VARDOFCR.")); }
  // The row numbers listed in the cache, up to the first 0.
  vector<int> listed() {
    vector<int> out;
    string c = cache_file();
    for (size_t i = 0; i + 1 < c.size(); i += 2) {
      int n = cvi(c.substr(i, 2));
      if (n == 0) break;
      out.push_back(n);
    }
    return out;
  }
  // VDOCR takes its argument by reference and cuts it to the month: "042" comes back as "04". The
  // copy in arg lets callers pass literals, and the check on it runs with every figure asked for
  // through this helper.
  double cr(const string& m) {
    string arg = m;
    double v = VDOCR(arg);
    EXPECT_EQ(arg, left(m, 2)) << m;
    return v;
  }

  // VDOUCI printing on a report already started on a file; the lines printed.
  vector<string> history(const string& date, double credit = 0, int pagelen = 60, int* lines = nullptr) {
    dosfile::open(10, "C:\\VARDO\\CREDITO.TXT", dosfile::Mode::Output);
    state().PRTCMD = 101;  // port 1, channel 10 kept
    WTKED141();
    state().SE = state().SHOWN = 101;
    int counted = 0;
    VDOUCI(date, credit, counted, pagelen);
    if (lines) *lines = counted;
    dosfile::close(10);
    string text = test::slurp(host("C:\\VARDO\\CREDITO.TXT"));
    // A closing end-of-file character would otherwise count as one more printed line.
    if (!text.empty() && text.back() == '\x1a') text.pop_back();
    vector<string> out;
    // Lines are split at CR LF. A last line without one is still kept, and a final CR LF adds no
    // empty line, because p then stands at the end of the text.
    for (size_t p = 0; p < text.size();) {
      size_t e = text.find("\r\n", p);
      if (e == string::npos) e = text.size();
      out.push_back(text.substr(p, e - p));
      p = e + 2;
    }
    return out;
  }
  // Messages are looked for on screen row 1 from byte 32 on, with the trailing blanks cut.
  string message() const { return rtrim(platform::screen().row_utf8(1).substr(32)); }
};

TEST_F(Credit, LeftUsedAndOffsetUpToAMonth) {
  firm(" 00001000000", sale("1501", 500000) + use("1602", 400000) + offset("1603", 100000) + use("2005", 50000) +
                           use("2505", 20000, "053") + offset("2605", 5000, "055"));
  // The first two characters of m are the month, up to whose end the rows count. The third picks
  // the figure: none or 0 for what is left, 1 for what was used, 2 for what was offset.
  struct Case {
    const char* m;
    double want;
  };
  // Offsets do not lower what is left: in April 1000000 - 400000 = 600000, although 100000 was
  // also offset. In May the uses are 400000 + 50000 - 20000 = 430000, which leaves 570000, and the
  // offsets are 100000 - 5000 = 95000.
  const Case cases[] = {
      {"04", 600000},   {"040", 600000}, {"041", 400000}, {"042", 100000},
      // May: a further use, a reversed use and a reversed offset.
      {"05", 570000},   {"051", 430000}, {"052", 95000},
      {"01", 1000000},  {"011", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(cr(c.m), c.want) << c.m;
  // The cache lists the rows that use the credit, in journal order.
  string journal = test::slurp(host("C:RSE00009\\INCOG1"));
  vector<int> uses;
  // The expected list is worked out from the journal itself, in records of 128 bytes. The causal
  // stands at position 19 of a record, and three-digit causals compare correctly as text. A record
  // starting at byte 256 is row 3.
  for (size_t r = 0; r + 128 <= journal.size(); r += 128)
    if (journal[r] == 'F' && mid(journal, static_cast<long>(r) + 19, 3) >= "052" && mid(journal, static_cast<long>(r) + 19, 3) <= "055")
      uses.push_back(static_cast<int>(r / 128) + 1);
  EXPECT_EQ(listed(), uses);
  // Five rows fill only ten bytes, but the file grows by whole records of 80 bytes, that is 40 row
  // numbers.
  EXPECT_EQ(cache_file().size(), 80u);

  // A month of 0: the credit, and the list itself.
  string m = "";
  // With an empty month VDOCR hands the cache's bytes back through its argument, so this call does
  // not go through cr(), which expects a month there.
  EXPECT_EQ(VDOCR(m), 1000000);
  EXPECT_EQ(m, cache_file());
  EXPECT_EQ(state().SE, 0);
}

// The cached list depends on the causal table as well as on the journal. At first the reversal
// counts: 1000000 - 400000 + 100000 = 700000. Once 053 is out of its class only the use remains,
// giving 600000 and a list of one row.
TEST_F(Credit, ACausalChangedToAnotherClassRebuildsTheCacheOnce) {
  firm(" 00001000000", use("1602", 400000) + use("1603", 100000, "053"));
  EXPECT_EQ(cr("04"), 700000);
  ASSERT_EQ(listed().size(), 2u);
  // Causal 053 no longer marks a use of the credit.
  mid_assign(state().CAUSAL[53], 17, " ");
  EXPECT_EQ(cr("04"), 600000);
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(listed().size(), 1u);
}

// The same stored digits are read first as cents and then as Lire. At 1936.27 Lire to the Euro, 20
// Lire are about 1.03 cents, which round to 1, and a credit of one cent counts as none.
TEST_F(Credit, ALireCreditOfAEuroFirmThatRoundsToOneCentIsNone) {
  firm(" 00000000020", "");
  EXPECT_EQ(cr("04"), 20);
  // 20 Lire are 1 cent.
  mid_assign(state().FIRM[1], 362, "L");
  EXPECT_EQ(cr("04"), 0);
}

const string kHead = "Utilizzo del credito IVA al 31/12 dell'anno precedente                     Utilizzato      Non ancora";
const string kRule = "--data-- --descrizione" + string(34, '-') + " ------Importo-- --disponibile-- --utilizzato---";

// The last two columns move apart. A use of 4.000,00 adds to what is available and lowers what is
// not yet used; an offset of 1.000,00 lowers only what is available. January's settlement owes VAT
// but draws 0,00, because no use had yet made anything available.
TEST_F(Credit, TheHistoryOfACreditUsedInASettlementAndOffset) {
  firm(" 00001000000", sale("1501", 500000) + use("1602", 400000) + offset("1603", 100000));
  int lines = 0;
  const vector<string> want = {
      "",
      kHead,
      kRule,
      "31/12/25 Credito Iva dell'anno precedente                     10.000,00",
      "31/01/26 Liquidazione Iva: credito disponibile estinto             0,00            0,00       10.000,00",
      "16/02/26 Utilizzo parziale del Credito Iva                     4.000,00        4.000,00        6.000,00",
      "28/02/26 Liquidazione Iva: quota di credito utilizzata             0,00        4.000,00        6.000,00",
      "16/03/26 Utilizzo in compensazione di altri tributi            1.000,00        3.000,00        6.000,00",
      "31/03/26 Liquidazione Iva: quota di credito utilizzata             0,00        3.000,00        6.000,00",
      "30/04/26 Liquidazione Iva: quota di credito utilizzata             0,00        3.000,00        6.000,00",
  };
  EXPECT_EQ(history("300426", 0, 60, &lines), want);
  EXPECT_EQ(lines, 11);
  EXPECT_EQ(message(), "Stampa in corso...");

  // Without printing: the amount used and still available.
  double credit = 0;
  int counted = 0;
  // A page length of 0 turns printing off, and the line count stays 0. The credit comes back as
  // what is still available: 400000 - 100000 = 300000.
  VDOUCI("300426", credit, counted, 0);
  EXPECT_EQ(credit, 300000);
  EXPECT_EQ(counted, 0);
  EXPECT_EQ(state().SE, 0);
  // The history must leave channel 1 on the journal for its caller.
  EXPECT_EQ(ucase(dosfile::name(1)), "C:\\VARDO\\RSE00009\\INCOG1");
  // The firm's current settlement period took the figures just computed.
  // (The use of February is a credit that April still carries.)
  EXPECT_EQ(mid(state().FIRM[1], 256, 40), "0426" + string(24, ' ') + " 00000400000");
}

TEST_F(Credit, SettlementsDrawOnTheCreditUntilItIsExtinguished) {
  // The caller field is the settlement amount the caller already shows, passed in through VDOUCI's
  // credit argument. When the settlement worked out for the month of the date differs from it, the
  // first line carries a note with the amount; otherwise that line is blank.
  struct Case {
    const char* what;
    string credit, rows, date;
    double caller;
    vector<string> want;  // from the first line after the column heads
  };
  // A settlement draws the smaller of its debt and what is available. In the first case February
  // owes 5.000,00 but only 3.000,00 were put to use, so it takes 3.000,00 and leaves 7.000,00 of
  // the credit untouched.
  const Case cases[] = {
      {"a settlement takes what is available", " 00001000000", use("1001", 300000) + sale("1502", 500000), "280226",
       0,
       {"Liquidazione Iva al netto dell'utilizzo del Credito Iva        5.000,00 ",
        "31/12/25 Credito Iva dell'anno precedente                     10.000,00",
        "10/01/26 Utilizzo parziale del Credito Iva                     3.000,00        3.000,00        7.000,00",
        "31/01/26 Liquidazione Iva: quota di credito utilizzata             0,00        3.000,00        7.000,00",
        "28/02/26 Liquidazione Iva: credito disponibile estinto         3.000,00            0,00        7.000,00"}},
      {"the caller's settlement shows the same: no note", " 00001000000", use("1001", 300000) + sale("1502", 500000),
       "280226", 500000,
       {"",
        "31/12/25 Credito Iva dell'anno precedente                     10.000,00",
        "10/01/26 Utilizzo parziale del Credito Iva                     3.000,00        3.000,00        7.000,00",
        "31/01/26 Liquidazione Iva: quota di credito utilizzata             0,00        3.000,00        7.000,00",
        "28/02/26 Liquidazione Iva: credito disponibile estinto         3.000,00            0,00        7.000,00"}},
      {"all used: later settlements are not listed", " 00000300000",
       use("1001", 300000) + sale("1502", 500000) + sale("1503", 100000), "300426", 0,
       {"",
        "31/12/25 Credito Iva dell'anno precedente                      3.000,00",
        "10/01/26 Utilizzo totale del Credito Iva                       3.000,00        3.000,00            0,00",
        "31/01/26 Liquidazione Iva: quota di credito utilizzata             0,00        3.000,00            0,00",
        "28/02/26 Liquidazione Iva: credito totalmente estinto          3.000,00            0,00            0,00"}},
      {"after the credit is extinguished a settlement still shows, uncounted, when an offset beyond it ends the table", " 00000300000",
       use("1001", 300000) + sale("1502", 500000) + sale("1503", 100000) + offset("1504", 100000), "300426", 0,
       {"",
        "31/12/25 Credito Iva dell'anno precedente                      3.000,00",
        "10/01/26 Utilizzo totale del Credito Iva                       3.000,00        3.000,00            0,00",
        "31/01/26 Liquidazione Iva: quota di credito utilizzata             0,00        3.000,00            0,00",
        "28/02/26 Liquidazione Iva: credito totalmente estinto          3.000,00            0,00            0,00",
        "31/03/26 Liquidazione Iva: credito totalmente estinto              0,00            0,00            0,00",
        "15/04/26 **Errore** utilizzo eccessivo per altri tributi       1.000,00        1.000,00-           0,00",
        "30/04/26 Liquidazione Iva: credito totalmente estinto          1.000,00-           0,00            0,00"}},
      {"a reversed use gives the credit back", " 00001000000", use("1001", 300000) + use("1501", 100000, "053"),
       "310126", 0,
       {"",
        "31/12/25 Credito Iva dell'anno precedente                     10.000,00",
        "10/01/26 Utilizzo parziale del Credito Iva                     3.000,00        3.000,00        7.000,00",
        "15/01/26 Storno utilizzo del Credito Iva                       1.000,00-       2.000,00        8.000,00",
        "31/01/26 Liquidazione Iva: quota di credito utilizzata             0,00        2.000,00        8.000,00"}},
      {"an offset beyond what is available", " 00001000000", use("1001", 300000) + offset("1501", 400000), "310126",
       0,
       {"",
        "31/12/25 Credito Iva dell'anno precedente                     10.000,00",
        "10/01/26 Utilizzo parziale del Credito Iva                     3.000,00        3.000,00        7.000,00",
        "15/01/26 **Errore** utilizzo eccessivo per altri tributi       4.000,00        1.000,00-       7.000,00",
        // The settlement takes at most what is available, here less than nothing.
        "31/01/26 Liquidazione Iva: credito disponibile estinto         1.000,00-           0,00        7.000,00"}},
      {"a use beyond the credit", " 00001000000", use("1001", 1200000), "310126", 0,
       {"",
        "31/12/25 Credito Iva dell'anno precedente                     10.000,00",
        "10/01/26 **Errore** utilizzo eccessivo in detrazione Iva      12.000,00       12.000,00        2.000,00-",
        "31/01/26 Liquidazione Iva: quota di credito utilizzata             0,00       12.000,00        2.000,00-"}},
      {"no credit and no use", " 00000000000", sale("1501", 1000), "310126", 0,
       {"", "Nessun credito Iva al 31/12 dell'anno precedente"}},
      {"no credit but a use", " 00000000000", use("1001", 50000), "310126", 0,
       {"",
        "31/12/25 ***Nessun credito Iva !!***                               0,00",
        "10/01/26 ***Errore di utilizzo !!***                             500,00          500,00          500,00-"}},
      {"a credit not used", " 00001000000", sale("1501", 1000), "310126", 0,
       {"", "31/12/25 Credito Iva non utilizzato                           10.000,00"}},
  };
  for (const Case& c : cases) {
    // Each case writes its own firm, so the state and files of the one before are cleared and the
    // fixture is set up again.
    test::reset_all();
    SetUp();
    // The screen at every wait and peek (a key after each dump makes the next
    // one wait for the next poll): message 1307 shows before the print's status.
    std::ostringstream screens;
    string items;
    for (int i = 0; i < 60; ++i) items += "Screen Space ";
    platform::set_backend(std::make_unique<platform::HeadlessBackend>(platform::parse_script(items), &screens));
    firm(c.credit, c.rows);
    vector<string> got = history(c.date, c.caller);
    if (got.size() > 3) got.erase(got.begin() + 1, got.begin() + 3);  // the column heads
    EXPECT_EQ(got, c.want) << c.what;
    // Message 1307 for every use beyond the credit (also when there is none).
    const bool overuse = string(c.what).find("beyond") != string::npos || string(c.what) == "no credit but a use";
    EXPECT_EQ(screens.str().find("Utilizzo del credito Iva oltre il residuo") != string::npos, overuse) << c.what;
  }
}

// WLINE holds the indent set by the caller. With a page length of 5 the heads do not fit after the
// first line, so a form feed comes before them, ahead of the indent; with 60 they follow on the
// same page.
TEST_F(Credit, APrintedHistoryKeepsItsIndentAndBreaksThePage) {
  firm(" 00001000000", use("1001", 300000));
  lib().WLINE = "   ";
  vector<string> got = history("310126", 0, 5);
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0], "   ");
  EXPECT_EQ(got[1], "\f   " + kHead);
  for (size_t i = 2; i < got.size(); ++i) EXPECT_EQ(got[i].substr(0, 3), "   ") << i;
  // The same on a long page: no form feed.
  lib().WLINE = "";
  got = history("310126", 0, 60);
  EXPECT_EQ(got[1], kHead);
}

TEST_F(Credit, ASettlementCellStillBlankGivesNoSettlementLines) {
  // A quarterly firm asked for May: the cache has only the quarters' cells.
  firm(" 00001000000", use("1001", 300000) + sale("1502", 500000), "1");
  double credit = 0;
  int lines = 0;
  VDOUCI("310526", credit, lines, 0);
  EXPECT_EQ(state().SE, -2);
  // The failed settlement shows in SE and in the message, but the amount is still worked out from
  // the uses: February's debt of 500000 would have drawn all 300000, and here none is taken.
  EXPECT_EQ(message(), "*VARDOFCN accesso inibito Err=-2");
  // Without settlement lines nothing draws on the use.
  EXPECT_EQ(credit, 300000);
  EXPECT_EQ(ucase(dosfile::name(1)), "C:\\VARDO\\RSE00009\\INCOG1");
}

// Records of 128 bytes read or writes of 80, counted; the read that takes in
// the record numbered g_fail_at, or the write numbered so, fails.
int g_calls = 0, g_fail_at = 0;
ssize_t failing_pwrite(int fd, const void* buf, size_t n, off_t at) {
  // The test for equality makes one write fail and lets later ones through, so whatever VDOCR does
  // to the file after the error still works. Writes of other sizes are neither counted nor
  // stopped.
  if (n == 80 && ++g_calls == g_fail_at) {
    errno = ENOSPC;
    return -1;
  }
  return platform::sys::real().pwrite(fd, buf, n, at);
}
ssize_t failing_pread(int fd, void* buf, size_t n, off_t at) {
  // One read may take in several records, so records are counted, not calls. With a limit of 10
  // and reads of 8 records, the count goes to 8, then 16, and the second read fails. The count is
  // then past the limit and all later reads go through.
  if (n % 128 == 0 && g_calls < g_fail_at && (g_calls += static_cast<int>(n / 128)) >= g_fail_at) {
    errno = EIO;
    return -1;
  }
  return platform::sys::real().pread(fd, buf, n, at);
}

TEST_F(Credit, ACacheBuildCutShortLeavesTheFileEmpty) {
  string rows;
  // Forty-one uses are one more than a cache record holds, so the build has to write a second
  // record, the one made to fail. The days run from 1 to 28 and all fall in January.
  for (int d = 1; d <= 41; ++d) rows += use(test::two(d % 28 + 1) + "01", 1000);
  firm(" 00001000000", rows);
  // The real system calls come back on every way out of the test, also when an exception leaves
  // the loop early.
  struct Restore {
    ~Restore() { platform::sys::restore(); }
  } restore;
  struct Case {
    const char* what;
    bool write;
    int fail_at;
    int se;
  };
  // A full disk (ENOSPC) shows as BASIC error 61 and a device error (EIO) as 57.
  const Case cases[] = {
      {"the second record cannot be written", true, 2, 61},
      {"the journal cannot be read", false, 10, 57},
  };
  for (const Case& c : cases) {
    // Without a cache on disk VDOCR must build one, so the failing call is met in both cases.
    std::filesystem::remove(host("C:RSE00009\\VARDOFCR."));
    g_calls = 0;
    g_fail_at = c.fail_at;
    if (c.write)
      platform::sys::table().pwrite = failing_pwrite;
    else
      platform::sys::table().pread = failing_pread;
    string m = "01";
    VDOCR(m);
    // The real calls must be back before cr() builds the cache again below.
    platform::sys::restore();
    EXPECT_EQ(state().SE, c.se) << c.what;
    EXPECT_EQ(message(), "*Calcolo Credito residuo non riuscito Err= " + std::to_string(c.se)) << c.what;
    EXPECT_EQ(cache_file(), "") << c.what;
    EXPECT_TRUE(std::filesystem::exists(host("C:RSE00009\\VARDOFCR."))) << c.what;
    // The next call builds it.
    EXPECT_EQ(cr("01"), 1000000 - 41000) << c.what;
    // The rebuilt file holds 41 row numbers in two records of 80 bytes.
    EXPECT_EQ(cache_file().size(), 160u) << c.what;
  }
}

TEST_F(Credit, TheSettlementsRefusalWaitsForAKeyAndTheLibraryCellsAreKept) {
  firm(" 00001000000", use("1001", 300000) + sale("1502", 500000));
  auto& backend = script("Enter Enter");
  // Marker values are put in library cells that belong to the caller; VDOUCI must hand them back
  // unchanged even when the settlement is refused.
  lib().WVATOP = 77;
  lib().WFIELD = "campo";
  lib().P4 = "STAMPA";
  lib().WMASK = "maschera";
  double credit = 0;
  int lines = 0;
  // A date of another year than the firm's: the settlement refuses it, twice.
  VDOUCI("301125", credit, lines, 0);
  // Both Enter keys must have been taken, one for each refusal: a key left over would mean that a
  // message did not wait.
  EXPECT_TRUE(backend.script_done());
  EXPECT_EQ(state().SE, -2);
  EXPECT_EQ(lib().WVATOP, 77);
  EXPECT_EQ(lib().WFIELD, "campo");
  EXPECT_EQ(lib().P4, "STAMPA");
  EXPECT_EQ(lib().WMASK, "maschera");
  // A refused settlement must not move the firm's current period.
  EXPECT_EQ(mid(state().FIRM[1], 256, 4), "0426");
}

}  // namespace
}  // namespace vardo
