// The code-check exits: fiscal codes and VAT numbers, payment terms, the
// previous year's archive of an EU-format balance, e-mail addresses.
#include "programs/printmgr/codecheck.hpp"

#include <gtest/gtest.h>

#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/screen/wtked100.hpp"
#include "programs/printmgr/wtked63.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

class CodeCheck : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    fresh();
  }
  // The exits remember things between calls, such as a warning already shown or the value before a
  // first edit. reset_form_state drops that memory; new maps alone would not isolate one case from
  // the next.
  void fresh() {
    reset_form_state();
    MI = MapInts(kMapInts);
    MS = MapTexts(kMapTexts);
    MI[21] = 6;
    // Screen row and column of the field, where the tests later read back what the exit displayed.
    MI[22] = 20;
    MI[300] = 9;
  }
  // Puts the maps in the state of a field just edited: number in MI[52], text in MS[1] and MS[5],
  // earlier text in MS[9], key in MI[41]. MI[39] at -1 says the value changed. The result MI[40]
  // and cursor MI[30] are cleared, so what a test finds there comes from the exit. The memory
  // between calls is left alone.
  void edit(int f, const std::string& value, int key = -1, const std::string& before = "") {
    MI[52] = f;
    MS[1] = value;
    MS[5] = value;
    MS[9] = before;
    MI[41] = key;
    MI[39] = -1;
    MI[40] = 0;
    MI[30] = 0;
  }
  MapInts MI{kMapInts};
  MapTexts MS{kMapTexts};
};

// --- R7006 -----------------------------------------------------------------------------------------

