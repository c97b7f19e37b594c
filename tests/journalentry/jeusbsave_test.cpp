// The save to a USB memory or diskette at the return to the menu, on firm 1
// of a scratch demo installation; the USB memory is drive F, a folder of the
// installation's drive settings.
#include "journalentry/jeusbsave.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/headless.hpp"
#include "platform/install.hpp"
#include "platform/syscalls.hpp"
#include "suite/standins.hpp"
#include "tests/journalentry/firm1.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;
using test::screen_text;

std::string g_readonly;  // a folder whose files cannot be made

int readonly_open(const char* path, int flags, mode_t mode) {
  if (!g_readonly.empty() && std::string(path).rfind(g_readonly, 0) == 0 && (flags & O_CREAT)) {
    errno = EACCES;
    return -1;
  }
  return platform::sys::real().open(path, flags, mode);
}

class UsbSave : public test::Firm1Test {
 protected:
  void SetUp() override {
    Firm1Test::SetUp();
    usb_ = root_ / "USB";
    fs::create_directories(usb_);
    platform::installation().drives['F'] = usb_;
    SharedState& S = state();
    S.CA = pad(S.CA, 400);
    mid_assign(S.CA, 10, "f");
    S.NEXTPGM = 0;
    S.JECMD = -5;
    S.AUX3 = 0;
  }
  void TearDown() override {
    g_readonly.clear();
    Firm1Test::TearDown();
  }
  void archive_on_medium() { test::put_file(usb_ / "VARDOARC" / "RM000001.26", "x"); }
  std::string& firm() { return current_firm_record(); }
  bool handed_over() { return state().NEXTPGM == 7; }
  fs::path compressed() { return platform::dospath::resolve("RA000001.26R").path; }
  fs::path usb_;
};

TEST_F(UsbSave, AnUnchangedFirmWhoseArchiveIsOnTheMediumIsNotSavedByDefault) {
  archive_on_medium();
  keys("Enter");
  JEUSBSAVE();
  EXPECT_EQ(screen_text(2, 58, 20), "non \xc3\xa8 stato variato:");
  EXPECT_EQ(screen_text(3, 78, 1), "N");
  EXPECT_FALSE(handed_over());
  // F5 where no save is due: "N" at once.
  keys("F5");
  JEUSBSAVE();
  EXPECT_FALSE(handed_over());
  // Another program to start: nothing at all.
  state().NEXTPGM = 25;
  JEUSBSAVE();
  EXPECT_EQ(state().NEXTPGM, 25);
}

TEST_F(UsbSave, AMediumWithoutTheArchiveIsSavedAndHandedOver) {
  keys("\"S\"");
  JEUSBSAVE();
  EXPECT_EQ(screen_text(2, 58, 20), "non risulta salvato:");
  ASSERT_TRUE(handed_over()) << screen_text(1);
  const SharedState& S = state();
  EXPECT_EQ(S.JECMD, -2203);
  EXPECT_EQ(S.JECMD0, -5);
  EXPECT_EQ(S.MASSPAR, "RA000001.26R");
  EXPECT_EQ(S.MASSLIST, "F:\\VARDOARC\\");
  EXPECT_TRUE(fs::is_directory(usb_ / "VARDOARC"));
  EXPECT_TRUE(fs::exists(compressed())) << "in the work folder";
  EXPECT_EQ(compressed().parent_path(), platform::dospath::workdir());
  EXPECT_TRUE(dosfile::is_open(1) && dosfile::is_open(2));
  fs::remove(compressed());
}

