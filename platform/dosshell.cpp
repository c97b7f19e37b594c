// Sections: the screen teletype; taking a command line apart; ATTRIB; DIR;
// VER; XCOPY; the command table; run().
#include "platform/dosshell.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/codepage.hpp"
#include "platform/dosdir.hpp"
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
  std::string input;              // the name after "<" (XCOPY only)
  bool parsed = true;             // false for what this interpreter cannot take apart
};

Line take_apart(std::string_view text) {
  Line l;
  std::string rest;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '|') l.parsed = false;
    if (c == '<') {
      // "<" + blanks + the name up to the next blank or redirection.
      size_t j = i + 1;
      while (j < text.size() && text[j] == ' ') ++j;
      size_t k = j;
      while (k < text.size() && text[k] != ' ' && text[k] != '>' && text[k] != '<') ++k;
      l.input = std::string(text.substr(j, k - j));
      if (l.input.empty()) l.parsed = false;
      i = k - 1;
      continue;
    }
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
  // Only XCOPY reads its answers from a file.
  if (!l.input.empty() && cmd != "XCOPY") l.parsed = false;
  return l;
}

// --- ATTRIB ---------------------------------------------------------------------------------

std::string cp(const char* utf8) { return codepage::utf8_to_cp437(utf8); }

int attrib(const std::vector<std::string>& args, const std::string&, std::string& out, std::string&) {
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

// --- DIR ------------------------------------------------------------------------------------

// "NAME" and "EXT" of a DOS name in the listing's columns: the name in 1-8, the
// extension in 10-12.
std::string listing_name(const std::string& dos_name) {
  std::string name = dos_name, ext;
  if (auto dot = dos_name.find('.'); dot != std::string::npos && dot > 0) {
    name = dos_name.substr(0, dot);
    ext = dos_name.substr(dot + 1);
  }
  name.resize(std::max<size_t>(name.size(), 8), ' ');
  ext.resize(std::max<size_t>(ext.size(), 3), ' ');
  return name + " " + ext;
}

std::string base_name(const std::string& dos) {
  auto cut = dos.find_last_of("\\:");
  return cut == std::string::npos ? dos : dos.substr(cut + 1);
}

std::string right_aligned(std::string text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// " DD/MM/YY  HH:MM" of a file's last change, in local time.
std::string listing_date(const fs::path& path) {
  std::error_code ec;
  auto when = fs::last_write_time(path, ec);
  if (ec) return "";
  auto since = std::chrono::duration_cast<std::chrono::system_clock::duration>(when - fs::file_time_type::clock::now());
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + since);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, " %02d/%02d/%02d  %02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100, tm.tm_hour,
                tm.tm_min);
  return buf;
}

