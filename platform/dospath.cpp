#include "platform/dospath.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/codepage.hpp"
#include "platform/install.hpp"
#include "platform/runerror.hpp"
#include "platform/text.hpp"

namespace platform::dospath {
namespace {

// The names of a path, between its "\" and "/" separators.
std::vector<std::string> split(std::string_view s) { return platform::split(s, "\\/"); }

// Characters that no DOS file name could hold (the separators and the drive
// colon are taken apart before names are checked).
bool forbidden(unsigned char c) {
  if (c < 0x20 || c == 0x7F) return true;
  switch (c) {
    case '"': case '*': case '?': case '<': case '>': case '|': case ':':
    case '+': case ',': case ';': case '=': case '[': case ']':
      return true;
    default:
      return false;
  }
}

bool is_wild(unsigned char c) { return c == '*' || c == '?'; }

// The name of a component on Linux: code page 437 letters become UTF-8.
std::string host_name(const std::string& cp437) {
  bool plain = std::all_of(cp437.begin(), cp437.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return plain ? cp437 : codepage::cp437_to_utf8(cp437);
}

// The existing entry of `dir` whose name matches `name` ignoring ASCII case,
// or `name` in upper case when none does.
std::string match(const std::filesystem::path& dir, const std::string& name) {
  std::string u = upper(name);
  std::error_code ec;
  if (u == name && std::filesystem::exists(dir / name, ec)) return name;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (upper(n) == u) return n;
  }
  return u;
}

[[noreturn]] void bad_name(std::string_view dos) {
  throw RuntimeError(rterr::kBadFileName, "use the name", std::string(dos));
}

// Splits a name at its last dot into name and extension ("X" has none).
std::pair<std::string_view, std::string_view> name_ext(std::string_view s) {
  size_t dot = s.rfind('.');
  if (dot == std::string_view::npos) return {s, {}};
  return {s.substr(0, dot), s.substr(dot + 1)};
}

// One part (name or extension) against its pattern.
bool match_part(std::string_view p, std::string_view s) {
  size_t j = 0;
  for (char pc : p) {
    if (pc == '*') return true;
    if (pc == '?') {
      if (j < s.size()) ++j;  // at the end "?" stands for the blank padding
      continue;
    }
    if (j >= s.size()) return false;
    if (std::toupper(static_cast<unsigned char>(pc)) != std::toupper(static_cast<unsigned char>(s[j]))) return false;
    ++j;
  }
  return j == s.size();
}

// The resolution shared by resolve() and find_files(): when `wild_last` is
// set, the last part may hold wildcards and is returned in `last` unresolved.
Resolved resolve_impl(std::string_view dos, bool wild_last, std::string* last) {
  Resolved r;
  std::string_view rest = dos;
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  if (rest.find('\0') != std::string_view::npos) bad_name(dos);
  r.drive = current_drive();
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    r.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
    rest.remove_prefix(2);
  }
  std::vector<std::string> parts = split(rest);
  // As in DOS, a device name stands for the device in any folder.
  if (!parts.empty() && device_of(parts.back()) != Device::None) {
    r.device = device_of(parts.back());
    r.dos = upper(parts.back());
    return r;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    bool may_be_wild = wild_last && i + 1 == parts.size();
    for (char c : parts[i])
      if (forbidden(static_cast<unsigned char>(c)) && !(may_be_wild && is_wild(static_cast<unsigned char>(c))))
        bad_name(dos);
  }
  auto& drives = installation().drives;
  auto d = drives.find(r.drive);
  if (d == drives.end()) throw RuntimeError(rterr::kPathNotFound, "find drive", std::string(dos));
  bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  bool bare = parts.size() == 1 && !absolute && dos.find(':') == std::string_view::npos;
  std::vector<std::string> comps;
  if (!absolute) comps = split(current_folder(r.drive));
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string p = parts[i];
    if (p == ".") continue;
    if (p == "..") {
      if (comps.empty()) bad_name(dos);
      comps.pop_back();
      continue;
    }
    // "NAME." is NAME without extension; a name of dots alone is not a name.
    while (!p.empty() && p.back() == '.') p.pop_back();
    if (p.empty()) bad_name(dos);
    comps.push_back(p);
  }
  if (last) {
    if (comps.empty()) bad_name(dos);
    *last = comps.back();
    comps.pop_back();
  }
  // A bare work-file name lies in the work folder; its DOS form stays in the current folder.
  bool work = bare && is_work_file(parts[0]);
  std::filesystem::path path = work ? workdir() : d->second;
  std::vector<std::string> walk = comps;
  if (work) walk = last || comps.empty() ? std::vector<std::string>{} : std::vector<std::string>{comps.back()};
  for (auto& c : walk) path /= match(path, host_name(c));
  r.dos = std::string(1, r.drive) + ":";
  for (auto& c : comps) {
    r.dos += '\\';
    r.dos += upper(c);
  }
  if (comps.empty()) r.dos += "\\";
  r.path = path;
  return r;
}

bool all_digits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A spool file before its delivery, "_SSSSnnn.ppp" (a stem of four characters,
// the sequence, the part), or the search for a stem's files, "_SSSS*.*".
bool is_local_spool(std::string_view base, std::string_view ext) {
  if (base.size() < 6 || base[0] != '_') return false;
  std::string_view stem = base.substr(1, 4), tail = base.substr(5);
  if (std::any_of(stem.begin(), stem.end(), [](char c) { return is_wild(static_cast<unsigned char>(c)); })) return false;
  if (tail == "*") return ext == "*";
  return tail.size() == 3 && all_digits(tail) && ext.size() == 3 && all_digits(ext);
}

}  // namespace

