// The invoice-number tables VDOFAT, the journal positions VPR$ and the
// supplier invoice reference WTKEDFFR, on copies of the demo installation.
//
// Firm 4 (fiscal year from July) keeps invoice 1 of 2026 in its Lire year's
// journal (P folder, row 9) and invoices 2 and 3 in the current journal (E
// folder, rows 8 and 16); row 15 collects invoice 2, rows 5 and 17 are
// supplier invoice 310 and its payment. Positions follow the rows: row 8 is
// 010108.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "accounting/journal/vdofat.hpp"
#include "accounting/journal/vpr.hpp"
#include "accounting/journal/wtkedffr.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/codepage.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/headless.hpp"
#include "platform/screen.hpp"
#include "suite/standins.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;

using test::screen_text;
using test::slurp;

class InvoiceNumbers : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    keys("");
  }
  // A headless back end with the key script; screens asked for by "Screen" go to dumps_.
  void keys(const std::string& script) {
    platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
    auto b = std::make_unique<platform::HeadlessBackend>(platform::parse_script(script), &dumps_);
    b->idle_limit = 1e9;  // the failure notices wait out their seconds
    platform::set_backend(std::move(b));
    dumps_.str("");
  }
  // Row `row` (1-25) of the first screen dumped, UTF-8.
  std::string dumped(int row) {
    std::istringstream in(dumps_.str());
    std::string l;
    for (int i = 0; i < row; ++i) std::getline(in, l);
    return l;
  }
  void open(const std::string& code, bool current = true) {
    FirmYear f = test::firm_year(code, current);
    if (f.code.empty()) return;
    open_firm(f);
    state().MSG = "09AVARDOMSG";  // the program names its message archive
    WTKED100();
  }
  int fat(int mode, std::string& key) {
    VDOFAT(mode, key);
    return mode;
  }
  int fat(int mode, const std::string& key) {
    std::string k = key;
    return fat(mode, k);
  }
  // A journal row of the scratch installation, changed through the channels.
  template <class F>
  void edit_row(const std::string& dos, long r, F edit) {
    int ch = dosfile::freefile();
    dosfile::open(ch, dos, dosfile::Mode::Random, 128);
    std::string row;
    dosfile::get(ch, r, row);
    edit(row);
    dosfile::put(ch, r, row);
    dosfile::close(ch);
  }
  std::string row_of(const std::string& dos, long r) { return slurp(host(dos)).substr(static_cast<size_t>(r - 1) * 128, 128); }
  // The marker that asks for the tables to be built again.
  void mark(const std::string& folder) { std::ofstream(host(folder + "VARDOFRE"), std::ios::binary) << ""; }
  // The slot bytes of number n in an index file.
  std::string slot(const std::string& dos, long n) {
    std::string all = slurp(host(dos));
    size_t at = static_cast<size_t>(n % 10000) * 18;
    return at + 18 <= all.size() ? all.substr(at, 18) : std::string(18, '\0');
  }
  // Writes the slot bytes of number n into an index file (grown with zero slots when short).
  void plant(const std::string& dos, long n, const std::string& bytes) {
    std::string all = slurp(host(dos));
    size_t at = static_cast<size_t>(n % 10000) * 18;
    if (all.size() < at + 18) all.resize(at + 18, '\0');
    all.replace(at, 18, bytes);
    std::ofstream(host(dos), std::ios::binary | std::ios::trunc) << all;
  }
  static std::string entry(int row, int count) { return mki(static_cast<int16_t>(row)) + std::string(1, static_cast<char>(count)); }

  std::ostringstream dumps_;
};

