#include "platform/dospath.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/install.hpp"
#include "platform/runerror.hpp"

namespace platform::dospath {
namespace {

std::string upper(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

std::vector<std::string> split(std::string_view s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// The existing entry of `dir` whose name matches `name` ignoring ASCII case,
// or `name` in upper case when none does.
std::string match(const std::filesystem::path& dir, const std::string& name) {
  std::string u = upper(name);
  std::error_code ec;
  if (std::filesystem::exists(dir / name, ec) && upper(name) == name) return name;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (upper(n) == u) return n;
  }
  return u;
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

Resolved resolve(std::string_view dos) {
  Resolved r;
  std::string_view rest = dos;
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  if (rest.find('\0') != std::string_view::npos) throw RuntimeError(rterr::kBadFileName, "use the name", std::string(dos));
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
  auto& drives = installation().drives;
  auto d = drives.find(r.drive);
  if (d == drives.end()) throw RuntimeError(rterr::kPathNotFound, "find drive", std::string(dos));
  std::vector<std::string> comps;
  if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) comps = split(current_folder(r.drive));
  for (auto& p : parts) {
    if (p == ".") continue;
    if (p == "..") {
      if (comps.empty()) throw RuntimeError(rterr::kBadFileName, "use the name", std::string(dos));
      comps.pop_back();
      continue;
    }
    // "NAME." is NAME without extension; a name of dots alone is not a name.
    while (!p.empty() && p.back() == '.') p.pop_back();
    if (p.empty()) throw RuntimeError(rterr::kBadFileName, "use the name", std::string(dos));
    comps.push_back(p);
  }
  std::filesystem::path path = d->second;
  r.dos = std::string(1, r.drive) + ":";
  for (auto& c : comps) {
    std::string m = match(path, c);
    path /= m;
    r.dos += "\\" + upper(c);
  }
  if (comps.empty()) r.dos += "\\";
  r.path = path;
  return r;
}

}  // namespace platform::dospath
