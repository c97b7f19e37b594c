// The benchmarks' scratch installation: the demo sources built into a
// temporary folder, with the full Lire year of firm 000077 (32,767 journal
// rows, the demo builder's large firm) written into it. One installation
// serves every benchmark of the run; it is removed at the end.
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

}  // namespace vardo::bench
