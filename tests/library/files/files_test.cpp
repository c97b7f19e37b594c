// File and folder tests and operations: DIRE, DRX, DRB, MD, WTKKILL, and the
// desktop and profile folders (WINPATH$, WINDESK$, WTKED041, WINALL$).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/dire.hpp"
#include "library/files/drb.hpp"
#include "library/files/drx.hpp"
#include "library/files/md.hpp"
#include "library/files/winall.hpp"
#include "library/files/windesk.hpp"
#include "library/files/winpath.hpp"
#include "library/files/wtked041.hpp"
#include "library/files/wtkkill.hpp"
#include "platform/bios.hpp"
#include "platform/codepage.hpp"
#include "platform/dosdir.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/dosshell.hpp"
#include "platform/install.hpp"
#include "platform/screen.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

class Files : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    script("");  // a simulated clock: the pauses of WTKKILL pass at once
  }
  void make(const std::string& dos, const std::string& text = "x") { test::put_file(host(dos), text); }
  std::set<std::string> files_in(const std::string& dos_folder) {
    std::set<std::string> out;
    for (auto& n : platform::dospath::folder_files(dos_folder)) out.insert(n);
    return out;
  }
  static int dire(std::string x) { return DIRE(x); }
  std::map<char, std::string> cwd() const { return platform::installation().cwd; }
};

TEST_F(Files, WildcardsMatchAsDosMatchesThem) {
  const std::string dir = "C:\\VARDO\\WILD\\";
  const std::set<std::string> all = {"RE.DAT", "REPORT", "REPORT.T", "REPORT.TXT", "REPORTS.DAT"};
  struct Case {
    const char* name;                 // as given to DIRE and to WTKKILL
    int exists;                       // DIRE: "." appended when the last four characters hold none
    std::set<std::string> deleted;    // WTKKILL: ".*" appended when the last four characters hold none
  } cases[] = {
      {"REPORT", -1, {"REPORT", "REPORT.T", "REPORT.TXT"}},
      {"REPORT.", -1, {"REPORT"}},
      {"REPORT?.*", -1, {"REPORT", "REPORT.T", "REPORT.TXT", "REPORTS.DAT"}},
      {"RE*.DAT", -1, {"RE.DAT", "REPORTS.DAT"}},
      {"RE*RT.DAT", -1, {"RE.DAT", "REPORTS.DAT"}},  // nothing after "*" counts
      {"*.T??", -1, {"REPORT.T", "REPORT.TXT"}},
      {"R?.DAT", -1, {"RE.DAT"}},
      {"report.txt", -1, {"REPORT.TXT"}},
      {"*", -1, all},                               // DIRE: "*." names without extension
      {"*.*", -1, all},
      {"REPORTS", 0, {"REPORTS.DAT"}},
      {"NOTHERE", 0, {}},
  };
  for (const auto& c : cases) {
    for (const auto& f : all) make(dir + f);
    EXPECT_EQ(dire(dir + c.name), c.exists) << c.name;
    state().SE = -4;
    std::string name = dir + c.name;
    WTKKILL(name);
    std::set<std::string> left = files_in(dir), expected;
    for (const auto& f : all)
      if (!c.deleted.count(f)) expected.insert(f);
    EXPECT_EQ(left, expected) << c.name;
    EXPECT_EQ(state().SE, c.deleted.empty() ? 101 : 0) << c.name;
  }
  // Folders never match; a name DOS never allowed matches nothing.
  fs::create_directories(host(dir + "SUB"));
  make(dir + "DATA.TXT");
  EXPECT_EQ(dire(dir + "SUB"), 0);
  EXPECT_EQ(dire(dir + "S*"), 0);
  EXPECT_EQ(dire(dir + "DATA"), 0);
  EXPECT_EQ(dire(dir + "DATA.T"), 0);
  EXPECT_EQ(dire(dir + "DA?.TXT"), 0);
  EXPECT_EQ(dire(dir + "D?TA.TXT"), -1);
  EXPECT_EQ(dire(dir + "DA|TA.TXT"), 0);
  EXPECT_EQ(dire(""), 0);
}

