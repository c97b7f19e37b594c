// The place and tax-office tables MUTAB01 and MUTAB02 (32-byte records),
// mutated: the descriptions of fiscal codes and VAT numbers are looked up
// without a crash, whatever the tables hold.
#include <gtest/gtest.h>

#include <string>

#include "library/core/state.hpp"
#include "library/taxcodes/wtked634.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/fuzz.hpp"

namespace vardo {
namespace {

using TaxTablesFuzz = test::FileFuzz;

void describe_codes() {
  for (const char* code : {"RSSMRA85T10A562S", "MRTMTT25D09F205Z", "RSSMRA85T10J562B", "12345670017", "0123456 058 7",
                           "12345678887"}) {
    lib().WFIELD = code;
    lib().WMASK = "";
    lib().WAUXInt = 1;
    WTKED634();
  }
}

TEST_F(TaxTablesFuzz, PlacesAndTaxOffices) {
  fuzz("C:\\VARDO\\MUTAB01", 7, 200, 32, describe_codes);
  fuzz("C:\\VARDO\\MUTAB02", 8, 200, 32, describe_codes);
}

}  // namespace
}  // namespace vardo
