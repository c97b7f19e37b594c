// vardo: the suite's one executable. Starts the menu stand-in on an
// installation (the demo installation by default), in the terminal or
// headless with a key script.
//
// Exit status: 0 the suite ended, 1 it stopped with a message, 2 the command
// line or the installation could not be used, 3 a headless run's key script
// ran out before the suite ended.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "library/core/progswitch.hpp"
#include "platform/bios.hpp"
#include "platform/codepage.hpp"
#include "platform/console.hpp"
#include "platform/headless.hpp"
#include "platform/install.hpp"
#include "platform/mouse.hpp"
#include "platform/runerror.hpp"
#include "platform/terminal.hpp"
#include "suite/callscript.hpp"
#include "suite/dispatcher.hpp"
#include "suite/standins.hpp"

#ifndef VARDO_DEMO_INSTALL
// Used when the build does not define the folder; being relative, it is looked up from the current
// directory.
#define VARDO_DEMO_INSTALL "demo-install"
#endif

namespace {

constexpr int kStopped = 1;
constexpr int kUnusable = 2;
constexpr int kScriptUsedUp = 3;

const char* kUsage =
    "usage: vardo [options]\n"
    "  --install DIR      installation folder (holds vardo.conf); default: the demo installation\n"
    "  --firm CODE        open this firm at once, without the firm list (1 is 000001)\n"
    "  --year YYYY        with --firm: the fiscal year (default: the current one)\n"
    "  --print CODE       with --firm: run print CODE (1-9999) without the print menu\n"
    "  --mass CODE,...    with --print: a mass print of these firms, one after the other\n"
    "  --period DDMMYYDDMMYY  with --mass: the period every print of the mass print takes\n"
    "  --calls FILE       with --firm: run the journal-entry routines of a call script\n"
    "                     (suite/callscript.hpp) in program 7, headless\n"
    "  --headless FILE    read keys from a script (\"-\" = standard input) and print the screen\n"
    "  --keys TEXT        the key script given inline (implies --headless)\n"
    "  --attrs            headless: print each row's attributes too\n"
    "  --date YYYY-MM-DD  headless: the simulated date (default: today)\n"
    "  --time HH:MM[:SS]  headless: the simulated time of day (default: now)\n"
    "  --no-mouse         run as without a mouse driver\n"
    "\n"
    "Key scripts (README, \"Key scripts\"): items separated by blanks or lines, # comments.\n"
    "  Enter Esc F5 Shift+Home Ctrl+End Alt+X a   a named key      Down*3     a key repeated\n"
    "  \"text\"                                      typed text       Key(0,59)  a raw key (char, scan[, shift])\n"
    "  Click 5,10                                  click row, col   Wait 2.5   seconds pass\n"
    "  Screen                                      print the screen (later ones after a \"---- screen N ----\" line)\n"
    "The last screen is printed at the end; 60 idle seconds after the script runs out end the run.\n"
    "\n"
    "Exit status: 0 the suite ended, 1 it stopped with a message, 2 bad command line or\n"
    "installation, 3 the key script ran out before the suite ended.\n";

// Text for the user's terminal: valid UTF-8 stays, every control character
// and every byte that is not UTF-8 is shown as its code page glyph, so that
// no byte from a file or a setting reaches the terminal as a control sequence.
std::string shown(const std::string& utf8) {
  // Walks the bytes sequence by sequence: a good sequence is copied whole, a bad one gives up only
  // its first byte as a glyph. E2 41 therefore becomes the glyph of E2 followed by a plain "A".
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  for (size_t i = 0; i < n;) {
    unsigned char c = p[i];
    // Length 0 marks a byte that cannot start a sequence: 80 to BF, or F8 and above.
    size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    bool ok = len > 0 && i + len <= n;
    // Testing ok first matters: it is false when the sequence would run past the end, so p[i + k]
    // is not read there.
    for (size_t k = 1; ok && k < len; ++k) ok = (p[i + k] & 0xC0) == 0x80;
    // C0 controls, DEL, and C1 controls (U+0080-U+009F, C2 80 - C2 9F).
    if (ok && len == 1 && (c < 0x20 || c == 0x7F)) ok = false;
    if (ok && len == 2 && c == 0xC2 && p[i + 1] < 0xA0) ok = false;
    if (ok && len == 2 && c < 0xC2) ok = false;  // overlong
    if (!ok) {
      // Only one byte is consumed, so the bytes after it are judged afresh as possible starts.
      platform::codepage::append_utf8(out, platform::codepage::to_unicode(c));
      ++i;
      continue;
    }
    out.append(utf8, i, len);
    i += len;
  }
  return out;
}

// An English message of the command line or the installation.
int fail(const std::string& why, int status = kUnusable) {
  std::cerr << "vardo: " << shown(why) << "\n";
  // Handing the status back lets main write "return fail(...)"; the calls made after the run
  // ignore it and keep the run's own status.
  return status;
}

// A message of the suite: code page 437 text.
void report(const std::string& cp437) {
  std::cerr << "vardo: " << platform::codepage::cp437_to_utf8(cp437) << "\n";
}

// Builds messages such as "--year takes a year YYYY, not '199'". It derives from
// std::runtime_error so that the option loop's std::exception handler catches it along with a
// missing value.
class BadOption : public std::runtime_error {
 public:
  BadOption(const std::string& option, const std::string& expects, const std::string& given)
      : std::runtime_error(option + " takes " + expects + ", not '" + given + "'") {}
};

// False for an empty text and for signs, blanks or points, so number() can pass what it accepts
// straight to std::stoi.
bool all_digits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// A number of `min_digits` to `max_digits` digits and nothing else.
int number(const std::string& option, const std::string& expects, const std::string& v, size_t min_digits,
           size_t max_digits) {
  // The upper length also keeps std::stoi within range: the callers allow five digits at the most.
  if (!all_digits(v) || v.size() < min_digits || v.size() > max_digits) throw BadOption(option, expects, v);
  return std::stoi(v);
}

// 2024 and 2000 are leap years, 1900 is not.
bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must already be 1 to 12, since it indexes the table.
int days_in_month(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

// "YYYY-MM-DD", a day of the calendar.
void parse_date(const std::string& v, int& y, int& m, int& d) {
  const std::string expects = "a date YYYY-MM-DD";
  // The length is tested before the separators are indexed, and it also makes the three substr
  // calls below valid.
  if (v.size() != 10 || v[4] != '-' || v[7] != '-') throw BadOption("--date", expects, v);
  y = number("--date", expects, v.substr(0, 4), 4, 4);
  m = number("--date", expects, v.substr(5, 2), 2, 2);
  d = number("--date", expects, v.substr(8, 2), 2, 2);
  // The month is tested before days_in_month is called, which would otherwise read outside its
  // table. 2024-02-29 passes, 2023-02-29 does not.
  if (m < 1 || m > 12 || d < 1 || d > days_in_month(y, m)) throw BadOption("--date", expects + " of the calendar", v);
}

// "HH:MM" or "HH:MM:SS", a time of day.
double parse_time(const std::string& v) {
  const std::string expects = "a time of day HH:MM or HH:MM:SS";
  // Both parts of the hour and minute need two digits: "8:30" has four characters and is refused,
  // "08:30" is taken. The length test comes first so that v[2] and v[5] exist.
  if ((v.size() != 5 && v.size() != 8) || v[2] != ':' || (v.size() == 8 && v[5] != ':'))
    throw BadOption("--time", expects, v);
  int hh = number("--time", expects, v.substr(0, 2), 2, 2);
  int mm = number("--time", expects, v.substr(3, 2), 2, 2);
  int ss = v.size() == 8 ? number("--time", expects, v.substr(6, 2), 2, 2) : 0;
  if (hh > 23 || mm > 59 || ss > 59) throw BadOption("--time", expects, v);
  // Seconds since midnight: 08:30 gives 8 * 3600 + 30 * 60 = 30600, and 23:59:59 gives 86399.
  return hh * 3600 + mm * 60 + ss;
}

// A firm code of up to six characters; a number is the code with its leading zeros.
std::string parse_firm(const std::string& v) {
  // The limit of six characters also keeps 6 - v.size() below from wrapping round.
  if (v.empty() || v.size() > 6 || v.find_first_of(" \t") != std::string::npos)
    throw BadOption("--firm", "a firm code of 1 to 6 characters", v);
  // Taken as unsigned char so that bytes above 7F compare as large values and are refused,
  // whatever the sign of char.
  for (unsigned char c : v)
    if (c < 0x21 || c > 0x7E) throw BadOption("--firm", "a firm code of letters and digits", v);
  // "12" becomes "000012", while "A12" stays as typed.
  return all_digits(v) ? std::string(6 - v.size(), '0') + v : v;
}

}  // namespace

// Works in a fixed order: all options are read, their combinations checked, the installation
// loaded, the backend chosen, and only then the suite run. Whatever fails before the run returns
// through fail() with status 2. After the run the backend is shut down before messages are
// written.
int main(int argc, char** argv) {
  std::string install = VARDO_DEMO_INSTALL;
  vardo::MenuOptions menu;
  bool headless = false, attrs = false, mouse = true;
  std::string script_file, script_text, date, time, calls_file;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read the value as an
    // option. The exception for a missing value is caught by the try block below.
    auto value = [&](const char* what) -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(std::string(what) + " needs a value");
      return argv[++i];
    };
    try {
      if (a == "--install") install = value("--install");
      else if (a == "--firm") menu.firm = parse_firm(value("--firm"));
      else if (a == "--year") {
        std::string v = value("--year");
        // number() is given a range of 2 to 4 digits, so three digits need this test of their own.
        if (v.size() == 3) throw BadOption("--year", "a year YYYY", v);
        menu.year = number("--year", "a year YYYY", v, 2, 4);
        // Two-digit years fall in 1980 to 2079: 79 becomes 2079, 80 becomes 1980.
        if (menu.year < 100) menu.year += menu.year < 80 ? 2000 : 1900;
      } else if (a == "--print") {
        std::string v = value("--print");
        int code = number("--print", "a print code of 1 to 9999", v, 1, 5);
        // Two ranges pass, 1 to 9999 and 10001 to 19999; 10000 itself is refused.
        if (code < 1 || (code > 9999 && code < 10001) || code > 19999)
          throw BadOption("--print", "a print code of 1 to 9999", v);
        // Both ranges end up as 10001 to 19999: 25 becomes 10025, and 10025 stays.
        menu.prtcode = code < 10000 ? code + 10000 : code;
      } else if (a == "--mass") {
        std::string v = value("--mass");
        // A second --mass replaces the first list instead of adding to it.
        menu.mass.clear();
        // Running while at equals the size makes an empty last piece count: "1,2," reaches
        // parse_firm with an empty third code and is refused. An empty value fails the same way,
        // so the list has at least one firm when front() is called below.
        for (size_t at = 0; at <= v.size();) {
          size_t comma = v.find(',', at);
          if (comma == std::string::npos) comma = v.size();
          menu.mass.push_back(parse_firm(v.substr(at, comma - at)));
          at = comma + 1;
        }
        // Gives --print the firm it needs without --firm. When both options are present, the later
        // one on the command line sets menu.firm.
        menu.firm = menu.mass.front();
      } else if (a == "--period") {
        std::string v = value("--period");
        if (v.size() != 12 || !all_digits(v)) throw BadOption("--period", "a period DDMMYYDDMMYY", v);
        menu.period = v;
      } else if (a == "--calls") {
        calls_file = value("--calls");
      } else if (a == "--headless") headless = true, script_file = value("--headless");
      else if (a == "--keys") headless = true, script_text = value("--keys");
      else if (a == "--attrs") attrs = true;
      else if (a == "--date") date = value("--date");
      else if (a == "--time") time = value("--time");
      else if (a == "--no-mouse") mouse = false;
      else if (a == "--help" || a == "-h") {
        // Options after --help are not read, but a bad one before it has already ended the run.
        std::cout << kUsage;
        return 0;
      } else {
        return fail("unknown option " + a + " (vardo --help lists the options)");
      }
    } catch (const std::exception& e) {
      return fail(e.what());
    }
  }
  // Checked after the loop so that the options may come in any order.
  if (menu.firm.empty() && (menu.year || menu.prtcode)) return fail("--year and --print go with --firm");
  if (!menu.mass.empty() && !menu.prtcode) return fail("--mass goes with --print");
  if (!menu.period.empty() && menu.mass.empty()) return fail("--period goes with --mass");
  if (!calls_file.empty()) {
    if (menu.firm.empty()) return fail("--calls goes with --firm");
    if (menu.prtcode) return fail("--calls and --print cannot go together");
    std::ifstream in(calls_file, std::ios::binary);
    if (!in) return fail("cannot read the call script " + calls_file + ": " + std::strerror(errno));
    std::stringstream ss;
    ss << in.rdbuf();
    try {
      // Parsed before the installation is loaded, so an unreadable script line ends with status 2
      // and nothing started.
      vardo::set_call_script(vardo::parse_call_script(ss.str()));
    } catch (const vardo::CallScriptError& e) {
      return fail(e.what());
    }
    // Without --headless or --keys the key script is then empty, and keys can come from the call
    // script's own steps.
    headless = true;
  }
  int y = 0, m = 0, d = 0;
  double secs = 0;
  // A bad date or time is refused in a terminal run too, although only a headless run uses the
  // values.
  try {
    if (!date.empty()) parse_date(date, y, m, d);
    if (!time.empty()) secs = parse_time(time);
  } catch (const BadOption& e) {
    return fail(e.what());
  }

  try {
    platform::load_installation(std::filesystem::path(install) / "vardo.conf");
  } catch (const platform::InstallError& e) {
    return fail(std::string("cannot use the installation: ") + e.what());
  }
  // The same settings are checked with a terminal and headless.
  std::string why;
  double esc = 0;
  // Only the check counts here: esc is not used further in main, and why receives the reason for a
  // refusal.
  if (!platform::esc_timeout_setting(esc, why)) return fail("cannot use the installation: " + why);

  platform::bios::reset();
  platform::mouse::set_present(mouse);
  // Borrowed pointer: set_backend takes over the object, so hl may be used only until the backend
  // is replaced at the end. Null means a terminal run.
  platform::HeadlessBackend* hl = nullptr;
  if (headless) {
    // The inline text counts only when no script file is named; with both, the file replaces it.
    std::string text = script_text;
    if (!script_file.empty()) {
      std::stringstream ss;
      if (script_file == "-") {
        ss << std::cin.rdbuf();
      } else {
        std::ifstream in(script_file, std::ios::binary);
        if (!in) return fail("cannot read the key script " + script_file + ": " + std::strerror(errno));
        ss << in.rdbuf();
      }
      text = ss.str();
    }
    std::vector<platform::ScriptItem> items;
    try {
      items = platform::parse_script(text);
    } catch (const platform::ScriptError& e) {
      return fail(e.what());
    }
    // Date and time are filled in separately: with --date alone, the simulated day starts at the
    // present time of day.
    auto today = platform::bios::now();
    if (date.empty()) y = today.year, m = today.month, d = today.day;
    if (time.empty()) secs = today.seconds;
    platform::bios::set_simulated_clock(y, m, d, secs);
    auto b = std::make_unique<platform::HeadlessBackend>(std::move(items), &std::cout, attrs);
    b->separate_screens = true;
    hl = b.get();
    platform::set_backend(std::move(b));
  } else {
    auto b = platform::make_terminal_backend(why);
    if (!b) return fail(why);
    platform::set_backend(std::move(b));
  }

  // The table must be filled before run_suite looks up the menu program, or the run would end at
  // once with "File not found".
  vardo::install_programs();
  vardo::set_menu_options(menu);
  int status = 0;
  // Held back until the backend is shut down. message is code page 437 text for report(), note is
  // text for fail().
  std::string message, note;
  bool used_up = false;
  try {
    // Returns normally only when a program number is not in the table; the other ends of a run
    // arrive as the exceptions below.
    status = vardo::run_suite(vardo::kMenuProgram);
  } catch (const vardo::SuiteEnd& e) {
    status = e.status;
    message = e.message;
  } catch (const platform::RunEnded& e) {
    // Headless, only the used-up key script ends a run from below.
    used_up = hl != nullptr;
    // In a headless run the exception's own status and text give way to status 3 and the fixed
    // message at the end.
    status = used_up ? kScriptUsedUp : e.status;
    if (!used_up) note = e.what();
  } catch (const platform::RuntimeError& e) {
    status = kStopped;
    message = e.what();
  }
  // Brings the last screen contents out before shutdown; the dump below still needs the backend
  // object, so set_backend(nullptr) comes after it.
  platform::backend().flush(platform::screen());
  platform::backend().shutdown();
  // A call script prints what it asks for; the screen only when it ran out of keys.
  if (hl && (calls_file.empty() || used_up))
    hl->write_dump(std::cout, used_up ? "the key script ran out" : "the end of the run");
  platform::set_backend(nullptr);
  if (!message.empty()) report(message);
  if (!note.empty()) fail(note);
  if (used_up) fail("the key script ran out before the suite ended");
  return status;
}
