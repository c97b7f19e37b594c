// Program 35's start and exit on the demo firms: the run kind, options,
// margin, period and its checks, the VAT period moved and put back, the
// collective register, the refusals; and the dormant transfer-file engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "tests/programs/vat/vat35fixture.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using Vat35 = test::Vat35Test;

TEST_F(Vat35, TheStartOfEachRunKind) {
  struct Case {
    const char* name;
    char letter;
    std::string opts;
    char dest;
    std::string tail;  // after "%c" in the destination record
    int masscnt;
    std::string masspar;
    const char* p4;
    const char* wout;
    int margin;
    std::string start, end;
    bool restricted, recompute;
    const char* outcome;  // the message the next program gets ("?" not checked)
  };
  const std::string whole = test::vat_options("010126", "310126");
  const Case cases[] = {
      {"register run, whole month", ' ', whole, 'Z', "", 0, "", "REGISTRI", "1166", 0, "010126", "310126", false, true, "?"},
      {"Euro register run", 'B', test::vat_options("010126", "310126", ' ', ' ', 'E'), 'Z', "", 0, "", "REGISTRI",
       "0166", 0, "010126", "310126", false, true, "?"},
      {"part of a month", ' ', test::vat_options("050126", "310126"), 'Z', "", 0, "", "REGISTRI", "1166", 0, "050126",
       "310126", true, false, "?"},
      {"part of a month with S", ' ', test::vat_options("050126", "310126", ' ', 'S'), 'Z', "", 0, "", "REGISTRI",
       "1166", 0, "050126", "310126", true, true, "?"},
      {"spreadsheet: never recomputed", ' ', test::vat_options("010126", "310126", ' ', 'S'), 'E', "", 0, "",
       "REGISTRI", "1166", 0, "010126", "310126", false, false, "?"},
      {"envelope", 'V', whole, 'Z', "", 0, "", "BUSTA-IVA/PER", "1166", 0, "", "", false, false, "?"},
      {"periodic run of a mass run", 'U', test::vat_options("2026", ""), 'Z', "", 1,
       pad("MASS", 15) + "010126310126", "IVA-PER", "1166", 0, "010126", "310126", false, true, "?"},
      {"periodic run, period of 15 characters of mass data", 'U', test::vat_options("2026", ""), 'Z', "", 1,
       pad("MASS", 15), "IVA-PER", "1166", 0, "010126", "", true, false, "?"},
      {"periodic run of a year no longer kept", 'U', test::vat_options("1999", ""), 'Z', "", 0, "", "", "",
       0, "", "", false, false, "*Anno non pi\x97 gestito per Iva Periodica"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string currency = mid(state().FIRM.size() > 1 ? state().FIRM[1] : "", 365, 1);
    const std::string outcome = run35("000001", c.letter, c.opts, [&] {
      state().MASSCNT = c.masscnt;
      state().MASSPAR = c.masspar;
    }, c.dest, c.tail);
    EXPECT_EQ(seen.P4, c.p4);
    EXPECT_EQ(left(seen.WOUT, 4), c.wout);
    EXPECT_EQ(seen.LEFTMARGIN, c.margin);
    EXPECT_EQ(seen.run.START, c.start);
    EXPECT_EQ(seen.run.END, c.end);
    EXPECT_EQ(seen.run.restricted, c.restricted);
    EXPECT_EQ(seen.run.recompute, c.recompute);
    EXPECT_EQ(seen.silent, c.letter == 'U');
    EXPECT_EQ(seen.run.moved, c.recompute);  // the firm's VAT period is 11/26
    if (std::string(c.outcome) != "?") {
      EXPECT_EQ(outcome, c.outcome);
    }
    // The currency letter of firm record 1 and the VAT period are as they were.
    EXPECT_EQ(mid(state().FIRM[1], 365, 1), "E");
    EXPECT_EQ(mid(state().FIRM[1], 256, 4), "1126");
  }
}

TEST_F(Vat35, AMassRunPastTheJournalIsRefused) {
  struct Case {
    std::string recorded;  // firm positions 104-109
    const char* outcome;
  };
  const Case cases[] = {
      {"150126", "?"},                      // the end of January is kept
      {"151225", "*Primanota al 15/12/25"},  // the journal stops in December
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded);
    const std::string outcome = run35("000001", 'U', test::vat_options("2026", ""), [&] {
      state().MASSCNT = 1;
      state().MASSPAR = pad("MASS", 15) + "010126310126";
      mid_assign(current_firm_record(), 104, c.recorded);
    });
    if (std::string(c.outcome) != "?") {
      EXPECT_EQ(outcome, c.outcome);
    } else {
      EXPECT_EQ(left(outcome, 1), "");
    }
    EXPECT_EQ(state().MASSCNT, 1);  // a refusal does not stop the mass run
  }
}

TEST_F(Vat35, TheCollectiveRegisterLeavesTheFirmsOwnFilesBehind) {
  const std::string outcome = run35("000001", ' ', test::vat_options("010126", "310126", 'S'));
  EXPECT_TRUE(seen.run.collective);
  EXPECT_EQ(left(outcome, 1), "R");
  SharedState& S = state();
  EXPECT_EQ(right(ucase(dosfile::name(1)), 16), "\\RSE00001\\INCOG1");
  EXPECT_EQ(right(ucase(dosfile::name(2)), 15), "\\RSE00001\\ARCOG");
  EXPECT_FALSE(dosfile::is_open(5));
  EXPECT_FALSE(platform::dospath::file_exists(S.FIRMDIR + "ARCOG.COL"));
  EXPECT_FALSE(platform::dospath::file_exists(S.FIRMDIR + "INCOG1.COL"));
}