// DIR [name] [/A] [/A:D] [/B]: the files and folders that name (a folder, a
// drive "X:" or a pattern in a folder) lists; /A:D the folders only, /B their
// bare names one a line. A drive or folder that cannot be listed writes its
// error on the screen, not into the output; a pattern that matches nothing in
// a folder that can be listed gives "File non trovato" in the full listing and
// nothing in the bare one.
int dir(const std::vector<std::string>& args, const std::string&, std::string& out, std::string& screen_text) {
  bool folders_only = false, bare = false;
  std::string target;
  for (const auto& a : args) {
    std::string u = upper(a);
    if (u == "/A") {
    } else if (u == "/A:D" || u == "/AD") {
      folders_only = true;
    } else if (u == "/B") {
      bare = true;
    } else if (u[0] == '/') {
      screen_text += "Opzione non valida - " + a + "\r\n";
      return 1;
    } else if (target.empty()) {
      target = a;
    } else {
      screen_text += "Troppi parametri - " + a + "\r\n";
      return 1;
    }
  }
  // The folder to list and the pattern within it.
  std::string folder, pattern = "*.*";
  try {
    if (target.empty() || target.back() == ':' || target.back() == '\\' || dosdir::is_folder(target)) {
      folder = target;
    } else if (auto cut = target.find_last_of("\\:"); cut != std::string::npos) {
      folder = target.substr(0, cut + 1);
      pattern = target.substr(cut + 1);
    } else {
      pattern = target;
    }
    dospath::Resolved where = dospath::resolve(folder.empty() ? std::string(1, dospath::current_drive()) + ":" : folder);
    std::error_code ec;
    if (where.device != dospath::Device::None || !fs::is_directory(where.path, ec)) {
      screen_text += "Percorso non trovato\r\n";
      return 1;
    }
    std::string shown = where.dos;
    // As DIR always did, a pattern without an extension lists every extension.
    if (pattern.find('.') == std::string::npos) pattern += ".*";
    std::string glue = folder.empty() || folder.back() == ':' || folder.back() == '\\' ? "" : "\\";
    std::string full = folder + glue + pattern;
    std::vector<dospath::Resolved> dirs = dospath::find_folders(full), files;
    if (!folders_only) files = dospath::find_files(full);
    if (bare) {
      for (const auto& d : dirs) out += base_name(d.dos) + "\r\n";
      for (const auto& f : files) out += base_name(f.dos) + "\r\n";
      return 0;
    }
    out += "\r\n Directory di " + shown + "\r\n\r\n";
    if (dirs.empty() && files.empty()) {
      out += "File non trovato\r\n";
      return 0;
    }
    uintmax_t total = 0;
    for (const auto& d : dirs) out += listing_name(base_name(d.dos)) + "  <DIR>\r\n";
    for (const auto& f : files) {
      uintmax_t size = fs::file_size(f.path, ec);
      if (ec) size = 0;
      total += size;
      out += listing_name(base_name(f.dos)) + right_aligned(std::to_string(size), 12) + listing_date(f.path) + "\r\n";
    }
    out += right_aligned(std::to_string(files.size()), 9) + " file " + right_aligned(std::to_string(total), 14) +
           " byte\r\n" + right_aligned(std::to_string(dirs.size()), 9) + " dir\r\n";
    return 0;
  } catch (const RuntimeError& e) {
    // An unknown drive is an invalid drive; any other failure a path that is not there.
    bool drive_only = folder.size() == 2 && folder[1] == ':';
    screen_text += e.code == 76 && drive_only ? cp("Unità specificata non valida\r\n") : "Percorso non trovato\r\n";
    return 1;
  }
}

// --- VER ------------------------------------------------------------------------------------

// VER: one line naming the platform. It names no DOS or Windows family: the
// readers that tell those apart from it find none here.
int ver(const std::vector<std::string>& args, const std::string&, std::string& out, std::string& screen_text) {
  if (!args.empty()) {
    screen_text += "Troppi parametri - " + args[0] + "\r\n";
    return 1;
  }
  out += "\r\nInterprete dei comandi su Linux\r\n\r\n";
  return 0;
}

// --- XCOPY ----------------------------------------------------------------------------------

// The answers that "<" feeds in, one a line, upper case; none without a file.
std::vector<std::string> answer_lines(const std::string& input) {
  std::vector<std::string> lines;
  if (input.empty()) return lines;
  try {
    dospath::Resolved r = dospath::resolve(input);
    std::error_code ec;
    if (r.device != dospath::Device::None || !fs::is_regular_file(r.path, ec)) return lines;
    const int ch = dosfile::freefile();
    dosfile::open(ch, input, dosfile::Mode::Input);
    while (!dosfile::eof(ch)) lines.push_back(upper(dosfile::line_input(ch)));
    dosfile::close(ch);
  } catch (const RuntimeError&) {
  }
  return lines;
}

// The bytes of a file, read through a binary channel.
std::string file_bytes(const std::string& dos) {
  const int ch = dosfile::freefile();
  dosfile::open(ch, dos, dosfile::Mode::Binary);
  std::string bytes;
  try {
    const long size = dosfile::lof(ch);
    bytes.resize(static_cast<size_t>(size));
    if (size > 0) dosfile::get_bytes(ch, 1, bytes);
  } catch (...) {
    dosfile::close(ch);
    throw;
  }
  dosfile::close(ch);
  return bytes;
}

