// The backup drive search (WTKED056) and the installation set on a drive
// (DRCO, DRCP$), on fixture drives mapped to folders of the scratch installation.
#include "library/files/wtked056.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/drco.hpp"
#include "library/files/drcp.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/codepage.hpp"
#include "platform/console.hpp"
#include "platform/dospath.hpp"
#include "platform/headless.hpp"
#include "platform/install.hpp"
#include "platform/syscalls.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

// Folders that a file system is "mounted" on, and drives that cannot be written.
std::set<std::string> g_mounted;
// Entries are path prefixes that end in a separator, so an entry for one drive folder cannot match
// another folder whose name merely starts the same way. Both sets are global, hence the clearing
// in SetUp and TearDown.
std::set<std::string> g_read_only;

// Forwards to the real call and then changes the device number of a folder listed in g_mounted. A
// mount point is recognised by a device number that differs from its parent's, so this imitates
// one without mounting anything.
int fake_stat(const char* path, struct stat* st) {
  int r = platform::sys::real().stat(path, st);
  // The result is altered only after a successful call, since st holds nothing useful otherwise.
  // The path is normalised because the entries were normalised when they were inserted; a
  // differently spelled path would miss the lookup.
  if (r == 0 && g_mounted.count(fs::path(path).lexically_normal().string())) st->st_dev += 1;
  return r;
}

// Refuses only opens that may create a file below a read-only prefix. Existing files there can
// still be opened, so a read-only drive keeps its visible contents and differs only when something
// tries to write a new file.
int fake_open(const char* path, int flags, mode_t mode) {
  for (const auto& ro : g_read_only)
    if (std::string(path).rfind(ro, 0) == 0 && (flags & O_CREAT)) {
      // The error number and the -1 go together, as with the real call on a read-only file system.
      errno = EROFS;
      return -1;
    }
  return platform::sys::real().open(path, flags, mode);
}

// The complete set when it lies in the root of a drive: DRCO accepts these four files, and one
// file more or less makes it answer 0.
const std::vector<std::string> kRootSet = {"INSTALLA.EXE", "VARDOPIA.EXE", "VARDOARJ.EXE", "VARDODP1.ARJ"};
// The set when it lies in its own folder. INSTALLA.EXE is optional there, while a missing or an
// extra archive is refused.
const std::vector<std::string> kFolderSet = {"VARDO_CD/VARDOPIA.EXE", "VARDO_CD/VARDOARJ.EXE", "VARDO_CD/VARDODP1.ARJ",
                                             "VARDO_CD/VARDODP2.ARJ", "VARDO_CD/VARDODP3.ARJ"};

// Takes the left list by value, so the shared constants stay unchanged when a case appends its
// extra files.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class DriveSearch : public test::SuiteTest {
 protected:
  // The table tests call this again for every case, so it must leave no drive, mount or read-only
  // entry from the case before. The base class goes first because the lines below edit the
  // installation and the call table.
  void SetUp() override {
    SuiteTest::SetUp();
    g_mounted.clear();
    g_read_only.clear();
    platform::sys::table().stat = fake_stat;
    platform::sys::table().open = fake_open;
    // The demo's removable drive E stays out of the way unless a case maps E.
    platform::installation().drives.erase('E');
    // Without this E would still count as removable, and a case that maps it to a plain folder
    // would see it passed over as not mounted.
    platform::installation().removable.clear();
  }
  // The real system calls come back before the base class tears down, so that its work does not
  // run through the fakes.
  void TearDown() override {
    platform::sys::restore();
    g_mounted.clear();
    g_read_only.clear();
    SuiteTest::TearDown();
  }
  // Maps drive x to the folder `name` of the installation holding `files`
  // (paths with "/"; a name ending in "/" is a folder).
  fs::path drive(char x, const std::vector<std::string>& files, const std::string& name = "") {
    // Without a name the folder is called after the letter, so drive 'E' becomes DRIVE_E below the
    // scratch root. The check for a leftover ~.TMP relies on that name.
    fs::path p = root_ / (name.empty() ? std::string("DRIVE_") + x : name);
    fs::create_directories(p);
    for (const auto& f : files) {
      if (f.back() == '/')
        fs::create_directories(p / f);
      else
        test::put_file(p / f, "x");
    }
    map(x, p);
    return p;
  }
  // Also sets the drive's current folder to its root, so each mapped drive has a defined starting
  // point that can be compared after the search.
  void map(char x, const fs::path& p) {
    platform::installation().drives[x] = p;
    platform::installation().cwd[x] = "\\";
  }
  // The drive must be mapped first, because its folder is read from the drive table. With mounted
  // false only the removable mark is set, and fake_stat then leaves the device number as it is.
  void removable(char x, bool mounted) {
    platform::installation().removable.insert(x);
    if (mounted) g_mounted.insert(platform::installation().drives[x].lexically_normal().string());
  }
  // A back end that prints the screen at the first wait.
  void keys(const std::string& script) {
    // The stream lives as long as the fixture, so text from an earlier case would otherwise be
    // taken for this case's first screen.
    dumps_.str("");
    platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
    platform::set_backend(
        std::make_unique<platform::HeadlessBackend>(platform::parse_script(script), &dumps_));
    state().MSG = "09AVARDOMSG";
    WTKED100();
  }
  std::string first_screen() const { return dumps_.str(); }

  std::ostringstream dumps_;
};