TEST_F(Vat35, AFailedCollectiveBuildIsRefusedAndTheFirmsFilesComeBack) {
  // Firm 2 belongs to no group.
  const std::string outcome = run35("000002", ' ', test::vat_options("010126", "310126", 'S'), [this] {
    script("Enter");
  });
  EXPECT_EQ(outcome, "*Registro collettivo non riuscito");
  EXPECT_EQ(right(ucase(dosfile::name(1)), 16), "\\RSE00002\\INCOG1");
  EXPECT_EQ(right(ucase(dosfile::name(2)), 15), "\\RSE00002\\ARCOG");
  EXPECT_EQ(mid(state().FIRM[1], 365, 1), "E");
}

TEST_F(Vat35, ARefusalAfterTheCollectiveBuildPutsTheFirmsFilesBack) {
  const std::string outcome = run35("000001", 'U', test::vat_options("2026", "", ' ', ' ', ' ', 'S'), [] {
    state().MASSCNT = 1;
    state().MASSPAR = pad("MASS", 15) + "010126310126";
    mid_assign(current_firm_record(), 104, "151225");
  });
  EXPECT_EQ(outcome, "*Primanota al 15/12/25");
  EXPECT_TRUE(seen.run.collective);
  SharedState& S = state();
  EXPECT_EQ(right(ucase(dosfile::name(1)), 16), "\\RSE00001\\INCOG1");
  EXPECT_EQ(right(ucase(dosfile::name(2)), 15), "\\RSE00001\\ARCOG");
  EXPECT_FALSE(dosfile::is_open(5));
  EXPECT_FALSE(platform::dospath::file_exists(S.FIRMDIR + "ARCOG.COL"));
  EXPECT_FALSE(platform::dospath::file_exists(S.FIRMDIR + "VARDOFBA"));
  EXPECT_EQ(mid(S.FIRM[1], 365, 1), "E");
}

// A register run of a firm with activities ends with the ventilation totals
// of the VAT account (30) and its transfer list (39); an envelope or a
// periodic run does not.
TEST_F(Vat35, TheVentilationTotalsAtTheEndOfARegisterRun) {
  struct Case {
    char letter;
    std::string opts;
    int regime;
    bool totals;
  };
  const Case cases[] = {
      {' ', test::vat_options("010126", "310126"), 0, true},
      {' ', test::vat_options("010126", "310126"), 2, true},
      {'V', test::vat_options("2026", ""), 0, false},
      {'U', test::vat_options("2026", ""), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter) + std::to_string(c.regime));
    run35("000001", c.letter, c.opts, [&] {
      state().REGIME = c.regime;
      state().MASSCNT = c.letter == 'U' ? 1 : 0;
      state().MASSPAR = c.letter == 'U' ? pad("MASS", 15) + "010126310126" : "";
    });
    const std::string account = mid(state().FIRM[1], 213, 5) + (c.regime != 0 ? "40000" : "");
    if (c.totals) {
      ASSERT_GE(ivi.size(), 2u);
      EXPECT_EQ(std::vector<int>(ivi.end() - 2, ivi.end()), (std::vector<int>{30, 39}));
      EXPECT_EQ(ivi_fields.back(), account);
    } else {
      EXPECT_EQ(std::count(ivi.begin(), ivi.end(), 30), 0);
    }
  }
}

// Input the run cannot use ends in one of its refusals or prints nothing,
// never in a crash; the firm's cells come back as they were.
TEST_F(Vat35, BadInput) {
  struct Case {
    const char* name;
    char letter;
    std::string opts;
    std::function<void()> change;
    const char* outcome;  // "?" not checked
  };
  const Case cases[] = {
      {"dates that are not digits", ' ', test::vat_options("AB0126", "31C126"), nullptr, "?"},
      {"a year that is not digits", 'U', test::vat_options("20A4", ""), nullptr, "?"},
      {"mass data of another length", 'U', test::vat_options("2026", ""),
       [] {
         state().MASSCNT = 1;
         state().MASSPAR = "SHORT";
       },
       "?"},
      {"blank VAT period", ' ', test::vat_options("010126", "310126"),
       [] { mid_assign(current_firm_record(), 256, "    "); }, "?"},
      {"missing journal", ' ', test::vat_options("010126", "310126"),
       [] {
         dosfile::close(1);
         dosfile::kill(state().FIRMDIR + "INCOG1");
       },
       "*Archivio inaccessibile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string vat;
    const std::string outcome = run35("000001", c.letter, c.opts, [&] {
      if (c.change) c.change();
      vat = mid(current_firm_record(), 256, 40);
    });
    if (std::string(c.outcome) != "?") {
      EXPECT_EQ(outcome, c.outcome);
    }
    EXPECT_EQ(mid(state().FIRM[1], 365, 1), "E");
    EXPECT_EQ(mid(current_firm_record(), 256, 40), vat);
  }
}

}  // namespace
}  // namespace vardo
