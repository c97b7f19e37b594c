// The supplier-invoice table VDOFFR on copies of the demo installation.
//
// Firm 1 registers invoice 412 of supplier 70004 twice (rows 9 and 15 of
// page 1, FT412), invoice 95 of 70005 once (page 2 row 4) with its payment
// (page 2 row 9), and pays invoice 115 of 70001 with an FT115 reference (page
// 1 row 23) that no invoice row carries.
#include "journalentry/vdoffr.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/dosfile.hpp"
#include "platform/headless.hpp"
#include "suite/standins.hpp"
#include "tests/journalentry/firm1.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using test::screen_text;

const char* const kTable = "C:RSE00001\\VARDOFFR";
const char* const kJournal = "C:RSE00001\\INCOG1";

class SupplierInvoices : public test::Firm1Test {
 protected:
  // Journal record r as channel 1 holds it.
  std::string journal_row(long r) {
    std::string row;
    dosfile::get(1, r, row);
    return row;
  }
  void put_journal_row(long r, const std::string& row) { dosfile::put(1, r, row); }

  std::vector<std::string> table() { return test::records(test::slurp(host(kTable)), 30); }

  // VDOFFR on a row; returns SE, with the record number as it comes back.
  int check(int& record, std::string row) {
    state().SHOWN = 0;
    VDOFFR(record, row);
    return state().SE;
  }
  int check(long record, const std::string& row) {
    int r = static_cast<int>(record);
    return check(r, row);
  }
  std::string message() { return screen_text(1, 33, 48); }

  // The table built from every row of the journal: a check of a row that
  // stands at no position of it (the row checked is left out of the build).
  void build() {
    std::string row = journal_row(23);
    mid_assign(row, 9, "029999");
    check(0, row);
    check(0, journal_row(44));  // a row in order: no finding pending
  }
};

std::string closing() { return std::string(25, 'Z') + "     "; }

TEST_F(SupplierInvoices, TheTableIsBuiltSortedFromTheJournalWithItsClosingRecord) {
  const std::string jrrec = state().JRREC = "kept";
  build();
  EXPECT_EQ(state().JRREC, jrrec);
  const auto t = table();
  ASSERT_EQ(t.size(), 6u);
  // Supplier, year, reference, position, kind, month and day, record number.
  EXPECT_EQ(t[0], "7000126115         010123m1B" + mki(23));
  EXPECT_EQ(t[1], "7000426412         010109f1N" + mki(9));
  EXPECT_EQ(t[2], "7000426412         010115f1N" + mki(15));
  EXPECT_EQ(left(t[3], 28), "700052695          010204f6<");
  EXPECT_EQ(left(t[4], 28), "700052695          010219m6<");
  EXPECT_EQ(t[5], closing());
  EXPECT_FALSE(dosfile::is_open(5));
}

TEST_F(SupplierInvoices, FindingsOfAPaymentAndOfAnInvoice) {
  build();
  // The payment of 115 names no invoice of 70001.
  EXPECT_EQ(check(0, journal_row(23)), 90);
  EXPECT_EQ(message(), "-Fattura 115 inesistente per questo Fornitore");
  // Invoice 412 registered again at row 15: the other registration listed.
  EXPECT_EQ(check(0, journal_row(9)), 92);
  EXPECT_EQ(screen_text(1, 32, 34), "Fattura presente anche alla riga :");
  EXPECT_EQ(screen_text(2, 32, 40), "010115");
  // The payment of 95 and the invoice 95: both in order.
  const long pay95 = 44, inv95 = 29;
  EXPECT_EQ(check(0, journal_row(pay95)), 0);
  EXPECT_EQ(check(0, journal_row(inv95)), 0);
  // A second payment of 95 elsewhere: the other payment is listed (93).
  std::string again = journal_row(pay95);
  mid_assign(again, 9, "010305");
  EXPECT_EQ(check(0, again), 93);
  EXPECT_EQ(screen_text(1, 32, 48), "Registrazioni su questa fattura anche alle righe");
  EXPECT_EQ(screen_text(2, 32, 20), "010204,010219");
  // A payment of an invoice nobody registered, while another payment names it (91).
  std::string lone = journal_row(23);
  mid_assign(lone, 9, "010220");
  EXPECT_EQ(check(0, lone), 91);
  EXPECT_EQ(screen_text(1, 32, 48), "Fattura 115 inesistente, anche alla riga:");
  EXPECT_EQ(screen_text(2, 32, 20), "010123");
  // A row of another year is not checked.
  std::string old = journal_row(23);
  mid_assign(old, 33, "25");
  EXPECT_EQ(check(0, old), 0);
}

TEST_F(SupplierInvoices, TheSameFindingTwiceLetsTheRowPassAndItsEntryIsStored) {
  build();
  std::string row = journal_row(23);
  mid_assign(row, 9, "010220");
  mid_assign(row, 2, " ");
  int record = 40;
  state().SHOWN = 0;
  VDOFFR(record, row);
  EXPECT_EQ(state().SE, 91);
  EXPECT_EQ(table().size(), 6u) << "refused: not stored";
  VDOFFR(record, row);
  EXPECT_EQ(state().SE, 0);
  const auto t = table();
  ASSERT_EQ(t.size(), 7u);
  EXPECT_EQ(t[1], "7000126115         010220m1B" + mki(40));
  EXPECT_EQ(t[6], closing());
}