// XCOPY source [target] [/Q] [/Y]: copies the files that source names. A target
// that ends in "\" or ":", or that is a folder, receives them under their own
// names; a target that does not exist is asked about ("F" a file, "D" a folder
// made for them) and the answer read from "<". An existing file is replaced
// with /Y, otherwise only when the answer to the question about it is "S".
// Without /Q the name of each file copied is written. The count of the files
// copied ends the output.
int xcopy(const std::vector<std::string>& args, const std::string& input, std::string& out, std::string&) {
  bool quiet = false, overwrite = false;
  std::string source, target;
  for (const auto& a : args) {
    std::string u = upper(a);
    if (u == "/Q") {
      quiet = true;
    } else if (u == "/Y") {
      overwrite = true;
    } else if (u[0] == '/') {
      out += "Opzione non valida - " + a + "\r\n0 File copiati\r\n";
      return 1;
    } else if (source.empty()) {
      source = a;
    } else if (target.empty()) {
      target = a;
    } else {
      out += "Troppi parametri - " + a + "\r\n0 File copiati\r\n";
      return 1;
    }
  }
  std::vector<std::string> answers = answer_lines(input);
  size_t next_answer = 0;
  auto answer = [&]() -> char {
    if (next_answer >= answers.size()) return ' ';
    const std::string& a = answers[next_answer++];
    return a.empty() ? ' ' : a[0];
  };
  std::vector<dospath::Resolved> files;
  try {
    if (!source.empty()) files = dospath::find_files(source);
  } catch (const RuntimeError&) {
    files.clear();
  }
  if (files.empty()) {
    out += "File non trovato - " + source + "\r\n0 File copiati\r\n";
    return 1;
  }
  // Into a folder, or onto one file.
  bool into_folder = target.empty() || target.back() == '\\' || target.back() == ':';
  try {
    if (!into_folder && dosdir::is_folder(target)) into_folder = true;
    if (!into_folder && !dospath::file_exists(target)) {
      out += "Nel percorso di destinazione " + target + " si intende un file\r\no una directory (F = file, D = directory)? ";
      char a = answer();
      if (a != 'F' && a != 'D') {
        out += "\r\n0 File copiati\r\n";
        return 1;
      }
      out += std::string(1, a) + "\r\n";
      if (a == 'D') {
        dosdir::mkdir(target);
        into_folder = true;
      }
    }
  } catch (const RuntimeError&) {
    out += "Percorso non trovato - " + target + "\r\n0 File copiati\r\n";
    return 1;
  }
  std::string folder = target;
  if (into_folder && !folder.empty() && folder.back() != '\\' && folder.back() != ':') folder += "\\";
  int copied = 0, status = 0;
  for (const auto& f : files) {
    const std::string name = base_name(f.dos);
    const std::string to = into_folder ? folder + name : target;
    try {
      if (dospath::file_exists(to) && !overwrite) {
        out += "Sovrascrivere " + to + " (S/N)? ";
        char a = answer();
        out += std::string(1, a) + "\r\n";
        if (a != 'S') continue;
      }
      dosfile::replace(to, file_bytes(f.dos));
      if (!quiet) out += f.dos + "\r\n";
      ++copied;
    } catch (const RuntimeError&) {
      out += "Accesso negato - " + to + "\r\n";
      status = 1;
    }
  }
  out += std::to_string(copied) + " File copiati\r\n";
  return status;
}

// --- the command table --------------------------------------------------------------------

// `input` names the file that "<" feeds to the command ("" when none).
using CommandFn = int (*)(const std::vector<std::string>& args, const std::string& input, std::string& out,
                          std::string& screen_text);

struct Command {
  const char* name;
  CommandFn run;
};

const Command kCommands[] = {
    {"ATTRIB", attrib},
    {"DIR", dir},
    {"VER", ver},
    {"XCOPY", xcopy},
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
  std::string out, screen_text;
  int status = 1;
  if (c) status = c->run(l.args, l.input, out, screen_text);
  if (!screen_text.empty()) teletype(screen_text);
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