TEST_F(InvoiceNumbers, LoadedFromTheTwoJournalsOfTheYear) {
  open("000004");
  struct Case {
    int mode;
    const char* key;
    int want;
  };
  const Case cases[] = {
      {-1, "2600001", -9},  // in the Lire year's journal: a row of the other journal
      {-1, "2600002", 8},
      {-1, "  00003", 16},  // a blank year is the installation's
      {-1, "2600099", 0},
      {-2, "2600310", 5},   // the purchase, not its payment
      {-1, "2500014", 6},   // the year 2025: its own journal first
      {-1, "2500001", 0},   // invoice 1 of 2026 is not one of 2025
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fat(c.mode, c.key), c.want) << c.mode << " " << c.key;
    EXPECT_EQ(state().SE, 0);
  }
  // The slots as stored: the VAT row first, the collection after it; the
  // purchase and its payment; a table of another year in the "P" folder.
  EXPECT_EQ(slot("C:RSE00004\\VARDOF10", 2), entry(8, 1) + entry(15, 1) + std::string(12, '\0'));
  EXPECT_EQ(slot("C:RSE00004\\VARDOF10", 1), entry(-9, 1) + std::string(15, '\0'));
  EXPECT_EQ(slot("C:RSE00004\\VARDOF20", 310), entry(5, 1) + entry(17, 1) + std::string(12, '\0'));
  EXPECT_EQ(slot("C:RSP00004\\VARDOF10.25", 14), entry(6, 1) + entry(8, 1) + std::string(12, '\0'));
  EXPECT_EQ(slurp(host("C:RSE00004\\VARDOF10")).size(), 4u * 18);  // up to the highest number

  // The highest number and the first row of a number, with its journal's place.
  std::string key = "26";
  EXPECT_EQ(fat(-11, key), 16);
  EXPECT_EQ(key, "2600003");
  key = "2600001";
  EXPECT_EQ(fat(-21, key), -9);
  EXPECT_EQ(left(key, 113), left(row_of("C:RSP00004\\INCOG1.25", 9), 113));
  EXPECT_EQ(mid(key, 114, 13), "C:RSP00004.25");
  // A row of the other journal recorded into a year: firm 2 collects invoice
  // 12 of 2025 (row 12 of its 2025 journal) in its 2026 journal (row 4).
  open("000002");
  EXPECT_EQ(slot("C:RSP00002\\VARDOF10.25", 12), std::string(18, '\0'));
  EXPECT_EQ(fat(-1, "2500012"), 12);
  EXPECT_EQ(slot("C:RSP00002\\VARDOF10.25", 12), entry(12, 1) + entry(-4, 1) + std::string(12, '\0'));
}

TEST_F(InvoiceNumbers, RowsRecordedRemovedAndReserved) {
  open("000004");
  std::string invoice = row_of("C:RSE00004\\INCOG1", 8);
  // A purchase invoice numbered 12345 lives in bucket 1 at slot 2345; rows
  // 40, 41 and 42 with it take one entry.
  std::string purchase = row_of("C:RSE00004\\INCOG1", 5);
  mid_assign(purchase, 24, "12345");
  for (int r : {40, 41, 42}) EXPECT_EQ(fat(r, purchase), r);
  std::string bucket = slurp(host("C:RSE00004\\VARDOF21"));
  ASSERT_EQ(bucket.size(), 2346u * 18);
  EXPECT_EQ(bucket.substr(2345 * 18, 18), entry(40, 3) + std::string(15, '\0'));
  // A row that does not classify (a collection) changes nothing.
  EXPECT_EQ(fat(-1, "2600002"), 8);
  EXPECT_EQ(fat(50, row_of("C:RSE00004\\INCOG1", 15)), 50);
  EXPECT_EQ(slot("C:RSE00004\\VARDOF10", 2), entry(8, 1) + entry(15, 1) + std::string(12, '\0'));

  // Removing the VAT row leaves the first entry free for it.
  EXPECT_EQ(fat(-8, invoice), -8);
  EXPECT_EQ(slot("C:RSE00004\\VARDOF10", 2), entry(0, 0) + entry(15, 1) + std::string(12, '\0'));
  EXPECT_EQ(fat(-1, "2600002"), 0);
  // Recorded again, it takes that entry.
  EXPECT_EQ(fat(8, invoice), 8);
  EXPECT_EQ(fat(-1, "2600002"), 8);

  // A reservation marks the free first entry of an unused number; it is removed again.
  EXPECT_EQ(fat(1, "2600007"), 1);
  EXPECT_EQ(fat(-1, "2600007"), -32768);
  EXPECT_EQ(fat(11, "2600007"), 11);
  EXPECT_EQ(fat(-1, "2600007"), 0);
  // The highest number reserved is a number taken, as -1 reports it.
  std::string highest = "26";
  EXPECT_EQ(fat(1, "2600007"), 1);
  EXPECT_EQ(fat(-11, highest), -32768);
  EXPECT_EQ(highest, "2600007");
  EXPECT_EQ(fat(11, "2600007"), 11);
  // A reservation through a row: its own number.
  std::string seven = invoice;
  mid_assign(seven, 24, "00007");
  EXPECT_EQ(fat(0, seven), 0);
  EXPECT_EQ(fat(-1, "2600007"), -32768);

  // Six runs fill a slot: a seventh row is not recorded and message 1431 is shown.
  for (int r : {100, 102, 104, 106}) fat(r, invoice);
  EXPECT_EQ(screen_text(1, 33), "");
  fat(108, invoice);
  EXPECT_EQ(screen_text(1, 33), "*Troppi riferimenti: massimo sei gruppi");
  EXPECT_EQ(slot("C:RSE00004\\VARDOF10", 2).substr(15, 3), entry(106, 1));
}

