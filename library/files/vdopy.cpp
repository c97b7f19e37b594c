// Sections: block size and buffer; names and switches; the copy; the clean-up;
// the message; VDOPY.
#include "library/files/vdopy.hpp"

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/dire.hpp"
#include "library/files/wtked004.hpp"
#include "library/input/keypause.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using platform::RuntimeError;

// --- block size and buffer -----------------------------------------------------------

constexpr long kDefaultBlock = 8192;
long g_block = kDefaultBlock;
std::string g_buffer, g_check_source, g_check_target;  // reused; resized only when the block length changes
ModuleReset reset_vdopy{"VDOPY", [] {
                          g_block = kDefaultBlock;
                          g_buffer.clear();
                          g_check_source.clear();
                          g_check_target.clear();
                        }};

// --- names and switches ----------------------------------------------------------------

// The name in an argument: up to its first "/", "<" or ">", trailing blanks removed.
std::string name_in(const std::string& arg) {
  size_t cut = arg.find_first_of("/<>");
  return rtrim(arg.substr(0, cut));
}

// The file name of a path: its part after the last ":" or "\".
std::string file_part(const std::string& path) {
  size_t cut = path.find_last_of(":\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool on_diskette(const std::string& name) { return name.size() >= 2 && name[0] < 'C' && name[1] == ':'; }

bool quiet(const std::string& target_arg) {
  long at = instr(target_arg, ">");
  return at != 0 && ucase(left(ltrim(mid(target_arg, at + 1)), 3)) == "NUL";
}

// --- the copy ---------------------------------------------------------------------------

// Copies the source block by block; returns the corrections made. Run-time
// errors propagate; a block that still reads back differently after its
// fourth attempt is a device error (57): the copy is not good.
long copy_blocks(int from, int to, bool verify) {
  const long size = dosfile::lof(from);
  long corrections = 0;
  for (long pos = 1; pos <= size;) {
    const long n = std::min(size - pos + 1, g_block);
    if (static_cast<long>(g_buffer.size()) != n) g_buffer.resize(static_cast<size_t>(n));
    for (int attempts = 0;;) {
      dosfile::get_bytes(from, pos, g_buffer);
      dosfile::put_bytes(to, pos, g_buffer);
      if (!verify) break;
      if (static_cast<long>(g_check_source.size()) != n) {
        g_check_source.resize(static_cast<size_t>(n));
        g_check_target.resize(static_cast<size_t>(n));
      }
      dosfile::get_bytes(from, pos, g_check_source);
      dosfile::get_bytes(to, pos, g_check_target);
      if (g_check_source == g_check_target) break;
      ++corrections;
      if (++attempts >= 4)
        throw RuntimeError(platform::rterr::kDeviceIO, "verify the copy at byte " + std::to_string(pos) + " of",
                           dosfile::name(to));
    }
    pos += n;
  }
  return corrections;
}

// --- the message ---------------------------------------------------------------------------

std::string message_of(int result, const std::string& source, const std::string& target, long corrections,
                       bool is_quiet, int last_error) {
  if (result == 0) {
    const std::string done = "\xFF       1 file copiato";
    if (corrections > 0) return mid(done, 4) + str(static_cast<double>(corrections)) + "errori corretti";
    return is_quiet ? std::string() : done;
  }
  if (result == 57) {
    if (on_diskette(source)) return "*Errore di lettura del dischetto";
    if (on_diskette(target)) return "*Errore di scrittura su dischetto";
    return "*Errore di lettura su disco";
  }
  if (result == 61) return on_diskette(target) ? "*Spazio su dischetto insufficiente" : "*Spazio su disco insufficiente";
  if ((result >= 101 && result <= 105) || (result >= 107 && result <= 109))
    return "*File Input " + source + " non trovato ";
  if (result == 200) return "*Errore" + str(last_error) + " durante la copia di " + target;
  if (result >= 201 && result <= 209) return "*File Output " + target + " errore" + str(result);
  return "*Copia non riuscita: errore" + str(result);
}

}  // namespace

// --- VDOPY ------------------------------------------------------------------------------------

void VDOPY(std::string& source_arg, std::string& target_arg) {
  auto& S = state();
  auto& L = lib();
  if (L.WMODE > 1023) {
    g_block = L.WMODE;
    L.WMODE = 0;
  }
  const std::string source = name_in(source_arg);
  std::string target = name_in(target_arg);
  if (target.empty() || right(target, 1) == ":" || right(target, 1) == "\\") target += file_part(source);
  if (instr(target, ".") == 0) target += ".";
  const bool verify = instr(ucase(source_arg), "/V") != 0 || instr(ucase(target_arg), "/V") != 0;
  const bool is_quiet = quiet(target_arg);

  int result = 0;
  long corrections = 0;
  int16_t from = 0, to = 0;
  bool from_open = false, to_open = false, made_target = false;
  int errors = 0, last_error = 0;

  {
    // Both files are opened exclusive: a target that names the source's own
    // file fails to open with 70, and since the copy did not make it, the
    // clean-up leaves it alone.
    std::string name = source;
    int16_t mode = 88, reclen = 0;
    WTKED004(name, mode, from, reclen);
    result = S.SE;
    from_open = result == 0;
    if (result == 0) {
      name = target;
      mode = 89;
      reclen = 0;
      WTKED004(name, mode, to, reclen);
      result = S.SE > 100 ? S.SE + 100 : S.SE;
      to_open = made_target = S.SE == 0;
    }
    if (result == 0) {
      try {
        corrections = copy_blocks(from, to, verify);
      } catch (const RuntimeError& e) {
        result = e.code;
        ++errors;
        last_error = e.code;
      }
    }
  }

  // The clean-up; an error in it starts it again, up to ten errors in the call.
  bool abandoned = false;
  for (;;) {
    try {
      if (from_open) {
        from_open = false;
        dosfile::close(from);
      }
      if (to_open) {
        to_open = false;
        dosfile::close(to);
      }
      std::string t = target;
      if (result != 0 && made_target && DIRE(t)) dosfile::kill(target);
      break;
    } catch (const RuntimeError& e) {
      last_error = e.code;
      if (++errors > 10) {
        abandoned = true;
        break;
      }
    }
  }
  if (abandoned) result = 200;

  const std::string msg = message_of(result, source, target, corrections, is_quiet, last_error);
  if (!msg.empty()) {
    if (L.WFG >= 1 && L.WFG <= 7 && msg[0] == '*') L.WFG += 8;
    S.MSGLEN = S.MSGROW == 1 ? 81 - S.MSGCOL : 0;
    S.MSG = msg;
    S.SE = 0;
    WTKED100();
  }
  if (result != 0) pause_or_key(3);
  S.SE = abandoned ? last_error : result;
  L.WFG = 0;
}

}  // namespace vardo
