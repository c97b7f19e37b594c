/*
 * Reads the settings that map drive letters to folders on the disk, checks them, and keeps the
 * result as the one installation of the process. Parsing works on the text and refuses a bad line
 * with its number; loading adds the checks that need the disk, makes the work folder and only then
 * stores the result. The drive test and the accessor read that shared object without a lock, so it
 * has to be filled before they are of use.
 */
#include "platform/install.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/syscalls.hpp"

namespace platform {
namespace {

Installation g_inst;

std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Brings a folder to the form \A\B: data/bills/ becomes \DATA\BILLS. An empty value becomes the
// root \, which the size test below keeps from being stripped.
std::string dos_folder(std::string v) {
  for (auto& c : v) {
    if (c == '/') c = '\\';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (v.empty() || v[0] != '\\') v.insert(v.begin(), '\\');
  while (v.size() > 1 && v.back() == '\\') v.pop_back();
  return v;
}

// Makes a folder name that keeps users and machines apart in a shared installation. Without USER
// the numeric user id serves, without a host name localhost. A slash would split the path, so it
// becomes _ like other unusual characters.
std::string default_workstation() {
  const char* u = std::getenv("USER");
  std::string user = u && *u ? u : std::to_string(getuid());
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0 || !host[0]) std::snprintf(host, sizeof host, "localhost");
  std::string name = user + "@" + host;
  for (auto& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '@' && c != '.' && c != '-' && c != '_') c = '_';
  return name;
}

// Every setting the suite reads; a key outside this table is refused with its
// line, so that a misspelt one does not go unnoticed. A new setting is added
// here. "drive.X", "cwd.X" and "removable.X" are checked where they are read.
constexpr std::string_view kKnownKeys[] = {
    "drive",          "datadir",           "workdir",            "desktop",
    "acckey.memory",  "terminal.esctimeout",
    "printer.lpt1",   "printer.lpt2",      "printer.lpt3",
    "printer.lpt1.mode", "printer.lpt2.mode", "printer.lpt3.mode",
    "spool.folder",   "spool.printer",
    "office.writer",  "office.writer.text", "office.calc",       "office.calc.csv",
    "office.pdf",     "office.pdf.timeout", "office.viewer",     "office.editor",
};

// Edits (insert, delete, change, swap of neighbours) between two keys.
size_t distance(std::string_view a, std::string_view b) {
  // d[i][j] is the number of edits between the first i characters of a and the first j of b;
  // against an empty prefix the cost is the other's length.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
      // A swap of neighbours counts as one edit, not two: drvie against drive gives 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// The key must come in lower case, as the table is written.
void check_known(const std::string& key, int lineno) {
  if (key.rfind("drive.", 0) == 0 || key.rfind("cwd.", 0) == 0 || key.rfind("removable.", 0) == 0) return;
  std::string_view best;
  // ofice.pdf is one edit from office.pdf, which is then suggested; of equally near keys the first
  // in the table wins.
  size_t best_d = 3;  // suggest only a key within two edits
  for (std::string_view k : kKnownKeys) {
    if (k == key) return;
    size_t d = distance(key, k);
    if (d < best_d) best_d = d, best = k;
  }
  std::string msg = "settings line " + std::to_string(lineno) + ": unknown setting '" + key + "'";
  if (!best.empty()) msg += " (did you mean '" + std::string(best) + "'?)";
  throw InstallError(msg);
}

// The folder below `base` that the DOS folder "\A\B" names, matched without
// regard to case as the suite matches names; empty when it does not exist.
std::filesystem::path find_folder(const std::filesystem::path& base, const std::string& dos) {
  std::filesystem::path p = base;
  size_t pos = 0;
  while (pos < dos.size()) {
    size_t next = dos.find('\\', pos);
    std::string part = dos.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    pos = next == std::string::npos ? dos.size() : next + 1;
    if (part.empty()) continue;
    std::error_code ec;
    std::filesystem::path found;
    // A folder that cannot be listed ends the loop through ec instead of throwing, and counts as
    // not found. Of two folders whose names differ only in case, the one listed first wins.
    for (std::filesystem::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code dec;
      if (lower(it->path().filename().string()) == lower(part) && it->is_directory(dec)) {
        found = it->path();
        break;
      }
    }
    if (found.empty()) return {};
    p = found;
  }
  return p;
}

}  // namespace

std::string Installation::get(const std::string& key, const std::string& def) const {
  auto it = values.find(lower(key));
  return it == values.end() ? def : it->second;
}

std::filesystem::path Installation::path_setting(const std::string& key, const std::filesystem::path& def) const {
  // An empty value counts as unset. An empty default stays empty rather than turning into root, so
  // the caller can tell that no path was set; other relative paths start at root.
  std::string v = get(key);
  if (v.empty()) return def.empty() ? def : (def.is_absolute() ? def : root / def);
  std::filesystem::path p(v);
  return p.is_absolute() ? p : root / p;
}

Installation parse_installation(std::string_view text, const std::filesystem::path& root) {
  Installation inst;
  inst.root = root;
  int lineno = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineno;
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    // Only the first = divides, so a value may contain more of them; # marks a comment only at the
    // start of a line.
    size_t eq = line.find('=');
    if (eq == std::string::npos)
      throw InstallError("settings line " + std::to_string(lineno) + ": \"key = value\" expected");
    std::string key = lower(trim(std::string_view(line).substr(0, eq)));
    std::string value = trim(std::string_view(line).substr(eq + 1));
    if (key.empty()) throw InstallError("settings line " + std::to_string(lineno) + ": empty key");
    check_known(key, lineno);
    // A key given twice keeps its last value.
    inst.values[key] = value;
    auto drive_of = [&](const std::string& k, size_t prefix) -> char {
      // drive.c has 7 characters and a prefix of 6, which leaves just the letter, returned as C;
      // drive.cd is refused.
      if (k.size() != prefix + 1 || !std::isalpha(static_cast<unsigned char>(k[prefix])))
        throw InstallError("settings line " + std::to_string(lineno) + ": a drive letter is expected in '" + k + "'");
      return static_cast<char>(std::toupper(static_cast<unsigned char>(k[prefix])));
    };
    if (key.rfind("drive.", 0) == 0) {
      std::filesystem::path p(value);
      inst.drives[drive_of(key, 6)] = p.is_absolute() ? p : root / p;
    } else if (key.rfind("cwd.", 0) == 0) {
      inst.cwd[drive_of(key, 4)] = dos_folder(value);
    } else if (key.rfind("removable.", 0) == 0) {
      const std::string v = lower(value);
      if (v != "yes" && v != "no")
        throw InstallError("settings line " + std::to_string(lineno) + ": removable." + key.substr(10) +
                           " is yes or no");
      // A no erases the letter, so that it undoes an earlier yes for the same drive.
      char d = drive_of(key, 10);
      if (v == "yes")
        inst.removable.insert(d);
      else
        inst.removable.erase(d);
    } else if (key == "drive") {
      // Takes C or C: in either case and nothing longer; the size is tested before the first
      // character is read.
      if (value.size() < 1 || !std::isalpha(static_cast<unsigned char>(value[0])) ||
          (value.size() > 1 && value != std::string(1, value[0]) + ":"))
        throw InstallError("settings line " + std::to_string(lineno) + ": a drive letter is expected");
      inst.current_drive = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
    }
  }
  // Done after the last line because drive.X and cwd.X may come in either order; a drive without
  // cwd.X starts in its root.
  for (auto& [d, p] : inst.drives)
    if (!inst.cwd.count(d)) inst.cwd[d] = "\\";
  std::string wd = inst.get("workdir");
  inst.workdir = wd.empty() ? root / "work" / default_workstation() : inst.path_setting("workdir");
  return inst;
}

void load_installation(const std::filesystem::path& settings_file) {
  const std::string name = settings_file.string();
  std::error_code ec;
  auto st = std::filesystem::status(settings_file, ec);
  if (!std::filesystem::exists(st))
    throw InstallError("there is no settings file " + name +
                       " (name the installation's folder with --install DIR; the README says how to make one)");
  if (std::filesystem::is_directory(st)) throw InstallError(name + " is a folder, not the settings file");
  std::ifstream in(settings_file, std::ios::binary);
  if (!in) throw InstallError("cannot read the settings file " + name + ": " + std::strerror(errno));
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  if (text.find_first_not_of(" \t\r\n") == std::string::npos)
    throw InstallError(name + " is empty: it must set at least drive.C, cwd.C and datadir");
  // Made absolute now, so that relative settings do not shift if the process later changes its
  // working folder.
  auto root = std::filesystem::absolute(settings_file).parent_path();
  Installation inst;
  try {
    inst = parse_installation(text, root);
  } catch (const InstallError& e) {
    throw InstallError(name + ", " + e.what());
  }
  if (inst.drives.empty()) throw InstallError(name + ": no drive is set (drive.C = FOLDER)");
  for (auto& [d, p] : inst.drives) {
    if (inst.removable.count(d)) continue;  // nothing mounted is no error
    if (!std::filesystem::is_directory(p, ec))
      throw InstallError(std::string("drive ") + d + ": folder " + p.string() + " does not exist");
    // The parser gave each drive a cwd entry, so [] finds one here and inserts nothing.
    if (find_folder(p, inst.cwd[d]).empty())
      throw InstallError(std::string("cwd.") + d + " = " + inst.cwd[d] + ": there is no such folder in " + p.string());
  }
  if (!inst.drives.count(inst.current_drive))
    throw InstallError(std::string("current drive ") + inst.current_drive + ": is not set");
  std::filesystem::create_directories(inst.workdir, ec);
  // An installation that this user may only read can still be looked at: the
  // work folder stays missing, and what would be written there is refused by
  // name when it is written.
  if (ec && ec != std::errc::permission_denied && ec != std::errc::read_only_file_system &&
      ec != std::errc::operation_not_permitted)
    throw InstallError("cannot make the work folder " + inst.workdir.string() + ": " + ec.message());
  // Reached only when the checks above have passed; after a failed load the earlier installation
  // is still in force.
  g_inst = std::move(inst);
}

// A fixed drive counts as present once it is set, without a look at the disk; a removable one only
// while something is mounted on its folder.
bool drive_present(char d) {
  d = static_cast<char>(std::toupper(static_cast<unsigned char>(d)));
  auto it = g_inst.drives.find(d);
  if (it == g_inst.drives.end()) return false;
  if (!g_inst.removable.count(d)) return true;
  struct stat here {}, above {};
  const std::filesystem::path& p = it->second;
  if (sys::table().stat(p.c_str(), &here) != 0 || !S_ISDIR(here.st_mode)) return false;
  if (sys::table().stat((p / "..").c_str(), &above) != 0) return false;
  // A mounted medium has another device number than the folder above it. With nothing mounted, the
  // folder and its parent share one device and the drive is absent.
  return here.st_dev != above.st_dev;
}

Installation& installation() { return g_inst; }
// Stores the settings as given, without the folder checks of load_installation().
void set_installation(Installation inst) { g_inst = std::move(inst); }

}  // namespace platform
