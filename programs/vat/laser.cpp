#include "programs/vat/laser.hpp"

// Sections: the handle routines; the form table; the PCL pieces (set-up,
// cursor, file copy, fonts); LASER.

#include <array>
#include <cstdio>
#include <map>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/screen/screentext.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
namespace dospath = platform::dospath;
namespace rterr = platform::rterr;

// --- the handle routines ------------------------------------------------------------

// DOS handles from 5 up (0-4 are the standard ones), each on a channel of the
// file layer opened in binary mode: on a port that is raw mode, every byte
// passes unchanged.
constexpr int kFirstHandle = 5;
struct Handle {
  int channel = 0;
  long pos = 1;  // next byte of a file (a port ignores it)
};
std::map<int, Handle> g_handles;

// The statuses of the device calls: DOS error codes, and 18 + (critical
// error + 1) for the faults that DOS hands to the critical-error handler
// (drive not ready 2, write fault 10, printer out of paper 9, general
// failure 12). A full disk is a short write.
struct StatusRow {
  int runtime_error;
  int status;
};
constexpr std::array<StatusRow, 12> kStatusTable{{
    {rterr::kFileNotFound, 2},
    {rterr::kPathNotFound, 3},
    {rterr::kTooManyFiles, 4},
    {rterr::kPathFileAccess, 5},
    {rterr::kBadFileNumber, 6},
    {rterr::kPermissionDenied, 32},  // sharing violation
    {rterr::kDiskFull, -1},
    {rterr::kDeviceUnavailable, 18 + 2 + 1},
    {rterr::kDiskNotReady, 18 + 2 + 1},
    {rterr::kDeviceIO, 18 + 10 + 1},
    {27, 18 + 9 + 1},  // out of paper
    {25, 18 + 10 + 1}, // device fault
}};
constexpr int kGeneralFailure = 18 + 12 + 1;

int next_handle() {
  int h = kFirstHandle;
  while (g_handles.count(h)) ++h;
  return h;
}

}  // namespace

int handle_status(int runtime_error) {
  for (const StatusRow& r : kStatusTable)
    if (r.runtime_error == runtime_error) return r.status;
  return kGeneralFailure;
}

void HANDLEOPEN(const std::string& name, int& handle) {
  handle = -1;
  std::string n = left(name, 79);
  if (auto z = n.find('\0'); z != std::string::npos) n.resize(z);
  try {
    // A file must exist, as the open call of DOS wanted it; a port always opens.
    if (dospath::resolve(n).device == dospath::Device::None && !dospath::file_exists(n)) return;
    const int ch = dosfile::freefile();
    dosfile::open(ch, n, dosfile::Mode::Binary, 1, dosfile::Access::ReadWrite, dosfile::Share::DenyWrite);
    handle = next_handle();
    g_handles[handle] = {ch, 1};
  } catch (const platform::RuntimeError&) {
    handle = -1;
  }
}

void HANDLEWRITE(int& handle, const std::string& text, int& written, int& status) {
  written = 0;
  auto it = g_handles.find(handle);
  if (it == g_handles.end()) {
    status = 6;
    return;
  }
  try {
    dosfile::put_bytes(it->second.channel, it->second.pos, text);
    it->second.pos += static_cast<long>(text.size());
    written = static_cast<int>(text.size());
    status = 0;
  } catch (const platform::RuntimeError& e) {
    status = handle_status(e.code);
  }
}

void HANDLECLOSE(int& handle) {
  if (handle >= 0 && handle < kFirstHandle) return;
  auto it = g_handles.find(handle);
  if (it == g_handles.end()) return;
  try {
    dosfile::close(it->second.channel);
  } catch (const platform::RuntimeError&) {
  }
  g_handles.erase(it);
}