TEST_F(SupplierInvoices, RowsOfAdjacentPositionsAreOneRegistration) {
  // The two rows of invoice 412 moved next to each other: row 25 of page 12
  // and row 01 of page 13, or rows 24 and 25 of one page, are one
  // registration; a row between them apart is another.
  struct Case {
    const char* first;
    const char* second;
    int want;
  };
  const Case cases[] = {
      {"011225", "011301", 0},
      {"011224", "011225", 0},
      {"019925", "020101", 0},  // the last row of a volume and the first of the next
      {"011224", "011301", 92},
      {"011223", "011225", 92},
  };
  const std::string r9 = journal_row(9), r15 = journal_row(15);
  for (const Case& c : cases) {
    std::string a = r9, b = r15;
    mid_assign(a, 9, c.first);
    mid_assign(b, 9, c.second);
    put_journal_row(9, a);
    put_journal_row(15, b);
    if (platform::dospath::file_exists(kTable)) dosfile::kill(kTable);
    EXPECT_EQ(check(0, a), c.want) << c.first << " " << c.second;
    check(0, journal_row(44));  // no finding pending for the next case
  }
}

TEST_F(SupplierInvoices, ARowWithoutReferenceReturnsAtOnce) {
  int record = 6;
  EXPECT_EQ(check(record, journal_row(6)), 0);
  EXPECT_EQ(record, 0);
  EXPECT_FALSE(platform::dospath::file_exists(kTable)) << "no table for a row without reference";
}

TEST_F(SupplierInvoices, RemovalLeavesTheClosingRecordTwice) {
  build();
  ASSERT_EQ(table().size(), 6u);
  int record = -1;
  EXPECT_EQ(check(record, journal_row(9)), 0);
  const auto t = table();
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(left(t[1], 25), "7000426412         010115");
  EXPECT_EQ(t[4], closing());
  EXPECT_EQ(t[5], closing());
  // Stored again (the finding confirmed): both closing records stay last.
  record = 9;
  EXPECT_EQ(check(record, journal_row(9)), 92);
  record = 9;
  EXPECT_EQ(check(record, journal_row(9)), 0);
  const auto u = table();
  ASSERT_EQ(u.size(), 7u);
  EXPECT_EQ(left(u[1], 25), "7000426412         010109");
  EXPECT_EQ(u[5], closing());
  EXPECT_EQ(u[6], closing());
}

TEST_F(SupplierInvoices, AnOlderTableLayoutOrAnOddLengthIsBuiltAgain) {
  // An older layout: "f" at column 24 of the first record.
  test::put_file(host(kTable), std::string("70004412") + std::string(15, ' ') + "f" + std::string(6, ' ') + closing());
  EXPECT_EQ(check(0, journal_row(23)), 90);
  EXPECT_EQ(table().size(), 5u) << "every entry but row 23's own";
  // A table of odd length: its whole records are used, nothing breaks.
  std::string bytes = test::slurp(host(kTable));
  test::put_file(host(kTable), bytes + "7000");
  EXPECT_EQ(check(0, journal_row(44)), 0);
  EXPECT_EQ(check(0, journal_row(23)), 90);
}

TEST_F(SupplierInvoices, ATableHeldElsewhereIsAFileErrorAndBuiltAgainNextTime) {
  build();
  // Another channel drops an entry and keeps the table open, denying all.
  std::vector<std::string> t = table();
  std::string shorter;
  for (size_t i = 0; i < t.size(); ++i)
    if (i != 1) shorter += t[i];
  test::put_file(host(kTable), shorter);
  dosfile::open(9, kTable, dosfile::Mode::Random, 30, dosfile::Access::ReadWrite, dosfile::Share::DenyReadWrite);
  EXPECT_EQ(check(0, journal_row(23)), 70);
  EXPECT_EQ(message(), "*Controllo fatture fornitore. Errore 70");
  dosfile::close(9);
  EXPECT_EQ(check(0, journal_row(9)), 92) << "built again: the entry of row 15 is back";
  EXPECT_EQ(table().size(), 5u) << "every entry but row 9's own";
}

TEST_F(SupplierInvoices, MoreThanThirtyEntriesCannotBeChecked) {
  // 30 more rows of invoice 412 stored, each confirmed.
  std::string row = journal_row(15);
  for (int i = 0; i < 30; ++i) {
    mid_assign(row, 9, "03" + right("0" + std::to_string(i / 20 + 1), 2) + right("0" + std::to_string(i % 20 + 1), 2));
    for (int twice = 0; twice < 2; ++twice) {
      int record = 100 + i;
      VDOFFR(record, row);
    }
  }
  EXPECT_EQ(table().size(), 36u);
  check(0, journal_row(44));  // no finding pending
  EXPECT_EQ(check(0, journal_row(9)), 95);
  EXPECT_EQ(message(), "-N.fattura pi\xc3\xb9 di 30 volte Controllo impossibile");
}

}  // namespace
}  // namespace vardo
