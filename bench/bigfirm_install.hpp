// The benchmarks' scratch installation: the demo sources built into a
// temporary folder, with the full Lire year of firm 000077 (32,767 journal
// rows, the demo builder's large firm) written into it. One installation
// serves every benchmark of the run; it is removed at the end.
#pragma once
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "accounting/archives/vardotab.hpp"
#include "demo/builder/bigfirm.hpp"
#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/print/wtked141.hpp"
#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/headless.hpp"
#include "platform/install.hpp"
#include "suite/dispatcher.hpp"
#include "suite/standins.hpp"

namespace vardo::bench {

constexpr int kRows = 32767;

inline std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct BigFirmInstall {
  std::filesystem::path root, journal;
  FirmYear fy;
  BigFirmInstall() {
    namespace fs = std::filesystem;
    const fs::path src = fs::path(__FILE__).parent_path().parent_path() / "demo" / "src";
    root = fs::temp_directory_path() / ("vardo-bench-" + std::to_string(getpid()));
    demo::build_installation(src, root);
    platform::load_installation(root / "vardo.conf");
    // The empty-file open pauses a second on an old ARCOG.BIL: on this clock it costs nothing.
    platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
    const SuiteTables tables = tables_from_vardotab(read_all(root / "C" / "VARDO" / "VARDOTAB"), "01");
    // The programs that open the table file of the year itself find the year 2001's copy.
    fs::copy_file(root / "C" / "VARDO" / "VARDOTAB", root / "C" / "VARDO" / "VARDOTAB.01",
                  fs::copy_options::overwrite_existing);
    const demo::FirmSource f = demo::big_firm(kRows);
    const demo::YearFiles files = demo::make_year_files(f, f.years[0], &tables);
    const fs::path dir = platform::dospath::resolve("C:RSE00077\\ARCOG").path.parent_path();
    fs::create_directories(dir);
    std::string arcog, incog;
    for (const auto& r : files.arcog) arcog += r;
    for (const auto& r : files.incog1) incog += r;
    std::ofstream(dir / "ARCOG", std::ios::binary) << arcog;
    std::ofstream(dir / "INCOG1", std::ios::binary) << incog;
    journal = dir / "INCOG1";
    fy.code = f.code;
    fy.folder = f.folder;
    fy.year = 2001;
    fy.current = true;
  }
  ~BigFirmInstall() {
    platform::dosfile::close_all();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  BigFirmInstall(const BigFirmInstall&) = delete;
  BigFirmInstall& operator=(const BigFirmInstall&) = delete;
};

inline BigFirmInstall& big_install() {
  static BigFirmInstall f;
  return f;
}

// The large firm open on channels 1 and 2 (as the menu opens it) for one
// benchmark and closed after it, so that the benchmarks after it find their
// channels free.
struct OpenFirm {
  OpenFirm() {
    if (!platform::dosfile::is_open(1)) open_firm(big_install().fy);
  }
  ~OpenFirm() { platform::dosfile::close_all(); }
};

// One run of a printing program as the print manager leaves it for print
// `code` with the parameter text `text` (its destination a printer port,
// channel 10 open on C:\\VARDO\\OUT.TXT), from the menu's opening of the
// large firm to the program's hand-over; `keys` answer what the run asks. The
// size of the output; a run that waits for a key the script does not give
// prints the screen and ends the benchmark.
inline size_t run_print(int n, int code, const std::string& text, void (*entry)(), const std::string& keys = "") {
  namespace fs = std::filesystem;
  namespace dosfile = platform::dosfile;
  dosfile::close_all();
  reset_state();
  reset_library_block();
  reset_modules();
  auto backend = std::make_unique<platform::HeadlessBackend>(platform::parse_script(keys));
  platform::HeadlessBackend* screen = backend.get();
  platform::set_backend(std::move(backend));
  open_firm(big_install().fy);
  SharedState& S = state();
  S.MSGROW = 1;
  S.MSGCOL = 33;
  S.P21 = static_cast<int>(S.CA.size()) + 7;
  S.P22 = static_cast<int>(text.size());
  const std::string c = std::to_string(code);
  const std::string rec = "$" + std::string(4 - c.size(), '0') + c + "," + text;
  S.CA += pad(rec, (static_cast<long>(rec.size()) + 79) / 80 * 80);
  S.PRTCODE = code;
  program_table()[n] = [entry] {
    dosfile::open(10, "C:\\VARDO\\OUT.TXT", dosfile::Mode::Output);
    state().PRTCMD = 101;
    WTKED141();
    state().SE = state().SHOWN = 101;
    entry();
  };
  for (int to : {0, 1, 2, 3, 4, 6})
    if (to != n) program_table()[to] = [] { end_suite(0); };
  try {
    run_suite(n);
  } catch (const SuiteEnd&) {
  } catch (const platform::RunEnded&) {
    std::fputs(screen->dump().c_str(), stderr);
    throw;
  }
  dosfile::close_all();
  const fs::path out = platform::dospath::resolve("C:\\VARDO\\OUT.TXT").path;
  std::error_code ec;
  const size_t size = static_cast<size_t>(fs::file_size(out, ec));
  fs::remove(out, ec);
  return ec ? 0 : size;
}

// Runs of one print over the large firm's year, each as `run_print` makes it,
// with the mean time and the output's size as the counters `name`_ms and
// `name`_MB; a run that prints under 1,000 bytes skips the benchmark.
inline void time_prints(benchmark::State& st, const std::string& name, int n, int code, const std::string& text,
                        void (*entry)(), const std::string& keys = "") {
  double spent = 0;
  size_t bytes = 0;
  for (auto _ : st) {
    auto t0 = std::chrono::steady_clock::now();
    bytes = run_print(n, code, text, entry, keys);
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (bytes < 1000) st.SkipWithError(("nothing printed: " + state().MSG).c_str());
  }
  st.counters[name + "_ms"] = spent / static_cast<double>(st.iterations()) * 1000;
  st.counters[name + "_MB"] = static_cast<double>(bytes) / (1024 * 1024);
  st.SetItemsProcessed(st.iterations() * kRows);
}

}  // namespace vardo::bench
