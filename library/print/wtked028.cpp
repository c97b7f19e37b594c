/*
 * Splits the work by mode: writing and deleting return early, so the existence test and the read
 * serve only the other positive modes. Mode and data are both input and result. An error while
 * reading leaves both as they came, whereas a missing or empty file clears data.
 */
#include "library/print/wtked028.hpp"

#include "library/core/basic.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

void delete_file(const std::string& file) {
  std::string name = rtrim(file);
  size_t slash = name.find_last_of("\\:");
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  // Only the last path part is searched, so a dot in a folder name does not count: "A.B\X" and
  // "A.B\X." both delete "A.B\X.*".
  bool no_ext = base.find('.') == std::string::npos || (!name.empty() && name.back() == '.');
  try {
    if (no_ext) {
      while (!name.empty() && name.back() == '.') name.pop_back();
      dosfile::kill(name + ".*");
    } else {
      dosfile::kill(name);
    }
  } catch (const platform::RuntimeError&) {
  }
}

}  // namespace

void WTKED028(int& mode, const std::string& file, std::string& data) {
  if (mode < 0) return;
  if (mode == 1) {
    try {
      dosfile::replace(file, data.empty() ? std::string(20, '*') : data);
    } catch (const platform::RuntimeError&) {
    }
    return;
  }
  if (mode == 0) {
    delete_file(file);
    return;
  }
  if (!platform::dospath::file_exists(file)) {
    data.clear();
    return;
  }
  std::string rec;
  long length = 0;
  try {
    int ch = dosfile::freefile();
    dosfile::open(ch, file, dosfile::Mode::Binary);
    length = dosfile::lof(ch);
    rec.resize(data.empty() ? static_cast<size_t>(length) : data.size());
    if (length > 0) dosfile::get_bytes(ch, 1, rec);
    dosfile::close(ch);
  } catch (const platform::RuntimeError&) {
    return;
  }
  if (length == 0) {
    delete_file(file);
    data.clear();
    mode = 0;
    return;
  }
  if (mode == 2) {
    for (auto& c : rec)
      if (static_cast<unsigned char>(c) < ' ') c = ' ';
    data = rec;
    return;
  }
  // Empty data cannot match, because the whole non-empty record was read; the file and mode then
  // stay.
  if (rec == data) {
    delete_file(file);
    mode = 0;
  }
}

}  // namespace vardo