TEST_F(InvoiceNumbers, TheListingInTheViewerWithItsVerdict) {
  struct Case {
    const char* name;
    const char* key;
    std::function<void()> setup;
    int verdict;
    const char* message;  // the message line from column 33 while the rows are shown
    int lines;            // rows listed
  };
  auto collection = [this](const std::string& credit, const std::string& docdate, const std::string& causal) {
    edit_row("C:RSE00004\\INCOG1", 15, [&](std::string& r) {
      mid_assign(r, 42, credit);
      mid_assign(r, 29, docdate);
      mid_assign(r, 19, causal);
    });
    mark("C:RSE00004\\");
  };
  const Case cases[] = {
      {"an invoice and its collection", "2600002", [] {}, 0,
       "Registrate 2 righe con questo n.fattura", 2},
      {"the page of the position", "2600002010120", [] {}, 0,
       "Registrate 2 righe solo in questa pagina", 2},
      {"one row", "2600003", [] {}, 0, "Registrata 1 riga  con questo n.fattura", 1},
      {"no row", "2600099", [] {}, 0, "Nessuna fattura con questo numero", 0},
      {"another customer", "2600002",
       [&] { collection("60002", "100926", "040 "); }, 1,
       "*Conto non uguale nella stessa fattura", 2},
      {"another document date", "2600002",
       [&] { collection("60001", "110926", "050 "); }, 2,
       "*Data fattura non uguale nella stessa fattura", 2},
      {"both", "2600002", [&] { collection("60002", "110926", "050 "); }, 3,
       "*Data-Conto non uguali nella stessa fattura", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    open("000004");
    c.setup();
    state().FLDROW = 10;
    keys("Screen Esc");
    std::string key = c.key;
    EXPECT_EQ(fat(-41, key), c.verdict);
    EXPECT_EQ(state().SE, 0);
    EXPECT_EQ(rtrim(mid(dumped(1), 33, 48)), c.message);
    // The rows as formatted lines, in the window that starts on the row
    // after the field's (top 4 + 10 - 3), under its heading.
    std::string vw = slurp(host("C:RSE00004\\VARDOFVW"));
    std::vector<std::string> lines;
    for (size_t at = 0, e; (e = vw.find("\r\n", at)) != std::string::npos; at = e + 2) lines.push_back(vw.substr(at, e - at));
    ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
    EXPECT_NE(dumped(11).find("rig data cau nfatt datafatt rn  dare avere"), std::string::npos);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(rtrim(dumped(12 + static_cast<int>(i))), lines[i]);
    // VARDOFAT holds the rows with their journal's place and number.
    std::string at = slurp(host("C:RSE00004\\VARDOFAT"));
    ASSERT_EQ(static_cast<int>(at.size()), 128 * c.lines);
    if (c.lines > 0) {
      EXPECT_EQ(mid(at, 114, 12), "C:RSE00004  ");
      EXPECT_EQ(cvi(mid(at, 126, 2)), c.lines == 1 ? 16 : 8);
    }
    // The screen is as it was after the view.
    EXPECT_EQ(screen_text(12), "");
  }
}

TEST_F(InvoiceNumbers, RowsOfTheOtherJournalAreMarked) {
  open("000004");
  state().FLDROW = 10;
  keys("Screen Esc");
  EXPECT_EQ(fat(-41, "2600001"), 0);
  EXPECT_NE(dumped(11).find("rig data"), std::string::npos);
  EXPECT_NE(dumps_.str().find("*=anno 2025"), std::string::npos);  // the heading's end, on the bottom row
  std::string line = rtrim(dumped(12));
  EXPECT_EQ(mid(line, 1, 2), "09");
  EXPECT_EQ(mid(line, 9, 1), "*");
  EXPECT_NE(line.find(" 3/03/26"), std::string::npos);  // the document date, its day's "0" blanked
  std::string at = slurp(host("C:RSE00004\\VARDOFAT"));
  EXPECT_EQ(mid(at, 114, 12), "C:RSP00004.2");
  EXPECT_EQ(cvi(mid(at, 126, 2)), -9);
  // -31 writes the same rows without the viewer and counts them.
  EXPECT_EQ(fat(-31, "2600002"), 2);
  EXPECT_EQ(slurp(host("C:RSE00004\\VARDOFAT")).size(), 256u);
}

TEST_F(InvoiceNumbers, ConflictsOfThePositionBeingEntered) {
  open("000004");
  struct Case {
    const char* position;
    int mode;
    bool message;
  };
  const Case cases[] = {
      {"010108", 0, false},  // the VAT row's own position
      {"010109", 0, false},  // right after it
      {"010107", 0, false},  // right before it
      {"010120", 8, true},   // elsewhere on its page: every row of the number is on that page
      {"010220", 8, false},  // on another page
  };
  for (const Case& c : cases) {
    std::string key = std::string("2600002") + c.position;
    state().MSG.clear();
    EXPECT_EQ(fat(-51, key), c.mode) << c.position;
    EXPECT_EQ(key, c.mode ? row_of("C:RSE00004\\INCOG1", 8) : "") << c.position;
    EXPECT_EQ(state().MSG, c.message ? "-Fattura gi\x85 registrata altrove in questa pagina" : "") << c.position;
  }
  // Mode + 100 keeps its sign and closes the index file at the end.
  std::string key = "2600002010220";
  EXPECT_EQ(fat(-151, key), 8);
  for (int ch = 3; ch <= 20; ++ch)
    if (dosfile::is_open(ch)) {
      EXPECT_EQ(dosfile::name(ch).find("VARDOF"), std::string::npos);
    }
}

TEST_F(InvoiceNumbers, TheRowBeingEnteredCheckedAgainstTheRows) {
  open("000004");
  struct Case {
    const char* key;  // year, number, date, account
    int verdict;
    long row;         // the row given back (0 none)
    char mark;        // its column 2
  };
  const Case cases[] = {
      {"2600002100926" "60001", 0, 0, ' '},
      {"2600002100926" "60002", 1, 8, ' '},
      {"2600002120926" "60001", 2, 8, ' '},
      {"2600002120926" "60002", 3, 8, ' '},
      {"2600003" "051126" "60001", 1, 16, 'x'},  // a lone row in the first entry
  };
  for (const Case& c : cases) {
    std::string key = c.key;
    EXPECT_EQ(fat(-61, key), c.verdict) << c.key;
    if (c.row == 0) {
      EXPECT_EQ(key, "");
      continue;
    }
    std::string want = row_of("C:RSE00004\\INCOG1", c.row);
    if (c.mark != ' ') want[1] = c.mark;
    EXPECT_EQ(key, want) << c.key;
  }
  // A lone customer row in the second entry: "y".
  fat(-8, row_of("C:RSE00004\\INCOG1", 8));
  std::string key = "2600002100926" "60002";
  EXPECT_EQ(fat(-61, key), 1);
  EXPECT_EQ(mid(key, 2, 1), "y");
  EXPECT_EQ(mid(key, 3, 126), mid(row_of("C:RSE00004\\INCOG1", 15), 3, 126));
  // Whatever the entries after the second hold (row 16 is dated otherwise).
  plant("C:RSE00004\\VARDOF10", 2, entry(0, 0) + entry(15, 1) + entry(16, 1) + std::string(9, '\0'));
  key = "2600002100926" "60002";
  EXPECT_EQ(fat(-61, key), 3);
  EXPECT_EQ(mid(key, 2, 1), "y");
  EXPECT_EQ(mid(key, 3, 126), mid(row_of("C:RSE00004\\INCOG1", 15), 3, 126));
}

TEST_F(InvoiceNumbers, ModeZeroDeletesOnlyTheInvoiceNumberFiles) {
  open("000004");
  fat(-1, "2600002");
  fat(-1, "2500014");
  fat(-31, "2600002");
  for (const char* f : {"C:RSE00004\\VARDOFCN", "C:RSE00004\\VARDOFBA", "C:RSP00004\\VARDOFCR.25"})
    std::ofstream(host(f), std::ios::binary) << "x";
  mark("C:RSE00004\\");
  EXPECT_EQ(fat(0, ""), 0);
  std::vector<std::string> left;
  for (const char* folder : {"C:RSE00004", "C:RSP00004"})
    for (const auto& n : platform::dospath::folder_files(folder))
      if (n.rfind("VARDOF", 0) == 0) left.push_back(n);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"VARDOFBA", "VARDOFCN", "VARDOFCR.25"}));
  // Mode 0 with a year loads both tables of it.
  EXPECT_EQ(fat(0, "26"), 0);
  EXPECT_TRUE(fs::exists(host("C:RSE00004\\VARDOF10")));
  EXPECT_TRUE(fs::exists(host("C:RSE00004\\VARDOF20")));
}

