#include "library/files/vdodit.hpp"

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

constexpr int kRecord = 64;
constexpr long kKey = 16;

// The open store of the running program.
struct Store {
  int ch = 0;        // 0 = not open
  std::string name;  // DOS name of the file the channel holds
};
Store g;

// Whether the channel still holds the store (a program may have closed every
// channel meanwhile and reused the number).
bool is_ours() { return g.ch != 0 && dosfile::is_open(g.ch) && dosfile::name(g.ch) == g.name; }

void close_store() noexcept {
  try {
    if (is_ours()) dosfile::close(g.ch);
  } catch (const platform::RuntimeError&) {
  }
  g = {};
}

// The channel does not outlive the program: a free number may be one of the
// channels that a program switch keeps open, so it is closed here.
ModuleReset reset_store{"VDODIT", [] { close_store(); }};

int store_channel() {
  if (is_ours()) return g.ch;
  g = {};
  int ch = dosfile::freefile();
  dosfile::open(ch, "VARDODIT.USE", dosfile::Mode::Random, kRecord);
  g.ch = ch;
  g.name = dosfile::name(ch);
  return ch;
}

}  // namespace

void VDODIT(std::string& x) {
  if (x.empty()) {
    close_store();
    return;
  }
  const int ch = store_channel();
  if (x.size() == 11) x += space(5);
  const bool lookup = x.size() == static_cast<size_t>(kKey);
  if (!lookup && x.size() <= static_cast<size_t>(kKey)) return;

  const std::string key = left(x, kKey);
  const long count = (dosfile::lof(ch) + kRecord / 2) / kRecord;
  long found = 0;
  std::string rec;
  for (long r = 1; r <= count && !found; ++r) {
    dosfile::get(ch, r, rec);
    if (left(rec, kKey) == key) found = r;
  }
  if (lookup) {
    if (found) x = rtrim(mid(rec, 18, 45));
    return;
  }
  std::string out = pad(left(x, kRecord), kRecord);
  mid_assign(out, kRecord - 1, "\r\n");
  dosfile::put(ch, found ? found : count + 1, out);
}

}  // namespace vardo
