/*
 * Writes small map files and indexes, then checks when load_map_index rebuilds the index and how
 * DMAP looks maps up through it. The expected entries come from index_entry, fed with a header
 * line and the byte position that line_position works out, so they do not depend on the loader
 * under test. Channel 3 carries the map file from test::open_map to load_map_index and
 * entry_holds_map; the tests close it before they write another map file or call DMAP.
 */
#include <gtest/gtest.h>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"

#include <time.h>
#include "programs/printmgr/dmap.hpp"
#include "programs/printmgr/mapline.hpp"
#include "tests/programs/printmgr/mapfixture.hpp"

namespace vardo {
namespace {
namespace dosfile = platform::dosfile;
using test::map_line;

using MapIndex = test::SuiteTest;

const char* kIndex = "C:\\VARDO\\VARDOMAP.IND";

// Each number adds two lines after the prelude, a header and a body line. The prelude has two
// lines, so the header of the k-th map (from 0) is lines[2 + 2 * k].
std::vector<std::string> maps(std::initializer_list<const char*> numbers) {
  std::vector<std::string> lines = test::prelude();
  for (const char* n : numbers) {
    lines.push_back(map_line(std::string(" Mappa ") + n, std::string("M") + n + "0"));
    lines.push_back(map_line(" riga"));
  }
  return lines;
}

// Reads the index from disk as doubles of eight bytes; a shorter piece at the end is dropped, so a
// file of seven bytes gives an empty vector.
std::vector<double> index_file() {
  std::string bytes = test::slurp(platform::dospath::resolve(kIndex).path);
  std::vector<double> out;
  for (size_t p = 0; p + 8 <= bytes.size(); p += 8) out.push_back(cvd(bytes.substr(p, 8)));
  return out;
}

// The byte position of the n-th line (from 1) of a map file.
double line_position(const std::vector<std::string>& lines, size_t n) {
  double pos = 1;
  for (size_t i = 0; i + 1 < n; ++i) pos += static_cast<double>(lines[i].size() + 2);
  return pos;
}

TEST_F(MapIndex, RebuiltAtSevenBytesOrLessNotAtEight) {
  const auto lines = maps({"2401", "2601"});
  const std::vector<double> want = {index_entry(lines[2], line_position(lines, 3)),
                                    index_entry(lines[4], line_position(lines, 5))};
  for (int size = 0; size <= 8; ++size) {
    SCOPED_TRACE(size);
    test::open_map(lines);
    // an index written after the map file, so that only its size counts
    dosfile::replace(kIndex, std::string(static_cast<size_t>(size), '\0'));
    bool rebuilt = false;
    std::vector<double> got = load_map_index(3, kIndex, false, rebuilt);
    EXPECT_EQ(rebuilt, size < 8);
    if (size < 8) {
      EXPECT_EQ(got, want);
      EXPECT_EQ(index_file(), want);
    } else {
      // Eight zero bytes are one whole entry, so they are taken as they are and read back as 0.0.
      EXPECT_EQ(got, std::vector<double>{0.0});
    }
    dosfile::close(3);
  }
  // a missing index is built
  dosfile::kill(kIndex);
  test::open_map(lines);
  bool rebuilt = false;
  EXPECT_EQ(load_map_index(3, kIndex, false, rebuilt), want);
  EXPECT_TRUE(rebuilt);
}

TEST_F(MapIndex, ReplacedMapFileUnderAnOldIndex) {
  test::open_map(maps({"2401", "2601"}));
  bool rebuilt = false;
  load_map_index(3, kIndex, false, rebuilt);
  dosfile::close(3);
  // the index is now older than the new map file
  struct timespec ts{0, 20 * 1000 * 1000};
  nanosleep(&ts, nullptr);
  const auto lines = maps({"2501", "2505", "2601"});
  test::open_map(lines);
  std::vector<double> got = load_map_index(3, kIndex, false, rebuilt);
  EXPECT_TRUE(rebuilt);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(entry_map(got[1]), 2505);
  EXPECT_TRUE(entry_holds_map(3, got[1]));
  // an entry of the old index does not lead to its map in the new file
  EXPECT_FALSE(entry_holds_map(3, index_entry(map_line("", "M26010"), line_position(lines, 5))));
  EXPECT_FALSE(entry_holds_map(3, 1e12));
}

TEST_F(MapIndex, DmapAnswersFromTheIndex) {
  state().DATADIR = "C:\\VARDO\\";
  test::open_map(maps({"0122", "2401", "2601"}));
  dosfile::close(3);
  state().SE = 7;
  state().MSG = "kept";
  EXPECT_EQ(DMAP("2501"), 0);  // between 2401 and 2601
  EXPECT_EQ(DMAP("2401"), -1);
  EXPECT_EQ(DMAP("2601"), -1);
  EXPECT_EQ(DMAP("0122"), -1);
  EXPECT_EQ(DMAP("2701"), 0);
  EXPECT_EQ(state().SE, 7);
  EXPECT_EQ(state().MSG, "kept");
  // The test never calls load_map_index itself, yet the file ends with one entry for each of the
  // three maps.
  EXPECT_EQ(index_file().size(), 3u);
}

TEST_F(MapIndex, DmapMendsAnIndexThatListsMapsNowGone) {
  state().DATADIR = "C:\\VARDO\\";
  const auto old_lines = maps({"2401", "2601"});
  test::open_map(old_lines);
  bool rebuilt = false;
  const std::vector<double> old_index = load_map_index(3, kIndex, false, rebuilt);
  dosfile::close(3);
  // The headers of 2501 and 2601 have the same length, so the second old entry still points at the
  // start of a header, and only the number there tells that 2601 is gone.
  test::open_map(maps({"2401", "2501"}));
  dosfile::close(3);
  // the old index written again after the new map file: not older, but wrong
  dosfile::replace(kIndex, index_bytes(old_index));
  EXPECT_EQ(DMAP("2601"), 0);
  EXPECT_EQ(DMAP("2501"), -1);
  ASSERT_EQ(index_file().size(), 2u);
  EXPECT_EQ(entry_map(index_file()[1]), 2501);
}

TEST_F(MapIndex, DmapWithoutIndexOrMapFile) {
  state().DATADIR = "C:\\VARDO\\";
  std::filesystem::remove(host("C:\\VARDO\\VARDOMAP"));
  EXPECT_EQ(DMAP("2501"), 0);
}

}  // namespace
}  // namespace vardo
