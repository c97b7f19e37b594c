#include "programs/vat/wtklaser.hpp"

#include <cstdlib>

#include "library/core/basic.hpp"
#include "library/print/wtked028.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/printer.hpp"
#include "platform/runerror.hpp"
#include "programs/vat/laser.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

const std::string kStateFile = "VARDOUPP.TMP";

// The job state of a mass run; `line` is empty when there is none to use.
struct MassState {
  std::string line;
  bool first = true, last = false;
};

MassState read_state() {
  MassState m;
  if (!platform::dospath::file_exists(kStateFile)) return m;
  int mode = 2;
  std::string rec;
  WTKED028(mode, kStateFile, rec);
  if (rec.size() < 40) return m;
  m.line = pad(left(rec, 80), 80);
  const double st = val(mid(m.line, 39, 2));
  m.last = char_at(m.line, 39) == 'L' || st == -2;
  m.first = st == 0;
  return m;
}

void mark_fonts_loaded(MassState& m) {
  mid_assign(m.line, 39, "-1");
  std::string rec = rtrim(m.line);
  int mode = 1;
  WTKED028(mode, kStateFile, rec);
}

}  // namespace

void WTKLAST(std::string& file) {
  const int ch = dosfile::freefile();
  dosfile::open(ch, file, dosfile::Mode::Append);
  try {
    dosfile::print_line(ch, "\x1b*c0F\x1b" "E");
  } catch (const platform::RuntimeError&) {
    dosfile::close(ch);
    throw;
  }
  dosfile::close(ch);
}

bool WTKLASER(std::string& model, std::string& file, int& port) {
  // 1. The device: "LPT" + the port's last digit.
  const int digit = std::abs(port) % 10;
  if (digit < 1 || digit > platform::printer::kPorts) return false;
  const std::string device = "LPT" + std::to_string(digit);
  bool first = true, last = true;
  // 2. A job of a mass run.
  MassState mass;
  if (port < 0) {
    mass = read_state();
    first = mass.first;
    last = mass.last;
  }
  // 3. The fonts with the first job only.
  const std::string folder = (first ? "@" : "#") + std::string("VARDOLAS\\");
  bool ok = true;
  // 4. The closing sequence with the last one.
  if (last && !file.empty()) {
    try {
      WTKLAST(file);
    } catch (const platform::RuntimeError&) {
      ok = false;
    }
  }
  // 5. The set-up and the fonts; 6. the pages.
  const LaserResult setup = LASER(model, folder, device);
  if (port < 0 && first && !mass.line.empty() && setup.fonts_sent) mark_fonts_loaded(mass);
  const LaserResult pages = LASER(model, file, device);
  if (setup.status != 0 || pages.status != 0) ok = false;
  if (!platform::printer::end_job(digit)) ok = false;
  // 7. The print file goes once it was printed.
  if (ok && !file.empty()) {
    try {
      if (platform::dospath::file_exists(file)) dosfile::kill(file);
    } catch (const platform::RuntimeError&) {
    }
  }
  return ok;
}

}  // namespace vardo
