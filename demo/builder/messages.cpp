// The writer of the message archive source (tables/*.msg): 82-byte records,
// record n = message n, columns 1-80 the text, 81-82 blank.
//
// Source lines ("#" starts a comment; texts are UTF-8, written in code page 437):
//   @target C:\VARDO\VARDOMSG
//   msg N TEXT                 a one-line message (TEXT may be "quoted" to keep blanks at its ends)
//   box N TOP,LEFT BOTTOM,RIGHT [style S] [beeps B] [colour FG/BG] [keys K,K,...]
//   colour L S,LEN,FG,BG ...   colour segments of box line L (line 1 = the top row);
//                              without any, line 1 gets one segment of the box's width in
//                              the box colour and the lines below take it over
//   |TEXT                      one box line, from the box's left column; as many as the box is high
//   end
// A box becomes its control records ("@@" + two-character groups: the
// geometry as line 0, the key list as line -1, each colour line with its
// segments, a definition that does not fit a record going on in the next one
// after "@@" + its line number) followed by its lines. A message takes the
// records from its number to its last one; two messages may not share one.
#include <map>
#include <sstream>

#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"
#include "platform/codepage.hpp"

namespace vardo::demo {
namespace {

constexpr size_t kText = 80;
constexpr size_t kRecord = 82;

struct Box {
  int top = 0, left = 0, bottom = 0, right = 0, style = 0, beeps = 0, fg = 0, bg = 7;
  std::vector<int> keys;
  std::map<int, std::vector<int>> colours;  // line -> start, length, fg, bg, ...
  std::vector<std::string> lines;           // code page 437
  std::string where;
};

std::string group(int v, const std::string& where) {
  if (v < -9 || v > 99) throw BuildError(where + ": " + std::to_string(v) + " does not fit a two-character group");
  std::string s = std::to_string(v);
  return s.size() == 1 ? "0" + s : s;
}

std::vector<int> numbers(const std::string& list, const std::string& where) {
  std::vector<int> out;
  std::string cur;
  for (char c : list + ",") {
    if (c == ',') {
      if (cur.empty()) throw BuildError(where + ": a number is missing in '" + list + "'");
      try {
        size_t used = 0;
        out.push_back(std::stoi(cur, &used));
        if (used != cur.size()) throw std::invalid_argument(cur);
      } catch (const std::exception&) {
        throw BuildError(where + ": '" + cur + "' is not a number");
      }
      cur.clear();
    } else {
      cur += c;
    }
  }
  return out;
}

std::pair<int, int> corner(const std::string& s, const std::string& where) {
  auto v = numbers(s, where);
  if (v.size() != 2) throw BuildError(where + ": ROW,COLUMN expected, not '" + s + "'");
  return {v[0], v[1]};
}

std::string cp437(const std::string& utf8, const std::string& where) {
  std::string s = platform::codepage::utf8_to_cp437(utf8, '\0');
  if (s.find('\0') != std::string::npos) throw BuildError(where + ": a character outside code page 437");
  return s;
}

// The control records and lines of a box.
std::vector<std::string> box_records(const Box& b) {
  const int height = b.bottom - b.top + 1;
  const int width = b.right - b.left + 1;
  if (b.top < 1 || b.bottom > 25 || b.left < 1 || b.right > 80 || height < 1 || width < 1)
    throw BuildError(b.where + ": the box does not lie on the 25 x 80 screen");
  if (static_cast<int>(b.lines.size()) != height)
    throw BuildError(b.where + ": " + std::to_string(height) + " lines expected, " + std::to_string(b.lines.size()) + " given");
  for (const auto& l : b.lines)
    if (static_cast<int>(l.size()) > width) throw BuildError(b.where + ": a line is wider than the box");
  if (b.keys.size() > 12) throw BuildError(b.where + ": at most 12 keys");

  // Definitions: line number + values.
  std::vector<std::pair<int, std::vector<int>>> defs;
  defs.push_back({0, {b.top, b.left, b.bottom, b.right, b.style, b.beeps}});
  if (!b.keys.empty()) defs.push_back({-1, b.keys});
  auto colours = b.colours;
  if (colours.empty()) colours[1] = {1, width, b.fg, b.bg};
  for (auto& [line, values] : colours) {
    if (line < 1 || line > height) throw BuildError(b.where + ": colour line " + std::to_string(line) + " is not a line of the box");
    if (values.size() % 4 != 0 || values.size() / 4 > 25) throw BuildError(b.where + ": segments are groups of four, 25 at most");
    for (size_t i = 0; i < values.size(); i += 4)
      if (values[i] < 1 || values[i] + values[i + 1] - 1 > width)
        throw BuildError(b.where + ": a segment of line " + std::to_string(line) + " leaves the box");
    defs.push_back({line, values});
  }

  std::vector<std::string> out;
  std::string rec;
  auto flush = [&] {
    if (!rec.empty()) out.push_back(rec);
    rec.clear();
  };
  for (const auto& [line, values] : defs) {
    // A definition starts with "@@" + its line number; one that reaches the
    // end of a record goes on in the next after "@@" + the same line number.
    if (rec.size() + 4 > kText) flush();
    rec += "@@" + group(line, b.where);
    for (int v : values) {
      if (rec.size() + 2 > kText) {
        flush();
        rec = "@@" + group(line, b.where);
      }
      rec += group(v, b.where);
    }
  }
  flush();
  for (const auto& l : b.lines) out.push_back(l);
  return out;
}

}  // namespace

void write_messages(const std::string& text, const std::string& where, const Output& out) {
  std::string target;
  std::map<long, std::vector<std::string>> messages;  // number -> its records
  std::map<long, std::string> origin;
  Box box;
  long box_number = 0;
  bool in_box = false;
  std::istringstream in(text);
  std::string raw;
  int n = 0;
  auto add = [&](long number, std::vector<std::string> recs, const std::string& w) {
    if (number < 1 || number > 32767) throw BuildError(w + ": message numbers go from 1 to 32767");
    long last = number + static_cast<long>(recs.size()) - 1;
    auto next = messages.lower_bound(number);
    if (next != messages.end() && next->first <= last)
      throw BuildError(w + ": message " + std::to_string(number) + " overlaps message " + std::to_string(next->first) +
                       " (" + origin[next->first] + ")");
    if (next != messages.begin()) {
      auto prev = std::prev(next);
      if (prev->first + static_cast<long>(prev->second.size()) - 1 >= number)
        throw BuildError(w + ": message " + std::to_string(number) + " overlaps message " + std::to_string(prev->first) +
                         " (" + origin[prev->first] + ")");
    }
    messages[number] = std::move(recs);
    origin[number] = w;
  };
  while (std::getline(in, raw)) {
    ++n;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string w = where + ":" + std::to_string(n);
    if (in_box && !raw.empty() && raw[0] == '|') {
      box.lines.push_back(rtrim(cp437(raw.substr(1), w)));
      continue;
    }
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "@target") {
      words >> target;
    } else if (target.empty()) {
      throw BuildError(w + ": @target comes first");
    } else if (in_box && word == "colour") {
      int l = 0;
      words >> l;
      std::vector<int> values;
      std::string seg;
      while (words >> seg) {
        auto v = numbers(seg, w);
        if (v.size() != 4) throw BuildError(w + ": START,LENGTH,FG,BG expected, not '" + seg + "'");
        values.insert(values.end(), v.begin(), v.end());
      }
      box.colours[l] = values;
    } else if (in_box && word == "end") {
      add(box_number, box_records(box), box.where);
      in_box = false;
    } else if (in_box) {
      throw BuildError(w + ": '" + word + "' inside a box (lines begin with '|')");
    } else if (word == "msg") {
      long number = 0;
      words >> number;
      std::string rest;
      std::getline(words, rest);
      rest = ltrim(rest);
      if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
      std::string t = cp437(rest, w);
      if (t.size() > kText) throw BuildError(w + ": a message is 80 characters at most");
      if (left(t, 2) == "@@") throw BuildError(w + ": a one-line message may not begin with @@");
      add(number, {t}, w);
    } else if (word == "box") {
      box = Box{};
      box.where = w;
      std::string a, b;
      words >> box_number >> a >> b;
      std::tie(box.top, box.left) = corner(a, w);
      std::tie(box.bottom, box.right) = corner(b, w);
      std::string key, value;
      while (words >> key >> value) {
        if (key == "style") box.style = numbers(value, w).at(0);
        else if (key == "beeps") box.beeps = numbers(value, w).at(0);
        else if (key == "keys") box.keys = numbers(value, w);
        else if (key == "colour") {
          auto slash = value.find('/');
          if (slash == std::string::npos) throw BuildError(w + ": colour FG/BG expected");
          box.fg = numbers(value.substr(0, slash), w).at(0);
          box.bg = numbers(value.substr(slash + 1), w).at(0);
        } else {
          throw BuildError(w + ": unknown box setting '" + key + "'");
        }
      }
      in_box = true;
    } else {
      throw BuildError(w + ": unknown line '" + word + "'");
    }
  }
  if (in_box) throw BuildError(box.where + ": the box has no end");
  if (target.empty()) throw BuildError(where + ": no @target");
  long count = messages.empty() ? 0 : messages.rbegin()->first + static_cast<long>(messages.rbegin()->second.size()) - 1;
  std::string bytes(static_cast<size_t>(count) * kRecord, ' ');
  for (const auto& [number, recs] : messages)
    for (size_t i = 0; i < recs.size(); ++i)
      bytes.replace(static_cast<size_t>(number - 1 + static_cast<long>(i)) * kRecord, recs[i].size(), recs[i]);
  out.write(target, bytes, where);
}

}  // namespace vardo::demo
