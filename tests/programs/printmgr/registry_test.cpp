// The registry exits of the stamp-duty heading form, on the scratch copy of
// the demo installation and its GOLMAARC: fields loaded from the registry,
// corrected values written back, the share capital composed, and the form
// without registry data when the firm or the archive is missing.
#include "programs/printmgr/registry.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "accounting/archives/qfs.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "programs/printmgr/wtked62.hpp"
#include "programs/printmgr/wtked63.hpp"
#include "suite/standins.hpp"
#include "tests/programs/printmgr/mapfixture.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;

const char* const kFirm = "000001";

class Registry : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    new_run(kFirm);
  }
  void TearDown() override {
    end_form_state();
    SuiteTest::TearDown();
  }
  // A new run of the interpreter: the arrays as R0001 leaves them.
  void new_run(const std::string& firm) {
    end_form_state();
    reset_form_state();
    MI = MapInts(kMapInts);
    MS = MapTexts(kMapTexts);
    MS[90] = firm;
    MS[91] = "ALFA COSTRUZIONI SRL";
    MS[101] = "08123450150";
  }
  // Field f shown (phase 4) with the registry coordinates of its "D" statement.
  void show(int f, int type, int record, int column, int length) {
    MI[46] = 4;
    MI[52] = f;
    MI[178] = type;
    MI[179] = record;
    MI[180] = column;
    MI[181] = length;
    MS[1].clear();
    R3006(MI, MS);
  }
  // The value of a firm's registry item, read afresh.
  static std::string registry(const std::string& firm, const std::string& item) {
    const std::string v = QFS("GOLMAARC    04" + firm + item);
    QFS("");
    return v;
  }
  MapInts MI{kMapInts};
  MapTexts MS{kMapTexts};
};

TEST_F(Registry, FieldsLoadFromTheFirmsRegistryRecords) {
  struct Case {
    int f, type, record, column, length;
    const char* value;
    const char* key;  // MS(90 + f) afterwards
  } cases[] = {
      {1, 20, 1, 14, 28, "ALFA COSTRUZIONI SRL", "ALFA COSTRUZIONI SRL"},  // a text set before (the heading)
      {5, 20, 1, 42, 16, "08123450150", "0000012000104216"},
      {6, 20, 6, 22, 22, "VIA DELLE INDUSTRIE 15", "0000012000602222"},
      {7, 20, 2, 57, 22, "TRIBUNALE DI MILANO", "0000012000205722"},
      {10, 20, 3, 30, 5, "08123450150", "0000012000303005"},  // an empty item: the fiscal code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.f);
    show(c.f, c.type, c.record, c.column, c.length);
    EXPECT_EQ(MS[1], c.value);
    EXPECT_EQ(MS[90 + c.f], c.key);
    EXPECT_EQ(MI[19], 2);
    EXPECT_EQ(MI[490], 0);
  }
  // Shown again in the same run: the value, never the key kept in MS(96).
  show(6, 20, 6, 22, 22);
  EXPECT_EQ(MS[1], "VIA DELLE INDUSTRIE 15");
  EXPECT_TRUE(dosfile::is_open(4));
  end_form_state();
  EXPECT_FALSE(dosfile::is_open(4));
}

TEST_F(Registry, ACorrectedValueIsWrittenBackAndReadAgain) {
  show(6, 20, 6, 22, 22);
  MI[46] = 13;
  MI[39] = -1;
  MS[1] = "VIA DEI MILLE 4";
  R4001(MI, MS);
  EXPECT_EQ(MI[19], 3);
  EXPECT_EQ(MI[490], 0);
  EXPECT_TRUE(dosfile::is_open(5));
  show(6, 20, 6, 22, 22);
  EXPECT_EQ(MS[1], "VIA DEI MILLE 4");  // shown again: what was written
  end_form_state();
  EXPECT_FALSE(dosfile::is_open(4));
  EXPECT_FALSE(dosfile::is_open(5));
  EXPECT_EQ(registry(kFirm, "2000602222"), "VIA DEI MILLE 4");
  // Unchanged, outside phase 13, or refused: nothing is written.
  new_run(kFirm);
  show(6, 20, 6, 22, 22);
  MS[1] = "VIA ALTRA 1";
  MI[39] = 0;
  MI[46] = 13;
  R4001(MI, MS);
  MI[39] = -1;
  MI[46] = 4;
  R4001(MI, MS);
  end_form_state();
  EXPECT_EQ(registry(kFirm, "2000602222"), "VIA DEI MILLE 4");
}

