// Reading a full journal (32,767 rows of 128 bytes) record by record: through
// a shared channel (each read takes and drops a brief lock on its record), an
// exclusive channel (no other channel can hold the file, so no lock), and one
// plain pread per record on the same file, for comparison.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dosfile.hpp"
#include "platform/install.hpp"

namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;

constexpr long kRows = 32767;
constexpr int kRow = 128;

// A scratch installation with drive C and one journal in C:\RSE00001.
struct Journal {
  fs::path root;
  fs::path file;
  Journal() {
    root = fs::temp_directory_path() / ("vardo-bench-" + std::to_string(getpid()));
    fs::create_directories(root / "C" / "RSE00001");
    platform::set_installation(platform::parse_installation("drive.C = C\ncwd.C = \\\ndrive = C\n", root));
    file = root / "C" / "RSE00001" / "INCOG1";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    char row[kRow + 1];
    for (long r = 1; r <= kRows; ++r) {
      std::snprintf(row, sizeof row, "F 000001%02ld%02ld%02ld%04ld001 %05ld%-90s%010ld", r / 2500 + 1, r / 25 % 99 + 1,
                    r % 25 + 1, r % 1231 + 101, r % 99999, "RIGA DI PRIMANOTA", r * 100);
      out.write(row, kRow);
    }
  }
  ~Journal() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Journal& journal() {
  static Journal j;
  return j;
}

void read_all(benchmark::State& st, int kind) {
  journal();
  dosfile::open(1, "C:RSE00001\\INCOG1", dosfile::open_kind(kind), kRow);
  std::string rec;
  for (auto _ : st) {
    for (long r = 1; r <= kRows; ++r) {
      dosfile::get(1, r, rec);
      benchmark::DoNotOptimize(rec.data());
    }
  }
  dosfile::close(1);
  st.SetItemsProcessed(st.iterations() * kRows);
}

void JournalSharedChannel(benchmark::State& st) { read_all(st, 1); }
void JournalExclusiveChannel(benchmark::State& st) { read_all(st, 2); }

void JournalPread(benchmark::State& st) {
  int fd = ::open(journal().file.c_str(), O_RDONLY | O_CLOEXEC);
  char rec[kRow];
  for (auto _ : st) {
    for (long r = 1; r <= kRows; ++r) {
      if (::pread(fd, rec, kRow, static_cast<off_t>(r - 1) * kRow) != kRow) st.SkipWithError("short read");
      benchmark::DoNotOptimize(rec);
    }
  }
  ::close(fd);
  st.SetItemsProcessed(st.iterations() * kRows);
}

}  // namespace

BENCHMARK(JournalSharedChannel)->Unit(benchmark::kMillisecond);
BENCHMARK(JournalExclusiveChannel)->Unit(benchmark::kMillisecond);
BENCHMARK(JournalPread)->Unit(benchmark::kMillisecond);