TEST_F(InvoiceNumbers, ARebuildDeletesTheFirmsTableAndNothingElse) {
  open("000004");
  EXPECT_EQ(fat(-1, "2600009"), 0);
  // An entry for an unused number, and files of the table's names in the suite folder.
  plant("C:RSE00004\\VARDOF10", 9, entry(12, 1) + std::string(15, '\0'));
  for (const char* f : {"C:\\VARDO\\VARDOF1X", "C:\\VARDO\\VARDOF10"}) std::ofstream(host(f), std::ios::binary) << "x";
  EXPECT_EQ(fat(-1, "2600009"), 12);
  mark("C:RSE00004\\");
  EXPECT_EQ(fat(-1, "2600009"), 0);
  EXPECT_EQ(fat(-1, "2600002"), 8);
  EXPECT_FALSE(fs::exists(host("C:RSE00004\\VARDOFRE")));
  EXPECT_EQ(slurp(host("C:\\VARDO\\VARDOF1X")), "x");
  EXPECT_EQ(slurp(host("C:\\VARDO\\VARDOF10")), "x");
  for (const char* f : {"C:\\VARDO\\VARDOF1X", "C:\\VARDO\\VARDOF10"}) fs::remove(host(f));
}

// Bad input: a journal longer than 2-byte row numbers reach.
TEST_F(InvoiceNumbers, AJournalPastTheRowNumbersIsRefused) {
  open("000005");
  // The current journal grown to 32,768 rows, each a copy of its invoice row.
  std::string invoice = row_of("C:RSE00005\\INCOG1", 6);
  dosfile::close(1);
  dosfile::open(1, "C:RSE00005\\INCOG1", dosfile::Mode::Random, 128);
  for (long r = 1; r <= 32768; ++r) dosfile::put(1, r, invoice);
  EXPECT_EQ(fat(-1, "2600001"), -1);
  EXPECT_EQ(state().SE, 99);
  EXPECT_EQ(screen_text(1, 33), "*Controllo fatture impossibile");
  // A row numbered past them is refused as well.
  EXPECT_EQ(fat(40000, invoice), 40000);
  EXPECT_EQ(state().SE, 99);
  // An empty journal on channel 1: the call does nothing.
  dosfile::close(1);
  fs::resize_file(host("C:RSE00005\\INCOG1"), 0);
  dosfile::open(1, "C:RSE00005\\INCOG1", dosfile::Mode::Random, 128);
  EXPECT_EQ(fat(-1, "2600001"), -1);
  EXPECT_EQ(state().SE, 0);
}

