#include "library/index/vdogtd.hpp"

#include <algorithm>
#include <cstring>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

constexpr int kChannel = 11;
constexpr int kEntryBytes = 10;
constexpr float kEndKey = 6099999.0f;
constexpr int kSubscript = 9;  // the run-time's "Subscript out of range"

// What the operation keeps for the life of the program.
struct IndexState {
  bool set_up = false;   // capacity, counts and name taken from the table
  int capacity = 0;      // upper bound of ACCKEY() at the set-up
  int total = 0;         // entries in the table
  int memory = 0;        // entries held in memory
  std::string file;      // DOS name of the overflow file ("" = none)
  bool attach = false;   // take the file part into use before the next operation
  bool reopen = false;   // close and reopen channel 11 when doing so
  bool attached = false; // the file part is in use in this program
};
IndexState g;
ModuleReset g_reset{"VDOGTD", [] { g = IndexState{}; }};

std::vector<AccKey>& table() { return state().ACCKEY; }

std::string text_of(const AccKey& k) { return std::string(k.begin(), k.end()); }

AccKey entry_of(std::string_view s) {
  AccKey k;
  k.fill(' ');
  std::copy_n(s.begin(), std::min(s.size(), k.size()), k.begin());
  return k;
}

float key_of(std::string_view entry) { return cvs(entry); }

void set_up(const std::string& op) {
  const auto& t = table();
  g.capacity = std::max(0, static_cast<int>(t.size()) - 1);
  std::string head = t.empty() ? std::string(kEntryBytes, '\0') : text_of(t[0]);
  std::string ext = mid(head, 5, 2);
  g.file.clear();
  if (ext == std::string(2, '\0') || ext == "  ") {
    g.total = g.memory = g.capacity;
  } else {
    g.total = cvi(mid(head, 7, 2));
    g.memory = cvi(mid(head, 9, 2));
    g.file = state().FIRMDIR + "VARDOIND." + ext;
    if (op != "I" && op != "O" && op != "R") g.attach = true;
  }
  g.set_up = true;
}

// The file part is taken into use before the operation that may need it;
// the first time in a program on the channel as the menu left it open.
void attach_file() {
  if (!g.attach || g.memory >= g.total) return;
  if (g.reopen) {
    dosfile::close(kChannel);
    dosfile::open(kChannel, g.file, dosfile::Mode::Random, kEntryBytes);
  }
  g.attached = true;
  g.attach = g.reopen = false;
}

std::string fetch(int i) {
  if (i <= g.capacity) {
    if (i < 0 || i >= static_cast<int>(table().size()))
      throw platform::RuntimeError(kSubscript, "fetch entry " + std::to_string(i) + " of ACCKEY");
    return text_of(table()[static_cast<size_t>(i)]);
  }
  std::string buf;
  dosfile::get(kChannel, i - g.capacity, buf);
  return pad(buf, kEntryBytes);
}

void store(int i, std::string_view e) {
  if (i <= g.capacity) {
    if (i < 0 || i >= static_cast<int>(table().size()))
      throw platform::RuntimeError(kSubscript, "store entry " + std::to_string(i) + " of ACCKEY");
    table()[static_cast<size_t>(i)] = entry_of(e);
    return;
  }
  dosfile::put(kChannel, i - g.capacity, pad(e, kEntryBytes));
}

void delete_file() {
  if (!g.file.empty() && platform::dospath::file_exists(g.file)) dosfile::kill(g.file);
}

void insertion_step(int& n) {
  while (n > 1) {
    std::string here = fetch(n), before = fetch(n - 1);
    if (!(key_of(here) < key_of(before))) break;
    store(n, before);
    store(n - 1, here);
    --n;
  }
}

void load_all(int& n) {
  if (g.memory < g.total) n = -1;
  if (g.total <= g.capacity) return;
  long recs = dosfile::records(kChannel);
  auto& t = table();
  t.resize(static_cast<size_t>(g.total) + 1);
  for (long r = 1; r <= recs && g.memory + r <= g.total; ++r) {
    std::string buf;
    dosfile::get(kChannel, r, buf);
    t[static_cast<size_t>(g.memory + r)] = entry_of(buf);
  }
  g.capacity = g.total;
}

