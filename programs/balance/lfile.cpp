/*
 * Runs a DIR command redirected to DATMSG, reads the listing back and adds up the sizes of the
 * matching lines. LFILE cuts the folder off the path, since the lines are compared by name and
 * extension; listed_size works on the lines alone and touches no file.
 */
#include "programs/balance/lfile.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "platform/dosfile.hpp"
#include "platform/dosshell.hpp"
#include "platform/runerror.hpp"

namespace vardo::balance {

namespace dosfile = platform::dosfile;

namespace {

// The pattern of one part: padded to its width, then cut before a "*".
std::string part_pattern(const std::string& part, long width) {
  // Padding makes a part without a star demand the exact name: "AB" becomes "AB" and six blanks,
  // so "ABC" fails, while "AB*" is cut to "AB" and accepts it.
  std::string p = pad(part, width);
  const long star = instr(p, "*");
  return star ? left(p, star - 1) : p;
}

}  // namespace

double listed_size(const std::vector<std::string>& lines, const std::string& file) {
  std::string name = file, ext;
  if (const long dot = instr(file, ".")) {
    name = left(file, dot - 1);
    ext = mid(file, dot + 1);
  }
  const std::string name_pat = part_pattern(name, 8), ext_pat = part_pattern(ext, 3);
  double total = 0;
  for (const std::string& line : lines) {
    long sep = 0;
    for (char c : {'/', '.'}) {
      const long at = instr(13, left(line, 31), std::string(1, c));
      if (at && char_at(line, at + 3) == c) {
        sep = at;
        break;
      }
    }
    if (!sep) continue;
    if (left(line, static_cast<long>(name_pat.size())) != name_pat) continue;
    if (mid(line, 10, static_cast<long>(ext_pat.size())) != ext_pat) continue;
    // With the separator in column 26 the size is read from columns 14 to 22. The search began at
    // column 13, so the start is at least 1.
    total += val(mid(line, sep - 12, 9));
  }
  return total;
}

void LFILE(const std::string& path, double& size) {
  auto& S = state();
  size = 0;
  S.SE = 0;
  std::string file = path;
  for (long p = static_cast<long>(file.size()); p >= 1; --p)
    if (char_at(file, p) == '\\' || char_at(file, p) == ':') {
      file = mid(file, p + 1);
      break;
    }
  std::vector<std::string> lines;
  try {
    platform::dosshell::run("DIR " + path + "/A >DATMSG");
    ChannelGuard guard;
    const int ch = dosfile::freefile();
    dosfile::open(ch, "DATMSG", dosfile::Mode::Input);
    guard.own(ch);
    while (!dosfile::eof(ch)) lines.push_back(dosfile::line_input(ch));
    guard.close();
  } catch (const platform::RuntimeError& e) {
    S.SE = e.code;
    return;
  }
  size = listed_size(lines, file);
}

}  // namespace vardo::balance
