// The years' folders at the start of program 31: a past-year folder of stray
// files removed, one that holds a year's archive (or a folder) kept; a past
// year printed without its current year; a final run of a past year whose
// current year holds a later book; the other year's archive held elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "programs/books/books.hpp"
#include "tests/programs/books/bookoptions.hpp"
#include "tests/programs/books/bookrun.hpp"

namespace vardo {
namespace {

using std::string;
namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;

class Continuity : public test::BookRunTest {};

TEST_F(Continuity, APastYearFolderWithoutArchivesIsRemoved) {
  struct Case {
    const char* name;
    std::vector<string> files;  // put in firm 6's past-year folder
    bool removed;
  };
  const Case cases[] = {
      {"stray work files", {"RWX00006", "note.txt"}, true},
      {"an archive of 2024 in lower case", {"RWX00006", "arcog.24"}, false},
      {"a journal without extension", {"INCOG1"}, false},
      {"a folder inside", {"SUB\\X.TXT", "RWX00006"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (const string& f : c.files) test::put_file(host("C:RSP00006\\" + f), "x");
    run_book("000006", test::book_options("010126", "310126"));
    EXPECT_EQ(fs::exists(host("C:RSP00006")), !c.removed);
    if (!c.removed) {
      for (const string& f : c.files) EXPECT_TRUE(fs::exists(host("C:RSP00006\\" + f))) << f;
    }
  }
}

TEST_F(Continuity, APastYearWithoutItsCurrentYear) {
  past_year = true;
  fs::rename(host("C:RSE00001"), root_ / "RSE00001.away");
  run_book("000001", test::book_options("011225", "151225"));
  EXPECT_EQ(state().MSG, "*Manca esercizio attuale: stampa inibita");
  run_book("000001", test::book_options("011225", "311225"));
  EXPECT_EQ(state().MSG, "GIORN-PROVA Stampa terminata");
}

// Firm 1's 2025 reprinted as a final book: the current year already holds
// the book to 30/06/26, which the firm's book data takes over.
TEST_F(Continuity, AFinalPastYearTakesTheCurrentYearsLaterBook) {
  past_year = true;
  run_book("000001", test::book_options("011225", "311225"), [](string& f) { mid_assign(f, 241, "B"); });
  EXPECT_EQ(state().MSG, " Estremi dell'ultimo bollato aggiornati");
  EXPECT_EQ(mid(books::firm_status(), 40, 12), "010126300626");
  const auto rec = test::records(test::slurp(host("C:RSE00001\\ARCOG")), 128);
  ASSERT_FALSE(rec.empty());
  EXPECT_EQ(mid(books::firm_status(), 40, 46), mid(rec[0], 42, 46));
}

// A final run of a past year whose current year has no book yet: the
// current year's carried totals, page and line start again from zero, and
// the past year's book (a reprint of its December) goes on.
TEST_F(Continuity, AFinalPastYearWhenTheCurrentYearHasNoBook) {
  past_year = true;
  {
    string bytes = test::slurp(host("C:RSE00001\\ARCOG"));
    mid_assign(bytes, 42, string(12, '0'));
    test::put_file(host("C:RSE00001\\ARCOG"), bytes);
  }
  // Its rows are all bound already: the transfer finds none of the book to
  // stamp and waits for a key on its message.
  run_book("000001", test::book_options("011225", "311225"), [](string& f) { mid_assign(f, 241, "B"); },
           "Wait 5 Enter");
  EXPECT_EQ(state().MSG, "BOLLATO Stampa terminata");
  const auto rec = test::records(test::slurp(host("C:RSE00001\\ARCOG")), 128);
  ASSERT_FALSE(rec.empty());
  EXPECT_EQ(mid(rec[0], 54, 34), string(34, '0'));
}

// A final book after a gap in the firm's own book data goes on when the
// previous year's archive holds the later book; without it the gap refuses.
TEST_F(Continuity, TheLastBookMayLieInThePreviousYear) {
  auto stale = [](string& f) {
    mid_assign(f, 241, "B");
    mid_assign(f, 40, "010126310126");
  };
  run_book("000001", test::book_options("010726", "310726"), stale);
  EXPECT_EQ(state().MSG, "*Bollato dal  1/02/26 al 30/06/26 non stampato");
  SetUp();
  {
    std::string bytes = test::slurp(host("C:RSP00001\\ARCOG.25"));
    mid_assign(bytes, 42, "010126300626");
    test::put_file(host("C:RSP00001\\ARCOG.25"), bytes);
  }
  run_book("000001", test::book_options("010726", "310726"), stale);
  EXPECT_EQ(state().MSG, "BOLLATO Stampa terminata");
}

// A VAT computation the past year cannot make (a book of the next year's
// January): refused with its message when the past year is the last one
// before the current year; otherwise the user may go on with the fiscal
// year's journal (message 761, "S") or stop ("N").
TEST_F(Continuity, AVatComputationThePastYearCannotMake) {
  past_year = true;
  struct Case {
    const char* name;
    bool later_past_year;  // another past year lies beside this one
    const char* keys;
    const char* message;
    bool no_messages = false;  // the message archive gone once the program started
  };
  const Case cases[] = {
      {"the last past year", false, "", "*Calcolo IVA non disponibile. Err=-20"},
      {"not the last, going on", true, "Wait 3 \"S\" Enter Enter", " Nulla da stampare."},
      {"not the last, stopping", true, "Wait 3 Enter", "*IVA non disponibile: interruzione dell'utente"},
      // Message 761 cannot be shown (999): no question, the run is refused.
      {"not the last, no message archive", true, "", "*Calcolo IVA non disponibile", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.later_past_year) test::put_file(host("C:RSP00001\\ARCOG.26"), string(384, 'A'));
    before_program = nullptr;
    if (c.no_messages)
      before_program = [this] { fs::remove(host("C:\\VARDO\\VARDOMSG")); };
    run_book("000001", test::book_options("010126", "310126"), nullptr, c.keys);
    EXPECT_EQ(state().MSG, c.message);
    EXPECT_EQ(books::firm_status(), firm_before);
  }
}

// A VAT computation that fails while the other year's archive is held
// elsewhere: message 484 offers to try again (Esc stops); after one more
// try the run is refused with the computation's message.
TEST_F(Continuity, AFailedComputationWithTheOtherYearHeld) {
  struct Case {
    const char* name;
    const char* keys;
    const char* message;
  };
  const Case cases[] = {
      {"Esc at the notice", "Wait 3 Esc", "*Stampa interrotta"},
      {"trying again", "Wait 3 Enter", "*Calcolo IVA non disponibile. Err=-20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    run_book("000001", test::book_options("010127", "310127"), [](string&) {
      // Channel 11 outlives the switch (the firm's account index needs no overflow file).
      dosfile::open(11, "C:RSP00001\\ARCOG.25", dosfile::open_kind(2), 128);
    }, c.keys);
    if (dosfile::is_open(11)) dosfile::close(11);
    EXPECT_EQ(state().MSG, c.message);
    EXPECT_EQ(books::firm_status(), firm_before);
  }
}

TEST_F(Continuity, TheOtherYearsArchiveHeldElsewhereRefusesAFinalRun) {
  run_book("000001", test::book_options("010726", "310726"), [](string& f) {
    mid_assign(f, 241, "B");
    // Channel 11 outlives the switch (the firm's account index needs no overflow file).
    dosfile::open(11, "C:RSP00001\\ARCOG.25", dosfile::Mode::Random, 128);
  });
  if (dosfile::is_open(11)) dosfile::close(11);
  EXPECT_EQ(state().MSG, "*Esercizio precedente inaccessibile");
  EXPECT_EQ(books::firm_status(), firm_before);
}

// A calendar-year firm whose journal still holds the marker of a year not
// yet entered: the annual journal cannot be built (206). A final run tries
// once more on the past year's header, whose build reads this year's journal
// after its own and meets the marker again; both runs are refused with the
// computation's message and leave the firm as it was.
TEST_F(Continuity, AJournalMarkerRowAndTheRetryOnThePastYear) {
  struct Case {
    const char* name;
    bool final;
    const char* message;
  };
  const Case cases[] = {
      {"trial", false, "*E'necessario eseguire un ingresso nell'eserc.26"},
      {"final", true, "*E'necessario eseguire un ingresso nell'eserc.26"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    run_book("000004", test::book_options("011026", "311026"), [&](string& f) {
      if (c.final) mid_assign(f, 241, "B");
      string row;
      dosfile::get(1, 2, row);
      mid_assign(row, 81, "F ");
      mid_assign(row, 83, mid(row, 3, 6));
      dosfile::put(1, 2, row);
    });
    EXPECT_EQ(state().MSG, c.message);
    EXPECT_EQ(books::firm_status(), firm_before);
  }
}

}  // namespace
}  // namespace vardo