void split_again(int& n) {
  if (g.memory < g.total) n = -1;
  if (g.memory >= g.capacity) return;
  auto& t = table();
  long r = 0;
  for (int i = g.memory + 1; i <= g.capacity && i < static_cast<int>(t.size()); ++i) {
    std::string e = text_of(t[static_cast<size_t>(i)]);
    dosfile::put(kChannel, ++r, e);
    if (key_of(e) == kEndKey) break;
  }
  g.capacity = g.memory;
  n = -1;
  t.resize(static_cast<size_t>(g.memory) + 1);
}

}  // namespace

void VDOGTD(int& n, std::string& op) {
  if (!g.set_up) set_up(op);
  attach_file();
  if (op.size() == 1) {
    switch (op[0]) {
      case 'S':
        insertion_step(n);
        break;
      case 'I':
      case 'R':
        dosfile::close(kChannel);
        delete_file();
        g = IndexState{};
        break;
      case 'O':
        if (!g.attached) {
          dosfile::open(kChannel, g.file, dosfile::Mode::Random, kEntryBytes);
          g.attach = true;
        }
        g.reopen = true;
        break;
      case 'E':
        load_all(n);
        break;
      case 'Q':
        split_again(n);
        break;
      default:
        break;
    }
    return;
  }
  if (n < 0) op = fetch(-n);
  else if (n > 0) store(n, op);
}

std::string DE(int n) {
  int m = -n;
  std::string op;
  VDOGTD(m, op);
  return op;
}

namespace {

// The key of entry i as DE(i) gives it, read in place when it lies in memory.
float key_at(int i) {
  const auto& t = table();
  if (i >= 0 && i <= g.capacity && i < static_cast<int>(t.size())) {
    float k;
    std::memcpy(&k, t[static_cast<size_t>(i)].data(), sizeof k);
    return k;
  }
  return key_of(DE(i));
}

}  // namespace

int index_search(float key, int low, int high) {
  // What the first fetch through VDOGTD would do, before keys are read in place.
  if (!g.set_up) set_up(std::string());
  attach_file();
  while (high - low > 1) {
    int middle = low + (high - low) / 2;
    if (key_at(middle) > key) high = middle;
    else low = middle;
  }
  return low;
}

int ACCFIND(std::string_view c) {
  const SharedState& S = state();
  float target = 0;
  int low = 0, high = 0;
  char compare[5] = {c.empty() ? '\0' : c[0], '0', '0', '0', '\0'};  // the key's last digits as the code gives them
  size_t width = 0;
  bool class_heading = c.size() == 1 || (c.size() == 3 && c[0] != ' ' && c.substr(1, 2) == "  ");
  if (class_heading) {
    // A class heading is a group record whose code is one character.
    target = static_cast<float>(S.FIRMX * 100000.0 + val(c.substr(0, 1)) * 1000.0);
    low = S.KEYA;
    high = S.KEYB;
    width = 4;
  } else if (c.size() == 3) {
    char digits[4] = {c[0], c[1], c[2], '1'};
    target = static_cast<float>(S.FIRMX * 100000.0 + val(std::string_view(digits, 4)));
    low = S.KEYA;
    high = S.KEYB;
    std::memcpy(compare, digits, 4);
    width = 4;
  } else if (c.size() == 5) {
    target = static_cast<float>(S.FIRMX * 200000.0 + val(c));
    low = S.KEYB;
    high = S.KEYC + 1;
    std::memcpy(compare, c.data(), 5);
    width = 5;
  } else {
    return -1;
  }
  // An empty range holds nothing: entry `low` would belong to the next range.
  if (high <= low) return -1;
  low = index_search(target, low, high);
  std::string e = DE(low);
  std::string digits = number_text(key_of(e));
  if (right(digits, static_cast<long>(width)) != std::string_view(compare, width) ||
      static_cast<unsigned char>(char_at(e, 9)) >= 'c')
    return -1;
  return cvi(mid(e, 5, 2));
}

}  // namespace vardo
