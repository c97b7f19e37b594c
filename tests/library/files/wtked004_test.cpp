// File opening with sharing and retries, and the annual journal.
#include "library/files/wtked004.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "accounting/archives/vardotab.hpp"
#include "demo/builder/demobuild.hpp"
#include "library/core/state.hpp"
#include "library/files/dire.hpp"
#include "platform/bios.hpp"
#include "platform/codepage.hpp"
#include "platform/dosfile.hpp"
#include "platform/headless.hpp"
#include "platform/syscalls.hpp"
#include "tests/platform/peer.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
namespace fs = std::filesystem;

class FileOpening : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    script("");  // a simulated clock: pauses cost no real time
  }
  void TearDown() override {
    platform::sys::restore();
    SuiteTest::TearDown();
  }

  // Calls WTKED004 and returns SE; the written-back arguments stay in the members.
  int call(std::string file, int m, int ch = 3, int len = 0) {
    name = std::move(file);
    mode = static_cast<int16_t>(m);
    channel = static_cast<int16_t>(ch);
    reclen = static_cast<int16_t>(len);
    WTKED004(name, mode, channel, reclen);
    return state().SE;
  }

  void write_file(const std::string& dos, const std::string& bytes) { test::put_file(host(dos), bytes); }
  // -1 when the file is missing, else its length.
  long length_of(const std::string& dos) {
    std::error_code ec;
    auto p = host(dos);
    return fs::exists(p, ec) ? static_cast<long>(fs::file_size(p, ec)) : -1;
  }

  std::string name;
  int16_t mode = 0, channel = 0, reclen = 0;
};

const std::string kF = "C:\\VARDO\\PROVA.DAT";

TEST_F(FileOpening, EveryModeWithItsStatusAndTheFileItLeaves) {
  enum Before { Missing, Empty, Records, Text };
  struct Case {
    int mode;
    Before before;
    int se;
    long length_after;  // -1 = the file is gone
    bool open_after;
  };
  const Case cases[] = {
      {7021, Missing, 102, -1, false},   // created, found empty, deleted again
      {7021, Records, 0, 256, false},    // a test open of a file that exists
      {7021, Empty, 0, -1, false},       // an empty file is deleted by the test open
      {-7021, Missing, 102, -1, false},
      {10, Records, 0, 256, true},       {10, Missing, 101, 0, true},
      {20, Missing, 102, 0, true},       {18, Empty, 101, -1, false},
      {28, Records, 0, 256, true},       {29, Records, 0, 0, true},   // deleted and created again empty
      {29, Missing, 0, 0, true},         {50, Missing, 53, -1, false},
      {50, Text, 0, 10, true},           {58, Empty, 105, -1, false}, // an empty text file counts as missing
      {58, Text, 0, 10, true},           {59, Text, 0, 10, true},
      {60, Text, 106, 1, true},          {60, Missing, 0, 1, true},   // (closing adds the end-of-file mark)
      {69, Text, 0, 1, true},            {69, Missing, 0, 1, true},   // emptied, and no new-file status
      {88, Empty, 108, -1, false},       {88, Records, 0, 256, true},
      {89, Records, 0, 0, true},         {70, Missing, 107, 0, true},
      {0, Records, 0, 256, false},       {1, Missing, 0, -1, false},  // no open: nothing to do, no status
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", file " + std::to_string(c.before));
    std::error_code ec;
    fs::remove(host(kF), ec);
    if (c.before == Empty) write_file(kF, "");
    if (c.before == Records) write_file(kF, std::string(256, 'R'));
    if (c.before == Text) write_file(kF, "riga\r\n\x1a\x1a\x1a\x1a");
    EXPECT_EQ(call(kF, c.mode), c.se);
    EXPECT_EQ(mode, std::abs(c.mode));
    EXPECT_EQ(dosfile::is_open(3), c.open_after);
    dosfile::close_all();
    EXPECT_EQ(length_of(kF), c.length_after);
  }
}

TEST_F(FileOpening, ChannelAndRecordLengthAreTakenAndWrittenBack) {
  write_file(kF, std::string(256, 'R'));
  dosfile::open(1, "C:\\VARDO\\VARDOCOD", dosfile::Mode::Random, 20);
  EXPECT_EQ(call(kF, 10, 0, 0), 0);
  EXPECT_EQ(channel, 2);  // the next free one
  EXPECT_EQ(reclen, 128);
  EXPECT_EQ(dosfile::reclen(2), 128);
  EXPECT_EQ(call("C:\\VARDO\\VARDOCOD", 50, -5, 0), 0);
  EXPECT_EQ(channel, 5);
  EXPECT_EQ(reclen, 2048);
  // Before-action 1 closes the channel first: mode 110 reopens channel 1, 150 channel 5.
  EXPECT_EQ(call(kF, 110, 1, 64), 0);
  EXPECT_EQ(dosfile::reclen(1), 64);
  EXPECT_EQ(call(kF, 150, 5), 0);
  dosfile::close(1);
  dosfile::close(2);
  EXPECT_EQ(call(kF, 160, 5), 106);  // (an output open refuses a file that another channel has)
  EXPECT_EQ(call(kF, 169, 5), 0);
  // Without closing first, a channel in use fails like any failed open.
  EXPECT_EQ(call(kF, 10, 5), 55);
}

