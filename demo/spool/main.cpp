// vardo-spool: the demo installation's print spooler. Prints the spool files
// waiting in the spool folder on the spooler's printer port and deletes them.
//   vardo-spool [INSTALLATION]     (default: the demo installation)
// Settings: spool.folder (DOS folder, default C:\SPOOL\), spool.printer
// (LPT1 to LPT3, default LPT1). Exit status 0, or 1 when a file was left.
#include <iostream>
#include <string>

#include "platform/install.hpp"
#include "platform/printer.hpp"
#include "suite/spoolcollect.hpp"

#ifndef VARDO_DEMO_INSTALL
#define VARDO_DEMO_INSTALL "demo-install"
#endif

int main(int argc, char** argv) {
  std::string install = argc > 1 ? argv[1] : VARDO_DEMO_INSTALL;
  if (argc > 2 || install == "--help" || install == "-h") {
    std::cerr << "usage: vardo-spool [INSTALLATION]\n";
    return 2;
  }
  try {
    platform::load_installation(std::filesystem::path(install) / "vardo.conf");
  } catch (const platform::InstallError& e) {
    std::cerr << "vardo-spool: " << e.what() << "\n";
    return 2;
  }
  const auto& inst = platform::installation();
  std::string folder = inst.get("spool.folder", "C:\\SPOOL\\");
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  int port = platform::printer::port_of(platform::dospath::device_of(inst.get("spool.printer", "LPT1")));
  if (port == 0) {
    std::cerr << "vardo-spool: spool.printer must be LPT1, LPT2 or LPT3\n";
    return 2;
  }
  auto r = vardo::collect_spool(folder, port);
  for (const auto& m : r.messages) std::cout << m << "\n";
  return r.failed > 0 ? 1 : 0;
}
