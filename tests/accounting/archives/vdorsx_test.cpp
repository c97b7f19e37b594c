// The firm folder list VDORSX and the statutory-book dates VDOBOD, on copies
// of the demo installation (six firms, each with its "E" folder for 2026 and,
// but for firm 6, its "P" folder for 2025).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "accounting/archives/vdobod.hpp"
#include "accounting/archives/vdorsx.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/codepage.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/screen.hpp"
#include "platform/syscalls.hpp"
#include "suite/standins.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;

using test::screen_text;
using test::slurp;

class FirmFolders : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    script("");
  }
  fs::path list_file() const { return platform::dospath::workdir() / "VARDORSX"; }
  // VDORSX; the list's lines (without CR LF), or {"<none>"} when there is no list.
  std::vector<std::string> list(std::string opt, std::string sel) {
    VDORSX(opt, sel);
    if (!fs::exists(list_file())) return {"<none>"};
    std::string all = slurp(list_file());
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t e; (e = all.find("\r\n", at)) != std::string::npos; at = e + 2) out.push_back(all.substr(at, e - at));
    EXPECT_EQ(all.substr(at), "\x1A");  // a text file's end mark, nothing else after the lines
    return out;
  }
  // Record 1 of an archive, changed by `edit`, written back through the channels.
  template <class F>
  void edit_header(const std::string& dos, F edit) {
    int ch = dosfile::freefile();
    dosfile::open(ch, dos, dosfile::Mode::Random, 128);
    std::string r;
    dosfile::get(ch, 1, r);
    edit(r);
    dosfile::put(ch, 1, r);
    dosfile::close(ch);
  }
  void set_book(const std::string& dos, const std::string& dates) {
    edit_header(dos, [&](std::string& r) { mid_assign(r, 42, dates); });
  }
  std::string book(const std::string& dos) { return mid(slurp(host(dos)), 42, 12); }
  // Columns 75-80 of a firm's record in a register.
  std::string register_day(const std::string& yy, const std::string& key) {
    std::string all = slurp(host("C:\\VARDO\\VARDOARC." + yy));
    for (size_t at = 0; at + 128 <= all.size(); at += 128)
      if (all.compare(at + 29, 7, key) == 0) return all.substr(at + 74, 6);
    return "<none>";
  }
  // Opens a firm year as the menu does.
  void open(const std::string& code, bool current) {
    FirmYear f = test::firm_year(code, current);
    if (!f.code.empty()) open_firm(f);
  }
  void name_archive() {
    state().MSG = "09AVARDOMSG";
    WTKED100();
  }
};

// Each line: folder, code and year as the options ask, left-aligned in 39 characters.
TEST_F(FirmFolders, TheDemoFoldersListedAndSortedByEachOption) {
  struct Case {
    const char* opt;
    const char* sel;
    std::vector<std::string> want;  // the lines' first 18 characters
  };
  const Case cases[] = {
      // Folder order (the listing's own order is by name as well).
      {"1", "", {"RSE00001", "RSE00002", "RSE00003", "RSE00004", "RSE00005", "RSE00006",
                 "RSP00001", "RSP00002", "RSP00003", "RSP00004", "RSP00005"}},
      // By code: equal codes keep the folder order.
      {"2", "", {"RSE00001 000001", "RSP00001 000001", "RSE00002 000002", "RSP00002 000002",
                 "RSE00003 000003", "RSP00003 000003", "RSE00004 000004", "RSP00004 000004",
                 "RSE00005 000005", "RSP00005 000005", "RSE00006 000006"}},
      // By year, then folder, then code.
      {"312", "RS?0000", {"RSP00001 000001 25", "RSP00002 000002 25", "RSP00003 000003 25", "RSP00004 000004 25",
                          "RSP00005 000005 25", "RSE00001 000001 26", "RSE00002 000002 26", "RSE00003 000003 26",
                          "RSE00004 000004 26", "RSE00005 000005 26", "RSE00006 000006 26"}},
      // By code first, then by year within each firm; a pattern for one kind.
      {"23", "RSE", {"RSE00001 000001 26", "RSE00002 000002 26", "RSE00003 000003 26", "RSE00004 000004 26",
                     "RSE00005 000005 26", "RSE00006 000006 26"}},
      {"32", "RS?00004", {"RSP00004 000004 25", "RSE00004 000004 26"}},
      // A pattern with a year keeps the lines of that year.
      {"13", "RS?00004.26", {"RSE00004 000004 26"}},
      {"3", "RS?0000?.25", {"RSP00001 000001 25", "RSP00002 000002 25", "RSP00003 000003 25", "RSP00004 000004 25",
                            "RSP00005 000005 25"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.opt) + " / " + c.sel);
    std::vector<std::string> got = list(c.opt, c.sel);
    EXPECT_EQ(state().SE, 0);
    EXPECT_EQ(state().SHOWN, 0);
    std::vector<std::string> heads;
    for (const auto& l : got) {
      EXPECT_EQ(l.size(), 39u);
      heads.push_back(rtrim(left(l, 18)));
    }
    EXPECT_EQ(heads, c.want);
  }
}

