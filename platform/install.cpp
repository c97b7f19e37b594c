#include "platform/install.hpp"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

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

std::string dos_folder(std::string v) {
  for (auto& c : v) {
    if (c == '/') c = '\\';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (v.empty() || v[0] != '\\') v.insert(v.begin(), '\\');
  while (v.size() > 1 && v.back() == '\\') v.pop_back();
  return v;
}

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

}  // namespace

std::string Installation::get(const std::string& key, const std::string& def) const {
  auto it = values.find(lower(key));
  return it == values.end() ? def : it->second;
}

std::filesystem::path Installation::path_setting(const std::string& key, const std::filesystem::path& def) const {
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
    size_t eq = line.find('=');
    if (eq == std::string::npos)
      throw InstallError("settings line " + std::to_string(lineno) + ": \"key = value\" expected");
    std::string key = lower(trim(std::string_view(line).substr(0, eq)));
    std::string value = trim(std::string_view(line).substr(eq + 1));
    if (key.empty()) throw InstallError("settings line " + std::to_string(lineno) + ": empty key");
    inst.values[key] = value;
    auto drive_of = [&](const std::string& k, size_t prefix) -> char {
      if (k.size() != prefix + 1 || !std::isalpha(static_cast<unsigned char>(k[prefix])))
        throw InstallError("settings line " + std::to_string(lineno) + ": a drive letter is expected in '" + k + "'");
      return static_cast<char>(std::toupper(static_cast<unsigned char>(k[prefix])));
    };
    if (key.rfind("drive.", 0) == 0) {
      std::filesystem::path p(value);
      inst.drives[drive_of(key, 6)] = p.is_absolute() ? p : root / p;
    } else if (key.rfind("cwd.", 0) == 0) {
      inst.cwd[drive_of(key, 4)] = dos_folder(value);
    } else if (key == "drive") {
      if (value.size() < 1 || !std::isalpha(static_cast<unsigned char>(value[0])) ||
          (value.size() > 1 && value != std::string(1, value[0]) + ":"))
        throw InstallError("settings line " + std::to_string(lineno) + ": a drive letter is expected");
      inst.current_drive = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
    }
  }
  for (auto& [d, p] : inst.drives)
    if (!inst.cwd.count(d)) inst.cwd[d] = "\\";
  std::string wd = inst.get("workdir");
  inst.workdir = wd.empty() ? root / "work" / default_workstation() : inst.path_setting("workdir");
  return inst;
}

void load_installation(const std::filesystem::path& settings_file) {
  std::ifstream in(settings_file, std::ios::binary);
  if (!in) throw InstallError("cannot read the installation settings " + settings_file.string());
  std::stringstream ss;
  ss << in.rdbuf();
  auto root = std::filesystem::absolute(settings_file).parent_path();
  Installation inst = parse_installation(ss.str(), root);
  if (inst.drives.empty()) throw InstallError(settings_file.string() + ": no drive is set (drive.C = FOLDER)");
  for (auto& [d, p] : inst.drives) {
    std::error_code ec;
    if (!std::filesystem::is_directory(p, ec))
      throw InstallError(std::string("drive ") + d + ": folder " + p.string() + " does not exist");
  }
  if (!inst.drives.count(inst.current_drive))
    throw InstallError(std::string("current drive ") + inst.current_drive + ": is not set");
  std::error_code ec;
  std::filesystem::create_directories(inst.workdir, ec);
  if (ec) throw InstallError("cannot make the work folder " + inst.workdir.string() + ": " + ec.message());
  g_inst = std::move(inst);
}

Installation& installation() { return g_inst; }
void set_installation(Installation inst) { g_inst = std::move(inst); }

}  // namespace platform
