// The big firm's year that the benchmarks share: a scratch installation from
// the demo sources with the Lire journal of 32,767 rows made by the demo
// builder's big firm written into it (firm 000077), opened on channels 1 and
// 2 as the menu opens it. Made once per run and removed at its end.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "accounting/archives/vardotab.hpp"
#include "demo/builder/bigfirm.hpp"
#include "demo/builder/demobuild.hpp"
#include "platform/bios.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/install.hpp"
#include "suite/standins.hpp"

namespace bench {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;
using namespace vardo;

constexpr int kRows = 32767;

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A scratch installation from the demo sources with the firm year written
// into it; open() opens it on channels 1 and 2 as the menu opens it.
struct Firm {
  fs::path root, journal;
  FirmYear fy;
  Firm() {
    fs::path src = fs::path(__FILE__).parent_path().parent_path() / "demo" / "src";
    root = fs::temp_directory_path() / ("vardo-bench-" + std::to_string(getpid()));
    demo::build_installation(src, root);
    platform::load_installation(root / "vardo.conf");
    // The empty-file open pauses a second on an old ARCOG.BIL: on this clock it costs nothing.
    platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
    SuiteTables tables = tables_from_vardotab(slurp(root / "C" / "VARDO" / "VARDOTAB"), "01");
    demo::FirmSource f = demo::big_firm(kRows);
    demo::YearFiles files = demo::make_year_files(f, f.years[0], &tables);
    fs::path dir = platform::dospath::resolve("C:RSE00077\\ARCOG").path.parent_path();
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
  ~Firm() {
    dosfile::close_all();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void open() {
    if (!dosfile::is_open(1)) open_firm(fy);
  }
};

inline Firm& firm() {
  static Firm f;
  return f;
}

// The firm open for one benchmark and closed after it, so that the
// benchmarks after it find their channels free.
struct OpenFirm {
  OpenFirm() { firm().open(); }
  ~OpenFirm() { dosfile::close_all(); }
};

}  // namespace bench
