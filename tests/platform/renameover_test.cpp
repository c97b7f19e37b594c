// A finished copy renamed over the file it replaces: the copy takes the old
// file's place in one step unless either of them is held or read-only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"
#include "tests/platform/peer.hpp"
#include "tests/support/fixture.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

const char* kOld = "C:\\VARDO\\GROUPS.USE";
const char* kCopy = "C:\\VARDO\\GROUPS.TMP";

class RenameOver : public vardo::test::SuiteTest {
 protected:
  // Reads in binary, so the bytes compare exactly. A file that can't be opened yields an empty
  // string, not an error, so an empty result alone doesn't prove the file is there.
  std::string content(const char* dos) const {
    std::ifstream in(host(dos), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // The stream is a temporary: it is flushed and closed when the statement ends, before anything
  // opens or renames the file.
  void write(const char* dos, const std::string& text) const { std::ofstream(host(dos), std::ios::binary) << text; }
};

TEST_F(RenameOver, TheCopyTakesTheOldFilesPlaceUnlessEitherIsHeld) {
  struct Case {
    const char* name;
    bool old_exists, copy_exists;
    std::function<void()> hold = {};  // run once both files are there
    const char* peer_holds = nullptr;
    int error;                        // 0 = renamed
  };
  // The refusal tells who holds the file: a channel of this process gives kFileAlreadyOpen,
  // another process kPermissionDenied, whichever of the two files is held.
  const Case cases[] = {
      {"over the old file", true, true, {}, nullptr, 0},
      {"no old file", false, true, {}, nullptr, 0},
      {"no copy", true, false, {}, nullptr, rterr::kFileNotFound},
      {"the old file held here", true, true, [] { dosfile::open(1, kOld, dosfile::open_kind(5), 128); }, nullptr,
       rterr::kFileAlreadyOpen},
      {"the copy held here", true, true, [] { dosfile::open(1, kCopy, dosfile::open_kind(1), 128); }, nullptr,
       rterr::kFileAlreadyOpen},
      {"the old file held elsewhere", true, true, {}, kOld, rterr::kPermissionDenied},
      {"the copy held elsewhere", true, true, {}, kCopy, rterr::kPermissionDenied},
      {"the old file read-only", true, true,
       [this] { fs::permissions(host(kOld), fs::perms::owner_read); }, nullptr, rterr::kPathFileAccess},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A hold row leaves channel 1 open, so it is closed before the next row lays out its files and
    // may open that channel again.
    dosfile::close_all();
    std::error_code ec;
    if (fs::exists(host(kOld))) fs::permissions(host(kOld), fs::perms::owner_all, ec);
    fs::remove(host(kOld), ec);
    fs::remove(host(kCopy), ec);
    if (c.old_exists) write(kOld, "OLD");
    if (c.copy_exists) write(kCopy, "NEW");
    // Lives to the end of the pass, so the other process still has its channel open during the
    // rename and the checks. It opens with kind 5, input: even a reader is enough to refuse the
    // rename.
    std::optional<vardo::test::Peer> peer;
    if (c.peer_holds) {
      peer.emplace();
      ASSERT_EQ(peer->ask(std::string("open 5 1 ") + c.peer_holds), "ok");
    }
    if (c.hold) c.hold();
    // Stays 0 when rename_over returns normally.
    int got = 0;
    try {
      dosfile::rename_over(kCopy, kOld);
    } catch (const RuntimeError& e) {
      got = e.code;
    }
    EXPECT_EQ(got, c.error);
    if (c.error == 0) {
      EXPECT_EQ(content(kOld), "NEW");
      EXPECT_FALSE(dospath::file_exists(kCopy));
    } else {
      // A refusal must leave both files untouched. With no copy, for example, the old file must
      // still hold OLD.
      EXPECT_EQ(dospath::file_exists(kOld), c.old_exists);
      EXPECT_EQ(c.old_exists ? content(kOld) : "", c.old_exists ? "OLD" : "");
      EXPECT_EQ(c.copy_exists ? content(kCopy) : "", c.copy_exists ? "NEW" : "");
    }
  }
}

}  // namespace
}  // namespace platform
