/*
 * Converts spool files to printer streams and prints them on an LPT port. collect_spool lists the
 * folder, keeps the names of the spool pattern and takes each file through read_all and
 * spool_to_printer to the port. A file is deleted only after its print job was accepted, so a
 * refused one stays in the folder. An error with one file is noted in the result and the loop goes
 * on to the next.
 */
#include "suite/spoolcollect.hpp"

#include <cctype>

#include "library/files/channelguard.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/printer.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

bool all_digits(std::string_view s) {
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return !s.empty();
}

// "@T #" + page (6 digits) + "_" + page length (3 digits).
bool page_marker(std::string_view l) {
  // "@T #000012_066" matches. The length must be exactly 14, so a marker line ending in a carriage
  // return does not.
  return l.size() == 14 && l.substr(0, 4) == "@T #" && all_digits(l.substr(4, 6)) && l[10] == '_' &&
         all_digits(l.substr(11, 3));
}

bool spool_name(std::string_view n) {
  // "_ABCDEFG.001" matches; a second underscore anywhere rules the name out.
  return n.size() == 12 && n[0] == '_' && n[8] == '.' && all_digits(n.substr(9, 3)) &&
         n.substr(1).find('_') == std::string_view::npos;
}

std::string read_all(const std::string& name) {
  ChannelGuard guard;
  const int ch = dosfile::freefile();
  dosfile::open(ch, name, dosfile::Mode::Binary);
  guard.own(ch);
  std::string data(static_cast<size_t>(dosfile::lof(ch)), '\0');
  if (!data.empty()) dosfile::get_bytes(ch, 1, data);
  return data;
}

}  // namespace

std::string spool_to_printer(std::string_view spool) {
  if (!spool.empty() && spool.back() == '\x1a') spool.remove_suffix(1);
  std::string out, page;
  bool started = false;
  size_t pos = 0;
  while (pos < spool.size()) {
    size_t nl = spool.find('\n', pos);
    std::string_view l = spool.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? spool.size() : nl + 1;
    // Such lines are dropped only ahead of the first page marker; later they are page text.
    if (!started && l.substr(0, 2) == "@S") continue;
    if (page_marker(l)) {
      // Text ahead of the first marker is not flushed here: it stays in page and opens the first
      // page.
      if (started) {
        // Drops blank lines at the page's end but keeps the last text line's own ending: "A", CR
        // LF, CR LF shrinks to "A", CR LF. A page of blank lines alone becomes empty.
        while (page.size() >= 2 && page.compare(page.size() - 2, 2, "\r\n") == 0 &&
               (page.size() == 2 || page[page.size() - 3] == '\n'))
          page.resize(page.size() - 2);
        out += page + "\x0c";
        page.clear();
      }
      started = true;
      continue;
    }
    page.append(l);
    if (nl != std::string_view::npos) page += "\r\n";
  }
  // The last page goes out untrimmed and without a form feed.
  return out + page;
}

CollectResult collect_spool(const std::string& folder, int port) {
  CollectResult r;
  platform::printer::install();
  std::vector<platform::dospath::Resolved> files;
  try {
    files = platform::dospath::find_files(folder + "_*.*");
  } catch (const platform::RuntimeError& e) {
    r.messages.push_back(folder + ": " + platform::runtime_message(e.code));
    ++r.failed;
    return r;
  }
  const std::string lpt = "LPT" + std::to_string(port) + ":";
  for (const auto& f : files) {
    std::string name = f.dos.substr(f.dos.find_last_of('\\') + 1);
    if (!spool_name(name)) continue;
    try {
      std::string stream = spool_to_printer(read_all(f.dos));
      dosfile::print_to(lpt, stream);
      if (!platform::printer::end_job(port)) {
        r.messages.push_back(name + ": the print queue of " + lpt + " refused it");
        ++r.failed;
        continue;
      }
      dosfile::kill(f.dos);
      r.messages.push_back(name + ": printed on " + lpt);
      ++r.printed;
    } catch (const platform::RuntimeError& e) {
      r.messages.push_back(name + ": " + platform::runtime_message(e.code));
      ++r.failed;
    }
  }
  return r;
}

}  // namespace vardo
