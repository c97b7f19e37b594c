// Sections: the switch table; reading a command line; settings to argument
// vectors; the log; detached programs and their waiters; run().
#include "platform/office.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/codepage.hpp"
#include "platform/console.hpp"
#include "platform/dospath.hpp"
#include "platform/install.hpp"
#include "platform/runerror.hpp"
#include "platform/spawn.hpp"

namespace platform::office {
namespace {

namespace fs = std::filesystem;

// --- the switch table ---------------------------------------------------------------

// How a switch takes its value: none, written right after it (/m"MACRO"), or
// as the next word (/A "zoom=100").
enum class Take { Alone, Attached, NextWord };
// What becomes of it: dropped, an option for the Linux program, or its value
// is a file the program works on.
enum class As { Dropped, Option, File };

struct Switch {
  const char* dos;     // as the system writes it; case is ignored
  Take take;
  As as;
  const char* option;  // As::Option: the Linux program's option
};

// The one table of the system's command-line switches.
constexpr Switch kSwitches[] = {
    {"/q", Take::Alone, As::Option, "--nologo"},       // word processor: no start-up screen
    {"/m", Take::Attached, As::Dropped, nullptr},      // word processor: run one of the suite's macros
    {"/e", Take::Alone, As::Option, "--nologo"},       // spreadsheet: no start-up screen, no new workbook
    {"/r", Take::Alone, As::Option, "--view"},         // spreadsheet: open the file read-only
    {"/ClearCache", Take::Alone, As::Dropped, nullptr},  // PDF printer: forget queued jobs
    {"/NoStart", Take::Alone, As::Dropped, nullptr},   // PDF printer: no window of its own
    {"/PF", Take::Attached, As::File, nullptr},        // PDF printer: print this file
    {"/A", Take::NextWord, As::Dropped, nullptr},      // PDF viewer: open parameters
};

bool iequal(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}
bool istarts(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && iequal(s.substr(0, prefix.size()), prefix);
}

const Switch* find_switch(std::string_view word) {
  for (const auto& s : kSwitches)
    if (s.take != Take::Attached && iequal(word, s.dos)) return &s;
  for (const auto& s : kSwitches)
    if (s.take == Take::Attached && istarts(word, s.dos)) return &s;
  return nullptr;
}

// --- reading a command line ---------------------------------------------------------

enum class Role { Writer, Calc, PdfPrinter };

struct Program {
  Role role;
  std::string_view rest;  // the command line after the program file
};

constexpr struct {
  const char* file;
  Role role;
} kPrograms[] = {
    {"SWRITER.EXE", Role::Writer},
    {"WINWORD.EXE", Role::Writer},
    {"SCALC.EXE", Role::Calc},
    {"EXCEL.EXE", Role::Calc},
};

bool ends_word(std::string_view s, size_t at) { return at >= s.size() || s[at] == ' ' || s[at] == '\t'; }

// The program at the head of the command line: the PDF program as the caller
// names it, or the first of the known program files that ends a path (the
// office folder in front of it may hold blanks).
std::optional<Program> program_of(std::string_view command, std::string_view pdf_program) {
  while (!pdf_program.empty() && pdf_program.back() == ' ') pdf_program.remove_suffix(1);
  while (!command.empty() && command.front() == ' ') command.remove_prefix(1);
  if (!pdf_program.empty() && istarts(command, pdf_program) && ends_word(command, pdf_program.size()))
    return Program{Role::PdfPrinter, command.substr(pdf_program.size())};
  std::optional<Program> best;
  size_t best_at = std::string_view::npos;
  for (const auto& p : kPrograms) {
    std::string_view name = p.file;
    for (size_t at = 0; at + name.size() <= command.size(); ++at) {
      if (!iequal(command.substr(at, name.size()), name)) continue;
      bool starts_name = at == 0 || command[at - 1] == '\\' || command[at - 1] == ':' || command[at - 1] == '/';
      if (!starts_name || !ends_word(command, at + name.size())) continue;
      if (at < best_at) {
        best_at = at;
        best = Program{p.role, command.substr(at + name.size())};
      }
      break;
    }
  }
  return best;
}

// The command line's arguments, translated: options for the Linux program and
// the files it works on, in the order the command gives them.
struct Arguments {
  std::vector<std::string> words;  // options and files, in order
  std::vector<fs::path> files;
  std::vector<std::string> dropped;
};

// Throws RuntimeError for a word that is no usable DOS file name.
fs::path file_of(const std::string& dos) {
  dospath::Resolved r = dospath::resolve(dos);
  if (r.device != dospath::Device::None) throw RuntimeError(rterr::kBadFileName, "hand a device to a program", dos);
  return r.path;
}

std::optional<Arguments> arguments_of(std::string_view rest, std::string& why) {
  auto words = spawn::split_words(rest);
  if (!words) {
    why = "a quote is not closed";
    return std::nullopt;
  }
  Arguments a;
  try {
    for (size_t i = 0; i < words->size(); ++i) {
      const std::string& w = (*words)[i];
      if (w.empty()) continue;
      if (w[0] != '/') {
        a.files.push_back(file_of(w));
        a.words.push_back(a.files.back().string());
        continue;
      }
      const Switch* s = find_switch(w);
      if (!s) {
        a.dropped.push_back(w);
        continue;
      }
      std::string value;
      if (s->take == Take::Attached) value = w.substr(std::string_view(s->dos).size());
      if (s->take == Take::NextWord && i + 1 < words->size()) value = (*words)[++i];
      switch (s->as) {
        case As::Dropped:
          a.dropped.push_back(s->take == Take::NextWord ? w + " " + value : w);
          break;
        case As::Option:
          a.words.push_back(s->option);
          break;
        case As::File:
          if (value.empty()) break;
          a.files.push_back(file_of(value));
          a.words.push_back(a.files.back().string());
          break;
      }
    }
  } catch (const RuntimeError& e) {
    why = "no usable file name: " + codepage::cp437_to_utf8(e.path);
    return std::nullopt;
  }
  return a;
}

// --- settings to argument vectors ------------------------------------------------------

const char* const kWriter = "soffice --writer {args}";
const char* const kCalc = "soffice --calc {args}";
const char* const kCsvFilter = "Text - txt - csv (StarCalc):59/9,34,3,1";
const char* const kTextFilter = "Text (encoded):UTF8,CRLF,,";
const char* const kPdf =
    "soffice --headless -env:UserInstallation={profile} --convert-to pdf --outdir {outdir} {file}";
const char* const kViewer = "xdg-open {file}";

using Fields = std::vector<std::pair<std::string, std::string>>;  // {name} -> text

// The argument vector of a setting with its fields filled in; nullopt (and
// `why`) when the setting is empty or cannot be read.
std::optional<std::vector<std::string>> argv_of(const std::string& key, const char* def,
                                                const std::vector<std::string>& args, const Fields& fields,
                                                std::string& why) {
  std::string setting = installation().get(key, def);
  auto words = spawn::split_words(setting);
  if (!words) {
    why = "setting " + key + ": a quote is not closed";
    return std::nullopt;
  }
  if (words->empty()) {
    why = "setting " + key + " names no program";
    return std::nullopt;
  }
  std::vector<std::string> argv;
  bool placed = false;
  for (const std::string& w : *words) {
    if (w == "{args}") {
      argv.insert(argv.end(), args.begin(), args.end());
      placed = true;
      continue;
    }
    std::string out = w;
    for (const auto& [name, text] : fields) {
      if (name == "{file}" && out.find(name) != std::string::npos) placed = true;
      for (size_t at; (at = out.find(name)) != std::string::npos;) out.replace(at, name.size(), text);
    }
    argv.push_back(std::move(out));
  }
  if (!placed) argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// A path as a file: URL (bytes other than unreserved ones, "/" and "@" percent-encoded).
std::string file_url(const fs::path& p) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "file://";
  for (unsigned char c : p.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~' || c == '@') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// --- the log -------------------------------------------------------------------------------

fs::path log_path() {
  std::error_code ec;
  fs::create_directories(installation().workdir, ec);
  return installation().workdir / "office.log";
}

void log_line(const std::string& text) {
  std::ofstream out(log_path(), std::ios::app | std::ios::binary);
  out << text << '\n';
}

std::string shown(const std::vector<std::string>& argv) {
  std::string s = "+";
  for (const auto& a : argv) s += a.find_first_of(" \t") == std::string::npos ? " " + a : " \"" + a + "\"";
  return s;
}

// --- detached programs and their waiters ----------------------------------------------------

// Detached programs still running. Never destroyed: waiter threads may still
// use it while the process ends.
struct Waiters {
  std::mutex m;
  std::condition_variable cv;
  int running = 0;
};
Waiters& waiters() {
  static Waiters* w = new Waiters;
  return *w;
}

// Reaps `pid` when it ends, then removes `private_dir` (if any).
void watch(pid_t pid, fs::path private_dir) {
  Waiters& w = waiters();
  {
    std::lock_guard lock(w.m);
    ++w.running;
  }
  std::thread([pid, dir = std::move(private_dir)] {
    spawn::wait(pid);
    if (!dir.empty()) {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
    Waiters& w = waiters();
    std::lock_guard lock(w.m);
    --w.running;
    w.cv.notify_all();
  }).detach();
}

// A report text of the system in UTF-8: code page 437 letters become their
// Unicode characters, the bytes below 128 (CR LF, form feeds) stay, and the
// CHR(26) that ends a DOS text file goes.
std::string text_in_utf8(std::string_view bytes) {
  if (!bytes.empty() && bytes.back() == '\x1a') bytes.remove_suffix(1);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) out += ch;
    else codepage::append_utf8(out, codepage::to_unicode(c));
  }
  return out;
}

// The program's copy of `original` as `own`: a link, or a copy; for a report
// text, the text in UTF-8.
bool hand_one(const fs::path& original, const fs::path& own, bool text) {
  std::error_code ec;
  if (!text) return ::link(original.c_str(), own.c_str()) == 0 || fs::copy_file(original, own, ec);
  std::ifstream in(original, std::ios::binary);
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  std::ofstream out(own, std::ios::binary | std::ios::trunc);
  out << text_in_utf8(bytes);
  return static_cast<bool>(out.flush());
}

// Gives each private file and text a name of its own in a new folder of the
// work folder and makes the arguments name that instead; returns the folder
// ("" when there are none) and, in `texts`, the paths of the texts' copies.
// Throws nothing; false when a file could not be handed over.
bool hand_private(const Request& request, Arguments& a, fs::path& dir, std::vector<std::string>& texts,
                  std::string& why) {
  dir.clear();
  texts.clear();
  std::vector<std::pair<std::string, bool>> dos_names;  // name, is a report text
  for (const auto& f : request.private_files) dos_names.emplace_back(f, false);
  for (const auto& f : request.private_texts) dos_names.emplace_back(f, true);
  if (dos_names.empty()) return true;
  std::string templ = (installation().workdir / "office-XXXXXX").string();
  std::error_code ec;
  fs::create_directories(installation().workdir, ec);
  if (!::mkdtemp(templ.data())) {
    why = "no private folder in the work folder";
    return false;
  }
  dir = templ;
  for (const auto& [dos, text] : dos_names) {
    fs::path original;
    try {
      original = file_of(dos);
    } catch (const RuntimeError&) {
      why = "no usable file name: " + codepage::cp437_to_utf8(dos);
      return false;
    }
    fs::path own = dir / original.filename();
    if (!hand_one(original, own, text)) {
      why = "cannot hand over " + original.string();
      return false;
    }
    if (text) texts.push_back(own.string());
    for (auto& f : a.files)
      if (f == original) f = own;
    for (auto& word : a.words)
      if (word == original.string()) word = own.string();
  }
  return true;
}

// Puts "--infilter=" + filter before each word that `is_input` picks (none
// with an empty filter).
template <class Pick>
void add_filter(std::vector<std::string>& words, const std::string& filter, Pick is_input) {
  if (filter.empty()) return;
  std::vector<std::string> out;
  for (const auto& w : words) {
    if (is_input(w)) out.push_back("--infilter=" + filter);
    out.push_back(w);
  }
  words = std::move(out);
}

double pdf_timeout() {
  std::string v = installation().get("office.pdf.timeout", "120");
  char* end = nullptr;
  double t = std::strtod(v.c_str(), &end);
  return end != v.c_str() && t > 0 ? t : 120;
}

}  // namespace

// --- run() ------------------------------------------------------------------------------------

Result run(const Request& request) {
  std::string why;
  auto fail = [&](Result r, const fs::path& dir = {}) {
    log_line("! " + why + " (" + codepage::cp437_to_utf8(request.command) + ")");
    if (!dir.empty()) {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
    return r;
  };
  auto program = program_of(request.command, request.pdf_program);
  if (!program) {
    why = "no office program known by that name";
    return fail(Result::NotStarted);
  }
  auto args = arguments_of(program->rest, why);
  if (!args) return fail(Result::NotStarted);
  for (const auto& d : args->dropped) log_line("- " + codepage::cp437_to_utf8(d) + " (dropped)");
  fs::path dir;
  std::vector<std::string> texts;
  if (!hand_private(request, *args, dir, texts, why)) return fail(Result::NotStarted, dir);
  const fs::path file = args->files.empty() ? fs::path() : args->files.front();
  const fs::path log = log_path();

  if (program->role != Role::PdfPrinter) {
    if (program->role == Role::Calc) {
      add_filter(args->words, installation().get("office.calc.csv", kCsvFilter), [](const std::string& w) {
        return w.size() >= 4 && iequal(std::string_view(w).substr(w.size() - 4), ".CSV");
      });
    }
    if (program->role == Role::Writer) {
      // The word processor is told how the text it gets is encoded.
      add_filter(args->words, installation().get("office.writer.text", kTextFilter), [&](const std::string& w) {
        return std::find(texts.begin(), texts.end(), w) != texts.end();
      });
    }
    const bool writer = program->role == Role::Writer;
    auto argv = argv_of(writer ? "office.writer" : "office.calc", writer ? kWriter : kCalc, args->words,
                        {{"{file}", file.string()}}, why);
    if (!argv) return fail(Result::NotStarted, dir);
    log_line(shown(*argv));
    pid_t pid = spawn::start(*argv, {-1, log});
    if (pid < 0) {
      why = "cannot start " + (*argv)[0];
      return fail(Result::NotStarted, dir);
    }
    watch(pid, dir);
    return Result::Started;
  }

  // The PDF printer: convert, wait, look for the PDF, show it.
  if (file.empty()) {
    why = "no document to print";
    return fail(Result::NotStarted, dir);
  }
  const fs::path outdir = file.parent_path();
  const fs::path pdf = outdir / (file.stem().string() + ".pdf");
  std::error_code ec;
  fs::remove(pdf, ec);
  auto argv = argv_of("office.pdf", kPdf, args->words,
                      {{"{file}", file.string()},
                       {"{outdir}", outdir.string()},
                       {"{pdf}", pdf.string()},
                       {"{profile}", file_url(installation().workdir / "office-profile")}},
                      why);
  if (!argv) return fail(Result::NotStarted, dir);
  log_line(shown(*argv));
  pid_t pid = spawn::start(*argv, {-1, log});
  if (pid < 0) {
    why = "cannot start " + (*argv)[0];
    return fail(Result::NotStarted, dir);
  }
  // The screen says what is going on while the conversion runs.
  backend().flush(screen());
  auto status = spawn::wait_for(pid, pdf_timeout());
  if (!dir.empty()) fs::remove_all(dir, ec);
  if (!status) {
    why = "the PDF printer ran out of time";
    return fail(Result::NoPdf);
  }
  if (*status != 0 || !fs::is_regular_file(pdf, ec)) {
    why = "the PDF printer made no PDF (status " + std::to_string(*status) + ")";
    return fail(Result::NoPdf);
  }
  if (installation().get("office.viewer", kViewer).find_first_not_of(" \t") == std::string::npos) return Result::Started;
  auto viewer = argv_of("office.viewer", kViewer, {pdf.string()}, {{"{file}", pdf.string()}}, why);
  if (!viewer) return fail(Result::ViewerNotStarted);
  log_line(shown(*viewer));
  pid_t vpid = spawn::start(*viewer, {-1, log});
  if (vpid < 0) {
    why = "cannot start " + (*viewer)[0];
    return fail(Result::ViewerNotStarted);
  }
  watch(vpid, {});
  return Result::Started;
}

// --- the text editor --------------------------------------------------------------------------

namespace {

std::string latin1_to_utf8(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) codepage::append_utf8(out, c);
  return out;
}

// UTF-8 back to Latin-1: a sequence for a character above U+00FF becomes "?";
// a byte that starts no valid sequence is kept.
std::string utf8_to_latin1(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool valid = n > 0 && i + n <= utf8.size();
    char32_t u = n == 1 ? c : n == 2 ? c & 0x1f : n == 3 ? c & 0x0f : c & 0x07;
    for (size_t k = 1; valid && k < n; ++k) {
      const auto d = static_cast<unsigned char>(utf8[i + k]);
      if ((d >> 6) != 2) valid = false;
      u = (u << 6) | (d & 0x3f);
    }
    if (!valid) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    out += u <= 0xff ? static_cast<char>(u) : '?';
    i += n;
  }
  return out;
}

bool write_whole(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

Result edit(const std::string& command, const std::string& dos_file) {
  std::string why;
  auto fail = [&] {
    log_line("! " + why + " (" + codepage::cp437_to_utf8(command) + ")");
    return Result::NotStarted;
  };
  fs::path file;
  try {
    file = file_of(dos_file);
  } catch (const RuntimeError& e) {
    why = "no usable file name: " + codepage::cp437_to_utf8(e.path);
    return fail();
  }
  if (installation().get("office.editor").find_first_not_of(" \t") == std::string::npos) {
    why = "no text editor set (office.editor)";
    return fail();
  }
  auto argv = argv_of("office.editor", "", {file.string()}, {{"{file}", file.string()}}, why);
  if (!argv) return fail();
  std::ifstream in(file, std::ios::binary);
  const std::string before{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  if (!write_whole(file, latin1_to_utf8(before))) {
    why = "cannot write " + file.string();
    write_whole(file, before);
    return fail();
  }
  log_line(shown(*argv));
  backend().hand_over();
  spawn::Options opt;
  opt.foreground = true;
  const pid_t pid = spawn::start(*argv, opt);
  if (pid >= 0) spawn::wait(pid);
  backend().take_back();
  if (pid < 0) {
    why = "cannot start " + (*argv)[0];
    write_whole(file, before);
    return fail();
  }
  std::ifstream back(file, std::ios::binary);
  const std::string after{std::istreambuf_iterator<char>(back), std::istreambuf_iterator<char>()};
  back.close();
  if (fs::exists(file)) write_whole(file, utf8_to_latin1(after));
  return Result::Started;
}

bool settle(double seconds) {
  Waiters& w = waiters();
  std::unique_lock lock(w.m);
  return w.cv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return w.running == 0; });
}

}  // namespace platform::office
