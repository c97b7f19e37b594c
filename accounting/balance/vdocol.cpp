// Sections: texts and small helpers; the check of a line; the file step;
// VDOCOL.
#include "accounting/balance/vdocol.hpp"

#include <cstdint>
#include <optional>

#include "accounting/archives/firmfiles.hpp"
#include "accounting/archives/firmheader.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/input/keypause.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/dosupdate.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using platform::RuntimeError;

// --- texts and small helpers --------------------------------------------------------

constexpr int kModeRead = 59;     // sequential input, shared, no new-file status
constexpr int kModeCopy = 69;     // sequential output, emptied
constexpr int kModeTable = 18;    // VARDOCOD: random, shared, an empty file counts as missing
constexpr int kModeArchive = 10;  // a member's archive: random, shared
constexpr int kTextBuffer = 2048;

const char* const kHeading1 = "-Ditte VARDO con relative ditte collegate (per Bilanci,ecc.)--";
const char* const kHeading2 = "-Ditta- -Ditte collegate--------------------------------------";

bool digit(char c) { return c >= '0' && c <= '9'; }

// What a call comes to: the status and the message to show.
struct Outcome {
  int status = 0;
  std::string message;
  bool error() const { return status != 0; }
};

// The chart signature compared between linked firms: the chart settings and
// the chart kind letter ("A" counts as "B", letters above "B" as "E").
std::string signature(const std::string& settings30, char kind) {
  if (kind == 'A') kind = 'B';
  else if (kind > 'B') kind = 'E';
  return pad(settings30, 30) + kind;
}

std::string firm_signature(const std::string& status) {
  return signature(mid(status, 198, 30), char_at(status, 240));
}

// The group's year: the fiscal year's starting year when it is set, else the
// year of the current period's start.
std::string group_year(const std::string& status) {
  return mid(status, 86, 2) > "00" ? mid(status, 90, 2) : mid(status, 16, 2);
}

// The same year of a member, from record 1 of its general archive.
std::string archive_year(const std::string& rec1) {
  return mid(rec1, 88, 2) > "00" ? mid(rec1, 92, 2) : mid(rec1, 18, 2);
}

// A member's folder of kind `kind` ("E" or "P"): the current firm's folder
// with its kind and folder number replaced.
std::string member_folder(char kind, const std::string& folder) {
  std::string dir = state().FIRMDIR;
  if (dir.size() < 11) dir = pad(dir, 11);
  mid_assign(dir, 5, std::string(1, kind));
  mid_assign(dir, 6, pad(folder, 5));
  return dir;
}

// Members typed as six digits followed by a separator (or the end) get the
// point after their third digit.
std::string insert_points(std::string line) {
  for (long p = 1; p + 5 <= static_cast<long>(line.size()); ++p) {
    if (p > 1 && char_at(line, p - 1) != ' ' && char_at(line, p - 1) != ',') continue;
    bool six = true;
    for (long i = 0; i < 6 && six; ++i) six = digit(char_at(line, p + i));
    char after = char_at(line, p + 6);
    if (!six || !(after == '\0' || after == ' ' || after == ',')) continue;
    line = left(line, p + 2) + "." + mid(line, p + 3);
    p += 6;
  }
  return line;
}

// --- the check of a line ----------------------------------------------------------------

// The firm table VARDOCOD, open on a channel for the checks of one call.
class FirmTable {
 public:
  ~FirmTable() { firmfiles::close(channel_); }
  // The folder number of `code`, "" when the table does not hold it. A file
  // error is thrown as the Outcome to report.
  std::string folder_of(const std::string& code) {
    if (channel_ == 0) {
      int ch = 0;
      if (!firmfiles::open(state().DATADIR + "VARDOCOD", kModeTable, ch, 20)) {
        int se = state().SE;
        firmfiles::close(ch);
        throw Outcome{se, "*File VARDOCOD: errore di accesso" + str(se)};
      }
      channel_ = ch;
    }
    try {
      std::string rec;
      for (long r = 1, n = dosfile::records(channel_); r <= n; ++r) {
        dosfile::get(channel_, r, rec);
        if (left(rec, 6) == code) return mid(rec, 7, 5);
      }
    } catch (const RuntimeError& e) {
      throw Outcome{e.code, "*File VARDOCOD: errore di accesso" + str(e.code)};
    }
    return {};
  }