TEST_F(FirmFolders, NamesComeFromEachArchiveAndTheListLivesInTheWorkFolder) {
  for (const char* sel : {"N", "RS?00003@N"}) {
    SCOPED_TRACE(sel);
    std::vector<std::string> got = list("31", sel);
    ASSERT_FALSE(got.empty());
    for (const auto& l : got) {
      std::string want = l[7] == '1'   ? "ALFA COSTRUZIONI SRL"
                         : l[7] == '2' ? "BOTTEGA VERDI DI VER"
                         : l[7] == '3' ? "STUDIO BIANCHI DOTT."
                         : l[7] == '4' ? "CANTINA DEL COLLE SR"
                         : l[7] == '6' ? "ALFA SERVIZI SRL    "
                                       : "ALFA IMPIANTI SRL   ";
      EXPECT_EQ(mid(l, 20, 20), want) << l;
    }
  }
  // A name is blanked from its first "/": the firm's name ends there.
  edit_header("C:RSE00005\\ARCOG", [](std::string& r) { mid_assign(r, 112, "ALFA/IMPIANTI SRL"); });
  std::vector<std::string> got = list("1", "RSE00005@N");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(mid(got[0], 20, 20), "ALFA                ");
  // Only the list stays, in this workstation's folder: nothing in the archive root.
  EXPECT_TRUE(fs::exists(list_file()));
  EXPECT_FALSE(fs::exists(platform::dospath::workdir() / "VARDORSX.TMP"));
  EXPECT_FALSE(fs::exists(platform::dospath::workdir() / "VARDORSX.TM2"));
  for (auto& e : fs::directory_iterator(host("C:\\VARDO")))
    EXPECT_EQ(e.path().filename().string().find("VARDORSX"), std::string::npos);
}

TEST_F(FirmFolders, ListedNamesAreTakenAsTheListKeepsThem) {
  struct Case {
    std::string raw, want;
  };
  const Case cases[] = {
      {"SE00012.", "RSE00012"},    // the first letter lost
      {"SP00012.", "RSP00012"},
      {std::string("\0SE00012", 8), "RSE00012"},
      {"RSE00012.", "RSE00012"},   // a dot after the name
      {std::string("RSP0A012\0", 9), "RSP0A012"},
      {"RSEAB123", "RSEAB123"},    // two letters or digits, then three digits
      {"RSX00012", ""},
      {"RSE0012", ""},
      {"RSE00A12", ""},
      {"RSE000123", ""},
      {"rse00012", ""},
  };
  for (const Case& c : cases) {
    std::string got = vdorsx_detail::folder_line(c.raw);
    EXPECT_EQ(rtrim(got), c.want) << c.raw;
    if (!c.want.empty()) {
      EXPECT_EQ(got.size(), 39u);
    }
  }
}

