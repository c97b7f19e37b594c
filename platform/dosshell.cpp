// Sections: the screen teletype; taking a command line apart; ATTRIB; the
// command table; run().
#include "platform/dosshell.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/codepage.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"
#include "platform/text.hpp"

namespace platform::dosshell {

const char* const kUnknownCommand = "Comando o nome di file non valido";

namespace {

namespace fs = std::filesystem;


// --- the screen teletype ----------------------------------------------------------

// Writes text at the cursor as the BIOS teletype did: each character keeps the
// attribute of its cell, CR returns to column 1, LF goes down a row and the
// screen scrolls up at the bottom, a full row wraps.
void teletype(std::string_view text) {
  Screen& s = screen();
  int row = std::clamp(s.cursor_row, 1, Screen::kRows), col = std::clamp(s.cursor_col, 1, Screen::kCols);
  auto line_feed = [&] {
    if (row < Screen::kRows) {
      ++row;
      return;
    }
    for (int r = 1; r < Screen::kRows; ++r)
      for (int c = 1; c <= Screen::kCols; ++c) {
        Cell below = s.get(r + 1, c);
        s.put(r, c, below.ch, below.attr);
      }
    for (int c = 1; c <= Screen::kCols; ++c) s.put(Screen::kRows, c, ' ', s.get(Screen::kRows, c).attr);
  };
  for (char ch : text) {
    if (ch == '\r') {
      col = 1;
    } else if (ch == '\n') {
      line_feed();
    } else {
      s.put(row, col, static_cast<uint8_t>(ch), s.get(row, col).attr);
      if (++col > Screen::kCols) {
        col = 1;
        line_feed();
      }
    }
  }
  s.cursor_row = row;
  s.cursor_col = col;
}

// --- taking a command line apart -------------------------------------------------------

struct Line {
  std::string command;            // the command word, upper case, without folder or extension
  std::vector<std::string> args;  // blanks separate them; a "/" starts a new one
  bool redirected = false;
  std::string target;             // the name after ">"
  bool parsed = true;             // false for what this interpreter cannot take apart
};

Line take_apart(std::string_view text) {
  Line l;
  std::string rest;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '<' || c == '|') l.parsed = false;
    if (c != '>') {
      rest += c;
      continue;
    }
    // ">" + blanks + the name up to the next blank; the last one counts, as in DOS.
    size_t j = i + 1;
    while (j < text.size() && text[j] == ' ') ++j;
    size_t k = j;
    while (k < text.size() && text[k] != ' ' && text[k] != '>') ++k;
    l.redirected = true;
    l.target = std::string(text.substr(j, k - j));
    if (l.target.empty()) l.parsed = false;
    i = k - 1;
  }
  std::vector<std::string> words;
  std::string cur;
  auto flush = [&] {
    if (!cur.empty()) words.push_back(cur);
    cur.clear();
  };
  for (char c : rest) {
    if (c == ' ' || c == '\t') {
      flush();
    } else if (c == '/') {
      flush();
      cur += c;
    } else {
      cur += c;
    }
  }
  flush();
  if (words.empty()) return l;
  std::string cmd = upper(words[0]);
  if (auto cut = cmd.find_last_of("\\:"); cut != std::string::npos) cmd.erase(0, cut + 1);
  if (cmd.size() > 4 && (cmd.ends_with(".EXE") || cmd.ends_with(".COM"))) cmd.resize(cmd.size() - 4);
  l.command = cmd;
  l.args.assign(words.begin() + 1, words.end());
  return l;
}

// --- ATTRIB ---------------------------------------------------------------------------------

std::string cp(const char* utf8) { return codepage::utf8_to_cp437(utf8); }

int attrib(const std::vector<std::string>& args, std::string& out) {
  enum { List, Set, Clear } action = List;
  std::string name;
  for (const auto& a : args) {
    std::string u = upper(a);
    if (u == "/?") {
      out += cp("Visualizza o modifica l'attributo di sola lettura dei file.\r\n\r\n"
                "ATTRIB [+R | -R] [[unità:][percorso]nomefile]\r\n\r\n"
                "  +   Imposta l'attributo.\r\n"
                "  -   Cancella l'attributo.\r\n"
                "  R   Attributo di file di sola lettura.\r\n");
      return 0;
    }
    if (u == "+R") {
      action = Set;
    } else if (u == "-R") {
      action = Clear;
    } else if (u[0] == '+' || u[0] == '-' || u[0] == '/') {
      out += "Parametro non valido - " + a + "\r\n";
      return 1;
    } else if (name.empty()) {
      name = a;
    } else {
      out += "Troppi parametri - " + a + "\r\n";
      return 1;
    }
  }
  const std::string pattern = name.empty() ? "*.*" : name;
  std::vector<dospath::Resolved> files;
  try {
    files = dospath::find_files(pattern);
  } catch (const RuntimeError&) {
    files.clear();
  }
  if (files.empty()) {
    out += "File non trovato - " + pattern + "\r\n";
    return 1;
  }
  int status = 0;
  for (const auto& f : files) {
    std::error_code ec;
    if (action == List) {
      auto perms = fs::status(f.path, ec).permissions();
      bool read_only = !ec && (perms & fs::perms::owner_write) == fs::perms::none;
      out += std::string(read_only ? "     R     " : "           ") + f.dos + "\r\n";
      continue;
    }
    if (action == Set)
      fs::permissions(f.path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove, ec);
    else
      fs::permissions(f.path, fs::perms::owner_write, fs::perm_options::add, ec);
    if (ec) {
      out += "Accesso negato - " + f.dos + "\r\n";
      status = 1;
    }
  }
  return status;
}

// --- the command table --------------------------------------------------------------------

using CommandFn = int (*)(const std::vector<std::string>& args, std::string& out);

struct Command {
  const char* name;
  CommandFn run;
};

const Command kCommands[] = {
    {"ATTRIB", attrib},
};

const Command* find_command(const std::string& name) {
  for (const auto& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

// Puts the output where ">" sends it; false when that cannot be made.
bool deliver(const std::string& target, const std::string& out) {
  try {
    dospath::Resolved r = dospath::resolve(target);
    if (r.device == dospath::Device::NUL) return true;
    if (r.device != dospath::Device::None) {
      dosfile::print_to(target, out);
      return true;
    }
    dosfile::replace(target, out);
    return true;
  } catch (const RuntimeError&) {
    return false;
  }
}

}  // namespace

// --- run() ------------------------------------------------------------------------------------

int run(std::string_view command_line) {
  Line l = take_apart(command_line);
  if (l.parsed && l.command.empty()) return 0;  // an empty line does nothing
  const Command* c = l.parsed ? find_command(l.command) : nullptr;
  std::string out;
  int status = 1;
  if (c) status = c->run(l.args, out);
  if (l.redirected && l.parsed) {
    if (!deliver(l.target, out)) {
      teletype(cp("Errore nella creazione del file\r\n"));
      return 1;
    }
  } else if (c) {
    teletype(out);
  }
  if (!c) {
    teletype(std::string(kUnknownCommand) + "\r\n");
    return 1;
  }
  return status;
}

}  // namespace platform::dosshell