Device device_of(std::string_view name) {
  std::string u = upper(name);
  if (!u.empty() && u.back() == ':') u.pop_back();
  if (auto dot = u.find('.'); dot != std::string::npos) u.resize(dot);
  if (u == "LPT1") return Device::LPT1;
  if (u == "LPT2") return Device::LPT2;
  if (u == "LPT3") return Device::LPT3;
  if (u == "PRN") return Device::PRN;
  if (u == "NUL") return Device::NUL;
  return Device::None;
}

bool is_work_file(std::string_view name) {
  std::string u = upper(name);
  while (!u.empty() && u.back() == '.') u.pop_back();
  auto [base, ext] = name_ext(u);
  if (base == "DIRMSG") return ext.empty() || ext == "TMP";
  if (base == "VERMSG" || base == "ATTMSG" || base == "CTLMSG") return ext.empty();
  // The answers to XCOPY, its discarded output and the size listing of a copy.
  if (base == "XCOMSG" || base == "NULMSG" || base == "DATMSG") return ext.empty();
  // The schedule's work files, also with a past year's extension.
  if (base == "WORKA1" || base == "WORKA2")
    return ext.empty() || (ext.size() == 2 && std::isdigit(static_cast<unsigned char>(ext[0])) &&
                           std::isdigit(static_cast<unsigned char>(ext[1])));
  if (base == "VARDORSX") return true;
  if (base == "VARDOUPV") return ext == "TMP";  // the customer/supplier list's title file
  if (base == "VARDOUPP") return ext == "TMP";  // a mass run's laser port and job state, and its test-form marker
  if (base == "VARDOPRT") return ext == "LST";  // the preview of a print
  // The ledger's journal index and the note of one it could not delete.
  if (base == "INCOG1") return ext == "IND";
  if (base == "VARDODIN") return ext == "TMP";
  if (is_local_spool(base, ext)) return true;
  // The compressed copy of a firm handed to a USB memory: "RA" + the firm
  // code + "." + the year + "R".
  if (base.size() == 8 && base.substr(0, 2) == "RA" && all_digits(base.substr(2)) && ext.size() == 3 &&
      all_digits(ext.substr(0, 2)) && ext[2] == 'R')
    return true;
  return base.size() > 2 && base.substr(0, 2) == "RW";
}

char current_drive() { return installation().current_drive; }
void set_current_drive(char drive) {
  installation().current_drive = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
}

std::string current_folder(char drive) {
  auto& cwd = installation().cwd;
  auto it = cwd.find(static_cast<char>(std::toupper(static_cast<unsigned char>(drive))));
  return it == cwd.end() ? "\\" : it->second;
}

void set_current_folder(char drive, const std::string& folder) {
  installation().cwd[static_cast<char>(std::toupper(static_cast<unsigned char>(drive)))] = folder;
}

bool file_exists(std::string_view dos_path) {
  Resolved r = resolve(dos_path);
  if (r.device != Device::None) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(r.path, ec);
}

std::vector<std::string> folder_files(std::string_view dos_folder) {
  std::string f(dos_folder);
  Resolved r = resolve(f.empty() ? std::string(".") : f);
  std::vector<std::string> out;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(r.path, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) out.push_back(it->path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::filesystem::path workdir() { return installation().workdir; }

std::vector<std::string> local_spool_files() {
  std::vector<std::string> out;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(workdir(), ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    auto [base, ext] = name_ext(n);
    if (n == upper(n) && n.size() == 12 && is_local_spool(base, ext) && it->is_regular_file(ec)) out.push_back(n);
  }
  std::sort(out.begin(), out.end());
  return out;
}

Resolved resolve(std::string_view dos) { return resolve_impl(dos, false, nullptr); }

bool wildcard_match(std::string_view pattern, std::string_view name) {
  if (name.empty() || name.front() == '.') return false;  // not a DOS name
  auto [pn, pe] = name_ext(pattern);
  auto [sn, se] = name_ext(name);
  return match_part(pn, sn) && match_part(pe, se);
}

namespace {

// The entries of the folder that `dos_pattern` names whose last part matches,
// files or folders as asked.
std::vector<Resolved> find_entries(std::string_view dos_pattern, bool folders) {
  std::string last;
  Resolved folder = resolve_impl(dos_pattern, true, &last);
  std::vector<Resolved> out;
  if (folder.device != Device::None) return out;
  // resolve_impl dropped the trailing dots of "NAME.": that is the pattern "NAME" (no extension).
  std::string prefix = folder.dos;
  if (prefix.back() != '\\') prefix += '\\';
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder.path, ec), end; !ec && it != end; it.increment(ec)) {
    if (folders ? !it->is_directory(ec) : !it->is_regular_file(ec)) continue;
    std::string n = it->path().filename().string();
    std::string dn = codepage::utf8_to_cp437(n, '\x01');
    if (dn.find('\x01') != std::string::npos) continue;  // no DOS name for it
    if (!wildcard_match(last, dn)) continue;
    Resolved r;
    r.drive = folder.drive;
    r.path = it->path();
    r.dos = prefix + upper(dn);
    out.push_back(std::move(r));
  }
  std::sort(out.begin(), out.end(), [](const Resolved& a, const Resolved& b) { return a.dos < b.dos; });
  return out;
}

}  // namespace

std::vector<Resolved> find_files(std::string_view dos_pattern) { return find_entries(dos_pattern, false); }

std::vector<Resolved> find_folders(std::string_view dos_pattern) { return find_entries(dos_pattern, true); }

}  // namespace platform::dospath
