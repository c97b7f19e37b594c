// Program 31 itself, started as the print manager leaves it: the trial books
// of the demo firms against golden files, the refusals of the start and the
// sort. July, firm 3 and firm 2 print as the line routines' own book test
// does (its golden files); firm 1's January journal holds a deferred invoice
// entered after the end of the month: the trial prints it in date order with
// the notice.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='BookProgram.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "accounting/archives/firmheader.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/print/wtked141.hpp"
#include "platform/dosfile.hpp"
#include "programs/books/books.hpp"
#include "programs/books/sortrun.hpp"
#include "programs/books/vardo31.hpp"
#include "tests/programs/frame/framefixture.hpp"
#include "tests/programs/books/bookoptions.hpp"
#include "tests/programs/books/bookrun.hpp"
#include "tests/support/golden.hpp"

namespace vardo {
namespace {

using std::string;
namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;

fs::path golden(const string& name) { return test::books_golden(name); }

string fixed(long v) { return right("0000" + std::to_string(v), 5); }

string options(const string& from, const string& to, const string& debit = "000000000000",
               const string& credit = "000000000000") {
  return test::book_options(from, to, debit, credit);
}

using BookProgram = test::BookRunTest;

TEST_F(BookProgram, TrialBooksOfTheDemoFirmsMatchTheirGoldenFiles) {
  struct Case {
    const char* firm;
    string opts;
    const char* file;
  };
  const Case cases[] = {
      {"000001", options("010126", "310126", "000001234560", "000001234560"), "program-journal-00001.txt"},
      {"000001", options("010726", "310726"), "program-journal-00001-july.txt"},
      {"000003", options("010126", "310326"), "program-journal-00003.txt"},
      {"000002", options("010126", "310326"), "program-register-00002.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const string out = run_book(c.firm, c.opts);
    test::expect_golden(golden(c.file), out);
    EXPECT_EQ(state().MSG, "GIORN-PROVA Stampa terminata");
  }
}

// Options that are not dates, a start after the end, a month without rows:
// nothing printed, the firm record as it was.
TEST_F(BookProgram, BadDatesAndEmptyPeriodsPrintNothing) {
  for (const char* range : {"320126310126", "010226310126", "01xx26310126", "010826310826"}) {
    SCOPED_TRACE(range);
    const string r = range;
    const string out = run_book("000001", options(r.substr(0, 6), r.substr(6, 6)));
    EXPECT_EQ(out.find("Totali"), string::npos);
    EXPECT_EQ(state().MSG, " Nulla da stampare.");
    EXPECT_EQ(books::firm_status(), firm_before);
  }
}

// The start's refusals and the final run's checks: the day after the last
// bound book is accepted, a gap is refused with its dates; a final run
// refuses an out-of-order journal; Esc waiting interrupts the run.
TEST_F(BookProgram, StartChecksAndInterruptions) {
  auto final_run = [](string& f) { mid_assign(f, 241, "B"); };
  struct Case {
    const char* name;
    string opts;
    std::function<void(string&)> change;
    const char* keys;
    const char* message;
    bool printed;
  };
  const Case cases[] = {
      {"final, two days after", options("020726", "310726"), final_run, "",
       "*Bollato dal  1/07/26 al  1/07/26 non stampato", false},
      {"final, a month missing", options("010826", "310826"), final_run, "",
       "*Bollato dal  1/07/26 al 31/07/26 non stampato", false},
      {"final, out of order", options("010126", "310126"), final_run, "", "*Primanota non riordinata: stampa inibita",
       false},
      {"trial, Esc waiting", options("010726", "310726"), nullptr, "Esc", "*GIORN-PROVA Stampa interrotta", false},
      // Last: a final run that was done records its book.
      {"final, the day after", options("010726", "310726"), final_run, "", "BOLLATO Stampa terminata", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const string out = run_book("000001", c.opts, c.change, c.keys);
    EXPECT_EQ(state().MSG, c.message);
    EXPECT_EQ(out.find("ROSSI MARIO") != string::npos, c.printed);
  }
}

// A trial run gives the firm record back as it was.
TEST_F(BookProgram, ATrialRunLeavesTheFirmRecord) {
  run_book("000001", options("010726", "310726"));
  EXPECT_EQ(state().MSG, "GIORN-PROVA Stampa terminata");
  EXPECT_EQ(books::firm_status(), firm_before);
}

// The book's settlement page leaves its two movement totals in 260-283 of
// the firm record on a final book whose VAT data was current (no VAT
// computation for the run): 1.540,00 of sales VAT and 22,00 of variations.
TEST_F(BookProgram, TheSettlementTotalsOfAFinalBook) {
  const string out = run_book("000001", options("010726", "310726"), [](string& f) {
    mid_assign(f, 256, "0726");
    mid_assign(f, 241, "B");
  });
  ASSERT_EQ(state().MSG, "BOLLATO Stampa terminata");
  ASSERT_NE(out.find("CALCOLO VERSAMENTO IVA"), string::npos);
  const string totals = " 00000156200 00000000000";
  EXPECT_EQ(mid(books::firm_status(), 260, 24), totals);
  const auto head = test::records(test::slurp(host(state().FIRMDIR + "ARCOG")), 128);
  ASSERT_GE(head.size(), 3u);
  EXPECT_EQ(mid(status_from_header("000001", {head[0], head[1], head[2]}), 260, 24), totals);
}

// A final book done on firm 1: every row it printed carries in 114-122 the
// page and line where the output shows it, the rows up to the last one are
// bound ("A"), the firm header on disk holds the new book, AUX3 tells the
// next program.
TEST_F(BookProgram, AFinalBookStampsItsRowsAndRecordsTheBook) {
  const string out = run_book("000001", options("010726", "311226"), [](string& f) { mid_assign(f, 241, "B"); });
  EXPECT_EQ(state().MSG, "BOLLATO Stampa terminata");
  EXPECT_EQ(state().AUX3, -3);
  long line = 0;
  const std::map<string, string> places = test::printed_places(out, &line);
  ASSERT_FALSE(places.empty());
  const string dir = state().FIRMDIR;
  const auto rows = test::records(test::slurp(host(dir + "INCOG1")), 128);
  string last;
  for (const string& r : rows)
    if (r[0] == 'F' && places.count(r.substr(8, 6))) last = std::max(last, r.substr(8, 6));
  size_t stamped = 0;
  for (const string& r : rows) {
    if (r[0] != 'F') continue;
    const string pos = r.substr(8, 6);
    SCOPED_TRACE(pos);
    auto it = places.find(pos);
    if (it != places.end()) {
      EXPECT_EQ(r.substr(113, 9), it->second);
      ++stamped;
    }
    if (pos <= last && (r[18] > '4' || r.substr(40, 2) != "  ")) {
      EXPECT_EQ(r[1], 'A');
    }
  }
  EXPECT_EQ(stamped, places.size());
  const auto head = test::records(test::slurp(host(dir + "ARCOG")), 128);
  ASSERT_GE(head.size(), 3u);
  const string status = status_from_header("000001", {head[0], head[1], head[2]});
  EXPECT_EQ(mid(status, 40, 12), "010726311226");
  EXPECT_GT(places.size(), 3u);
  EXPECT_EQ(char_at(status, 238), 'B');
  EXPECT_EQ(char_at(status, 241), 'b');
  // The VAT computed up to the book's end served the run only.
  EXPECT_EQ(mid(status, 256, 40), mid(firm_before, 256, 40));
  EXPECT_EQ(mid(books::firm_status(), 256, 40), mid(firm_before, 256, 40));
  long page = 0;
  for (const auto& [pos, place] : places) page = std::max(page, static_cast<long>(val(place.substr(0, 4))));
  // The book's last page is its settlement page, after the last row's page.
  EXPECT_EQ(mid(status, 76, 5), fixed(page + 1));
  EXPECT_EQ(mid(status, 81, 5), fixed(line));
}

// The end of the run on firm 1: what survives in the firm record, the
// header on disk and the journal, and the hand-over, for trial and final
// runs done, to the preview, with nothing printed, interrupted or refused
// (also for a journal held elsewhere); a change another workstation made to
// the header meanwhile; an empty journal.
TEST_F(BookProgram, TheEndOfTheRunKeepsWhatTheRunDid) {
  enum Firm { Same, Booked };
  struct Case {
    const char* name;
    string opts;
    char dest;
    bool final_run;
    std::function<void(BookProgram&)> before;  // after the menu opened the firm
    const char* keys;
    const char* message;
    Firm firm;
    bool journal_changed;
    bool header_changed;
    int aux3, nextpgm, prtcode;
  };
  const string july = options("010726", "310726");
  const Case cases[] = {
      {"trial", july, 'Z', false, nullptr, "", "GIORN-PROVA Stampa terminata", Same, false, false, 0, 0, 3101},
      {"final", july, 'Z', true, nullptr, "", "BOLLATO Stampa terminata", Booked, true, true, -3, 0, 3101},
      {"final to the preview", july, 'V', true, nullptr, "", "BOLLATO Visualizzazione stampa", Same, false, false, -3, 3,
       -13101},
      {"final, nothing printed", options("010726", "010726"), 'Z', true, nullptr, "", " Nulla da stampare.", Same,
       false, false, -3, 0, 3101},
      {"final, interrupted", july, 'Z', true, nullptr, "Esc", "*BOLLATO Stampa interrotta", Same, false, false, -1, 0,
       3101},
      {"final, refused", options("020726", "310726"), 'Z', true, nullptr, "",
       "*Bollato dal  1/07/26 al  1/07/26 non stampato", Same, false, false, -1, 0, 3101},
      // The run holds the journal for itself: another holder refuses it.
      // Channel 11 outlives the switch (the firm's account index needs no overflow file).
      {"final, the journal held elsewhere", july, 'Z', true,
       [](BookProgram&) { dosfile::open(11, state().FIRMDIR + "INCOG1", dosfile::Mode::Random, 128); }, "",
       "*Archivio inaccessibile", Same, false, false, -1, 0, 3101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    open("000001");
    const string dir = state().FIRMDIR;
    const string journal = test::slurp(host(dir + "INCOG1")), archive = test::slurp(host(dir + "ARCOG"));
    const string out = run_book("000001", c.opts, [&](string& f) {
      if (c.final_run) mid_assign(f, 241, "B");
      if (c.before) c.before(*this);
    }, c.keys, c.dest);
    if (dosfile::is_open(11)) dosfile::close(11);
    EXPECT_EQ(state().MSG, c.message);
    if (c.firm == Same) {
      EXPECT_EQ(books::firm_status(), firm_before);
    } else {
      EXPECT_EQ(mid(books::firm_status(), 40, 12), "010726310726");
    }
    EXPECT_EQ(test::slurp(host(dir + "INCOG1")) != journal, c.journal_changed);
    EXPECT_EQ(test::slurp(host(dir + "ARCOG")).substr(0, 384) != archive.substr(0, 384), c.header_changed);
    EXPECT_EQ(state().AUX3, c.aux3);
    EXPECT_EQ(state().NEXTPGM, c.nextpgm);
    EXPECT_EQ(state().PRTCODE, c.prtcode);
  }
}

// An Esc at any moment of a final run (after more and more other keys, each
// wait or peek taking one): either the run is interrupted and nothing is
// recorded, or it completes and everything is (an Esc waiting at the
// transfer is taken and the end goes on to the switch).
TEST_F(BookProgram, AnEscAnywhereInAFinalRunLeavesNoHalfRecord) {
  bool interrupted = false, completed = false;
  for (int keys = 0; keys <= 400 && !(interrupted && completed); keys += keys < 30 ? 1 : 10) {
    SCOPED_TRACE(keys);
    SetUp();
    open("000001");
    const string dir = state().FIRMDIR;
    const string journal = test::slurp(host(dir + "INCOG1")), archive = test::slurp(host(dir + "ARCOG"));
    run_book("000001", options("010726", "310726"), [](string& f) { mid_assign(f, 241, "B"); },
             keys == 0 ? "Esc" : "x*" + std::to_string(keys) + " Esc");
    const bool stamped = test::slurp(host(dir + "INCOG1")) != journal;
    const bool recorded = test::slurp(host(dir + "ARCOG")) != archive;
    if (state().MSG == "*BOLLATO Stampa interrotta") {
      interrupted = true;
      EXPECT_FALSE(stamped);
      EXPECT_FALSE(recorded);
    } else {
      completed = true;
      EXPECT_EQ(state().MSG, "BOLLATO Stampa terminata");
      EXPECT_TRUE(stamped);
      EXPECT_TRUE(recorded);
    }
  }
  EXPECT_TRUE(interrupted);
  EXPECT_TRUE(completed);
}

// Another workstation's change to the header while the book printed stays;
// an empty journal is kept.
TEST_F(BookProgram, TheHeaderKeepsOtherChangesAndAnEmptyJournalStays) {
  open("000001");
  const string dir = state().FIRMDIR;
  run_book("000001", options("010726", "310726"), [](string& f) {
    mid_assign(f, 241, "B");
    string r;
    dosfile::get(2, 3, r);
    mid_assign(r, 100, "#");  // status position 338
    dosfile::put(2, 3, r);
  });
  EXPECT_EQ(state().MSG, "BOLLATO Stampa terminata");
  const auto head = test::records(test::slurp(host(dir + "ARCOG")), 128);
  ASSERT_GE(head.size(), 3u);
  EXPECT_EQ(head[2][99], '#');
  EXPECT_EQ(mid(status_from_header("000001", {head[0], head[1], head[2]}), 40, 12), "010726310726");

  SetUp();
  open("000001");
  test::put_file(host(dir + "INCOG1"), "");
  run_book("000001", options("010726", "310726"));
  EXPECT_EQ(state().MSG, " Nulla da stampare.");
  EXPECT_TRUE(std::filesystem::exists(host(dir + "INCOG1")));
  EXPECT_EQ(test::slurp(host(dir + "INCOG1")), "");
}

// A firm whose VAT year is the calendar year prints from the annual journal
// that the VAT computation builds.
TEST_F(BookProgram, ACalendarYearFirmPrintsFromTheAnnualJournal) {
  const string out = run_book("000004", options("011026", "311026"));
  EXPECT_EQ(state().MSG, "GIORN-PROVA Stampa terminata") << out;
  EXPECT_TRUE(std::filesystem::exists(host(state().FIRMDIR + "INCOG1.ANN")));
}

// SORTRUN: keys out of order come back in key order, equal keys in feeding
// order, runs of consecutive records with one key as one entry; past 800
// entries the table grows and keeps them all.
TEST(SortRun, ReturnsTheRecordsInKeyOrder) {
  LibraryBlock& L = lib();
  auto feed = [&](const string& key, int rec) {
    L.WSKEY = key;
    L.WSREC = rec;
    books::SORTRUN();
  };
  auto drain = [&] {
    std::vector<int> got;
    for (;;) {
      L.WSREC = 0;
      books::SORTRUN();
      if (L.WSREC == 0) return got;
      got.push_back(L.WSREC);
    }
  };
  feed("\x02\x05", 1);
  feed("\x02\x05", 2);
  feed("\x01\x1f", 3);
  feed("\x02\x05", 4);
  feed("\x01\x01", 5);
  feed("\x01\x01", 6);
  EXPECT_EQ(drain(), (std::vector<int>{5, 6, 3, 1, 2, 4}));
  std::vector<int> want;
  for (int i = 1; i <= 2000; ++i) feed(string(1, static_cast<char>(1 + (2000 - i) % 200)) + "x", i);
  for (int k = 1; k <= 200; ++k)
    for (int i = 1; i <= 2000; ++i)
      if (1 + (2000 - i) % 200 == k) want.push_back(i);
  EXPECT_EQ(drain(), want);
  EXPECT_TRUE(drain().empty());
}

}  // namespace
}  // namespace vardo