TEST_F(Files, DireTestsWhetherAFolderCanBeEnteredOrWrittenInto) {
  fs::create_directories(host("C:\\VARDO\\BUSY\\~.TMP"));  // the probe's name is taken by a folder
  make("C:\\VARDO\\TAKEN\\~.TMP");                          // ... by a file
  const auto noted = cwd();
  const std::string before = test::tree_digest(root_ / "C");
  struct Case {
    const char* x;
    int answer;
  } cases[] = {
      {"#C:\\VARDO", -1},
      {"#c:\\vardo\\", -1},
      {"#C:\\", -1},
      {"#C:\\NOWHERE", 0},
      {"#C:\\VARDOPAR", 0},  // a file
      {"#Q:\\", 0},          // a drive the installation has not
      {"%C:\\VARDO", -1},
      {"%C", -1},
      {"%@C:\\VARDO\\", -1},
      {"%C:\\NOWHERE", 0},
      {"%C:\\VARDO\\TAKEN", 0},
      {"@C", -1},
      {"@C:\\VARDO", -1},
      {"@@C:\\VARDO", -1},
      {"@C:\\NOWHERE", 0},
      {"@C:\\VARDO\\BUSY", 0},
      {"@@C:\\VARDO\\BUSY", -1},  // ~.EXE is free there
      {"@C:\\VARDO\\BAD|NAME", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dire(c.x), c.answer) << c.x;
    EXPECT_EQ(cwd(), noted) << c.x;
  }
  // Nothing was left behind and nothing changed.
  EXPECT_EQ(test::tree_digest(root_ / "C"), before);
  // A file that a channel holds is not a place to make the probe.
  platform::dosfile::open(7, "C:\\VARDO\\~.TMP", platform::dosfile::Mode::Random, 10);
  EXPECT_EQ(dire("@C:\\VARDO"), 0);
  platform::dosfile::close(7);
}

TEST_F(Files, DrxAndDrbTellWhichDrivesCanBeUsed) {
  auto& inst = platform::installation();
  fs::create_directories(root_ / "B");
  inst.drives['B'] = root_ / "B";
  inst.cwd['B'] = "\\";
  inst.cwd['C'] = "\\VARDO";
  const auto noted = cwd();
  struct Case {
    uint16_t equipment;
    const char* d;
    int answer;
  } cases[] = {
      {0x0027, "C", -1},
      {0x0027, "c", -1},
      {0x0027, "Q", 0},
      {0x0027, "B", 0},           // one diskette drive: B is not tried
      {0x0067, "B", -1},          // two drives
      {0x0027, "B:\\~DRX.TMP", -1},  // only the letter "B" alone is refused
      {0x0027, "C:~DRX.TMP", -1},    // created in the root, since the root is entered
      {0x0027, "C:\\NOWHERE\\~DRX.TMP", 0},
      {0x0027, "C:\\BAD|NAME", 0},
  };
  for (const auto& c : cases) {
    platform::bios::poke_word(platform::bios::kEquipment, c.equipment);
    EXPECT_EQ(DRB(), c.equipment & 0xC0 ? -1 : 0);
    std::string d = c.d;
    EXPECT_EQ(DRX(d), c.answer) << c.d;
    EXPECT_EQ(cwd(), noted) << c.d;
  }
  EXPECT_FALSE(fs::exists(root_ / "C" / "~DRX.TMP"));
  EXPECT_FALSE(fs::exists(root_ / "B" / "~DRX.TMP"));
}

