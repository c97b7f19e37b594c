// vardo-demo SOURCES OUT: builds the demo installation.
#include <iostream>

#include "demo/builder/demobuild.hpp"

// Exits with 2 for a wrong number of arguments, 1 when the build throws a standard exception, and
// 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vardo-demo SOURCE_FOLDER INSTALLATION_FOLDER\n";
    return 2;
  }
  try {
    vardo::demo::build_installation(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "vardo-demo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
