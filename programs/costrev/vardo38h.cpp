// The statement heading and the notice page of an old fiscal year.
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/wtked057.hpp"
#include "library/print/wtked141.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "programs/costrev/vardo38.hpp"
#include "programs/frame/frame.hpp"
#include "programs/frame/groupmembers.hpp"

namespace vardo::costrev {
namespace {

namespace dosfile = platform::dosfile;

constexpr int kHeadingLines = 7;
constexpr int kMessageRecord = 82;
constexpr int kNoticeChannel = 9;

// "310398" becomes "31/03/98".
std::string slashed(const std::string& ddmmyy) {
  return mid(ddmmyy, 1, 2) + "/" + mid(ddmmyy, 3, 2) + "/" + mid(ddmmyy, 5, 2);
}

const char* regime_text(int regime) {
  switch (regime) {
    case 1: return "DITTA IN REGIME FORFETARIO";
    case 2: return "DITTA IN REGIME SEMPLIFICATO";
    case 3: return "PROFESSIONISTA IN REGIME FORFETARIO";
    case 4: return "PROFESSIONISTA IN REGIME SEMPLIFICATO";
    case 5: return "PROFESSIONISTA IN REGIME ORDINARIO";
    case 6: return "PROFESSIONISTA IN REGIME SEMPLIFICATO";
    default: return "";
  }
}

// The member list of a group whose firms differ, over lines 1-3.
void place_members(std::vector<std::string>& h, bool sheet) {
  // Works on finished heading lines, after the spreadsheet layout has been applied. Nothing
  // changes for a single firm or for a group whose members do not differ.
  Statement& G = statement();
  const frame::GroupMembers& m = frame::count_group_members(G.COLLECTIVE);
  if (!G.COLLECTIVE || !m.differ) return;
  if (sheet) {
    mid_assign(h[1], 1, space(53));
    mid_assign(h[2], 1, space(53));
  } else {
    // The members are written without their trailing blanks: the firm's own
    // code and name go first, or a shorter member would end in their rest.
    mid_assign(h[1], 1, space(49));
  }
  const bool three = m.count > 2;
  if (three) {
    h[3] = space(kLineWidth);
    const long last = sheet ? 19 : static_cast<long>(h[4].size());
    for (long p = 1; p <= last; ++p)
      if (char_at(h[4], p) == ' ') mid_assign(h[4], p, "-");
  }
  frame::place_group_members({&h[1], &h[2], &h[3]}, frame::kStatementMembers);
  G.MEMBERTEXTS = three ? 3 : 2;
  // The copies are taken before the shift below, so the kept texts lack the spreadsheet's
  // five-column indent.
  for (int i = 0; i < G.MEMBERTEXTS; ++i) G.MEMBERTEXT[static_cast<size_t>(i)] = left(h[static_cast<size_t>(i + 1)], 49);
  if (sheet) {
    for (int i = 1; i <= 3; ++i) {
      std::string& line = h[static_cast<size_t>(i)];
      if (char_at(line, 2) == '-') break;
      // Cutting to the old size keeps the line width: the last five columns drop out.
      line = left(space(5) + line, static_cast<long>(line.size()));
    }
  }
}

}  // namespace

// Fills seven lines of fixed width by column and hands them to the frame together. Later writes go
// over earlier ones on purpose, so the order of the steps is part of the layout. The regime, the
// options and PERIOD must be set before the call.
void build_headings() {
  const Statement& G = statement();
  frame::FrameState& f = frame::frame();
  const std::string& r = f.FIRMREC;
  const bool sheet = f.SHEETOUT;
  std::vector<std::string> h(kHeadingLines, space(kLineWidth));
  h[0].clear();

  // line 1: firm, name, title, period
  mid_assign(h[1], 1, mid(r, 1, 3) + "." + mid(r, 4, 3));
  const std::string field = pad(mid(r, 110, 72), 72);
  const long slash = instr(field, "/");
  // The name ends before the slash. Without one, 40 characters from column 10 end at column 49,
  // next to the title; a longer name is covered by the title written afterwards.
  mid_assign(h[1], G.COLLECTIVE ? 9 : 10, slash > 0 ? left(field, slash - 1) : left(field, 40));
  // The 16 blanks keep columns 75-90 free for "dal" and the start date.
  mid_assign(h[1], 50, "** PROSPETTO COSTI-RICAVI" + space(16) + "al");
  const std::string period = pad(f.PERIOD, 12);
  mid_assign(h[1], 94, slashed(mid(period, 7, 6)));
  // A period from 1 January shows its end date alone. A start of 010398 prints as "dal 1/03/98",
  // the leading zero blanked.
  if (left(period, 4) != "0101") {
    mid_assign(h[1], 79, "dal" + slashed(left(period, 6)));
    if (char_at(h[1], 82) == '0') mid_assign(h[1], 82, " ");
  }

  // line 2: regime, percentages, group or activity
  mid_assign(h[2], 50, "**");
  mid_assign(h[2], 53, regime_text(G.REGIME));
  if (G.COLLECTIVE) {
    if (sheet) {
      mid_assign(h[2], 55, "COLLETTIVO");
    } else if (const long gap = instr(53, h[2], "  ")) {
      mid_assign(h[2], gap + 1, "- Prospetto collettivo");
    }
  } else {
    std::string code = pad(mid(r, 182, 5), 5);
    // "7412 " prints as "7412_", while a blank code or one starting with "0000" prints as five
    // underscores.
    if (!(left(code, 4) > "0000")) code = "_____";
    if (code[4] < '0') code[4] = '_';
    mid_assign(h[2], 91, "cod.attivita' " + code);
  }
  // The lump-sum percentages go over the group or activity text, which would
  // otherwise cover them from column 89 on.
  if (G.REGIME == 1 || G.REGIME == 3) {
    // Column 80 for regime 1 and column 90 for regime 3. The second percentage follows three
    // columns later, as in "80%, 50%", and is left out when it is "00" or blank.
    const long at = 5 * G.REGIME + 75;
    mid_assign(h[2], at, pad(mid(r, 303, 2), 2) + "%");
    const std::string second = pad(mid(r, 307, 2), 2);
    if (second > "00") mid_assign(h[2], at + 3, ", " + second + "%");
  }

  // lines 3-6: the column heads
  h[3] = string_of(kLineWidth, '-');
  mid_assign(h[4], 6, "Descrizione");
  mid_assign(h[4], 59, "importo  ratei anni  quota non      importo    %");
  mid_assign(h[5], 59, "fiscale  successivi  deducibile   contabile");
  h[6] = string_of(kLineWidth, '-');
  if (!G.EURO) {
    mid_assign(h[6], 59, "in Lire");
    mid_assign(h[6], 95, "in Lire");
  }

  if (sheet) {
    mid_assign(h[1], 1, space(5) + left(h[1], 7) + " " + mid(h[1], 10, 40) + " COSTI-RICAVI        ");
    mid_assign(h[2], 6, mid(h[2], 53, 1) + lcase(mid(h[2], 54, 36)) + space(46));
    if (!G.COLLECTIVE) mid_assign(h[2], 102, "\xe0\x20\xa0");
    mid_assign(h[5], 79, "deducibile ");
  }
  place_members(h, sheet);
  f.HDR = h;
}

// Prints from the record old_year_warning left in HDRREC. If the archive is absent the report
// simply goes on without a notice.
void print_notice() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const Statement& G = statement();
  const frame::FrameState& f = frame::frame();
  if (!platform::dospath::file_exists("VARDOMSG")) return;
  dosfile::open(kNoticeChannel, "VARDOMSG", dosfile::Mode::Random, kMessageRecord, dosfile::Access::Read,
                dosfile::Share::DenyNone);
  const long last = dosfile::records(kNoticeChannel);
  bool printed = false;
  long indent = 0;
  std::string rec;
  for (long n = S.HDRREC; n >= 1 && n <= last; ++n) {
    dosfile::get(kNoticeChannel, n, rec);
    // Marker records before the first printed line are passed over; the next one after it ends the
    // notice.
    if (char_at(rec, 1) == '@') {
      if (printed) break;
      continue;
    }
    const std::string text = rtrim(left(rec, 80));
    // Computed from the first line alone, so that later lines keep their position relative to it.
    // A first line of 60 characters gets 10 blanks, or 28 in compressed print.
    if (!printed) indent = (80 - static_cast<long>(text.size())) / 2 + (G.COMPRESSED ? 18 : 0);
    std::string line = space(indent) + text;
    // The searches need a start column of at least 1, even when the indent is 0.
    const long from = indent < 1 ? 1 : indent;
    if (const long p = instr(from, line, " E ")) mid_assign(line, p + 1, std::string(1, G.KIND));
    if (const long p = instr(from, line, "xxxx")) mid_assign(line, p, G.YEAR);
    // The key prompts make no sense on paper, so their places are blanked or ruled over.
    if (const long p = instr(from, line, "Invio")) mid_assign(line, p, space(20));
    const long esc = instr(from, line, "ESC");
    // The inserted byte is 196, which the loop below turns into a dash; this step must therefore
    // come before the loop.
    if (esc) mid_assign(line, esc, string_of(20, '\xc4'));
    for (char& c : line) {
      const auto u = static_cast<unsigned char>(c);
      if (u == 179)
        c = ' ';
      else if (u >= 191)
        c = '-';
    }
    L.WLINE = line;
    // The conversion gets the bare text; the line end and the form feed are added afterwards.
    if (f.DEST == 'W') WTKED057();
    L.WLINE += "\r\n";
    // The line that held the ESC prompt closes the page.
    if (esc) L.WLINE += '\x0c';
    S.PRTCMD = 0;
    WTKED141();
    printed = true;
    if (S.SE > 101) break;
  }
  dosfile::close(kNoticeChannel);
}

}  // namespace vardo::costrev
