#include "library/screen/wtked609.hpp"

#include <algorithm>

#include "library/core/resets.hpp"
#include "platform/dosfile.hpp"

namespace vardo {
namespace {

constexpr long kChunk = 4096;
constexpr long kBlock = 65536;  // bytes kept from the last read, so short lines cost no system call each
const std::string kEndMarker(1, '\x1A');

struct Reader {
  int channel = 0;
  long length = 0;    // bytes in the file when it was bound
  long pos = 1;       // start of the line at the position; length + 1 = at the end
  bool forward = false;
  long next = 1;      // start of the line after the one returned last (after a forward read)
  long cached_from = 0;  // first byte of `cache` (0 = nothing cached)
  std::string cache;
};

Reader g_reader;
ModuleReset g_reset{"WTKED609", [] { g_reader = Reader{}; }};

// The bytes from..to (1-based, inclusive, inside the file), through a block
// cache that binding the reader empties.
std::string bytes(long from, long to) {
  if (to < from) return {};
  Reader& r = g_reader;
  const long cached_to = r.cached_from + static_cast<long>(r.cache.size()) - 1;
  if (r.cached_from == 0 || from < r.cached_from || to > cached_to) {
    // Load a block around the request: forward reads go on after it, backward reads before it.
    long start = from;
    if (to - from + 1 < kBlock && from < r.cached_from) start = std::max(1L, to - kBlock + 1);
    const long end = std::min(r.length, std::max(to, start + kBlock - 1));
    r.cache.assign(static_cast<size_t>(end - start + 1), '\0');
    platform::dosfile::get_bytes(r.channel, start, r.cache);
    r.cached_from = start;
  }
  return r.cache.substr(static_cast<size_t>(from - r.cached_from), static_cast<size_t>(to - from + 1));
}

// The line that starts at p (p <= length): its text and the start of the next one.
std::string line_at(long p, long& next) {
  std::string raw;
  long q = p;
  for (;;) {
    if (q > g_reader.length) {
      next = g_reader.length + 1;
      break;
    }
    const std::string chunk = bytes(q, std::min(g_reader.length, q + kChunk - 1));
    const size_t lf = chunk.find('\n');
    if (lf != std::string::npos) {
      raw.append(chunk, 0, lf);
      next = q + static_cast<long>(lf) + 1;
      break;
    }
    raw += chunk;
    q += static_cast<long>(chunk.size());
  }
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  raw.erase(std::remove(raw.begin(), raw.end(), '\f'), raw.end());
  return raw;
}

// The start of the line before the one that starts at p.
long previous_start(long p) {
  long q = p - 1;  // the previous line's last byte
  if (q < 1) return 1;
  if (bytes(q, q) == "\n") --q;  // its line end
  while (q >= 1) {
    const long from = std::max(1L, q - kChunk + 1);
    const std::string chunk = bytes(from, q);
    const size_t lf = chunk.rfind('\n');
    if (lf != std::string::npos) return from + static_cast<long>(lf) + 1;
    q = from - 1;
  }
  return 1;
}

void move_to(long p) {
  g_reader.pos = std::clamp(p, 1L, g_reader.length + 1);
  g_reader.forward = false;
}

void give(std::string& line, double& pos, long start, const std::string& text) {
  if (start > g_reader.length) {
    line = kEndMarker;
    pos = static_cast<double>(g_reader.length);
  } else {
    line = text;
    pos = static_cast<double>(start);
  }
}

}  // namespace

void WTKED609(int& n, double& pos, std::string& line) {
  long count = n;
  if (pos < 0) {
    g_reader.channel = n;
    g_reader.length = platform::dosfile::lof(n);
    g_reader.cached_from = 0;
    g_reader.cache.clear();
    move_to(static_cast<long>(-pos));
    if (line.empty()) {
      pos = static_cast<double>(g_reader.pos);
      return;
    }
    count = 0;
  } else if (pos > 0 && static_cast<long>(pos) != g_reader.pos) {
    move_to(static_cast<long>(pos));
  }

  long next = g_reader.length + 1;
  if (count > 0) {
    long p = g_reader.forward ? g_reader.next : g_reader.pos;
    std::string text;
    for (long i = 0; i < count; ++i) {
      if (p > g_reader.length) {
        g_reader.pos = p;
        break;
      }
      g_reader.pos = p;
      text = line_at(p, next);
      p = next;
    }
    g_reader.forward = true;
    g_reader.next = g_reader.pos > g_reader.length ? g_reader.pos : next;
    give(line, pos, g_reader.pos, text);
    return;
  }
  if (count < 0) {
    long p = g_reader.pos;
    for (long i = 0; i < -count && p > 1; ++i) p = previous_start(p);
    g_reader.pos = p;
    g_reader.forward = false;
    std::string text = p <= g_reader.length ? line_at(p, next) : std::string();
    give(line, pos, p, text);
    return;
  }
  if (!line.empty()) {
    g_reader.forward = false;
    std::string text = g_reader.pos <= g_reader.length ? line_at(g_reader.pos, next) : std::string();
    give(line, pos, g_reader.pos, text);
    return;
  }
  pos = static_cast<double>(g_reader.pos);
}

}  // namespace vardo