TEST_F(InvoiceNumbers, AnotherYearsJournalThatIsMissing) {
  open("000004");
  fs::rename(host("C:RSP00004\\INCOG1.25"), host("C:RSP00004\\INCOG1.OLD"));
  // The year's own journal is missing: the year does not exist.
  EXPECT_EQ(fat(-1, "2500014"), -1);
  EXPECT_EQ(state().SE, 99);
  EXPECT_EQ(screen_text(1, 33), "*Esercizio .25 inesistente");
  // The other year's general archive missing, when its rows are listed.
  fs::rename(host("C:RSP00004\\INCOG1.OLD"), host("C:RSP00004\\INCOG1.25"));
  fs::rename(host("C:RSP00004\\ARCOG.25"), host("C:RSP00004\\ARCOG.OLD"));
  EXPECT_EQ(fat(-1, "2600001"), -9);
  EXPECT_EQ(state().SE, 0);
  platform::screen().put_text(1, 33, space(48), 0x07);
  EXPECT_EQ(fat(-31, "2600001"), -31);
  EXPECT_EQ(state().SE, 99);
  EXPECT_EQ(screen_text(1, 33), "*Esercizio .25 inesistente");
  EXPECT_FALSE(fs::exists(host("C:RSP00004\\ARCOG.25"))) << "the failed open leaves nothing";
  fs::rename(host("C:RSP00004\\ARCOG.OLD"), host("C:RSP00004\\ARCOG.25"));
  EXPECT_EQ(fat(-31, "2600001"), 1);
  EXPECT_EQ(state().SE, 0);
  // Without its folder the call ends with status 0.
  open("000003");
  fs::remove_all(host("C:\\VARDO\\RSP00003"));
  EXPECT_EQ(fat(-1, "2500001"), -1);
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(screen_text(1, 33), "*Esercizio .25 inesistente");
  // The journal buffer is as it was.
  state().JRREC = "kept";
  fat(-1, "2600002");
  EXPECT_EQ(state().JRREC, "kept");
}