TEST_F(FirmFolders, OptionZeroDeletesTheRegistersOfTheListedFolders) {
  std::ofstream(host("C:RSE00002\\VARDOARC.26"), std::ios::binary) << "x";
  std::ofstream(host("C:RSP00002\\VARDOARC.25"), std::ios::binary) << "x";
  std::ofstream(host("C:RSP00003\\VARDOARC.25"), std::ios::binary) << "x";
  std::vector<std::string> got = list("0", "RS?00002");
  EXPECT_EQ(got, (std::vector<std::string>{pad("RSE00002", 39), pad("RSP00002", 39)}));
  EXPECT_FALSE(fs::exists(host("C:RSE00002\\VARDOARC.26")));
  EXPECT_FALSE(fs::exists(host("C:RSP00002\\VARDOARC.25")));
  EXPECT_TRUE(fs::exists(host("C:RSP00003\\VARDOARC.25")));
  // The suite's own registers are not in a firm folder.
  EXPECT_TRUE(fs::exists(host("C:\\VARDO\\VARDOARC.26")));
}

// Bad input: a folder without archives, a short archive, an archive of
// another firm, an archive another user holds, no firm folder at all.
TEST_F(FirmFolders, FoldersWithoutArchivesAndArchivesThatCannotBeRead) {
  fs::create_directories(host("C:\\VARDO\\RSE00009"));
  fs::create_directories(host("C:\\VARDO\\RSP00009"));
  std::ofstream(host("C:RSP00009\\ARCOG.24"), std::ios::binary) << std::string(300, 'A');  // shorter than the header
  fs::copy_file(host("C:RSE00002\\ARCOG"), host("C:RSP00009\\ARCOG.25"));                    // another firm's archive
  fs::copy_file(host("C:RSE00002\\ARCOG"), host("C:RSP00009\\ARCOG.X"));                     // not a year's archive

  // Without archive data the folders are listed as found.
  EXPECT_EQ(list("1", "RS?00009"), (std::vector<std::string>{pad("RSE00009", 39), pad("RSP00009", 39)}));
  // With it, a folder gives one line per archive of its kind: the code is the archive's own.
  EXPECT_EQ(list("31", "RS?00009"), (std::vector<std::string>{pad("RSP00009 000002 26", 39)}));
  EXPECT_EQ(state().SHOWN, 0);

  // No archive at all: no list, status 10, and nothing shown for a pattern.
  platform::screen().clear();
  EXPECT_EQ(list("3", "RSE00009"), (std::vector<std::string>{"<none>"}));
  EXPECT_EQ(state().SHOWN, 10);
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(screen_text(1), "");

  // No firm folder in the archive root: the message for a list of all folders.
  platform::dospath::set_current_folder('C', "\\GOLMA");
  EXPECT_EQ(list("312", "N"), (std::vector<std::string>{"<none>"}));
  EXPECT_EQ(state().SHOWN, 10);
  EXPECT_EQ(screen_text(1, 33), " Nessun archivio ditta");
  platform::dospath::set_current_folder('C', "\\VARDO");

  // An archive that another user holds is left out and reported; the list stands.
  int held = dosfile::freefile();
  dosfile::open(held, "C:RSE00003\\ARCOG", dosfile::Mode::Random, 128, dosfile::Access::ReadWrite,
                dosfile::Share::DenyReadWrite);
  EXPECT_EQ(list("3", "RS?00003"), (std::vector<std::string>{pad("RSP00003 000003 25", 39)}));
  EXPECT_EQ(state().SHOWN, 99);
  EXPECT_EQ(state().SE, 70);
  EXPECT_EQ(screen_text(1, 33), "*Creazione file VARDORSX: errore 99-70");
  dosfile::close(held);
}