TEST_F(Registry, Field8ComposesTheShareCapitalInItsCurrency) {
  struct Case {
    const char* letter;  // the registry's currency letter, "" = none
    const char* text;
  } cases[] = {
      {"", ":Lire          50.000"},
      {"E", ":Euro      50.000,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    SetUp();
    if (*c.letter) {
      QFSWRITE("GOLMAARC    05" + std::string(kFirm) + "2000208001", c.letter);
      QFSWRITE("", "");
    }
    // Field 8 shown in a run of its own: it shows ":" and leaves the composed text.
    auto run_field8 = [&] {
      new_run(kFirm);
      show(8, 20, 16, 25, 1);
      EXPECT_EQ(MS[1], ":");
      end_form_state();
      return registry(kFirm, "2001602537");
    };
    EXPECT_EQ(run_field8(), c.text);
    // The text behind the ":" is the share capital item the prints read.
    EXPECT_EQ(registry(kFirm, "2001602636"), mid(c.text, 2));
    // A later run finds the ":" there and leaves the text alone.
    QFSWRITE("GOLMAARC    05" + std::string(kFirm) + "2000106912", "70000");
    QFSWRITE("", "");
    EXPECT_EQ(run_field8(), c.text);
    TearDown();
  }
}

TEST_F(Registry, WithoutTheFirmOrTheArchiveEveryFieldIsSkipped) {
  struct Case {
    const char* what;
    const char* firm;
    bool archive;
    const char* message;
  } cases[] = {
      {"firm not in the registry", "000099", true, " Ditta non in GOLMA: dati anagrafici inibiti"},
      {"no GOLMA folder", kFirm, false, " GOLMA non accessibile: dati anagrafici inibiti"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (!c.archive) fs::remove_all(host("C:\\GOLMA"));
    new_run(c.firm);
    show(1, 20, 1, 14, 28);
    EXPECT_EQ(MI[490], -1);
    EXPECT_EQ(MS[1], "ALFA COSTRUZIONI SRL");  // the heading's text still shows
    EXPECT_EQ(test::screen_text(7, 7, 56), "Il modulo uso bollo verrà intestato solo con questi dati");
    EXPECT_EQ(test::screen_text(8, 43, 20), "Invio per proseguire");
    EXPECT_EQ(test::screen_text(1, 33, 48), c.message);
    show(5, 20, 1, 42, 16);
    EXPECT_EQ(MS[1], "");
    EXPECT_EQ(MS[95], "");  // no key built
    show(8, 20, 16, 25, 1);
    EXPECT_EQ(MS[1], "");  // nothing composed
    MI[46] = 13;
    MI[39] = -1;
    R4001(MI, MS);  // refused: nothing written
    EXPECT_EQ(MI[19], 2);
    TearDown();
  }
  EXPECT_FALSE(fs::exists(host("C:\\GOLMA\\GOLMAARC")));  // no empty archive left behind
}

TEST_F(Registry, ARecordThatDoesNotMatchItsKeyLeavesTheFieldEmpty) {
  // Type 20 has 16 records a firm: record 17 is the next firm's first.
  show(6, 20, 17, 22, 22);
  EXPECT_EQ(MS[1], "");
  EXPECT_EQ(MI[490], 0);
  EXPECT_EQ(state().SE, 211);
  EXPECT_EQ(test::screen_text(1, 33, 48), "*Errore di lettura GOLMA 20017 20001");
}

// --- the stamp-duty heading form, headless ---------------------------------------------------------

TEST_F(Registry, TheHeadingFormLoadsRegistryDataAndWritesACorrection) {
  open_firm(test::firm_year(kFirm));
  state().DATADIR = "C:\\VARDO\\";
  using test::map_line;
  std::vector<std::string> l = test::prelude();
  l.push_back(map_line(" Intestazione modulo uso bollo", "M030600000000000000"));
  l.push_back(map_line("", "R0001"));
  // field 1 shown only (the heading's name), field 6 the street of record 6
  l.push_back(map_line(" Ditta:", "D01092800002000101428R3006R4001"));
  l.push_back(map_line(" Via:", "D06092241002000602222R3006R4001"));
  l.push_back(map_line(" INVIO=prosegui  ESC=rinuncia"));
  test::open_map(l);
  set_exit_table(default_exit_table());
  script("Wait 0.1 \"VIA DELLE INDUSTRIE 99\" Enter Esc");
  int ch = 3, map = -306;
  WTKED62(ch, map);
  EXPECT_EQ(test::screen_text(3), " Ditta: ALFA COSTRUZIONI SRL");
  EXPECT_EQ(test::screen_text(4), " Via:   VIA DELLE INDUSTRIE 99");
  EXPECT_FALSE(dosfile::is_open(4));  // closed when the form ended
  EXPECT_FALSE(dosfile::is_open(5));
  EXPECT_EQ(registry(kFirm, "2000602222"), "VIA DELLE INDUSTRIE 99");
}

}  // namespace
}  // namespace vardo
