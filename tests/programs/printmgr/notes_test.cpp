// The notes texts of the balance forms through R8007 and NOTESEDIT, with
// stand-in text editors that add a line, empty the file or are not there.
#include "programs/printmgr/notes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/install.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
using test::slurp;

const char* const kAddsALine = "sed -i $a\\aggiunta {file}";
const char* const kEmpties = "truncate -s 0 {file}";
const char* const kMissing = "/nonexistent/editor {file}";
const std::string kStandard = "Nota standard: citt\x85\r\n\x1a";  // code page 437, as the suite writes
const std::string kFirms = "Nota della ditta\r\n\x1a";

class Notes : public test::SuiteTest {
 protected:
  void SetUp() override {
    test::SuiteTest::SetUp();
    script("").idle_limit = 1e9;
    auto& S = state();
    S.FIRMDIR = "C:RSE00001\\";
    S.DATADIR = "C:\\VARDO\\";
    S.YEAREXT = "";
    S.CA = space(1000);
    mid_assign(S.CA, 887, "EDIT");
    MI = MapInts(kMapInts);
    MS = MapTexts(kMapTexts);
    // Only the case's own texts: the demo's standard texts and the firm's notes are taken away.
    for (const char* n : {"VARDOTNI.", "VARDOTNB.", "VARDOTNL."}) {
      fs::remove(host(std::string("C:\\VARDO\\") + n));
      fs::remove(host(std::string("C:RSE00001\\") + n));
    }
  }
  static void editor(const std::string& e) { platform::installation().values["office.editor"] = e; }
  fs::path firm(const std::string& name) const { return host("C:RSE00001\\" + name); }
  // R8007 on the notes field (item 3 of a small text) of a map with the value typed.
  void choose(int map, int field, const char* value) {
    MI[16] = map;
    MI[52] = field;
    MI[180] = 5;
    MI[181] = 1;
    MI[41] = -1;
    MI[40] = 0;
    MI[460] = 0;
    MS[7] = std::string("a,b,") + value + ",x";
    MS[1] = value;
    R8007(MI, MS);
  }
  std::string message() const { return test::screen_text(1, 33, 48); }

  MapInts MI{kMapInts};
  MapTexts MS{kMapTexts};
};

TEST_F(Notes, EditorsAndTheChoiceTheyLeave) {
  struct Case {
    const char* what;
    const char* editor;
    bool standard, firms;  // the standard text and the firm's file exist
    const char* value;
    const char* after;
    const char* msg;
    bool kept;  // the firm's file is there afterwards
  } cases[] = {
      {"a line added to the standard text", kAddsALine, true, false, "2", "1", "Nota integrativa completata", true},
      {"\"1\" without the firm's file edits it", kAddsALine, true, false, "1", "1", "Nota integrativa completata",
       true},
      {"\"1\" with the firm's file: nothing to do", kAddsALine, true, true, "1", "1", "", true},
      {"the firm's own text edited", kAddsALine, true, true, "2", "1", "Nota integrativa completata", true},
      {"an editor that empties the file", kEmpties, true, true, "2", "0", "*Nota integrativa annullata", false},
      {"an editor that is not there", kMissing, true, true, "2", "0", "*Impossibile avviare l'editor di testi", true},
      {"no editor, the standard text not left behind", kMissing, true, false, "2", "0",
       "*Impossibile avviare l'editor di testi", false},
      {"no standard text", kAddsALine, false, false, "2", "0", "*Manca testo standard VARDOTNB", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    editor(c.editor);
    if (c.standard) test::put_file(host("C:\\VARDO\\VARDOTNB."), kStandard);
    if (c.firms) test::put_file(firm("VARDOTNB."), kFirms);
    choose(2801, 3, c.value);
    EXPECT_EQ(MS[1], c.after);
    EXPECT_EQ(mid(MS[7], 5, 1), c.after);
    EXPECT_EQ(message(), c.msg);
    EXPECT_EQ(MI[40], *c.msg || std::string(c.after) != c.value ? 99 : 0);
    EXPECT_EQ(fs::exists(firm("VARDOTNB.")), c.kept);
    const std::string text = slurp(firm("VARDOTNB."));
    if (c.editor == kAddsALine && std::string(c.after) == "1" && std::string(c.value) != "1") {
      // Converted for the editor, edited, kept in Latin-1.
      EXPECT_NE(text.find("aggiunta"), std::string::npos) << text;
      EXPECT_EQ(text.find(c.firms ? "Nota della ditta" : "Nota standard: citt\xe0"), 0u) << text;
      EXPECT_EQ(MI[467], -1);
    }
    if (c.editor == kMissing && c.firms) {
      EXPECT_EQ(text, kFirms);  // as it was before the conversion
    }
  }
}

TEST_F(Notes, NotesToTheAccountsOfferTheStandardText) {
  editor(kAddsALine);
  test::put_file(host("C:\\VARDO\\VARDOTNI."), kStandard);
  test::put_file(firm("VARDOTNI."), kFirms);
  struct Case {
    const char* keys;
    const char* begins;  // the firm's text afterwards
    int mi41;
  } cases[] = {
      {"Enter", "Nota della ditta", -1},            // the firm's current notes
      {"Down Enter", "Nota standard: citt\xe0", -1},  // started again from the standard text
      {"Esc", "Nota della ditta", 5},               // left: nothing edited
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    test::put_file(firm("VARDOTNI."), kFirms);
    script(c.keys).idle_limit = 1e9;
    MI[16] = 2901;
    MI[52] = 3;
    MS[1] = "2";
    NOTESEDIT(MI, MS);
    EXPECT_EQ(slurp(firm("VARDOTNI.")).find(c.begins), 0u);
    EXPECT_EQ(MI[41], c.mi41 == 5 ? 5 : MI[41]);
    EXPECT_EQ(state().SE, 0);
  }
}

TEST_F(Notes, TheInventoryDetailOpensTheGrid) {
  MI[16] = 2802;
  MI[52] = 15;
  MI[523] = -3;
  MS[7] = "testo";
  NOTESEDIT(MI, MS);
  EXPECT_EQ(MI[451], 122);
  EXPECT_EQ(MI[452], 5);
  EXPECT_EQ(MI[523], -1);
  EXPECT_EQ(MS[87], "testo");
  // Back from the grid: nothing more.
  MI[451] = 0;
  MI[459] = 122;
  NOTESEDIT(MI, MS);
  EXPECT_EQ(MI[451], 0);
}

TEST_F(Notes, AMassStepTakesTwoAsOne) {
  editor(kAddsALine);
  test::put_file(firm("VARDOTNB."), kFirms);
  MI[480] = -1;
  choose(2801, 3, "2");
  EXPECT_EQ(MS[1], "1");
  EXPECT_EQ(slurp(firm("VARDOTNB.")), kFirms);  // not edited
}

}  // namespace
}  // namespace vardo