TEST_F(Files, MdMakesTheFolderAndIgnoresWhatItCannotDo) {
  make("C:\\VARDO\\OLD", "a file where the folder goes");
  fs::create_directories(host("C:\\VARDO\\THERE"));
  make("C:\\VARDO\\THERE\\X.DAT");
  state().SE = 7;
  struct Case {
    const char* path;
    bool folder_after;
  } cases[] = {
      {"C:\\VARDO\\NEW", true},
      {"c:\\vardo\\new2", true},
      {"C:\\VARDO\\OLD", true},      // the file of that name goes first
      {"C:\\VARDO\\THERE", true},    // already there: nothing changes
      {"C:\\VARDOPAR\\SUB", false},  // the name above is a file, which stays
      {"C:\\NOWHERE\\SUB", false},   // the folder above is missing
      {"C:\\VARDO\\BAD|NAME", false},
      {"C:\\VARDO\\A*", false},
      {"Q:\\NEW", false},
  };
  for (const auto& c : cases) {
    std::string p = c.path;
    MD(p);
    EXPECT_EQ(platform::dosdir::is_folder(c.path), c.folder_after) << c.path;
  }
  EXPECT_TRUE(fs::is_directory(root_ / "C" / "VARDO" / "NEW2"));  // made in upper case
  EXPECT_EQ(files_in("C:\\VARDO\\THERE"), std::set<std::string>{"X.DAT"});
  EXPECT_TRUE(platform::dospath::file_exists("C:\\VARDOPAR"));
  EXPECT_FALSE(fs::exists(root_ / "C" / "NOWHERE"));
  EXPECT_EQ(state().SE, 7);
}

TEST_F(Files, WtkkillClearsTheReadOnlyAttributeOnceWhereTheModeAllows) {
  struct Case {
    int mode;
    int se;
    bool deleted;
  } cases[] = {
      {0, 0, true}, {-3, 0, true}, {-4, 101, false}, {-5, 101, false},
  };
  for (const auto& c : cases) {
    make("C:\\VARDO\\RO.DAT");
    platform::dosshell::run("ATTRIB +R C:\\VARDO\\RO.DAT");
    fs::remove(platform::dospath::workdir() / "ATTMSG");
    state().SE = c.mode;
    std::string name = "C:\\VARDO\\RO.DAT";
    WTKKILL(name);
    EXPECT_EQ(state().SE, c.se) << c.mode;
    EXPECT_EQ(!platform::dospath::file_exists(name), c.deleted) << c.mode;
    // The retry's command wrote its output into ATTMSG of the work folder.
    EXPECT_EQ(fs::exists(platform::dospath::workdir() / "ATTMSG"), c.mode > -4) << c.mode;
    platform::dosshell::run("ATTRIB -R C:\\VARDO\\RO.DAT");
  }
  // A file that a channel of this program holds is not retried (55) and stays.
  make("C:\\VARDO\\HELD.DAT");
  platform::dosfile::open(3, "C:\\VARDO\\HELD.DAT", platform::dosfile::Mode::Random, 10);
  state().SE = 0;
  std::string held = "C:\\VARDO\\HELD.DAT";
  WTKKILL(held);
  EXPECT_EQ(state().SE, 101);
  platform::dosfile::close(3);
  EXPECT_TRUE(platform::dospath::file_exists(held));
}

