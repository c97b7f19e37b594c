// The list's exit, one case a row: a status on entry and what the run leaves
// behind (message, register state, telematic file, hand-over cells, the
// closing line, the request letter).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "programs/frame/frame.hpp"
#include "tests/programs/cflist/cflfixture.hpp"

namespace vardo::test {
namespace {

using namespace cflist;
namespace dosfile = platform::dosfile;

// Ends runs of program 25 with a chosen status and checks what EXIT leaves for the menu and the
// next program. Each run's body fills the run state with start_values, overwrites the fields that
// matter to the case, sets SE and calls EXIT, so no real list has to be produced. The effects are
// then read from outside: the register and telematic file on disk, the hand-over cells in state(),
// the printed output and the archive on channel 2. The last test checks the wording of the
// statuses without a run.
class ListExit : public CflistTest {
 protected:
  // Register 26 with the firm's entry in state "s" at record 2.
  void registers() {
    // Two 128-byte records in one string. The first belongs to another firm, so firm 1's entry
    // starts at offset 128, and its state in column 90 is at offset 128 + 89.
    std::string r(256, ' ');
    mid_assign(r, 23, "E00002");
    mid_assign(r, 30, "000.002");
    mid_assign(r, 128 + 23, "E00001");
    mid_assign(r, 128 + 30, "000.001");
    r[128 + 89] = 's';
    put_file(host("C:\\VARDO\\VARDOARC.26"), r);
  }
  char register_state() { return slurp(host("C:\\VARDO\\VARDOARC.26"))[128 + 89]; }
  // Reads column 123 of record 2 through channel 2, so the archive must be open again when the run
  // has ended.
  std::string archive_letter() {
    std::string rec;
    dosfile::get(2, 2, rec);
    return rec.substr(122, 1);
  }
};

// With kinds "T" and "U", a stop turns the register state from "s" to "c", or to blank for status
// 233, and removes the telematic file; status 0 leaves both alone. The request letter goes from
// "L" to "l" when a list ends with status 0 or 299, but not after a stop (202), for the criteria
// text, or for the telematic kinds.
TEST_F(ListExit, StatusesAndWhatTheyLeave) {
  struct Case {
    const char* name;
    char kind, dest;
    // The caller goes into CALLPGM and decides the return: caller 3 leads to NEXTPGM 3, caller 6
    // to 0. The status goes into SE just before EXIT.
    int caller, se;
    bool printed;
    // An outcome set by the run becomes the message as it stands. With an empty one the message
    // comes from the status, as 202 gives "*Stampa interrotta".
    std::string outcome;
    std::string msg;
    char reg;                 // register column 90 afterwards
    bool telfile;             // the telematic file still there
    // CALLPGM ends as 25 for the printed kinds, but stays 6 for the telematic ones. After the
    // preview it is 0, and the print code comes back as -12501 instead of 2501.
    int next, call, prtcode;
    bool closing;             // the output ends with the closing form feed
    char letter;              // position 241 afterwards
  } cases[] = {
      {"a list ends normally", 'L', 'Z', 3, 0, true, "", "", 's', true, 3, 25, 2501, true, 'l'},
      {"a list stopped", 'M', 'Z', 3, 202, true, "", "*Stampa interrotta", 's', true, 3, 25, 2501, false, 'L'},
      {"a list with errors", 'N', 'Z', 3, 299, true, "*Elaborazione Elenco impossibile per errori",
       "*Elaborazione Elenco impossibile per errori", 's', true, 3, 25, 2501, true, 'l'},
      {"a list for the menu's caller 6", 'L', 'Z', 6, 0, true, "", "", 's', true, 0, 25, 2501, true, 'l'},
      {"a list to the preview", 'L', 'V', 0, 0, true, "", "CLI-FORN Visualizzazione stampa", 's', true, 3, 0, -12501,
       false, 'l'},
      {"the criteria text", 'C', 'Z', 3, 0, true, "", "", 's', true, 3, 25, 2501, true, 'L'},
      {"a telematic run refused", 'T', 'Z', 6, 201, false, "", "*File telematico interrotto", 'c', false, 0, 6,
       2501, false, 'L'},
      {"a telematic run failed", 'U', 'Z', 6, 230, true, "", "*Nessuna ditta", 'c', false, 0, 6, 2501, false, 'L'},
      {"tax codes to check", 'U', 'Z', 6, 233, true, "", "*Ditta non pronta: cod.fiscali da controllare", ' ',
       false, 0, 6, 2501, false, 'L'},
      {"a telematic file made", 'T', 'Z', 6, 0, false, "File telematico Elenco C/F completato",
       "File telematico Elenco C/F completato", 's', true, 0, 6, 2501, false, 'L'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open("000001");
    registers();
    // The file must exist beforehand, under the name later put in TELFILE, or its removal by EXIT
    // could not be told from its never having been there.
    put_file(host("C:\\LOSTEL\\CF000001.26"), "file");
    parameters(2501, list_text(c.kind, c.dest));
    if (c.dest == 'V')
      first_start("CLI-FORN");
    else
      open_output();
    script("Wait 1 Enter Wait 1 Enter Wait 1 Enter");
    state().CALLPGM = c.caller;
    state().FIRMDISK = 0;
    // The firm record is widened first, so that index 240, position 241, exists.
    state().FIRM[1].resize(366, ' ');
    state().FIRM[1][240] = 'L';
    std::string rec;
    dosfile::get(2, 2, rec);
    // The request letter is kept twice, in FIRM[1] and in the archive's record 2. Both start as
    // "L" and must end alike.
    rec[122] = 'L';
    dosfile::put(2, 2, rec);
    run(25, [&] {
      start_values();
      report_values();
      R().REGREC = 2;
      R().TELFILE = "CF000001.26";
      R().OUTCOME = c.outcome;
      HEADINGS();
      if (c.printed) {
        lib().WLINE = "riga";
        PRINTLINE();
      }
      // The status is set last, so that neither the headings nor the printed line can change what
      // EXIT sees.
      state().SE = c.se;
      EXIT();
    });
    EXPECT_EQ(state().MSG, c.msg);
    EXPECT_EQ(register_state(), c.reg);
    EXPECT_EQ(platform::dospath::file_exists("C:\\LOSTEL\\CF000001.26"), c.telfile);
    EXPECT_EQ(state().NEXTPGM, c.next);
    EXPECT_EQ(state().CALLPGM, c.call);
    EXPECT_EQ(state().PRTCODE, c.prtcode);
    EXPECT_EQ(state().FIRM[1][240], c.letter);
    EXPECT_EQ(archive_letter(), std::string(1, c.letter));
    if (c.dest != 'V') {
      std::string out = file("C:\\VARDO\\OUT.TXT");
      // A final DOS end-of-file byte is dropped, so that the last byte left is the closing form
      // feed if there is one. An empty output counts as having none.
      if (!out.empty() && out.back() == '\x1a') out.pop_back();
      EXPECT_EQ(!out.empty() && out.back() == '\x0c', c.closing) << out;
    }
    // No case may leave this temporary file behind, whichever way it ended.
    EXPECT_FALSE(platform::dospath::file_exists("VARDOUPV.TMP"));
  }
}

// Status 230 would set the register state to "c", but the register cannot be opened. The open
// error replaces the message of 230, and the entry keeps its "s".
TEST_F(ListExit, ARegisterThatStaysLockedIsReportedOnce) {
  open("000001");
  registers();
  parameters(2501, list_text('T'));
  script("Wait 1 Enter Wait 1 Enter Wait 1 Enter");
  state().CALLPGM = 6;
  run(25, [&] {
    start_values();
    R().REGREC = 2;
    // Channel 9 holds the register with all sharing denied, so the open inside EXIT fails with
    // error 70, permission denied.
    dosfile::open(9, "C:\\VARDO\\VARDOARC.26", dosfile::Mode::Random, 128, dosfile::Access::ReadWrite,
                  dosfile::Share::DenyReadWrite);
    state().SE = 230;
    EXIT();
  });
  // The lock is released before register_state reads the file.
  dosfile::close(9);
  EXPECT_EQ(state().MSG, "*VARDOARC.26 inaccessibile Err= 70");
  EXPECT_EQ(state().NEXTPGM, 0) << "the second pass keeps the return of the first";
  EXPECT_EQ(state().CALLPGM, 6);
  EXPECT_EQ(register_state(), 's');
}

TEST_F(ListExit, AnArchiveThatDoesNotReopenIsReportedOnce) {
  open("000001");
  parameters(2501, list_text('L'));
  open_output();
  script("Wait 1 Enter Wait 1 Enter Wait 1 Enter");
  state().CALLPGM = 3;
  run(25, [&] {
    start_values();
    report_values();
    // Both names are changed to files that the installation does not have, so reopening fails
    // although the run itself ended with status 0. The message must name the archive, and the
    // return to program 3 must survive the error.
    R().ARCNAME = "C:\\VARDO\\RSE00001\\ARCOGX";
    R().JRNNAME = "C:\\VARDO\\RSE00001\\INCOG1X";
    state().SE = 0;
    EXIT();
  });
  EXPECT_EQ(state().MSG, "*Errore 102 riapertura file C:\\VARDO\\RSE00001\\ARCOGX");
  EXPECT_EQ(state().NEXTPGM, 3);
  EXPECT_EQ(state().CALLPGM, 25);
}

TEST_F(ListExit, StatusTexts) {
  // Each field gets a distinct value, so that a text built from the wrong one shows up: 210 joins
  // FIRMKEY and ROWPOS, 226 joins errcode and ARCNAME.
  open("000001");
  R().FIRMKEY = "000.001";
  R().LISTYEAR = "26";
  R().TELFILE = "CF000001.26";
  R().ACCOUNT = "40101";
  R().ROWPOS = "01-02-03";
  // DETAIL brings its own leading blank, which is what separates "quadratura" from "12" in the
  // text of 214.
  R().DETAIL = " 12";
  R().errcode = 75;
  R().ARCNAME = "RSE00001\\ARCOG";
  R().ROWSMET = true;
  const std::pair<int, std::string> cases[] = {
      {200, "*Inizializzazione stampa non riuscita"},
      {204, "*Ditta 000.001 anomala Archivi da riorganizzare "},
      {205, "*Nessuna fattura valida per l'Elenco"},
      {210, "*Ditta 000.001 Riga 01-02-03: fattura non valida"},
      {213, "*Ditta 000.001: manca Conto 40101, riga 01-02-03"},
      {214, "*Ditta 000.001: errore quadratura 12"},
      {216, "*Ditta 000.001 File RWV00001. Rec. 12: errore di sequenza"},
      {217, "*Ditta 000.001 File RWV00001.: errore di quadratura"},
      {218, "*Errore di apertura file VARDOECS.USE"},
      {220, "*Errore di apertura file VARDOECS"},
      {221, "*Non trovata lunghezza del file CF000001.26"},
      {222, "* CF000001.26 bloccato (probabilmente da ENTRATEL)"},
      {224, "*Cartella LOSTEL inesistente o vuota"},
      {225, "*File VARDOTAE non accessibile"},
      {226, "*Errore 75 riapertura file RSE00001\\ARCOG"},
      {228, "*Ditta non predisposta per l'Elenco C/F"},
      {229, "*File VARDOECC non accessibile"},
      {232, "*VARDOARC.26 inaccessibile Err= 75"},
      {235, "*Errore apertura file RWVCLIFS"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(status_message(n), text) << n;
  // No firm of the run had a row of the list.
  R().ROWSMET = false;
  EXPECT_EQ(status_message(205), "*Nessuna fattura");
}

}  // namespace
}  // namespace vardo::test
