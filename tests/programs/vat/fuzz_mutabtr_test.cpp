// The layout table MUTABTR of the transfer records, mutated: loading it and
// writing a record end normally or with the system's refusal (201-210).
#include <gtest/gtest.h>

#include <string>

#include "library/core/state.hpp"
#include "programs/vat/wtktrans.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/fuzz.hpp"

namespace vardo {
namespace {

using TransferTableFuzz = test::FileFuzz;

// The demo installation has no transfer layout: a small one of two files.
TEST_F(TransferTableFuzz, MutatedLayoutTable) {
  test::put_file(host("C:\\VARDO\\MUTABTR"),
                 "File Sequenziale CRLF lunghezza 020\r\n"
                 "Nome File: QUADRO\r\n"
                 "|CHIAVE|A|1|4|\r\n"
                 "|NOME|A|5|10|\r\n"
                 "|IMPORTO|N|15|6|\r\n"
                 "File Sequenziale CRLF lunghezza 012\r\n"
                 "Nome File: ALTRO\r\n"
                 "|CHIAVE|A|1|2|\r\n"
                 "|VALORE|N|3|10|\r\n");
  fuzz("C:\\VARDO\\MUTABTR", 11, 200, 0, [] {
    state().MSGROW = 1;
    state().MSGCOL = 33;
  }, [] {
    auto call = [](std::string f, std::string d, std::string v) { WTKTRANS(f, d, v); };
    call("QUADRO", "CHIAVE", "0001");
    call("QUADRO", "IMPORTO", "12345");
    call("QUADRO", "NOME", "ROSSI");
    call("QUADRO", "", "");
    call("@", "", "");
  });
}

}  // namespace
}  // namespace vardo