TEST_F(Files, WtkkillRemovesTheFolderOnlyWhenItIsEmptyAndNotInUse) {
  struct Case {
    int mode;
    std::vector<std::string> files;  // made inside C:\VARDO\TMPDIR
    const char* name;
    bool enter;                       // TMPDIR is the current folder of drive C
    int se;
    bool folder_after;
    std::set<std::string> left;
  } cases[] = {
      {0, {"SORT.TMP"}, "C:\\VARDO\\TMPDIR\\SORT.TMP", false, 0, false, {}},
      {0, {"SORT.TMP", "OTHER.DAT"}, "C:\\VARDO\\TMPDIR\\SORT.TMP", false, 101, true, {"OTHER.DAT"}},
      {0, {"SORT.TMP"}, "C:\\VARDO\\TMPDIR\\sort.tmp", false, 0, true, {}},  // ".TMP" only as written
      {0, {"REPORT.DAT"}, "C:\\VARDO\\TMPDIR\\REPORT", false, 0, true, {}},
      {-5, {"REPORT.DAT", "REPORT.IDX"}, "C:\\VARDO\\TMPDIR\\REPORT", false, 0, false, {}},
      {-6, {"REPORT.DAT"}, "C:\\VARDO\\TMPDIR\\REPORT", true, 101, true, {}},
      {-6, {}, "C:\\X.TMP", false, 0, false, {}},  // "\" before position 5: no folder to remove
  };
  for (const auto& c : cases) {
    make("C:\\X.TMP");
    for (const auto& f : c.files) make("C:\\VARDO\\TMPDIR\\" + f);
    platform::dosdir::CurrentFolders noted;
    if (c.enter) platform::dosdir::chdir("C:\\VARDO\\TMPDIR");
    state().SE = c.mode;
    std::string name = c.name;
    WTKKILL(name);
    EXPECT_EQ(state().SE, c.se) << c.name << " " << c.mode;
    EXPECT_EQ(platform::dosdir::is_folder("C:\\VARDO\\TMPDIR"), c.folder_after) << c.name << " " << c.mode;
    if (c.folder_after) {
      EXPECT_EQ(files_in("C:\\VARDO\\TMPDIR"), c.left) << c.name;
    }
    fs::remove_all(host("C:\\VARDO\\TMPDIR"));
  }
  EXPECT_TRUE(platform::dosdir::is_folder("C:\\"));
  // An empty name changes nothing, not even SE.
  state().SE = 42;
  std::string empty;
  WTKKILL(empty);
  EXPECT_EQ(state().SE, 42);
}

TEST_F(Files, WinpathFindsAttribOnTheSearchPathAndPutsTheMessageLineBack) {
  auto& S = state();
  S.MSGROW = 1;
  S.MSGCOL = 33;
  auto& scr = platform::screen();
  for (int c = 1; c <= 80; ++c) scr.put(1, c, static_cast<uint8_t>('a' + c % 26), 0x1E);
  scr.cursor_row = 12;
  scr.cursor_col = 7;
  S.SE = 5;
  EXPECT_EQ(WINPATH(), "");
  EXPECT_EQ(S.SE, 0);
  for (int c = 33; c <= 80; ++c) {
    EXPECT_EQ(scr.get(1, c).ch, 'a' + c % 26) << c;
    EXPECT_EQ(scr.get(1, c).attr, 0x0F) << c;  // written back bright white on black
  }
  EXPECT_EQ(scr.get(1, 32).attr, 0x1E);
  EXPECT_EQ(scr.cursor_row, 12);
  EXPECT_EQ(scr.cursor_col, 7);
  std::ifstream in(platform::dospath::workdir() / "ATTMSG", std::ios::binary);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first.rfind("Visualizza", 0), 0u);
  // Kept for the run: no second command.
  fs::remove(platform::dospath::workdir() / "ATTMSG");
  S.SE = 5;
  EXPECT_EQ(WINPATH(), "");
  EXPECT_EQ(S.SE, 0);
  EXPECT_FALSE(fs::exists(platform::dospath::workdir() / "ATTMSG"));
}