 private:
  int channel_ = 0;
};

// Whether member `key` can join the group: true when it exists for the
// group's year, false when it does not (cut from the line); an Outcome is
// thrown for an archive that cannot be read or a chart that differs.
bool member_exists(const std::string& key, const std::string& year, const std::string& name, FirmTable& table) {
  std::string folder = table.folder_of(left(key, 3) + mid(key, 5, 3));
  if (folder.empty()) return false;
  std::string current = member_folder('E', folder) + "ARCOG";
  if (platform::dospath::file_exists(current)) {
    int ch = 0;
    std::string rec1, rec2;
    bool opened = firmfiles::open(current, kModeArchive, ch, 128);
    int se = state().SE;
    if (opened) {
      try {
        dosfile::get(ch, 1, rec1);
        dosfile::get(ch, 2, rec2);
      } catch (const RuntimeError& e) {
        opened = false;
        se = e.code;
      }
    }
    firmfiles::close(ch);
    if (!opened) throw Outcome{se, "*Ditta " + name + " inaccessibile"};
    if (signature(mid(rec2, 80, 30), char_at(rec2, 122)) != firm_signature(state().FIRM.at(1)))
      throw Outcome{100, "*Ditta collegata " + name + " incompatibile"};
    if (archive_year(rec1) == year) return true;
  }
  return platform::dospath::file_exists(member_folder('P', folder) + "ARCOG." + year);
}

// Checks the slots of `line` (only the key's unless `members`); rewrites the
// separators, cuts the members that do not exist and names the first of them
// in `message`.
Outcome check_line(std::string& line, bool members, const std::string& year, std::string& message) {
  SharedState& S = state();
  FirmTable table;
  long slots = members ? (static_cast<long>(line.size()) + 7) / 8 : 1;
  for (long k = 1; k <= slots; ++k) {
    const long at = 8 * (k - 1) + 1;
    if (k >= 2) {
      char sep = char_at(line, at - 1);
      if (sep != ' ' && sep != ',') {
        S.CURPOS = static_cast<int>(at - 1);
        return {100, "*Immissione dati errata"};
      }
      mid_assign(line, at - 1, k == 2 ? " " : ",");
    }
    for (long i = 0; i < 7; ++i) {
      char c = char_at(line, at + i);
      if (i == 3 ? c != '.' : !digit(c)) {
        S.CURPOS = static_cast<int>(at + i);
        return {100, "*Immissione dati errata"};
      }
    }
    if (k == 1) continue;
    const std::string slot = mid(line, at, 7);
    for (long j = 1; j < k; ++j) {
      if (mid(line, 8 * (j - 1) + 1, 7) != slot) continue;
      S.CURPOS = static_cast<int>(at);
      return {100, j == 1 ? "*Ditta collegata con se stessa!" : "*Ditta collegata ripetuta"};
    }
    const std::string name = year.empty() ? slot : slot + "-" + year;
    if (!member_exists(slot, year, name, table)) {
      if (message.empty()) message = "*Ditta collegata " + name + " inesistente";
      line = left(line, at - 2) + mid(line, at + 7);  // the separator before it and the slot
      slots = (static_cast<long>(line.size()) + 7) / 8;
      --k;  // the next member now stands in this slot
    }
  }
  return {};
}

// --- the file step --------------------------------------------------------------------------

// Reads the groups file for the key's line ("" when there is none).
std::string query(const std::string& key) {
  const std::string use = state().DATADIR + "VARDOCOL.USE";
  if (!platform::dospath::file_exists(use)) return {};
  int ch = 0;
  ChannelGuard guard;
  const bool opened = firmfiles::open(use, kModeRead, ch, kTextBuffer);
  guard.own(ch);
  if (!opened) {
    int se = state().SE;
    guard.close();
    throw Outcome{se, ""};
  }
  std::string found;
  try {
    while (!dosfile::eof(ch)) {
      std::string l = dosfile::line_input(ch);
      if (left(l, 7) == key) {
        found = rtrim(l);
        break;
      }
    }
  } catch (const RuntimeError& e) {
    guard.close();
    throw Outcome{e.code, ""};
  }
  guard.close();
  return found;
}

