/*
 * Rewrites a text file through a work copy. WTKED058 builds the two names and the line limit,
 * convert writes the converted lines, and one rename puts the result in place. A run-time error in
 * any of these steps ends in the single handler, which tells the user and tidies up.
 */
#include "programs/printmgr/wtked058.hpp"

#include <cstdlib>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/format/wtked057.hpp"
#include "library/input/keypause.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
namespace dospath = platform::dospath;

constexpr int kDefaultLimit = 80;
constexpr double kFailurePause = 5;

void kill_quietly(const std::string& name) {
  try {
    dosfile::kill(name);
  } catch (const platform::RuntimeError&) {
  }
}

// Copies `source` line by line into `work`, converted; run-time errors propagate.
void convert(const std::string& source, const std::string& work, long limit) {
  auto& L = lib();
  ChannelGuard in, out;
  int from = dosfile::freefile();
  dosfile::open(from, source, dosfile::Mode::Input);
  in.own(from);
  int to = dosfile::freefile();
  dosfile::open(to, work, dosfile::Mode::Output);
  out.own(to);
  while (!dosfile::eof(from)) {
    L.WLINE = left(dosfile::line_input(from), limit);
    WTKED057();
    dosfile::print_line(to, L.WLINE);
  }
  // Both channels have to be closed before WTKED058 renames the work copy over the source.
  in.close();
  out.close();
}

}  // namespace

void WTKED058() {
  auto& S = state();
  const std::string given = lib().WFIELD;
  std::string source = given;
  if (instr(source, ".") == 0) source += ".";
  // LISTA.TXT gives LISTA.WKA; a bare LISTA has its "." by now and gives the same.
  const std::string work = left(source, instr(source, ".")) + "WKA";
  const long limit = S.FLDAUX == 0 ? kDefaultLimit : std::labs(static_cast<long>(S.FLDAUX));
  try {
    convert(source, work, limit);
    if (dospath::file_exists(work)) dosfile::rename_over(work, source);
    S.SE = 0;
  } catch (const platform::RuntimeError&) {
    // The guards have closed both channels.
    S.MSG = "*Errore conversione file " + given;
    // Cleared before the message; what WTKED100 leaves in SE is returned.
    S.SE = 0;
    WTKED100();
    S.MSGLEN = 81 - S.MSGCOL;
    pause_or_key(kFailurePause);
    // Without the source the work copy may hold the only text left, so it is kept.
    if (dospath::file_exists(work) && dospath::file_exists(source)) kill_quietly(work);
  }
}

}  // namespace vardo