namespace {

// --- the form table -------------------------------------------------------------------

constexpr int kPages = 12;
constexpr int kModules = 3;
constexpr int kPageLines = 90;

// A model of the form: its name (7 characters in the table) and the overlay
// file of each page (1-12) and module (1-3); blank cells have no overlay.
struct Form {
  std::string name;
  std::array<std::array<std::string, kModules + 1>, kPages + 1> cell{};
};

std::vector<Form> form_table() {
  std::vector<Form> t(6);
  t[0].name = "IVA20";
  t[0].cell[1][1] = "IVA15_1.PCL";
  for (int p = 2; p <= kPages; ++p)
    t[0].cell[static_cast<size_t>(p)][1] = std::string("IVA15_") + "0123456789ABC"[p] + ".PCL";
  t[1].name = "IVA22";
  t[1].cell[1][1] = "IVA15FR.PCL";
  t[2].name = "IVA23";
  t[2].cell[1][1] = "IVA11CD.PCL";
  t[3].name = "IVA6001";
  t[3].cell[1] = {"", "F2412_1.PCL", "F2412_2.PCL", "F2412_3.PCL"};
  t[4].name = "IVA6101";
  t[4].cell[1] = {"", "F23E.PCL", "F23E_1.PCL", "F23E_2.PCL"};
  t[5].name = "IVA68";
  t[5].cell[1][1] = "RIMBI_2.PCL";
  t[5].cell[2][1] = "RIMBI_3.PCL";
  t[5].cell[3][1] = "RIMBI_1.PCL";
  for (Form& f : t) f.name = pad(f.name, 7);
  return t;
}

// The module count of a model text of 7 or more characters: modules 2..n take
// the overlay of the module before where theirs is blank, modules above n are
// cleared, on every page up to the first without a module-1 overlay. A count
// below 1 leaves module 1 alone; above 3 it is 3.
void apply_modules(Form& f, int n) {
  for (int p = 1; p <= kPages && !f.cell[static_cast<size_t>(p)][1].empty(); ++p) {
    auto& row = f.cell[static_cast<size_t>(p)];
    for (int m = 2; m <= kModules; ++m) {
      if (m > n)
        row[static_cast<size_t>(m)].clear();
      else if (row[static_cast<size_t>(m)].empty())
        row[static_cast<size_t>(m)] = row[static_cast<size_t>(m - 1)];
    }
  }
}

// --- program-lifetime state --------------------------------------------------------------

std::string g_folder;  // the overlay folder given by the last setup call; "" none yet
ModuleReset g_reset{"LASER", [] { g_folder.clear(); }};

std::string folder() { return g_folder.empty() ? "GOLMALAS\\" : g_folder; }

// --- the PCL pieces -------------------------------------------------------------------------

const std::string kEsc = "\x1b";

// Writes one item to the device and keeps the first failed status.
struct Printer {
  int handle = -1;
  int status = 0;
  void send(const std::string& bytes) {
    int written = 0, st = 0;
    HANDLEWRITE(handle, bytes, written, st);
    if (st != 0 && status == 0) status = st;
  }
};

void setup_sequence(Printer& d) {
  for (const char* item : {"E", "&l26A", "&a0P", "&l0E", "&a0L", "&k12H", "&l8C", "*t300R", "&l0L"})
    d.send(kEsc + item);
}

// The decimal text of a single-precision value: up to 7 significant
// digits, no leading blank, no exponent for the values a page can hold.
std::string single_text(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

// The cursor to column c, line l, in decipoints.
std::string cursor_move(float c, float l) {
  const float h = c * 0.1f * 720.0f;
  const float v = l * 0.167f * 720.0f;
  auto text = [](float x) { return x > 0 ? single_text(x) : std::string("+0"); };
  return kEsc + "&a" + text(h) + "h" + text(v) + "V";
}

// Copies the file `name` of the overlay folder to the device in blocks of
// 4096 bytes; a file that is missing or cannot be read sends nothing.
void copy_file(Printer& d, const std::string& name) {
  const std::string path = folder() + name;
  std::vector<std::string> blocks;
  try {
    if (!dospath::file_exists(path)) return;
    const int ch = dosfile::freefile();
    dosfile::open(ch, path, dosfile::Mode::Binary, 1, dosfile::Access::Read, dosfile::Share::DenyNone);
    try {
      const long size = dosfile::lof(ch);
      for (long at = 1; at <= size; at += 4096) {
        std::string block(static_cast<size_t>(std::min<long>(4096, size - at + 1)), '\0');
        dosfile::get_bytes(ch, at, block);
        blocks.push_back(std::move(block));
      }
    } catch (const platform::RuntimeError&) {
      blocks.clear();
    }
    dosfile::close(ch);
  } catch (const platform::RuntimeError&) {
    return;
  }
  for (const std::string& b : blocks) d.send(b);
}

// The soft fonts of the overlay folder, in name order: each shown on row 1,
// assigned its ID (characters 4-8 of its name) and copied.
void send_fonts(Printer& d) {
  std::vector<dospath::Resolved> fonts;
  try {
    fonts = dospath::find_files(folder() + "*.SFP");
  } catch (const platform::RuntimeError&) {
    return;
  }
  int n = 0;
  for (const dospath::Resolved& f : fonts) {
    ++n;
    print_at(1, 27, "Caricamento font laser n." + right(" " + std::to_string(n), 2) + space(24), 15, 0);
    std::string name = f.dos;
    if (long p = static_cast<long>(name.rfind('\\')); p != static_cast<long>(std::string::npos))
      name = mid(name, p + 2);
    const double id = val(mid(name, 4, 5));
    d.send(kEsc + "*c" + number_text(id) + "D");
    copy_file(d, name);
  }
}

// One page of lines, up to the line that holds a form feed (kept in the
// page) or the end of the file, at most 90 lines.
std::vector<std::string> read_page(int ch) {
  std::vector<std::string> lines;
  while (static_cast<int>(lines.size()) < kPageLines && !dosfile::eof(ch)) {
    lines.push_back(dosfile::line_input(ch));
    if (lines.back().find('\f') != std::string::npos) break;
  }
  return lines;
}

void send_page(Printer& d, const std::string& overlay, const std::vector<std::string>& lines) {
  if (!overlay.empty()) copy_file(d, overlay);
  d.send(kEsc + "(1200X");
  d.send(cursor_move(1.0f, 1.0f));
  d.send(kEsc + "&l70F");
  for (const std::string& l : lines) d.send(l + "\r\n");
}

void print_file(Printer& d, const Form& form, const std::string& file, LaserResult& r) {
  int ch = 0;
  try {
    if (!dospath::file_exists(file)) return;
    ch = dosfile::freefile();
    dosfile::open(ch, file, dosfile::Mode::Input);
  } catch (const platform::RuntimeError&) {
    return;
  }
  try {
    for (int p = 1; !dosfile::eof(ch); ++p) {
      const std::vector<std::string> lines = read_page(ch);
      if (lines.empty()) break;
      bool any = false;
      if (p <= kPages)
        for (int m = 1; m <= kModules; ++m) {
          const std::string& overlay = form.cell[static_cast<size_t>(p)][static_cast<size_t>(m)];
          if (overlay.empty()) continue;
          send_page(d, overlay, lines);
          any = true;
        }
      // A page the form has no overlay for still prints, on plain paper.
      if (!any) send_page(d, "", lines);
      if (d.status == 0) ++r.pages;
    }
  } catch (const platform::RuntimeError&) {
    if (d.status == 0) d.status = kGeneralFailure;
  }
  dosfile::close(ch);
}

}  // namespace

LaserResult LASER(const std::string& model_text, const std::string& file, const std::string& device) {
  LaserResult r;
  // 1. The form table, the model and its module count.
  std::vector<Form> table = form_table();
  std::string model = model_text;
  int modules = 0;
  if (model.size() >= 7) {
    modules = static_cast<int>(val(mid(model, 6, 2)));
    mid_assign(model, 6, "01");
  }
  // 2. A setup call names the overlay folder.
  bool setup = file.empty(), fonts = true;
  if (!file.empty() && (file[0] == '@' || file[0] == '#')) {
    setup = true;
    fonts = file[0] == '@';
    g_folder = mid(file, 2);
  }
  // 3. The model.
  Form* form = nullptr;
  for (Form& f : table)
    if (rtrim(f.name) == model) form = &f;
  if (!form) return r;
  if (model_text.size() >= 7) apply_modules(*form, modules);
  // 4. The device.
  Printer d;
  HANDLEOPEN(device, d.handle);
  if (setup) {
    // 5. The page set-up, the fonts, the set-up again.
    setup_sequence(d);
    if (fonts) send_fonts(d);
    setup_sequence(d);
    r.fonts_sent = fonts && d.status == 0;
  } else {
    // 6. The pages over their overlays.
    print_file(d, *form, file, r);
  }
  HANDLECLOSE(d.handle);
  r.status = d.status;
  return r;
}

}  // namespace vardo