TEST_F(CodeCheck, R7006FiscalCodesAndVatNumbers) {
  // The wrong values differ from the valid ones only in the last character, the check character.
  // For 08123450150 the digits in odd places add up to 10 and the doubled even ones, less 9 when
  // above 9, to 20; the total of 30 needs a final 0, so a final 1 fails.
  struct Case {
    const char* what;
    int field;
    const char* value;
    int key;
    int result;
    const char* message;
    bool cursor;  // MI(30) set to the error's position
  } cases[] = {
      {"valid fiscal code", 5, "VRDGPP70C15F205N", -1, 0, "", false},
      {"valid VAT number", 5, "08123450150", -1, 0, "", false},
      {"wrong fiscal code", 5, "VRDGPP70C15F205X", -1, 12, "- Codice fiscale non valido", true},
      {"wrong VAT number", 5, "08123450151", -1, 11, "- Partita IVA non valida", true},
      {"last field: VAT number wrong", 9, "08123450151", -1, 99, "* Partita IVA non valida", true},
      {"last field: a fiscal code is no VAT number", 9, "VRDGPP70C15F205N", -1, 99, "* Partita IVA non valida", true},
      {"last field: valid VAT number", 9, "08123450150", -1, 0, "", false},
      {"F5 skips the message", 5, "VRDGPP70C15F205X", 5, 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // Makes field 9 the last one. There a wrong number is refused with 99, while field 5 gives a
    // warning with 11 or 12 that the user may confirm.
    MI[175] = 9;
    // The field is exactly as wide as the value, 16 for a fiscal code and 11 for a VAT number.
    MI[173] = static_cast<int>(std::string(c.value).size());
    MS[2] = space(MI[173]);
    edit(c.field, c.value, c.key);
    R7006(MI, MS);
    EXPECT_EQ(MI[40], c.result);
    EXPECT_EQ(test::screen_text(1, 33, 40), c.message);
    if (c.cursor) {
      EXPECT_GT(MI[30], 0);
      // A fiscal code in the VAT number field is wrong as a whole, so the cursor goes to its first
      // character.
      if (c.field == 9 && std::string(c.value).size() == 16) {
        EXPECT_EQ(MI[30], 1);
      }
    }
    EXPECT_EQ(MS[5], lib().WOUT);
    EXPECT_EQ(test::screen_cells(6, 20, static_cast<int>(MS[5].size())), MS[5]);
    // edit() set MI[39] to -1; F5 takes the change mark back as well as skipping the message.
    if (c.key == 5) {
      EXPECT_EQ(MI[39], 0);
    }
  }
  // The same warning again is confirmed: it lets the value pass.
  SetUp();
  MI[175] = 9;
  MI[173] = 16;
  MS[2] = space(16);
  edit(5, "VRDGPP70C15F205X");
  R7006(MI, MS);
  EXPECT_EQ(MI[40], 12);
  // No SetUp in between: the confirmation works only because the exit still remembers the warning
  // for this value.
  edit(5, "VRDGPP70C15F205X");
  R7006(MI, MS);
  EXPECT_EQ(MI[40], 0);
}

TEST_F(CodeCheck, R7006CurrencyLetterKeysAndEsc) {
  MI[173] = 1;
  edit(3, "E", -1, "L");
  R7006(MI, MS);
  EXPECT_EQ(MS[89], "E");
  EXPECT_EQ(MI[40], 0);
  edit(3, "X", -1, "L");
  R7006(MI, MS);
  // A refused letter is undone in the text and on the screen, and MS[89] keeps the E accepted
  // before.
  EXPECT_EQ(MI[40], 99);
  EXPECT_EQ(MS[5], "L");
  EXPECT_EQ(test::screen_text(6, 20, 1), "L");
  EXPECT_EQ(MS[89], "E");
  // Edited again after the refusal: the old value is still the one before the first edit.
  edit(3, "Y", -1, "X");
  R7006(MI, MS);
  // MS[9] now offers the refused X as the earlier value, yet L comes back, so the exit must hold
  // the original itself.
  EXPECT_EQ(MS[5], "L");
  // Down on field 6 goes to field 8.
  MI[173] = 10;
  edit(6, "ABC", 22);
  R7006(MI, MS);
  EXPECT_EQ(MI[25], 8);
  // Esc after a change: the old value again, the cursor stays.
  edit(7, "NUOVO", 11, "VECCHIO");
  R7006(MI, MS);
  EXPECT_EQ(MS[5], "VECCHIO");
  // The key is consumed: Esc undoes the edit here and does not travel on to leave the form.
  EXPECT_EQ(MI[41], 0);
  EXPECT_EQ(MI[40], 99);
  EXPECT_EQ(MI[39], 0);
}

// --- R7020 -----------------------------------------------------------------------------------------

TEST_F(CodeCheck, R7020PaymentTermsShownOnce) {
  // A known code is held once with 99 so that its description can be read. The exit copies the
  // value to MS[9], and the last row starts from that state: value and earlier value agree, so it
  // passes silently.
  struct Case {
    const char* value;
    const char* before;
    const char* message;
    int result;
  } cases[] = {
      {"D3", "D0", "RIM.DIR. 30GG  a 30 gg", 99},
      {"ZZ", "D0", "*Codice scadenza/pagamento non valido", 99},
      {"D3", "D3", "", 0},  // confirmed with a second Enter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    SetUp();
    edit(2, c.value, -1, c.before);
    // Undoes the mark set by edit(), so the -1 expected below is the exit's own work.
    MI[39] = 0;
    R7020(MI, MS);
    EXPECT_EQ(MI[40], c.result);
    EXPECT_EQ(test::screen_text(1, 33, 40), c.message);
    EXPECT_EQ(MS[9], c.value);
    EXPECT_EQ(MI[39], -1);
    EXPECT_EQ(MI[45], -1);
  }
}

// --- R7021 -----------------------------------------------------------------------------------------

TEST_F(CodeCheck, R7021LooksForThePreviousYearsArchive) {
  struct Case {
    const char* what;
    const char* firmdir;
    const char* ext;
    const char* start;  // the field's value
    const char* made;   // a file made first, or ""
    const char* message;
  } cases[] = {
      {"current year, previous year present", "C:RSE00001\\", "", "010326", "", "-Bilancio CEE: dati presi dall'anno precedente"},
      {"current year, no previous year", "C:RSE00006\\", "", "010326", "", "-Bilancio CEE parziale non ad inizio esercizio!"},
      {"past year, the year before missing", "C:RSP00001\\", ".25", "010325", "", "-Bilancio CEE parziale non ad inizio esercizio!"},
      {"past year, the year before present", "C:RSP00001\\", ".25", "010325", "C:RSP00001\\ARCOG.24", "-Bilancio CEE: dati presi dall'anno precedente"},
      {"the year's start", "C:RSE00006\\", "", "010126", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    state().MSG = "09CVARDOMSG";  // the archive, named as the program's start names it
    WTKED100();
    state().FIRMDIR = c.firmdir;
    state().YEAREXT = c.ext;
    state().KEY = -1;
    // The year before has the next lower extension: for .25 the archive looked for is ARCOG.24.
    // The current-year cases rely on what the fixture's directories hold.
    if (*c.made) test::put_file(host(c.made), "x");
    MS[7] = space(20);
    // Columns 7-12 hold the start of the year as YYMMDD, while the field shows DDMMYY after "Dal
    // ". So 010126 equals 260101 and needs no message, but 010326 is 1 March and starts a partial
    // balance.
    mid_assign(MS[7], 7, std::string(c.ext).empty() ? "260101" : "250101");
    edit(4, std::string("Dal ") + c.start);
    R7021(MI, MS);
    EXPECT_EQ(test::screen_text(1, 33, 48), c.message);
    // Both messages are warnings with result 10, whether or not the previous year was found.
    EXPECT_EQ(MI[40], *c.message ? 10 : 0);
    EXPECT_EQ(MI[41], -1);
  }
}

// --- R7030 -----------------------------------------------------------------------------------------

TEST_F(CodeCheck, R7030EmailAddresses) {
  // An address needs exactly one @ with something before it; nothing need follow, and a blank
  // field is allowed. `store` is -1 when a valid text was changed by the user or by the clean-up
  // of blanks and capitals, and 0 for a refused one even if it was changed.
  struct Case {
    const char* typed;
    bool changed;
    const char* stored;
    const char* shown;
    bool valid;
    int store;  // MI(39) and MI(45) afterwards
  } cases[] = {
      {"  Mario.Rossi@Esempio.IT ", false, "mario.rossi@esempio.it", "mario.rossi@esempio.it__", true, -1},
      {"a@", true, "a@", "a@______________________", true, -1},
      {"a@b.it", false, "a@b.it", "a@b.it__________________", true, 0},
      {"@esempio.it", true, "@esempio.it", "@esempio.it_____________", false, 0},
      {"a@b@c", true, "a@b@c", "a@b@c___________________", false, 0},
      {"senza.chiocciola", true, "senza.chiocciola", "senza.chiocciola________", false, 0},
      {"\x8e" "X@Y", true, "\x8e" "x@y", "\x8e" "x@y____________________", true, -1},  // code page 437 letters stay
      {"   ", true, "   ", "", true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetUp();
    MI[173] = 24;
    MS[3] = string_of(30, '_');
    edit(8, c.typed);
    // edit() also filled MS[5]; emptied here, it can show an address only if the exit puts it
    // there.
    MS[5].clear();
    // Replaces the change mark that edit() sets, since some cases begin with an unchanged field.
    MI[39] = MI[45] = c.changed ? -1 : 0;
    R7030(MI, MS);
    EXPECT_EQ(MS[1], c.stored);
    EXPECT_EQ(MS[5], c.shown);
    EXPECT_EQ(MI[40], c.valid ? 0 : 99);
    EXPECT_EQ(MI[39], c.store);
    EXPECT_EQ(MI[45], c.store);
    if (!c.valid) {
      EXPECT_EQ(test::screen_text(1, 33, 40), "*Indirizzo e-mail non valido");
    }
  }
}

}  // namespace
}  // namespace vardo