TEST_F(DriveSearch, DrivesAndCellsAgainstTheChoiceAndTheQuestion) {
  // The screen is printed before any key is taken, so the final S is the answer the field already
  // shows. That is why the case answered with N expects the same text.
  const std::string usb = "Il disco E è una memoria USB? (s/n) S";
  struct Drive {
    char x;
    std::vector<std::string> files;
    std::string how = "";  // "ro", "unmounted", "mounted", "file", "dangling", "missing", "in suite", "suite"
  };
  // On entry a wsrec of -2 makes a drive without backup archives a mere fall-back, -1 ends the
  // search at a failing drive after J, and a wsord of -2 suppresses the question. On return wsrec
  // holds the number of archives and wsord adds the other files counted in the root: one archive
  // with A.TXT and B.TXT gives 1 and 3.
  struct Case {
    const char* name;
    std::vector<Drive> drives;
    std::string wfield;
    int wsrec, wsord;
    std::string keys;
    std::string wfield_after;
    int wsrec_after, wsord_after, key_after;
    std::string question;  // the question on row 1 from column 33, "" = none
  } cases[] = {
      {"backup archives", {{'E', {"VARDOARC/RM000001.01"}}}, "", 0, 0, "", "E:\\", 1, 1, 0, ""},
      {"lower case archive names", {{'E', {"vardoarc/rm000001.01", "vardoarc/Rm123456.26"}}}, "", 0, 0, "", "E:\\", 2, 2, 0, ""},
      {"not an archive name", {{'E', {"VARDOARC/RM00001.01", "VARDOARC/RX000001.01", "VARDOARC/RM000001.1A"}}, {'F', {"VARDOARC/RM000009.25"}}},
       "", -2, 0, "", "F:\\", 1, 1, 0, ""},
      {"the installed programs are never chosen", {{'E', {"VARDO/VARDO.EXE", "VARDOARC/RM000001.01"}}, {'F', {}}}, "", 0, 0, "",
       "F:\\", 0, 0, 0, ""},
      {"the sibling's programs", {{'E', {"golma/golma.exe", "VARDOARC/RM000001.01"}}}, "", 0, 0, "", "", 0, 0, 0, ""},
      {"a drive inside the suite folder", {{'E', {"VARDOARC/RM000001.01"}, "in suite"}, {'F', {}}}, "", 0, 0, "", "F:\\", 0, 0, 0, ""},
      {"a drive holding the suite folder", {{'E', {}, "suite"}}, "", 0, 0, "", "", 0, 0, 0, ""},
      {"an empty drive, accept any", {{'E', {}}}, "", 0, 0, "", "E:\\", 0, 0, 0, ""},
      {"an empty drive with -2 is a fall-back", {{'E', {}}, {'F', {"VARDOARC/RM000002.26"}}}, "", -2, 0, "", "F:\\", 1, 1, 0, ""},
      {"the fall-back taken", {{'E', {"A.TXT", "B.TXT"}}, {'F', {"A.TXT", "B.TXT", "C.TXT"}}}, "", -2, -2, "", "E:\\", 0, 2, 0, ""},
      {"a letter given is accepted alone", {{'E', {"VARDOARC/RM000001.01"}}, {'F', {}}}, "F", -2, 0, "", "F:\\", 0, 0, 0, ""},
      {"installation set in the root", {{'E', kRootSet}}, "", 0, -2, "", "E:\\", 0, 3, 0, ""},
      {"installation set in its folder", {{'E', kFolderSet}}, "", 0, 0, "", "E:\\VARDO_CD\\", 0, 0, 0, ""},
      {"installation set with -2: the fall-back", {{'E', kFolderSet}}, "", -2, 0, "", "E:\\VARDO_CD\\", 0, 0, 0, ""},
      {"registry archive with -2", {{'E', {"GOLMAARC/GOLMAARC.25A"}}, {'F', {"VARDOARC/RM000003.26"}}}, "", -2, 0, "", "F:\\", 1, 1, 0, ""},
      {"registry archive", {{'E', {"GOLMAARC/GOLMAARC.25A"}}}, "", 0, 0, "", "E:\\", 0, 0, 0, ""},
      {"installer and logs are not counted", {{'E', {"VARDOARC/RM000001.01", "INSTALLA.EXE", "COPIA.LOG", "x.log", "SUB/"}}},
       "", 0, 0, "", "E:\\", 1, 1, 0, ""},
      // Other files: the question.
      {"other files: S", {{'E', {"VARDOARC/RM000001.01", "Foto delle vacanze.jpg", "documento.pdf", "FOTO/"}}}, "", 0, 0,
       "Screen \"s\"", "E", 1, 1, 0, usb},
      {"other files: N", {{'E', {"VARDOARC/RM000001.01", "A.TXT", "B.TXT"}}}, "", 0, 0, "Screen \"N\"", "", 1, 3, 5, usb},
      {"other files: another answer, then S", {{'E', {"VARDOARC/RM000001.01", "A.TXT", "B.TXT"}}}, "", 0, 0,
       "Screen \"x\" \"S\"", "E", 1, 1, 0, usb},
      {"other files, never ask", {{'E', {"VARDOARC/RM000001.01", "A.TXT", "B.TXT"}}}, "", 0, -2, "", "E:\\", 1, 3, 0, ""},
      {"one other file is no doubt", {{'E', {"VARDOARC/RM000001.01", "A.TXT"}}}, "", 0, 0, "", "E:\\", 1, 2, 0, ""},
      {"a letter not found: S", {}, "g", 0, 0, "Screen \"S\"", "G", 0, 0, 0, "Il disco G è una memoria USB? (s/n) S"},
      {"a letter not found, never ask", {}, "G", 0, -2, "", "", 0, 0, 0, ""},
      {"D not found: no question", {}, "D", 0, 0, "", "", 0, 0, 0, ""},
      // Drives passed over.
      {"read-only", {{'E', {"VARDOARC/RM000001.01"}, "ro"}, {'F', {"VARDOARC/RM000002.01"}}}, "", 0, 0, "", "F:\\", 1, 1, 0, ""},
      {"removable, nothing mounted", {{'E', {"VARDOARC/RM000001.01"}, "unmounted"}, {'F', {"VARDOARC/RM000002.01"}}}, "", 0, 0, "",
       "F:\\", 1, 1, 0, ""},
      {"removable, mounted", {{'E', {"VARDOARC/RM000001.01"}, "mounted"}, {'F', {"VARDOARC/RM000002.01"}}}, "", 0, 0, "", "E:\\", 1, 1,
       0, ""},
      {"removable, folder missing", {{'E', {}, "missing"}, {'F', {"VARDOARC/RM000002.01"}}}, "", 0, 0, "", "F:\\", 1, 1, 0, ""},
      {"a drive folder that is a file", {{'E', {}, "file"}, {'F', {"VARDOARC/RM000002.01"}}}, "", 0, 0, "", "F:\\", 1, 1, 0, ""},
      {"a dangling link", {{'E', {}, "dangling"}, {'F', {"VARDOARC/RM000002.01"}}}, "", 0, 0, "", "F:\\", 1, 1, 0, ""},
      // Stop-early: a drive after J that fails ends the search.
      {"stop early at K", {{'L', {"VARDOARC/RM000001.01"}}}, "", -1, 0, "", "", 0, 0, 0, ""},
      {"without stop early L is found", {{'L', {"VARDOARC/RM000001.01"}}}, "", 0, 0, "", "L:\\", 1, 1, 0, ""},
      {"stop early only after J", {{'J', {"VARDOARC/RM000001.01"}}}, "", -1, 0, "", "J:\\", 1, 1, 0, ""},
  };
  for (const auto& c : cases) {
    SetUp();
    for (const auto& d : c.drives) {
      fs::path p = drive(d.x, d.files);
      // Appending an empty name adds the closing separator, giving a prefix such as DRIVE_E/ for
      // fake_open.
      if (d.how == "ro") g_read_only.insert((p / "").string());
      if (d.how == "unmounted") removable(d.x, false);
      if (d.how == "mounted") removable(d.x, true);
      // The mark goes with the removal, so the case covers a removable drive whose mount point
      // does not exist.
      if (d.how == "missing") {
        fs::remove_all(p);
        removable(d.x, false);
      }
      if (d.how == "file") {
        fs::remove_all(p);
        test::put_file(p, "x");
      }
      if (d.how == "dangling") {
        fs::remove_all(p);
        fs::create_symlink(root_ / "NOWHERE", p);
      }
      // The files are copied below the suite folder and the drive is mapped to the copy. The
      // archive is therefore present, and only the location can rule the drive out.
      if (d.how == "in suite") {
        fs::path in = root_ / "C" / "VARDO" / "USB";
        fs::create_directories(in);
        fs::copy(p, in, fs::copy_options::recursive);
        map(d.x, in);
      }
      if (d.how == "suite") map(d.x, root_ / "C");
    }
    // Runs before the fields are filled and the current folders are noted, so nothing it does to
    // them can be mistaken for an effect of the search.
    keys(c.keys);
    const auto cwd = platform::installation().cwd;
    const char cur = platform::dospath::current_drive();
    auto& L = lib();
    L.WFIELD = c.wfield;
    L.WSREC = c.wsrec;
    L.WSORD = c.wsord;
    state().KEY = 0;
    // A value other than 0 shows that the search itself resets SE.
    state().SE = 7;
    WTKED056();
    EXPECT_EQ(L.WFIELD, c.wfield_after) << c.name;
    EXPECT_EQ(L.WSREC, c.wsrec_after) << c.name;
    EXPECT_EQ(L.WSORD, c.wsord_after) << c.name;
    EXPECT_EQ(state().KEY, c.key_after) << c.name;
    EXPECT_EQ(state().SE, 0) << c.name;
    const std::string screen = first_screen();
    if (c.question.empty()) {
      EXPECT_EQ(screen.find("memoria USB?"), std::string::npos) << c.name;
    } else {
      std::istringstream in(screen);
      std::string row1;
      std::getline(in, row1);
      // The cut counts bytes and the screen is UTF-8: the question on E has 37 characters but 38
      // bytes because of the accented letter, so 70 bytes reach its end if the 32 cells before it
      // are plain ASCII. After the conversion to one byte per character, substr(32) drops exactly
      // those cells.
      EXPECT_EQ(platform::codepage::utf8_to_cp437(row1.substr(0, 32 + c.question.size())).substr(32),
                platform::codepage::utf8_to_cp437(c.question))
          << c.name;
      EXPECT_NE(screen.find("usa questo disco"), std::string::npos) << c.name;  // message 2693
    }
    // The search looks at several drives, yet it must return with each drive's current folder and
    // the current drive as they were.
    EXPECT_EQ(platform::installation().cwd, cwd) << c.name;
    EXPECT_EQ(platform::dospath::current_drive(), cur) << c.name;
    EXPECT_FALSE(fs::exists(root_ / "DRIVE_E" / "~.TMP")) << c.name;
  }
}