TEST(JournalPositions, SteppedAcrossPagesAndVolumes) {
  struct Case {
    const char* pos;
    int n;
    const char* want;
  };
  const Case cases[] = {
      {"012525", 1, "012601"}, {"019925", 1, "020101"}, {"999925", 1, "010101"},
      {"010101", -1, "999925"}, {"012601", -2, "012524"}, {"010203", 0, "010203"},
      {"010224", 30, "010404"}, {"010404", -30, "010224"}, {"ABCDEF", 1, ""},
      {"01234", 1, ""},         {"", 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(VPR(c.pos, c.n), c.want) << c.pos << " " << c.n;
}

class SupplierReference : public test::SuiteTest {};

TEST_F(SupplierReference, TheFtTokenOfASuppliersRow) {
  state().FIRM.assign(2, std::string(366, ' '));
  mid_assign(state().FIRM[1], 203, "77");
  struct Case {
    const char* desc;
    const char* credit;
    const char* year;
    bool cut;
    int pos, len;
    const char* after;  // the description afterwards ("" = unchanged)
  };
  const Case cases[] = {
      {"  FT.123/A materiali", "70001", "26", false, 70, 8, ""},
      {"  FT.123/A materiali", "70001", "26", true, 70, 7, "  FT123/A materiali"},
      {"FT4411 gasolio", "70001", "26", false, 68, 6, ""},
      {" FT4411 gasolio", "70001", "26", false, 0, 0, ""},      // at 69: never
      {"XFT4411 gasolio", "70001", "26", false, 0, 0, ""},      // after a letter
      {"AFTER FT99 saldo", "70001", "26", false, 74, 4, ""},    // the second "FT" found
      {"AFTXX XFT9 FT12", "70001", "26", false, 0, 0, ""},      // searched twice only
      {"FT000 nota", "70001", "26", false, 0, 0, ""},           // no digit 1-9
      {"FT", "70001", "26", false, 0, 0, ""},                   // too short
      {"FT123456789012 x", "70001", "26", false, 68, 14, ""},
      {"FT1234567890123 x", "70001", "26", false, 0, 0, ""},    // 15 without a dot
      {"FT.123456789012 x", "70001", "26", false, 68, 15, ""},  // 15 with one
      {"FT123 x", "60001", "26", false, 0, 0, ""},              // not a supplier's row
      {"FT123 x", "70001", "  ", false, 0, 0, ""},              // no document year
  };
  for (const Case& c : cases) {
    std::string row(128, ' ');
    mid_assign(row, 1, "F");
    mid_assign(row, 33, c.year);
    mid_assign(row, 37, "30101");
    mid_assign(row, 42, c.credit);
    mid_assign(row, 68, pad(c.desc, 26));
    std::string before = row;
    int pos = c.cut ? -1 : 0, len = 9;
    WTKEDFFR(pos, len, row);
    EXPECT_EQ(pos, c.pos) << c.desc;
    EXPECT_EQ(len, c.len) << c.desc;
    if (*c.after) {
      EXPECT_EQ(mid(row, 68, 26), pad(c.after, 26)) << c.desc;
      EXPECT_EQ(row.size(), 128u);
    } else {
      EXPECT_EQ(row, before) << c.desc;
    }
  }
}

}  // namespace
}  // namespace vardo