TEST_F(UsbSave, AMissingOrReadOnlyMediumRefusesTheSave) {
  struct Case {
    const char* what;
    bool missing;
    std::string keys, message;
  };
  const Case cases[] = {
      {"missing", true, "\"S\" Esc", "*Memoria USB non inserita"},
      {"read-only", false, "\"S\" Esc", "*Memoria protetta da scrittura"},
  };
  for (const Case& c : cases) {
    state().AUX3 = -1;
    if (c.missing) {
      platform::installation().drives['F'] = root_ / "NOUSB";
    } else {
      platform::installation().drives['F'] = usb_;
      g_readonly = usb_.string();
      platform::sys::table().open = readonly_open;
    }
    keys(c.keys);
    JEUSBSAVE();
    platform::sys::restore();
    g_readonly.clear();
    EXPECT_EQ(screen_text(1, 33, static_cast<int>(c.message.size())), c.message) << c.what;
    EXPECT_FALSE(handed_over()) << c.what;
  }
  // The mode of a missing medium for an archive that changed.
  platform::installation().drives['F'] = root_ / "NOUSB";
  keys("Esc");
  JEUSBSAVE();
  EXPECT_EQ(screen_text(1, 34, 38), "Attenzione: memoria USB non inserita!") << "a blank save mark: from column 34";
}

TEST_F(UsbSave, AnswerXRemovesTheUsbMarkingAndAsksAgain) {
  archive_on_medium();
  mid_assign(firm(), 335, " ");
  mid_assign(firm(), 336, "f");
  mid_assign(state().CA, 10, " ");
  keys("\"X\" Wait 2 \"N\"");  // the field shows the default for a second
  JEUSBSAVE();
  EXPECT_EQ(mid(firm(), 336, 1), " ");
  std::string rec;
  dosfile::get(2, 3, rec);
  EXPECT_EQ(mid(rec, 98, 1), " ");
  EXPECT_EQ(screen_text(4, 37, 42), "Per eliminare questo messaggio: indicare X");
  EXPECT_FALSE(handed_over());
}

TEST_F(UsbSave, ACompressionThatFailsHandsNothingOver) {
  // A record of another firm in the archive: the strict copy refuses it.
  dosfile::close(2);
  const fs::path archive = host("C:RSE00001\\ARCOG");
  std::string bytes = test::slurp(archive);
  bytes.replace(9 * 128 + 2, 6, "000002");
  test::put_file(archive, bytes);
  dosfile::open(2, "C:RSE00001\\ARCOG", dosfile::Mode::Random, 128);
  mid_assign(firm(), 335, "r");
  mid_assign(firm(), 336, "f");
  keys("\"S\" Enter Enter");
  JEUSBSAVE();
  EXPECT_FALSE(handed_over());
  EXPECT_EQ(screen_text(1, 33, 34), "*Copia su memoria USB non eseguita");
  EXPECT_FALSE(fs::exists(compressed()));
  EXPECT_EQ(mid(firm(), 335, 1), "r") << "the restore mark stays";
}

TEST_F(UsbSave, ADisketteOnlyForArchivesAboveTheLimit) {
  mid_assign(state().CA, 10, "A");
  keys("");
  JEUSBSAVE();
  EXPECT_FALSE(handed_over()) << "a small firm: no question";
  EXPECT_EQ(screen_text(2, 58, 20), "");
  // The journal grown past 1,400,000 bytes together with the archive.
  dosfile::put(1, 1400000 / 128 + 1, std::string(128, '\0'));
  keys("\"S\"");
  JEUSBSAVE();
  ASSERT_TRUE(handed_over());
  EXPECT_EQ(state().JECMD, -206);
  EXPECT_EQ(state().JEW6, "A:");
}

}  // namespace
}  // namespace vardo

namespace vardo {
namespace {

TEST_F(UsbSave, AMediumWithFilesGoesThroughTheUsbCheckFirst) {
  archive_on_medium();
  state().AUX3 = -1;
  keys("\"S\"");
  JEUSBSAVE();
  EXPECT_TRUE(handed_over()) << screen_text(1);
  fs::remove(compressed());
  // Other files on the medium: told once, then the answer is asked again.
  state().NEXTPGM = 0;
  test::put_file(usb_ / "LETTERA.DOC", "x");
  keys("\"S\" \"S\" \"S\"");
  JEUSBSAVE();
  EXPECT_TRUE(handed_over()) << screen_text(1);
}

}  // namespace
}  // namespace vardo
