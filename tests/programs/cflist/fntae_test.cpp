// The document class table of the demo through FNTAE, and tables that are
// short or missing.
#include <gtest/gtest.h>

#include "library/core/state.hpp"
#include "programs/cflist/fntae.hpp"
#include "tests/programs/cflist/cflfixture.hpp"

namespace vardo::test {
namespace {

using cflist::FNTAE;

class ClassTable : public CflistTest {};

TEST_F(ClassTable, ClassTextsAndRateSearches) {
  open();
  FNTAE("#8");
  ASSERT_EQ(state().SE, 0);
  const std::string q(57, '?');
  struct Case {
    std::string key, want;
  } cases[] = {
      // class texts: columns 3-59; 06-10 are blank records, 36 the closing one
      {"01", "Vendite imponib.  Fatture emesse imponibili   01A       9"},
      {"22", "Acquisti non imp. Fatture ricevute non impon. 10C       N"},
      {"06", std::string(57, ' ')},
      {"35", "Note cred.ric.r.c.Note credito ricev. rev.ch. 00D       N"},
      {"36", q},
      {"00", q},
      {"  ", q},
      {"1", q},
      {"012", q},
      // kind + rate code: the class found from record "kind" on within its group
      {"0122", "01"},
      {"01N3", "02"},
      {"01N6", "05"},
      {"02N6", "05"},
      {"0222", "  "},  // records 2-5 hold no 22, record 6 ends the group
      {"11N4", "13"},
      {"2104", "21"},
      {"21U1", "  "},  // the purchase classes list no used-goods code
      {"3122", "31"},
      {"3622", "  "},
      {"0022", "  "},
      {"  22", "  "},
  };
  for (const Case& c : cases) EXPECT_EQ(FNTAE(c.key), c.want) << "key \"" << c.key << "\"";
  EXPECT_EQ(FNTAE(""), "");
  EXPECT_EQ(FNTAE("01"), q) << "closed";
}

TEST_F(ClassTable, AShortTableHasNoClassAndAMissingOneFails) {
  open();
  put_file(host("C:\\VARDO\\VARDOTAE"), std::string(100, ' '));
  FNTAE("#8");
  ASSERT_EQ(state().SE, 0);
  EXPECT_EQ(FNTAE("01"), std::string(57, '?'));
  EXPECT_EQ(FNTAE("0122"), "  ");
  FNTAE("");
  std::filesystem::remove(host("C:\\VARDO\\VARDOTAE"));
  FNTAE("#8");
  EXPECT_NE(state().SE, 0);
  EXPECT_EQ(FNTAE("01"), std::string(57, '?'));
}

}  // namespace
}  // namespace vardo::test
