// The large firm of the benchmarks (firm 000077, a Lire year of `rows`
// journal rows) written into the test's installation: its ARCOG and INCOG1
// in the firm's folder. Returns the year as the menu stand-in opens it.
#pragma once
#include <filesystem>
#include <string>

#include "accounting/archives/vardotab.hpp"
#include "demo/builder/bigfirm.hpp"
#include "platform/dospath.hpp"
#include "suite/standins.hpp"
#include "tests/support/fixture.hpp"

namespace vardo::test {

inline FirmYear install_big_firm(int rows) {
  const SuiteTables tables =
      tables_from_vardotab(slurp(platform::dospath::resolve("C:\\VARDO\\VARDOTAB").path), "01");
  const demo::FirmSource f = demo::big_firm(rows);
  const demo::YearFiles files = demo::make_year_files(f, f.years[0], &tables);
  const auto dir = platform::dospath::resolve("C:RSE00077\\ARCOG").path.parent_path();
  std::filesystem::create_directories(dir);
  std::string arcog, incog;
  for (const auto& r : files.arcog) arcog += r;
  for (const auto& r : files.incog1) incog += r;
  put_file(dir / "ARCOG", arcog);
  put_file(dir / "INCOG1", incog);
  FirmYear fy;
  fy.code = f.code;
  fy.folder = f.folder;
  fy.year = 2001;
  fy.current = true;
  return fy;
}

}  // namespace vardo::test