TEST_F(Files, DesktopAndCommonProfileFoldersComeFromTheSettings) {
  const std::string pound = platform::codepage::utf8_to_cp437("£");
  struct Case {
    const char* desktop;              // the setting ("" = not set)
    std::vector<const char*> folders; // made before the call
    std::string mode;
    std::string windesk;
    int windesk_se;
    std::string winall;
    int winall_se;
  } cases[] = {
      {"C:\\USERS\\PUBLIC\\DESKTOP", {}, "", "C:\\USERS\\PUBLIC\\DESKTOP", 0, "C:\\USERS\\PUBLIC\\", 0},
      {"C:\\USERS\\PUBLIC\\DESKTOP", {}, "%", "C:\\USERS\\PUBLIC", 0, "C:\\USERS\\PUBLIC\\", 0},
      {"C:\\USERS\\PUBLIC\\DESKTOP", {}, "@", "C:\\USERS\\PUBLIC\\DESKTOP", 0, "C:\\USERS\\PUBLIC\\", 0},
      {"c:\\users\\public\\desktop\\", {}, pound, "C:\\USERS\\PUBLIC", 0, "C:\\USERS\\PUBLIC\\", 0},
      {"C:\\WINDOWS\\DESKTOP", {"C:\\WINDOWS\\DESKTOP", "C:\\WINDOWS\\ALLUSE~1"}, "", "C:\\WINDOWS\\DESKTOP", 0,
       "C:\\WINDOWS\\ALLUSE~1\\", 0},
      {"C:\\WINDOWS\\DESKTOP", {"C:\\WINDOWS\\DESKTOP"}, "", "C:\\WINDOWS\\DESKTOP", 0, "C:\\", 0},
      {"C:\\PROFILI\\ALLUSE~1\\DESKTOP", {"C:\\PROFILI\\ALLUSE~1\\DESKTOP"}, "", "C:\\PROFILI\\ALLUSE~1\\DESKTOP",
       0, "C:\\PROFILI\\ALLUSE~1\\", 0},
      {"C:\\DATI", {"C:\\DATI"}, "", "C:\\DATI", 0, "C:\\", 0},
      {"C:\\NOWHERE\\DESKTOP", {}, "", "", 0, "C:\\", 0},
      {"", {}, "", "", 3, "C:\\", 0},  // nothing searched: SE stays
      // A desktop of another name: the profile is the folder that holds it.
      {"C:\\USERS\\MARIO\\SCRIVANIA", {"C:\\USERS\\MARIO\\SCRIVANIA"}, "%", "C:\\USERS\\MARIO", 0, "", 0},
      {"C:\\USERS\\MARIO\\SCRIVANIA", {"C:\\USERS\\MARIO\\SCRIVANIA"}, pound, "C:\\USERS\\MARIO", 0, "", 0},
      {"C:\\DATI", {"C:\\DATI"}, "%", "C:\\", 0, "", 0},
  };
  for (const auto& c : cases) {
    for (auto f : c.folders) fs::create_directories(host(f));
    platform::installation().values["desktop"] = c.desktop;
    auto& L = lib();
    L.WPATH = c.mode;
    L.WFIELD = "kept?";
    state().SE = 3;
    EXPECT_EQ(WINDESK(), c.windesk) << c.desktop << " " << c.mode;
    EXPECT_EQ(state().SE, c.windesk_se) << c.desktop;
    EXPECT_EQ(L.WFIELD, c.windesk) << c.desktop;
    EXPECT_EQ(L.WPATH, *c.desktop ? "" : "#") << c.desktop;
    if (c.mode == "%" || c.mode == pound) continue;
    L.WPATH = c.mode == "@" ? "@" : "";
    L.WFIELD = "kept";
    EXPECT_EQ(WINALL(), c.winall) << c.desktop;
    EXPECT_EQ(state().SE, c.winall_se) << c.desktop;
    EXPECT_EQ(L.WFIELD, "kept");
    EXPECT_EQ(L.WPATH, c.mode == "@" ? "@" : "");
    for (auto f : c.folders) fs::remove_all(host(f));
  }
  // A desktop in which no file can be made: "#" still answers it, with SE 100;
  // "@" asks for existence only; the common folder above it takes files.
  fs::create_directories(host("C:\\USERS\\PUBLIC\\DESKTOP\\~.TMP"));
  platform::installation().values["desktop"] = "C:\\USERS\\PUBLIC\\DESKTOP";
  for (std::string mode : {"#", "@"}) {
    lib().WPATH = mode;
    EXPECT_EQ(WINDESK(), "C:\\USERS\\PUBLIC\\DESKTOP") << mode;
    EXPECT_EQ(state().SE, mode == "#" ? 100 : 0) << mode;
  }
  lib().WPATH = "";
  EXPECT_EQ(WINALL(), "C:\\USERS\\PUBLIC\\");
  EXPECT_EQ(state().SE, 0);
  // The common folder itself refusing files gives SE 100.
  fs::create_directories(host("C:\\USERS\\PUBLIC\\~.TMP"));
  EXPECT_EQ(WINALL(), "C:\\USERS\\PUBLIC\\");
  EXPECT_EQ(state().SE, 100);
}

}  // namespace
}  // namespace vardo
