// The form check of an account's fiscal code and VAT number.
#include <gtest/gtest.h>

#include <string>

#include "library/core/basic.hpp"
#include "programs/cflist/vardo25l.hpp"
#include "tests/programs/cflist/cflfixture.hpp"

namespace vardo::test {
namespace {

using namespace cflist;

class TaxIdCheck : public CflistTest {};

// The account record is built by hand and TAXIDCHECK returns the message text, empty when the
// codes pass. A VAT number in the 16-column fiscal field is right-aligned, hence the five leading
// blanks in the rows.
TEST_F(TaxIdCheck, FiscalCodeAndVatNumber) {
  struct Case {
    const char* name;
    char type;
    std::string fiscal, vat, yy, want;
  } cases[] = {
      {"a cumulative account", 'C', "", "", "26", ""},
      {"a person with a fiscal code", 'P', "RSSMRA85T10A562S", "", "26", ""},
      {"a person with a VAT number as fiscal code", 'P', "     12345670017", "", "26", "*manca cod.fisc*"},
      {"a company with both", ' ', "     12345670017", "12345670017", "26", ""},
      {"a company with neither", ' ', "", "", "26", "*manca part.Iva*"},
      {"all zeros", ' ', std::string(16, '0'), std::string(11, '0'), "26", "*manca part.Iva*"},
      {"a body without fiscal code in 2007", 'G', "", "", "07", ""},
      {"a body without fiscal code in 2026", 'G', "", "", "26", "*manca cod.fisc*"},
      {"9... of a body", 'G', "     99999999999", "", "26", ""},
      {"9... of a person", 'P', "     99999999999", "", "26", "*manca cod.\"G\" *"},
      {"9... with a VAT number", ' ', "     99999999999", "12345670017", "26", ""},
      {"wrong check digits in both", ' ', "     12345670018", "12345670018", "26",
       "*cod.fis.errato* *p.Iva err*"},
      {"a wrong fiscal code", 'P', "RSSMRA85T10A562T", "", "26", "*cod.fis.errato*"},
  };
  for (const auto& c : cases) {
    // A fresh Run sets TAXERRORS back to zero, so the count below belongs to this row alone.
    R() = cflist::Run{};
    // The year matters for type G: without a fiscal code "07" passes and "26" is reported.
    R().LISTYEAR = c.yy;
    std::string h(128, ' ');
    h[0] = 'C';
    h[16] = c.type;
    mid_assign(h, 81, pad(c.fiscal, 16));
    mid_assign(h, 97, pad(c.vat, 11));
    EXPECT_EQ(TAXIDCHECK(h), c.want) << c.name;
    // TAXERRORS counts accounts, not messages: the row with wrong check digits in both codes
    // returns two messages and still adds 1.
    EXPECT_EQ(R().TAXERRORS, c.want.empty() ? 0 : 1) << c.name;
  }
}

}  // namespace
}  // namespace vardo::test