TEST_F(FirmFolders, AnOldListThatCannotGoStopsTheCall) {
  ASSERT_EQ(list("1", "RSE00001").size(), 1u);
  int held = dosfile::freefile();
  dosfile::open(held, "VARDORSX", dosfile::Mode::Input);
  std::string opt = "1", sel = "RSE";
  VDORSX(opt, sel);
  EXPECT_EQ(state().SHOWN, 12);
  EXPECT_EQ(state().SE, 101);
  EXPECT_EQ(screen_text(1, 33), "*Creazione file VARDORSX: errore 12-101");
  dosfile::close(held);
}

// --- the statutory-book dates ------------------------------------------------------

TEST_F(FirmFolders, TheLatestBookDatesAcrossTheYears) {
  open("000001", true);
  std::string arg;
  VDOBOD(arg);
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(arg, "010126300626");  // 2026's book is later than 2025's
  // The current firm's files are open again, on channels 1 and 2.
  EXPECT_EQ(dosfile::name(1), "C:\\VARDO\\RSE00001\\INCOG1");
  EXPECT_EQ(dosfile::name(2), "C:\\VARDO\\RSE00001\\ARCOG");
  // "!" takes every stored date as zero; the query finds the current year in order.
  arg = "!";
  VDOBOD(arg);
  EXPECT_EQ(arg, "000000000000");
  arg = "?";
  VDOBOD(arg);
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(arg, "010126300626");
  // An archive of another firm in the folder does not count.
  fs::copy_file(host("C:RSP00005\\ARCOG.25"), host("C:RSP00001\\ARCOG.24"));
  set_book("C:RSP00001\\ARCOG.24", "010126301226");
  arg = "";
  VDOBOD(arg);
  EXPECT_EQ(arg, "010126300626");
}

