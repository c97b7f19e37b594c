/*
 * Opens, matches and deletes files by two routes: bare names and wildcards are taken in the work
 * folder, while a full DOS path goes through dospath::resolve. Opening passes the channel layer a
 * DOS name on a drive letter entered in the shared installation tables just for that call.
 * Deleting works on the host paths with std::filesystem and turns system errors into RuntimeError.
 */
#include "platform/workfiles.hpp"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/dospath.hpp"
#include "platform/install.hpp"
#include "platform/runerror.hpp"

namespace platform::workfiles {
namespace {

namespace fs = std::filesystem;

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// One part (name or extension) against its pattern part.
bool match_part(std::string_view p, std::string_view s) {
  size_t j = 0;
  for (char c : p) {
    // Pattern characters after the star are not looked at, so "A*B" also matches "AXC".
    if (c == '*') return true;
    if (c == '?') {
      if (j < s.size()) ++j;
      continue;
    }
    if (j >= s.size() || upper(c) != upper(s[j])) return false;
    ++j;
  }
  return j == s.size();
}

std::pair<std::string_view, std::string_view> split_ext(std::string_view n) {
  // The last dot divides: "A.B.C" gives "A.B" and "C".
  size_t dot = n.rfind('.');
  if (dot == std::string_view::npos) return {n, {}};
  return {n.substr(0, dot), n.substr(dot + 1)};
}

fs::path work_folder(const char* op, std::string_view name) {
  fs::path wd = dospath::workdir();
  if (wd.empty()) throw RuntimeError(rterr::kPathNotFound, op, std::string(name));
  return wd;
}

// A drive letter that the installation does not use.
char spare_drive(const Installation& inst, std::string_view name) {
  for (char d = 'Z'; d >= 'A'; --d)
    if (!inst.drives.count(d)) return d;
  throw RuntimeError(rterr::kPathNotFound, "open", std::string(name));
}

}  // namespace

bool wildcard_match(std::string_view pattern, std::string_view name) {
  auto [pb, pe] = split_ext(pattern);
  auto [nb, ne] = split_ext(name);
  return match_part(pb, nb) && match_part(pe, ne);
}

void open(int channel, std::string_view name, dosfile::Mode mode, int reclen) {
  if (name.empty() || name.find_first_of("\\/:") != std::string_view::npos)
    throw RuntimeError(rterr::kBadFileName, "open", std::string(name));
  fs::path wd = work_folder("open", name);
  // The channel layer reaches files through the installation's drives only:
  // the work folder is lent a spare drive letter while the file is opened.
  // Nothing else runs meanwhile (one flow of control), and an open channel
  // keeps its file without the drive.
  Installation& inst = installation();
  char d = spare_drive(inst, name);
  inst.drives[d] = wd;
  inst.cwd[d] = "\\";
  // The destructor gives the letter back on every way out, also when dosfile::open throws;
  // otherwise a failed open would leave the letter taken.
  struct Unlend {
    Installation& inst;
    char d;
    ~Unlend() {
      inst.drives.erase(d);
      inst.cwd.erase(d);
    }
  } unlend{inst, d};
  dosfile::open(channel, std::string(1, d) + ":\\" + std::string(name), mode, reclen);
}

int kill(std::string_view pattern) {
  fs::path wd = work_folder("delete", pattern);
  // The matches are collected first and deleted afterwards, so the folder does not change under
  // the iterator.
  std::vector<fs::path> doomed;
  std::error_code ec;
  for (fs::directory_iterator it(wd, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && wildcard_match(pattern, it->path().filename().string()))
      doomed.push_back(it->path());
  for (const auto& p : doomed) {
    std::error_code rc;
    // remove returns false without an error when the file has already gone; that is no failure,
    // and the file still counts in the result.
    if (!fs::remove(p, rc) && rc)
      throw RuntimeError(errno_to_runtime(rc.value()), "delete", p.filename().string(), rc.value());
  }
  return static_cast<int>(doomed.size());
}

void remove(std::string_view dos_path) {
  dospath::Resolved r = dospath::resolve(dos_path);
  if (r.device != dospath::Device::None) return;
  for (int ch = 1; ch <= dosfile::kMaxChannel; ++ch)
    if (dosfile::is_open(ch) && dosfile::name(ch) == r.dos)
      throw RuntimeError(rterr::kFileAlreadyOpen, "delete", r.dos);
  std::error_code ec;
  // A missing file or a folder ends the call quietly.
  if (!fs::is_regular_file(r.path, ec)) return;
  if (!fs::remove(r.path, ec) && ec) throw RuntimeError(errno_to_runtime(ec.value()), "delete", r.dos, ec.value());
}

}  // namespace platform::workfiles
