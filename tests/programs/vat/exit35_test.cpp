// The end of a register run of program 35: the unpaid-invoice detail of a
// professional (firm 3) after the registers, against its golden file; the
// message on rows not yet in the journal book (1330), answered by a key; the
// messages on purchase rows without the supplier's invoice number (3408,
// 3418).
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='Exit35*'
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/headless.hpp"
#include "library/screen/wtked100.hpp"
#include "tests/programs/books/unpaidrows.hpp"
#include "tests/programs/vat/vat35fixture.hpp"
#include "tests/support/golden.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
// The answer to a notice box that waits for its key: a key it does not take
// once the run has waited 5 seconds (a box waits that long), the screen as
// the box shows it, Enter.
const char* kAnswer = "Wait 5 \"x\" Screen Enter";
using std::string;

std::filesystem::path golden(const string& name) {
  return std::filesystem::path(__FILE__).parent_path() / "golden" / name;
}

class Exit35 : public test::Vat35Test {
 protected:
  // The screens a "Screen" of `keys` asks for go to `screens`.
  void keys(const string& keys) {
    platform::set_backend(std::make_unique<platform::HeadlessBackend>(platform::parse_script(keys), &screens));
  }
  string output() {
    string text = test::slurp(host("C:\\VARDO\\OUT.TXT"));
    if (!text.empty() && text.back() == '\x1a') text.pop_back();
    return text;
  }
  std::ostringstream screens;
};

// Firm 3's December with the rows of the detail: the detail follows the
// registers under its own headings, the collections and payments of last
// year's invoices on a new page; the work file is gone afterwards, and one
// left by an interrupted run is not printed. The rows have no journal-book
// page, so message 1330 closes the run.
TEST_F(Exit35, TheUnpaidInvoicesOfAProfessionalFollowTheRegisters) {
  const string stale(128, 'X');
  run35("000003", ' ', test::vat_options("011226", "311226", ' ', ' ', 'E'), [&] {
    test::add_unpaid_detail_rows();
    test::put_file(host("RWN00003"), stale);
    keys(kAnswer + string(" ") + kAnswer);
  });
  EXPECT_EQ(state().MSG, "REGISTRI Stampa terminata");
  const string out = output();
  test::expect_golden(golden("unpaid35-00003.txt"), out);
  EXPECT_NE(out.find("Dettaglio fatture d'Acquisto non pagate"), string::npos);
  EXPECT_NE(out.find("Tot.incassi fatture anno prec."), string::npos);
  EXPECT_EQ(out.find("XXXXXXXX"), string::npos);
  EXPECT_FALSE(std::filesystem::exists(host("RWN00003")));
}

// A firm of another regime collects nothing and prints no detail.
TEST_F(Exit35, NoDetailOutsideRegime6) {
  run35("000001", ' ', test::vat_options("010126", "310126", ' ', ' ', 'E'));
  EXPECT_EQ(output().find("Dettaglio"), string::npos);
  EXPECT_FALSE(std::filesystem::exists(host("RWN00001")));
}

// A row of the period without its journal-book page: the registers show the
// journal reference, and message 1330 waits for a key before the end of
// print.
TEST_F(Exit35, RowsNotInTheJournalBookAskForAKey) {
  auto unbound = [&] {
    string r;
    dosfile::get(1, 3, r);
    mid_assign(r, 114, string(9, ' '));
    dosfile::put(1, 3, r);
    keys(kAnswer);
  };
  run35("000001", ' ', test::vat_options("010126", "310126", ' ', ' ', 'E'), unbound);
  EXPECT_EQ(state().MSG, "REGISTRI Stampa terminata");
  EXPECT_NE(screens.str().find("Alcune righe del periodo non hanno ancora pagina"), string::npos) << screens.str();
  EXPECT_NE(output().find("primanota   Conto e nominativo Fornitore"), string::npos);
}

// With the supplier-number rules of 2013 (firm 2), purchase rows without
// the supplier's invoice number: 3408 when no row has one, 3418 when some
// have one; nothing without the rules (firm 1).
TEST_F(Exit35, PurchaseRowsWithoutTheSuppliersNumber) {
  struct Case {
    const char* name;
    const char* firm;
    string from, to;
    bool numbered;        // one purchase row gets "FT" + a number
    const char* message;  // "" none
  };
  const Case cases[] = {
      {"no row with a number", "000002", "010126", "310326", false, "Nessuna riga degli acquisti ha il numero"},
      {"some rows with a number", "000002", "010126", "310326", true, "Alcune righe degli acquisti sono senza numero"},
      {"without the rules", "000001", "010126", "310126", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screens.str("");
    run35(c.firm, ' ', test::vat_options(c.from, c.to, ' ', ' ', 'E'), [&] {
      if (c.numbered) {
        string r;
        for (long n = 1; n <= dosfile::records(1); ++n) {
          dosfile::get(1, n, r);
          if (mid(r, 24, 5) != "00045") continue;
          mid_assign(r, 68, "FT45 latte");
          dosfile::put(1, n, r);
        }
      }
      keys(kAnswer + string(" ") + kAnswer);
    });
    EXPECT_EQ(state().MSG, "REGISTRI Stampa terminata");
    if (*c.message) {
      EXPECT_NE(screens.str().find(c.message), string::npos) << screens.str();
    } else {
      EXPECT_EQ(screens.str().find("Registri acquisti"), string::npos) << screens.str();
    }
  }
}

}  // namespace
}  // namespace vardo