TEST_F(FirmFolders, TheQueryRefusesGapsAndMissingYears) {
  struct Case {
    const char* name;
    const char* firm;
    bool current;
    std::function<void()> setup;
    const char* keys;
    int se;
    const char* line;  // the message line from column 33
  };
  const Case cases[] = {
      {"a gap between the last book and the current year", "000001", true,
       [this] {
         set_book("C:RSP00001\\ARCOG.25", "010124311224");
         set_book("C:RSE00001\\ARCOG", "010124311224");
       },
       "Enter", 109, "*Bollato dal  1/01/25 al 31/12/25 non stampato"},
      {"a later book than the current year's, inside the current year", "000001", true,
       [this] { set_book("C:RSP00001\\ARCOG.25", "010126300926"); }, "Enter", 110,
       "*Data ultimo bollato non aggiornata"},
      {"the year before last without the previous year", "000001", true,
       [this] {
         edit_header("C:RSP00001\\ARCOG.25", [](std::string& r) {
           mid_assign(r, 14, "010124311224");
           mid_assign(r, 88, "010124311224");
         });
         fs::rename(host("C:RSP00001\\ARCOG.25"), host("C:RSP00001\\ARCOG.24"));
       },
       "Enter", 111, "*Manca l'esercizio precedente"},
      {"a year that needs the previous one, stopped at the notice", "000004", true,
       [this] { fs::rename(host("C:RSP00004\\ARCOG.25"), host("C:RSP00004\\ARCOG.OLD")); },
       "Wait 1 Esc Wait 1 Enter", 108, " Stampa bollato interrotta"},
      {"a year that needs the previous one, accepted at the notice", "000004", true,
       [this] { fs::rename(host("C:RSP00004\\ARCOG.25"), host("C:RSP00004\\ARCOG.OLD")); },
       "Enter", 0, "-Manca l'esercizio precedente"},
      {"a year that needs the next one", "000004", false,
       [this] { fs::rename(host("C:RSE00004\\ARCOG"), host("C:RSE00004\\ARCOG.OLD")); }, "Enter",
       112, "*Manca l'esercizio successivo"},
      {"a year that another user holds", "000001", true,
       [] {
         dosfile::open(20, "C:RSP00001\\ARCOG.25", dosfile::Mode::Random, 128, dosfile::Access::ReadWrite,
                       dosfile::Share::DenyReadWrite);
       },
       "Enter", 70, "*Ditta inaccessibile in uno degli esercizi Err70"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    open(c.firm, c.current);
    c.setup();
    name_archive();
    script(c.keys);
    std::string arg = "?";
    VDOBOD(arg);
    EXPECT_EQ(state().SE, c.se);
    EXPECT_EQ(screen_text(1, 33), c.line);
    if (c.se == 110) {
      EXPECT_EQ(screen_text(4, 56, 20), " 1/01/26    30/06/26");  // the current year's dates
      EXPECT_EQ(screen_text(5, 56, 20), " 1/01/26    30/09/26");  // the latest book's
    }
    EXPECT_EQ(arg, c.se == 0 ? "010726300926" : "?");
    EXPECT_TRUE(dosfile::is_open(1) || c.se == 112);
    if (dosfile::is_open(20)) dosfile::close(20);
  }
}

TEST_F(FirmFolders, StoringTheDatesInEveryEarlierYearAndItsRegister) {
  open("000001", true);
  // Firm 2's 2025 book ends on 30 June: the new dates go there; 2026's book ends later and stays.
  set_book("C:RSP00002\\ARCOG.25", "010125300625");
  std::string arc25 = slurp(host("C:RSP00002\\ARCOG.25"));
  std::string arg = "000002010125301125";
  VDOBOD(arg);
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(arg, "010126300626");  // the later year's dates
  EXPECT_EQ(book("C:RSP00002\\ARCOG.25"), "010125301125");
  EXPECT_EQ(book("C:RSE00002\\ARCOG"), "010126300626");
  EXPECT_EQ(register_day("25", "000.002"), "301125");
  EXPECT_EQ(register_day("26", "000.002"), "300626");
  // Nothing else of the archive changed; the other firms' registers neither.
  std::string now = slurp(host("C:RSP00002\\ARCOG.25"));
  EXPECT_EQ(now.substr(0, 41) + now.substr(53), arc25.substr(0, 41) + arc25.substr(53));
  EXPECT_EQ(register_day("25", "000.001"), "311225");
  // The current firm is open again.
  EXPECT_EQ(dosfile::name(2), "C:\\VARDO\\RSE00001\\ARCOG");

  // The current firm's own dates; the register day is the last one inside the year.
  arg = "010126311026";
  VDOBOD(arg);
  EXPECT_EQ(arg, "010126311026");
  EXPECT_EQ(book("C:RSE00001\\ARCOG"), "010126311026");
  EXPECT_EQ(book("C:RSP00001\\ARCOG.25"), "010126311026");
  EXPECT_EQ(register_day("26", "000.001"), "311026");
  EXPECT_EQ(register_day("25", "000.001"), "311225");  // 2026's dates clipped to 2025: its last day
}

TEST_F(FirmFolders, AStoreThatCannotReachAYearSaysSo) {
  open("000001", true);
  name_archive();
  script("Enter");
  // Every write of a 128-byte record fails: the archives cannot take the dates.
  platform::sys::table().pwrite = [](int fd, const void* buf, size_t n, off_t at) -> ssize_t {
    if (n == 128) {
      errno = ENOSPC;
      return -1;
    }
    return platform::sys::real().pwrite(fd, buf, n, at);
  };
  std::string arg = "!010126311026";
  VDOBOD(arg);
  platform::sys::restore();
  EXPECT_EQ(state().SE, 102);
  EXPECT_EQ(arg, "!010126311026");  // not returned as stored
  EXPECT_EQ(screen_text(1, 33), "*Esercizio 25 inaccessibile");
  EXPECT_EQ(book("C:RSE00001\\ARCOG"), "010126300626");

  // A bad argument changes nothing.
  script("Enter");
  arg = "0101263110";
  VDOBOD(arg);
  EXPECT_EQ(state().SE, 100);
  EXPECT_EQ(screen_text(1, 33), "*VDOBOD parametro errato");
}

}  // namespace
}  // namespace vardo