TEST_F(FileOpening, LockAndUnlockAfterTheOpen) {
  write_file(kF, std::string(256, 'R'));
  EXPECT_EQ(call(kF, 12, 3), 0);
  EXPECT_TRUE(dosfile::locked(3));
  dosfile::open(4, kF, dosfile::open_kind(1), 128);
  std::string rec;
  EXPECT_THROW(dosfile::get(4, 1, rec), platform::RuntimeError);
  EXPECT_EQ(call(kF, 3, 3), 0);  // kind 0: no open, unlock the channel's file
  EXPECT_FALSE(dosfile::locked(3));
  dosfile::get(4, 1, rec);
  EXPECT_EQ(rec, std::string(128, 'R'));
  EXPECT_EQ(call(kF, 3, 3), 70);  // nothing left to unlock
}

TEST_F(FileOpening, FailedOpensAreRetriedWithPausesThatAKeyEnds) {
  write_file(kF, std::string(256, 'R'));
  dosfile::open(1, kF, dosfile::open_kind(2), 128);  // held exclusively
  struct Case {
    int mode, channel;
    const char* keys;
    double seconds;  // simulated time the call took
  };
  const Case cases[] = {
      {20, 3, "", 0},         // one attempt, no pause
      {5020, 3, "", 4},       // five attempts, four pauses of one second
      {5020, -3, "", 0},      // a negative channel: no pauses
      {5020, 3, "Wait 1.5 a", 1.5},  // a key ends the pause it falls in, and the later ones
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.keys);
    script(c.keys);
    double t0 = platform::bios::timer();
    EXPECT_EQ(call(kF, c.mode, c.channel), 70);
    EXPECT_NEAR(platform::bios::timer() - t0, c.seconds, 0.1);
    EXPECT_EQ(platform::screen().row_utf8(2).find("inibito"), std::string::npos);  // no notice
    EXPECT_FALSE(dosfile::is_open(3));
  }
}

TEST_F(FileOpening, AnotherProcessHoldsTheFileTheNoticeNamesItAndEscGives70) {
  write_file(kF, std::string(256, 'R'));
  test::Peer peer;
  ASSERT_EQ(peer.ask("open 2 1 " + kF), "ok");
  std::ostringstream dumps;
  platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
  platform::set_backend(std::make_unique<platform::HeadlessBackend>(
      platform::parse_script("Wait 5 F1 Screen Enter Wait 1 F1 Screen Esc"), &dumps));
  state().MSGROW = 1;
  state().MSGCOL = 33;
  platform::screen().put_text(3, 40, "SOTTO", 0x1E);
  EXPECT_EQ(call(kF, -3021), 70);
  EXPECT_EQ(state().KEY, 11);
  const std::string box =
      "┌───────────────────────────────────────────┐\n"
      "│ L'accesso all'archivio:                   │\n"
      "│ C:\\VARDO\\PROVA.DAT                        │\n"
      "│ risulta inibito per errore 70             │\n"
      "└──────Invio=riprova───ESC=interrompi───────┘";
  // Shown after the three attempts, and again after Enter's attempt failed.
  std::istringstream in(dumps.str());
  std::string line;
  int row = 0, boxes = 0;
  while (std::getline(in, line)) {
    row = row % 25 + 1;
    if (row >= 2 && row <= 6) {
      std::string part = platform::codepage::utf8_to_cp437(line).substr(32, 45);
      std::istringstream b(box);
      std::string want;
      for (int i = 2; i <= row; ++i) std::getline(b, want);
      EXPECT_EQ(platform::codepage::cp437_to_utf8(part), want) << "row " << row;
      if (row == 2) ++boxes;
    }
  }
  EXPECT_EQ(boxes, 2);
  // The screen under the notice is back, and the file was never opened.
  EXPECT_EQ(platform::screen().row_utf8(3).substr(39, 5), "SOTTO");
  EXPECT_EQ(platform::screen().get(3, 40).attr, 0x1E);
  EXPECT_FALSE(dosfile::is_open(3));
}

TEST_F(FileOpening, AnInterruptedOpenIsRetriedBelowTheRetries) {
  write_file(kF, std::string(256, 'R'));
  static int interrupts;
  interrupts = 2;
  platform::sys::table().open = [](const char* p, int f, mode_t m) -> int {
    if (interrupts-- > 0) {
      errno = EINTR;
      return -1;
    }
    return platform::sys::real().open(p, f, m);
  };
  EXPECT_EQ(call(kF, 20), 0);
  EXPECT_TRUE(dosfile::is_open(3));
}

