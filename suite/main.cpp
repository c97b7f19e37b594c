// vardo: the suite's one executable. Starts the menu stand-in on an
// installation (the demo installation by default), in the terminal or
// headless with a key script.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "library/core/progswitch.hpp"
#include "platform/bios.hpp"
#include "platform/console.hpp"
#include "platform/headless.hpp"
#include "platform/install.hpp"
#include "platform/mouse.hpp"
#include "platform/runerror.hpp"
#include "platform/terminal.hpp"
#include "suite/dispatcher.hpp"
#include "suite/standins.hpp"

#ifndef VARDO_DEMO_INSTALL
#define VARDO_DEMO_INSTALL "demo-install"
#endif

namespace {

const char* kUsage =
    "usage: vardo [options]\n"
    "  --install DIR      installation folder (holds vardo.conf); default: the demo installation\n"
    "  --firm CODE        open this firm at once, without the firm list\n"
    "  --year YYYY        with --firm: the fiscal year (default: the current one)\n"
    "  --print CODE       with --firm: run print CODE without the print menu\n"
    "  --headless FILE    read keys from a script (\"-\" = standard input) and print the screen\n"
    "  --keys TEXT        the key script given inline (implies --headless)\n"
    "  --attrs            headless: print each row's attributes too\n"
    "  --date YYYY-MM-DD  headless: the simulated date (default: today)\n"
    "  --time HH:MM[:SS]  headless: the simulated time of day (default: now)\n"
    "  --no-mouse         run as without a mouse driver\n";

int fail(const std::string& why) {
  std::cerr << "vardo: " << why << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string install = VARDO_DEMO_INSTALL;
  vardo::MenuOptions menu;
  bool headless = false, attrs = false, mouse = true;
  std::string script_file, script_text, date, time;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* what) -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(std::string(what) + " needs a value");
      return argv[++i];
    };
    try {
      if (a == "--install") install = value("--install");
      else if (a == "--firm") menu.firm = value("--firm");
      else if (a == "--year") menu.year = std::stoi(value("--year"));
      else if (a == "--print") {
        int code = std::stoi(value("--print"));
        if (code <= 0 || code > 19999) return fail("--print takes a print code (1-9999)");
        menu.prtcode = code < 10000 ? code + 10000 : code;
      } else if (a == "--headless") headless = true, script_file = value("--headless");
      else if (a == "--keys") headless = true, script_text = value("--keys");
      else if (a == "--attrs") attrs = true;
      else if (a == "--date") date = value("--date");
      else if (a == "--time") time = value("--time");
      else if (a == "--no-mouse") mouse = false;
      else if (a == "--help" || a == "-h") {
        std::cout << kUsage;
        return 0;
      } else {
        return fail("unknown option " + a + "\n" + kUsage);
      }
    } catch (const std::exception& e) {
      return fail(std::string(e.what()) + "\n" + kUsage);
    }
  }
  if (menu.firm.empty() && (menu.year || menu.prtcode)) return fail("--year and --print go with --firm");
  if (menu.year > 0 && menu.year < 100) menu.year += menu.year < 80 ? 2000 : 1900;

  try {
    platform::load_installation(std::filesystem::path(install) / "vardo.conf");
  } catch (const platform::InstallError& e) {
    return fail(std::string("cannot use the installation: ") + e.what());
  }

  platform::bios::reset();
  platform::mouse::set_present(mouse);
  platform::HeadlessBackend* hl = nullptr;
  if (headless) {
    std::string text = script_text;
    if (!script_file.empty()) {
      std::stringstream ss;
      if (script_file == "-") {
        ss << std::cin.rdbuf();
      } else {
        std::ifstream in(script_file, std::ios::binary);
        if (!in) return fail("cannot read the key script " + script_file);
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
    auto today = platform::bios::now();
    int y = today.year, m = today.month, d = today.day;
    double secs = today.seconds;
    if (!date.empty() && std::sscanf(date.c_str(), "%d-%d-%d", &y, &m, &d) != 3)
      return fail("--date takes YYYY-MM-DD");
    if (!time.empty()) {
      int hh = 0, mm = 0, ss = 0;
      if (std::sscanf(time.c_str(), "%d:%d:%d", &hh, &mm, &ss) < 2) return fail("--time takes HH:MM[:SS]");
      secs = hh * 3600 + mm * 60 + ss;
    }
    platform::bios::set_simulated_clock(y, m, d, secs);
    auto b = std::make_unique<platform::HeadlessBackend>(std::move(items), &std::cout, attrs);
    hl = b.get();
    platform::set_backend(std::move(b));
  } else {
    std::string err;
    auto b = platform::make_terminal_backend(err);
    if (!b) return fail(err);
    platform::set_backend(std::move(b));
  }

  vardo::install_programs();
  vardo::set_menu_options(menu);
  int status = 0;
  std::string message;
  try {
    status = vardo::run_suite(vardo::kMenuProgram);
  } catch (const vardo::SuiteEnd& e) {
    status = e.status;
    message = e.message;
  } catch (const platform::RunEnded& e) {
    status = e.status;
  } catch (const platform::RuntimeError& e) {
    status = 1;
    message = e.what();
  }
  platform::backend().flush(platform::screen());
  platform::backend().shutdown();
  if (hl) std::cout << hl->dump() << std::flush;
  platform::set_backend(nullptr);
  if (!message.empty()) std::cerr << "vardo: " << message << "\n";
  return status;
}