TEST_F(DriveSearch, FromTheSiblingsFolderTheQuestionNamesItsArchive) {
  drive('E', {"VARDOARC/RM000001.01", "A.TXT", "B.TXT"});
  // The sibling program runs in its folder, with a message archive of its own.
  fs::create_directories(root_ / "C" / "GOLMA");
  fs::copy_file(host("C:\\VARDO\\VARDOMSG"), root_ / "C" / "GOLMA" / "VARDOMSG");
  // This is set before the screen is started and the search runs, since the current folder on C
  // decides which archive the question names.
  platform::installation().cwd['C'] = "\\GOLMA";
  keys("Screen \"S\"");
  WTKED056();
  EXPECT_EQ(lib().WFIELD, "E");
  EXPECT_NE(first_screen().find("salva l'archivio GOLMA"), std::string::npos);  // message 619
  EXPECT_EQ(platform::installation().cwd['C'], "\\GOLMA");
}

// DRCO answers -1 for a complete set and 0 otherwise, and rewrites its argument to the folder it
// examined even when the set is incomplete. DRCP returns that folder without judging the files.
TEST_F(DriveSearch, InstallationSetOnADrive) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::string d;
    int answer;
    std::string d_after;
  } cases[] = {
      {"root form", kRootSet, "E", -1, "E:\\"},
      {"lower-case names", {"installa.exe", "VardoPia.exe", "vardoarj.exe", "VARDODP1.arj"}, "e", -1, "E:\\"},
      {"a folder does not count", kRootSet + std::vector<std::string>{"ALTRO/"}, "E:\\", -1, "E:\\"},
      {"one file too many", kRootSet + std::vector<std::string>{"LEGGIMI.TXT"}, "E", 0, "E:\\"},
      {"one missing", {"INSTALLA.EXE", "VARDOPIA.EXE", "VARDOARJ.EXE"}, "E", 0, "E:\\"},
      {"folder form", kFolderSet, "E", -1, "E:\\VARDO_CD\\"},
      {"folder form with the installer", kFolderSet + std::vector<std::string>{"VARDO_CD/INSTALLA.EXE"}, "E", -1,
       "E:\\VARDO_CD\\"},
      {"folder form, one missing", {"VARDO_CD/VARDOPIA.EXE", "VARDO_CD/VARDOARJ.EXE", "VARDO_CD/VARDODP1.ARJ"}, "E", 0,
       "E:\\VARDO_CD\\"},
      {"folder form, one too many", kFolderSet + std::vector<std::string>{"VARDO_CD/vardodp4.arj"}, "E", 0, "E:\\VARDO_CD\\"},
      {"no drive", {}, "Q", 0, "Q"},
  };
  for (const auto& c : cases) {
    SetUp();
    // An empty list means that no drive is mapped at all, which is what the case for Q needs.
    if (!c.files.empty()) drive('E', c.files);
    // DRCO writes to its argument, so it gets a copy and DRCP below still starts from the original
    // text.
    std::string d = c.d;
    EXPECT_EQ(DRCO(d), c.answer) << c.name;
    EXPECT_EQ(d, c.d_after) << c.name;
    // For the absent Q the two differ: DRCO leaves "Q" alone, while DRCP still builds "Q:\".
    EXPECT_EQ(DRCP(c.d), c.d == "Q" ? "Q:\\" : c.d_after) << c.name;
  }
  // An unmounted removable drive is never ready.
  SetUp();
  drive('E', kRootSet);
  removable('E', false);
  std::string d = "E";
  EXPECT_EQ(DRCO(d), 0);
  EXPECT_EQ(d, "E");
  // Mounting the folder is the only change between the two calls, so DRCO must look at the drive
  // again each time instead of keeping its first answer.
  g_mounted.insert(platform::installation().drives['E'].lexically_normal().string());
  EXPECT_EQ(DRCO(d), -1);
}

