// Every printing program's profile run headless around a stub body, for each
// way a print ends: success, refusal, Esc, printer not ready, file, preview,
// spreadsheet.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/dospath.hpp"
#include "platform/keyboard.hpp"
#include "tests/programs/frame/framefixture.hpp"

namespace vardo {
namespace {

using std::string;
namespace dosfile = platform::dosfile;

// Runs every entry of frame::profiles() through each way a print can end and checks what is left
// behind. For each pair the test opens the data, prepares the parameters, the request letters and
// the output, then runs a stub body that prints two lines between frame_start and frame_end. What
// the body sees goes into a Seen record; shared state, record 2 on disk and the office log are
// read once the run is over. Expected values come from the profile's own fields, so one loop
// covers programs that behave differently.
enum class End { Success, Refusal, Esc, NotReady, File, Preview, Sheet };

const char* name(End e) {
  switch (e) {
    case End::Success: return "success";
    case End::Refusal: return "refusal";
    case End::Esc: return "Esc";
    case End::NotReady: return "not ready";
    case End::File: return "file";
    case End::Preview: return "preview";
    case End::Sheet: return "spreadsheet";
  }
  return "";
}

// What the stub body saw.
struct Seen {
  // Set only once frame_start has returned, so it stays false when the start refuses the print.
  bool body = false;
  int firmix = 0;
  char dest = 0;
  bool view = false, file = false, sheet = false;
  int pagelen = 0;
  string wout, p4;
  size_t acckey = 0;
};

class Profiles : public test::FrameTest {
 public:
  // Waits for office work to settle before reading; when no log was written the stream adds
  // nothing and the result is an empty string.
  string office_log() {
    EXPECT_TRUE(platform::office::settle(30));
    std::ifstream in(platform::dospath::workdir() / "office.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(Profiles, EveryProgramStartsAndEndsByItsProfile) {
  for (const frame::Profile& p : frame::profiles()) {
    for (End e : {End::Success, End::Refusal, End::Esc, End::NotReady, End::File, End::Preview, End::Sheet}) {
      const string what = "VARDO" + std::to_string(p.program) + " " + name(e);
      set("acckey.memory", "20");
      open();
      set("office.calc", "printf C:%s\\n {args}");
      std::error_code ec;
      // A log left by the previous ending would spoil the empty-log check; the error code overload
      // accepts a missing file.
      std::filesystem::remove(platform::dospath::workdir() / "office.log", ec);
      SharedState& S = state();
      // Program 26, for example, gives print code 2601, and its preview is expected to leave
      // -12601 in PRTCODE.
      const int code = p.program * 100 + 1;
      const char dest = e == End::File ? 'F' : e == End::Preview ? 'V' : e == End::Sheet ? 'D' : 'Z';
      const int port = e == End::NotReady ? 2 : 1;
      // The spreadsheet case asks for 72 lines on purpose: the body must still see 66.
      parameters(code, "010126         311226 " + record(dest, port, e == End::Sheet ? "72" : "66"));
      S.FIRMDISK = 1;
      // Memory gets 'K' and the disk record 'Q', so the final checks can tell whether the letter
      // was written back.
      mid_assign(S.FIRM[1], 241, "K");
      string rec2;
      dosfile::get(2, 2, rec2);
      mid_assign(rec2, 123, "Q");
      dosfile::put(2, 2, rec2);
      if (e == End::Esc) S.MASSCNT = 1;
      if (e == End::NotReady)
        platform::installation().values.erase("printer.lpt2");
      else if (dest == 'Z')
        open_output();
      else
        first_start("PROVA");
      // Baseline for two checks: the index may grow during the body, but must be back to this size
      // after the run.
      const size_t full = S.ACCKEY.size();

      Seen seen;
      frame::Hooks hooks;
      hooks.report = [] {
        lib().P4 = "PROVA";
        lib().WOUT = "01" + right(number_text(state().PAGELEN), 2);
      };
      if (e == End::Refusal) hooks.checks = [] { state().MSG = "*Stampa rifiutata"; };
      run(p.program, [&] {
        frame::frame_start(p.program, hooks);
        frame::FrameState& f = frame::frame();
        seen = {true, f.FIRMIX, f.DEST, f.VIEWOUT, f.FILEOUT, f.SHEETOUT, S.PAGELEN, lib().WOUT, lib().P4,
                S.ACCKEY.size()};
        // With a negative allowance the stub sets the body length itself: a pagelen of 66 gives
        // 56, and the line count starts at that same value.
        if (p.heading_allowance < 0) f.LINECNT = f.BODYLEN = static_cast<int16_t>(f.pagelen - 10);
        f.HDR = {"", "PROVA TITOLO  PAG.   "};
        for (const char* line : {"riga 1", "riga 2"}) {
          // Esc is queued just before the second line, so the stop comes when one line has already
          // been handled.
          if (e == End::Esc && string(line) == "riga 2") platform::keyboard::push({27, 1, 0});
          lib().WLINE = line;
          frame::PAGEBREAK();
          if (S.SE > 101) break;
        }
        frame::frame_end();
      });

      const bool refused = e == End::Refusal || e == End::NotReady;
      EXPECT_EQ(seen.body, !refused) << what;
      if (seen.body) {
        EXPECT_EQ(seen.firmix, 1) << what;
        EXPECT_EQ(seen.dest, dest) << what;
        // A print to file goes through the viewer's output as well, so 'F' sets both flags.
        EXPECT_EQ(seen.view, dest == 'V' || dest == 'F') << what;
        EXPECT_EQ(seen.file, dest == 'F') << what;
        EXPECT_EQ(seen.sheet, dest == 'D') << what;
        EXPECT_EQ(seen.pagelen, 66) << what;
        EXPECT_EQ(left(seen.wout, 4), "0166") << what;  // a spreadsheet's CSV file name follows
        EXPECT_EQ(seen.p4, "PROVA") << what;
        // The start completes the account index from its overflow file.
        EXPECT_EQ(seen.acckey > full, p.account_index) << what;
      }
      // Back to the caller, or to the print manager for the preview.
      const bool preview = e == End::Preview;
      EXPECT_EQ(S.NEXTPGM, preview ? 3 : 0) << what;
      EXPECT_EQ(S.CALLPGM, preview ? 0 : p.own_number) << what;
      EXPECT_EQ(S.PRTCODE, preview ? -code - 10000 : code) << what;
      EXPECT_EQ(S.CURPOS, 0) << what;
      EXPECT_EQ(S.MASSCNT, e == End::Esc ? -1 : 0) << what;
      // The outcome message.
      string msg;
      switch (e) {
        case End::Success: msg = "PROVA Stampa terminata"; break;
        case End::Refusal: msg = "*Stampa rifiutata"; break;
        case End::Esc: msg = p.clear_mask_on_stop ? "" : "*PROVA Stampa interrotta"; break;
        case End::NotReady: msg = "*PROVA Stampante non pronta"; break;
        case End::File:
          msg = p.file_message_rows ? "PROVAStampa su file terminata 0 righe elaborate" : "PROVA Stampa su file terminata";
          break;
        case End::Preview: msg = "PROVA Visualizzazione stampa"; break;
        case End::Sheet: break;
      }
      const bool office = p.office == frame::OfficeRule::NotRefused || p.office == frame::OfficeRule::Always ||
                          p.office == frame::OfficeRule::Errors;
      // With one of the three office rules the log must show the call and the message must differ
      // from the usual one; otherwise the print ends like a normal success.
      if (e == End::Sheet) {
        EXPECT_EQ(office_log().find("C:") != string::npos, office) << what << office_log();
        if (office) {
          EXPECT_NE(S.MSG, "PROVA Stampa terminata") << what;
        } else {
          EXPECT_EQ(S.MSG, "PROVA Stampa terminata") << what;
        }
        EXPECT_NE(char_at(S.MSG, 1), '*') << what << S.MSG;
      } else {
        EXPECT_EQ(S.MSG, msg) << what;
        EXPECT_EQ(office_log(), "") << what;
      }
      // The request letter: lowered after a print that went out, written back with FIRMDISK.
      const bool done = e == End::Success || e == End::File || e == End::Sheet;
      const char letter = p.lower_letter && done ? 'k' : 'K';
      EXPECT_EQ(char_at(S.FIRM[1], 241), letter) << what;
      dosfile::get(2, 2, rec2);
      // A lowering profile writes the letter back even when the print did not go out, so 'Q'
      // becomes 'K'; other profiles leave the 'Q' untouched.
      EXPECT_EQ(char_at(rec2, 123), p.lower_letter ? letter : 'Q') << what;
      // The account index back to its memory part when the start completed it.
      EXPECT_EQ(S.ACCKEY.size(), full) << what;
      // Closes the data files before the next round opens them again.
      dosfile::close_all();
    }
  }
}

}  // namespace
}  // namespace vardo