// Writes the groups file again with `line` in the place of the key's line (or
// appended), or without the key's line when `line` is empty. Runs under the
// writers' lock. True when the key's line was found.
bool rewrite(const std::string& key, const std::string& line) {
  SharedState& S = state();
  const std::string use = S.DATADIR + "VARDOCOL.USE";
  const std::string tmp = S.DATADIR + "VARDOCOL.TMP";
  int in = 0, out = 0;
  bool found = false;
  auto drop_copy = [&] {
    firmfiles::close(out);
    try {
      if (platform::dospath::file_exists(tmp)) dosfile::kill(tmp);
    } catch (const RuntimeError&) {
      // A copy that cannot go now is emptied by the next writer.
    }
  };
  auto put_line = [&](const std::string& l) {
    dosfile::print_line(out, l);
    S.CHGFLAG = -1;
  };
  try {
    if (platform::dospath::file_exists(use) && !firmfiles::open(use, kModeRead, in, kTextBuffer))
      throw RuntimeError(S.SE, "open", use);
    if (!firmfiles::open(tmp, kModeCopy, out, kTextBuffer)) throw RuntimeError(S.SE, "open", tmp);
    bool empty = in == 0 || dosfile::eof(in);
    if (empty) {
      put_line(kHeading1);
      put_line(kHeading2);
    }
    while (in != 0 && !dosfile::eof(in)) {
      std::string l = dosfile::line_input(in);
      if (left(l, 7) == key) {
        found = true;
        if (!line.empty()) put_line(line);
      } else {
        put_line(l);
      }
    }
    if (!found && !line.empty()) put_line(line);
    firmfiles::close(in);
    in = 0;
    dosfile::close(out);
    out = 0;
    if (S.CHGFLAG != 0) {
      platform::dosupdate::put_in_place(tmp, use);
      S.CHGFLAG = 0;
    }
    drop_copy();
  } catch (const RuntimeError& e) {
    firmfiles::close(in);
    drop_copy();
    throw Outcome{e.code, ""};
  }
  return found;
}

}  // namespace

// --- VDOCOL ------------------------------------------------------------------------------------

void VDOCOL(std::string& line) {
  SharedState& S = state();
  S.SE = 0;
  S.CHGFLAG = 0;
  S.CURPOS = 0;
  line = rtrim(line);
  if (!line.empty() && line.back() == ',') line = rtrim(line.substr(0, line.size() - 1));

  const long len = static_cast<long>(line.size());
  const bool removal = len == 9 && right(line, 2) == " *";
  const bool store = len > 10;
  std::string year;
  if (len == 10) {
    year = right(line, 2);
  } else if (!removal) {
    year = group_year(S.FIRM.at(1));
    line = insert_points(line);
  }

  Outcome done;
  std::string message;
  std::string key;
  try {
    std::string checked = store ? line : left(line, 7);
    done = check_line(checked, store, year, message);
    key = left(checked, 7);
    if (store) line = checked;
    if (!done.error()) {
      const std::string name = year.empty() ? key : key + "-" + year;
      if (store || removal) {
        bool found = false;
        platform::dosupdate::under_lock(S.DATADIR + "VARDOCOL.LCK",
                                        [&] { found = rewrite(key, removal ? std::string() : line); });
        if (removal) {
          line.clear();
          if (found) message = " Collegamenti alla ditta " + name + " eliminati";
        }
      } else {
        line = query(key);
      }
    }
  } catch (const Outcome& o) {
    done = o;
  } catch (const RuntimeError& e) {
    done = {e.code, ""};
  }
  S.CHGFLAG = 0;

  if (done.error()) message = done.message.empty() ? "*Collegamento ditte: errore" + str(done.status) : done.message;
  if (!message.empty()) {
    firmfiles::show(message, 1);
  }
  S.SE = done.status;
}

}  // namespace vardo