TEST_F(DriveSearch, RemovableDrivesInTheSettings) {
  // The demo's drive E: a removable drive on an empty folder, not mounted.
  platform::load_installation(root_ / "vardo.conf");
  EXPECT_TRUE(platform::installation().removable.count('E'));
  EXPECT_FALSE(platform::drive_present('E'));
  EXPECT_TRUE(platform::drive_present('C'));
  EXPECT_FALSE(platform::drive_present('Q'));
  // A missing mount point is no reason to refuse the installation.
  fs::remove_all(platform::installation().drives['E']);
  EXPECT_NO_THROW(platform::load_installation(root_ / "vardo.conf"));
  EXPECT_FALSE(platform::drive_present('E'));
  struct Case {
    std::string line;
    bool refused;
  } cases[] = {{"removable.F = yes", false}, {"removable.F = NO", false}, {"removable.F = si", true},
               {"removable.FF = yes", true}, {"removable.1 = yes", true}};
  for (const auto& c : cases) {
    bool refused = false;
    try {
      // The first line is a valid drive entry, so a refusal can only come from the removable line:
      // the letter must be a single drive letter and the value yes or no, in either case.
      platform::parse_installation("drive.C = C\n" + c.line + "\n", root_);
    } catch (const platform::InstallError&) {
      refused = true;
    }
    EXPECT_EQ(refused, c.refused) << c.line;
  }
}

}  // namespace
}  // namespace vardo