TEST_F(FileOpening, DireFindsFilesByPlainNameAndPattern) {
  struct Case {
    const char* name;
    int found;
  };
  const Case cases[] = {
      {"C:RSE00001\\ARCOG", -1},          {"C:RSE00001\\INCOG1", -1},
      {"C:RSP00001\\ARCOG", 0},           {"C:RSP00001\\ARCOG.25", -1},
      {"C:RSP00001\\ARCOG.*", -1},        {"C:\\VARDO\\RSE00001\\*.*", -1},
      {"C:\\VARDO\\RSE00001", 0},         {"C:\\VARDO\\RSE0000?", 0},  // folders never match
      {"", 0},                            {"C:\\VARDO\\A|B", 0},
      {"Q:\\X", 0},                       {"LPT1", 0},
  };
  for (const Case& c : cases) {
    std::string n = c.name;
    EXPECT_EQ(DIRE(n), c.found) << c.name;
  }
}

// --- the annual journal ---------------------------------------------------------------------

// A firm whose fiscal year runs from July to June, with journals made the way
// the demo installation makes them.
class AnnualJournal : public FileOpening {
 protected:
  // Writes the journal of fiscal year 1 July 20yy - 30 June 20yy+1 into the
  // "E" folder (no extension) or the "P" folder (".yy"), one row per date DDMM.
  void journal(int yy, bool current, const std::vector<std::string>& dates, const std::string& extra = "") {
    std::string y1 = two(yy), y2 = two(yy + 1);
    std::string src = "@code 000009\n@folder 00009\n@regime 0\n";
    src += "year 20" + y1 + (current ? " current" : " past") + " euro\n";
    src += "status 86 0107" + y1 + "3006" + y2 + "\n";
    src += "group 1 ATTIVITA'\naccount 10101 1 - Cassa\naccount 10102 1 - Banca\n";
    for (const auto& d : dates)
      src += "row date=" + d + " causal=001 debit=10101 credit=10102 amount=100 desc=\"R" + d + "-" + y1 + "\"\n";
    src += extra;
    auto firm = demo::parse_firm(src, "test firm");
    // The rows are posted with the suite's own causal table, as the demo's are.
    std::ifstream tab(host("C:\\VARDO\\VARDOTAB"), std::ios::binary);
    std::string tab_bytes((std::istreambuf_iterator<char>(tab)), {});
    SuiteTables tables = tables_from_vardotab(tab_bytes, y1);
    auto files = demo::make_year_files(firm, firm.years[0], &tables);
    std::string bytes;
    for (auto& r : files.incog1) bytes += r;
    std::string dir = std::string("C:\\VARDO\\RS") + (current ? "E" : "P") + "00009";
    fs::create_directories(host(dir));
    write_file(dir + "\\INCOG1" + (current ? "" : "." + y1), bytes);
  }
  static std::string two(int y) { return std::string(1, static_cast<char>('0' + y / 10 % 10)) + static_cast<char>('0' + y % 10); }

  // The descriptions of the rows of the annual journal, in order.
  std::vector<std::string> annual(const std::string& dos) {
    std::vector<std::string> out;
    std::ifstream in(host(dos), std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    for (size_t at = 0; at + 128 <= all.size(); at += 128) {
      std::string d = all.substr(at + 67, 26);
      out.push_back(d.substr(0, d.find(' ')));
    }
    return out;
  }
  std::string message_line() { return platform::screen().row_utf8(1).substr(32); }
};

TEST_F(AnnualJournal, TheCasesOfTheRequest) {
  const std::vector<std::string> dates = {"1507", "1012", "1501", "2006"};
  struct Case {
    const char* what;
    bool previous, current, next_past, current_e;  // which journals exist
    const char* request;                          // after "C:\VARDO\RS"
    int se;
    const char* msg;                              // MSG left for the caller
    const char* shown;                            // start of the message line
    std::vector<std::string> rows;                // the annual journal's rows
  };
  const Case cases[] = {
      {"current-years folder, calendar year = first year, no previous journal", false, true, false, false,
       "E00009\\INCOG1@010704300605" "04", 0, "", " Manca l'esercizio precedente", {"R1507-04", "R1012-04"}},
      {"with the previous fiscal year", true, true, false, false, "E00009\\INCOG1@010704300605" "04", 0, "", "",
       {"R1501-03", "R2006-03", "R1507-04", "R1012-04"}},
      {"calendar year = second year: no next year in the current-years folder", false, true, false, false,
       "E00009\\INCOG1@010704300605" "05", 0, "", "", {"R1501-04", "R2006-04"}},
      {"past-years folder, second year, next fiscal year in the past-years folder", false, true, true, false,
       "P00009\\INCOG1@010704300605" "05", 0, "", "", {"R1501-04", "R2006-04", "R1507-05", "R1012-05"}},
      {"past-years folder, next year only in the current-years folder", false, true, false, true,
       "P00009\\INCOG1@010704300605" "05", 0, "", "", {"R1501-04", "R2006-04", "R1507-05", "R1012-05"}},
      {"past-years folder, no next year at all", false, true, false, false, "P00009\\INCOG1@010704300605" "05", 202,
       "*Manca l'esercizio successivo !", "*Manca l'esercizio successivo !", {}},
      {"past-years folder, neither year", false, false, false, false, "P00009\\INCOG1@010704300605" "05", 203,
       "*Mancano gli archivi di due esercizi !", "*Mancano gli archivi", {}},
      {"fiscal year = calendar year", false, true, false, false, "E00009\\INCOG1@010105311205" "05", 207,
       "*Richiesta errata", "*Richiesta errata", {}},
      {"calendar year outside the fiscal year", false, true, false, false, "E00009\\INCOG1@010704300605" "06", 207,
       "*Richiesta errata", "*Richiesta errata", {}},
      {"no request", false, true, false, false, "E00009\\INCOG1", 207, "*Richiesta errata", "*Richiesta errata", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove_all(host("C:\\VARDO\\RSE00009"), ec);
    fs::remove_all(host("C:\\VARDO\\RSP00009"), ec);
    platform::screen() = platform::Screen{};
    state().SHOWN = 0;
    // The same fiscal year 2004/05 is kept in the folder of the request.
    bool past = c.request[0] == 'P';
    if (c.previous) journal(3, false, dates);
    if (c.current) journal(4, !past, dates);
    if (c.next_past) journal(5, false, dates);
    if (c.current_e) journal(5, true, dates);
    script("");
    EXPECT_EQ(call(std::string("C:\\VARDO\\RS") + c.request, 820, 1), c.se);
    EXPECT_EQ(state().MSG, c.msg);
    EXPECT_EQ(message_line().substr(0, std::string(c.shown).size()), c.shown);
    if (c.se == 0) {
      std::string target = std::string("C:\\VARDO\\RS") + std::string(c.request).substr(0, 13) + ".ANN";
      EXPECT_EQ(name, target);
      EXPECT_TRUE(dosfile::is_open(1));
      EXPECT_EQ(dosfile::reclen(1), 128);
      dosfile::close_all();
      EXPECT_EQ(annual(target), c.rows);
    } else {
      EXPECT_FALSE(dosfile::is_open(1));
    }
  }
}

TEST_F(AnnualJournal, SkippedRowsTheMarkerRowAndAFailedBuild) {
  const std::string request = "C:\\VARDO\\RSE00009\\INCOG1@01070430060505";
  // Blanked rows, rows without a position and rows of other kinds are left out.
  journal(4, true, {"1501", "1601"},
          "row date=1701 causal=001 debit=10101 credit=10102 amount=1 state=D desc=\"BLANKED\"\n"
          "row date=1801 causal=001 debit=10101 credit=10102 amount=1 pos=000000 desc=\"NOPOS\"\n"
          "row date=1901 causal=001 debit=10101 credit=10102 amount=1 kind=H desc=\"OTHER\"\n");
  EXPECT_EQ(call(request, 820, 1), 0);
  dosfile::close_all();
  EXPECT_EQ(annual("C:\\VARDO\\RSE00009\\INCOG1.ANN"), (std::vector<std::string>{"R1501-04", "R1601-04"}));

  // The journal's marker row stops the build.
  journal(4, true, {"1501"}, "row date=1601 causal=001 debit=10101 credit=10102 amount=1 desc=\"MARKER.......F 000009\"\n");
  EXPECT_EQ(call(request, 820, 1), 206);
  EXPECT_EQ(state().MSG, "*E'necessario eseguire un ingresso nell'eserc.04");
  EXPECT_FALSE(dosfile::is_open(1));

  // A journal that another channel holds exclusively cannot be read.
  journal(4, true, {"1501"});
  dosfile::open(7, "C:\\VARDO\\RSE00009\\INCOG1", dosfile::open_kind(2), 128);
  EXPECT_EQ(call(request, 820, 1), 205);
  EXPECT_EQ(state().MSG, "*Archivio inaccessibile: altri utenti?");
  dosfile::close_all();

  // A disk that fills up while the annual journal is written.
  platform::sys::table().pwrite = [](int, const void*, size_t, off_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  EXPECT_EQ(call(request, 820, 1), 205);
  platform::sys::restore();
  EXPECT_FALSE(dosfile::is_open(1));
}

}  // namespace
}  // namespace vardo
