// The telematic list file: the document lines of RWVCLIFO put in quadro and
// module order (through RWVCLIFS), the header records from the template
// VARDOECS. with the declarant's data, the detail records of coded elements,
// the summary and closing records; then the register marks and the log line.
// Sections: quadri and elements; the assignment and sort; the template; the
// records; the end; the run.
#include "programs/cflist/vardo25t.hpp"

#include <array>
#include <cmath>
#include <cstdint>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/stp.hpp"
#include "library/format/xdate.hpp"
#include "library/index/wtked108.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "programs/cflist/vardo25run.hpp"
#include "programs/cflist/wtked061.hpp"
#include "programs/frame/frame.hpp"

namespace vardo::cflist {

namespace {

namespace dosfile = platform::dosfile;

// Channel 5 serves both the declarant file and the register, so one must be closed before the
// other is opened. Channel 7 is expected to be open on RWVCLIFO when TELEMATIC starts.
constexpr int kFirmList = 3, kTemplate = 4, kDeclarant = 5, kRegister = 5, kFile = 6, kDocs = 7, kWork = 8;
// 576 bytes are 18 records of 32. VARDOECS.USE is read as one 576-byte declarant record and later
// extended with 32-byte log lines behind it.
constexpr int kDeclarantLength = 576;
// A line with this value in columns 73-83 counts as not identified: quadri 1 and 2 then set a flag
// field in place of the VAT number and use another summary counter.
constexpr const char* kNoIdentity = "77777777777";

struct Quadro {
  const char* code;
  int capacity;  // documents per module
  int fields;    // fields per document
};
// Quadri 1-5; index 0 is the quadro of a class outside the map (no element).
constexpr std::array<Quadro, 6> kQuadri = {{{"  ", 0, 0},
                                            {"FE", 6, 12},
                                            {"FR", 6, 10},
                                            {"NE", 10, 8},
                                            {"NR", 10, 6},
                                            {"DF", 10, 5}}};
// The order must match the counter indexes used in element_value: counter 0 goes out as 04001,
// counter 6 as 08001.
const std::array<const char*, 7> kSummary = {"04001", "04002", "05001", "05002", "06001", "07001", "08001"};

// Padding to the full length lets callers read and index fixed columns even when the record read
// is short.
std::string record_of(int ch, long r, int len = 128) {
  std::string rec;
  dosfile::get(ch, r, rec);
  return pad(rec, len);
}

// Opens `file` with WTKED004 `mode` on channel ch; the channel it opened (a
// text file may get another one), 0 with SE set when it failed.
int open_file(const std::string& file, int16_t mode, int ch, int len = 128) {
  std::string name = file;
  int16_t channel = static_cast<int16_t>(ch), length = static_cast<int16_t>(len);
  WTKED004(name, mode, channel, length);
  return state().SE == 0 ? channel : 0;
}

}  // namespace

// --- quadri and elements -------------------------------------------------------------------

int quadro_of(const std::string& line, bool cumulative_sales) {
  const std::string l = pad(line, 128);
  // The position in the map is the document class: 1-4 give quadro 1, 11-14 give 3, 21-25 give 2
  // and 31-35 give 4. Classes on a blank or past the end give 0.
  static const std::string map = "1111      3333      22222     44444";
  const long cls = static_cast<long>(val(mid(l, 121, 2)));
  int q = cls >= 1 && cls <= static_cast<long>(map.size()) && map[static_cast<size_t>(cls - 1)] != ' '
              ? map[static_cast<size_t>(cls - 1)] - '0'
              : 0;
  // A minus in the first column of either amount moves the document to the matching quadro two
  // places on: class 02 with "-" in column 94 goes from 1 to 3.
  if ((q == 1 || q == 2) && (l[93] == '-' || l[103] == '-')) q += 2;
  // This test comes last, so it overrides the class map and the sign; even a class outside the map
  // gets quadro 5.
  if (l[1] == 'c' && !cumulative_sales) q = 5;
  return q;
}

// Starts from 16 blanks and lets the chosen field write into them. The counters move with the
// first field, or with the not-identified flag in quadri 1 and 2, so a document is counted once as
// long as the caller asks for each field exactly once.
std::string element_value(int quadro, int field, const std::string& line, const std::string& listyear,
                          std::array<long, 7>* counters) {
  const std::string l = pad(line, 128);
  const bool identified = mid(l, 73, 11) != kNoIdentity;
  const bool vat_blank = l[72] == ' ';
  const std::string vat = mid(l, 73, 11), fiscal = ltrim(mid(l, 57, 16));
  // Amounts are held in cents and exactly half a euro rounds down: 12350 gives 123.5 + 0.499 =
  // 123.999, so 123, while 12351 gives 124.
  const double a = whole_euro(val(mid(l, 94, 10))), v = whole_euro(val(mid(l, 104, 10)));
  const char mark = l[91];
  const std::string cls = mid(l, 121, 2);
  std::string value = space(16);
  // Columns are those of the whole 24-byte element, whose first 8 hold the quadro code, document
  // and field numbers. Column 9 is therefore the first character of the value and column 24 the
  // last.
  auto at = [&](long col, const std::string& text) { mid_assign(value, col - 8, text); };
  auto flag = [&](bool on) {
    if (on) at(24, "1");
  };
  // Right-aligned in 11 characters, which fill columns 14-24 exactly.
  auto amount = [&](double x) { at(14, right(space(11) + number_text(x), 11)); };
  auto date = [&](const std::string& d) { at(17, DATE8(d)); };
  auto count = [&](int i) {
    if (counters) ++(*counters)[static_cast<size_t>(i)];
  };
  // The line holds four characters of the registration date; the last two digits of the list year
  // complete it. The document date has all six.
  const std::string docdate = mid(l, 29, 6), regdate = mid(l, 53, 4) + right(listyear, 2);
  // Columns 124-128 are filled by prepare_file just before the call; a caller that skips that step
  // gets whatever else stands there.
  const std::string number = number_text(val(mid(l, 124, 5)));
  // Set from 1000000 euro upwards, on the taxable amount alone. It feeds the last field of all
  // five quadri.
  const bool big = a > 999999;
  // Case matters in the mark: "a" to "e" give the letter field, raised to upper case by
  // subtracting 32 ("b" becomes "B"), while a capital "A" drives a separate flag.
  const bool rental = mark >= 'a' && mark <= 'e';
  const std::string letter(1, static_cast<char>(rental ? mark - 32 : ' '));
  switch (quadro) {
    case 1:
      switch (field) {
        case 1:
          // Fields 1, 2 and 3 exclude one another: VAT number if present, else fiscal code, else
          // the not-identified flag. The caller leaves out blank values, so at most one of them
          // reaches the file.
          if (identified) count(0);
          if (identified && !vat_blank) at(9, vat);
          break;
        case 2: if (identified && vat_blank) at(9, fiscal); break;
        case 3:
          if (!identified) count(1);
          flag(!identified);
          break;
        case 4: flag(cls == "04"); break;
        case 5: if (rental) at(9, letter); break;
        case 6: flag(mark == 'A'); break;
        case 7: date(docdate); break;
        case 8: date(regdate); break;
        case 9: at(9, number); break;
        case 10: amount(a); break;
        case 11: amount(v); break;
        case 12: flag(big); break;
      }
      break;
    case 2:
      switch (field) {
        case 1:
          if (identified) {
            count(2);
            at(9, vat);
          }
          break;
        case 2:
          if (!identified) count(3);
          flag(!identified);
          break;
        case 3: date(docdate); break;
        case 4: date(regdate); break;
        case 5: flag(cls >= "22" && cls <= "25"); break;
        case 6: flag(mark == 'R'); break;
        case 7: flag(mark == 'A'); break;
        case 8: amount(a); break;
        case 9: amount(v); break;
        case 10: flag(big); break;
      }
      break;
    case 3:
      switch (field) {
        case 1:
          count(4);
          if (!vat_blank) at(9, vat);
          break;
        case 2: if (vat_blank) at(9, fiscal); break;
        case 3: date(docdate); break;
        case 4: date(regdate); break;
        case 5: at(9, number); break;
        case 6: amount(a); break;
        case 7: amount(v); break;
        case 8: flag(big); break;
      }
      break;
    case 4:
      switch (field) {
        case 1:
          count(5);
          if (!vat_blank) at(9, vat);
          break;
        case 2: date(docdate); break;
        case 3: date(regdate); break;
        case 4: amount(a); break;
        case 5: amount(v); break;
        case 6: flag(big); break;
      }
      break;
    case 5:
      switch (field) {
        case 1:
          count(6);
          at(9, fiscal);
          break;
        case 2: date(docdate); break;
        case 3: amount(a); break;
        case 4: if (rental) at(9, letter); break;
        case 5: flag(big); break;
      }
      break;
    default: break;
  }
  return value;
}

// --- the template ------------------------------------------------------------------------------

long template_length(const std::string& first) {
  const long at = instr(first, "LEN=");
  if (at == 0) return 0;
  const std::string digits = mid(first, at + 4, 4);
  // Without this test val could accept a number cut short by a stray character. An empty string
  // passes here but fails the range test below.
  for (char c : digits)
    if (c < '0' || c > '9') return 0;
  const long n = static_cast<long>(val(digits));
  return n >= 1800 && n <= 1900 ? n : 0;
}

// The move line has fixed columns: 1 the half, 15 and 20 source position and length, 25 and 30
// destination and length, 35 the operation, 36-41 a literal. The copy from the declarant comes
// first, because operations L, N and 2 work on what then stands in the buffer.
void template_move(std::string& buffer, long len, const std::string& move, const std::string& declarant) {
  const std::string m = pad(move, 41);
  const long src = static_cast<long>(val(mid(m, 15, 4))), srclen = static_cast<long>(val(mid(m, 20, 4)));
  long dest = static_cast<long>(val(mid(m, 25, 4)));
  const long destlen = static_cast<long>(val(mid(m, 30, 4)));
  // Destinations count from the start of their own record: position 90 of a "B" line with a length
  // of 1900 is buffer position 1990.
  if (m[0] == 'B') dest += len;
  // Every move stays inside the buffer, which never grows.
  if (dest < 1 || dest > static_cast<long>(buffer.size())) return;
  if (src > 0 && srclen > 0) mid_assign(buffer, dest, mid(declarant, src, srclen));
  switch (m[34]) {
    case 'C': mid_assign(buffer, dest, rtrim(mid(m, 36, 6))); break;
    // An 11-character number standing right-aligned in a 16-character field is moved to the left
    // edge, with 5 blanks behind it. A field already filled from its first column is left alone.
    case 'L':
      if (char_at(buffer, dest) == ' ' && char_at(buffer, dest + 5) >= '0')
        mid_assign(buffer, dest, mid(buffer, dest + 5, 11) + space(5));
      break;
    // Leading blanks become zeros up to the first other character: "  12" over 4 columns becomes
    // "0012". An entirely blank field becomes all zeros.
    case 'N':
      for (long i = dest; i < dest + destlen && i <= static_cast<long>(buffer.size()) && buffer[static_cast<size_t>(i - 1)] == ' '; ++i)
        buffer[static_cast<size_t>(i - 1)] = '0';
      break;
    case 'F': mid_assign(buffer, dest, "\r\n"); break;
    // One declarant character becomes three flags with a single "1" at its place. Any other
    // character leaves the buffer as the copy left it.
    case '1': {
      const char c = src > 0 ? char_at(declarant, src) : ' ';
      if (c == '0') mid_assign(buffer, dest, "100");
      else if (c == '1') mid_assign(buffer, dest, "010");
      else if (c == '2') mid_assign(buffer, dest, "001");
      break;
    }
    // The 8 characters at the destination and the 7 behind them change places after the fixed
    // word. The new text is built in full before the assignment overwrites its own source.
    case '2': mid_assign(buffer, dest, "VARDO " + mid(buffer, dest + 8, 7) + " " + mid(buffer, dest, 8)); break;
    default: break;
  }
}

// --- the records -----------------------------------------------------------------------------------

namespace {

// The file being written: the current record, its position and the counts.
struct Writer {
  long len = 1900;
  std::string buffer;   // the template: the "A" half, after its record the "B" half
  std::string current;  // the record being filled
  long position = 0;    // the start of its last element (0: nothing to write)
  bool is_a = false;    // the current record is the "A" record
  long written = 0;
  // Index 2, the "D" records, also decides whether the file has any content: at zero the run ends
  // with status 205.
  std::array<long, 4> counts{};  // "B", "C", "D", "E" records
  // One character for each kind of content met: index 2 + quadro, and 11 for the summary. It goes
  // into the "B" record from column 118 at the very end.
  std::string flags = std::string(12, '0');
  std::string declfisc;

  std::string blank() const {
    std::string r = space(len);
    mid_assign(r, len - 2, "A\r\n");
    return r;
  }
  void put(const std::string& r) { dosfile::put(kFile, ++written, r); }
  void flush() {
    // Safe to call with nothing pending: a record without a start position or a type letter is
    // replaced by a fresh one and not written.
    if (position == 0 || current.empty() || current[0] == ' ') {
      current = blank();
      position = 0;
      is_a = false;
      return;
    }
    put(current);
    if (is_a) {
      // Dropping the first half puts the "B" half at the front of the buffer, and the "E" record
      // later copies its heading from there. It also makes "B" the record right after "A".
      buffer = buffer.substr(static_cast<size_t>(len));
      put(left(buffer, len));
      ++counts[0];
    } else if (current[0] >= 'C' && current[0] <= 'E') {
      ++counts[static_cast<size_t>(current[0] - 'B')];
    }
    current = blank();
    position = 0;
    is_a = false;
  }
  // One element of the module `module`.
  void element(const std::string& e, const std::string& module) {
    // The next element starts 24 after the last and ends 23 later. With 1900-byte records the
    // limit is 1889, so elements start at 90 to 1866 and 75 fit; the one after that opens a new
    // record.
    const long limit = std::min(1889L, len - 3);
    if (position > 0 && position + 24 + 23 > limit) flush();
    if (current.empty() || current[0] == ' ') {
      current = blank();
      current[0] = 'D';
      mid_assign(current, 2, pad(declfisc, 16));
      mid_assign(current, 18, "0000" + module);
      // One element step before column 90, so the advance below puts the first element there.
      position = 66;
    }
    position += 24;
    mid_assign(current, position, e);
  }
};

}  // namespace

// --- the run -------------------------------------------------------------------------------------------

namespace {

// RWVCLIFO into RWVCLIFS with quadro and module, sorted back into RWVCLIFO.
void assign_quadri() {
  // Needs each "C" line ahead of its "F" lines, since code, fiscal data and type are carried from
  // one to the other. The "C" lines and the tiny documents are not copied, so the rewritten
  // RWVCLIFO cannot go through this step a second time.
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (!open_file("RWVCLIFS", 129, kWork)) {
    S.SE = 235;
    return;
  }
  std::array<int, 6> module{}, count{};
  bool started = false;
  std::string code, fiscal;
  bool cumulative = false;
  for (long r = 1, n = dosfile::records(kDocs); r <= n; ++r) {
    if (escape_waiting()) {
      S.SE = 201;
      return;
    }
    std::string rec = record_of(kDocs, r);
    switch (rec[0]) {
      case 'A':
        // Modules run through the whole file: counted from the first firm on.
        if (!started) {
          started = true;
          module.fill(0);
          // Starting full makes the first document of a quadro open module 1 instead of module 0.
          for (size_t q = 1; q < kQuadri.size(); ++q) count[q] = kQuadri[q].capacity;
        }
        dosfile::put(kWork, dosfile::records(kWork) + 1, rec);
        break;
      case 'C':
        code = mid(rec, 9, 5);
        // 27 characters cover two fields at once: the 16 of the fiscal code and the 11 of the VAT
        // number, which land in columns 57-72 and 73-83 of the document line.
        fiscal = mid(rec, 81, 27);
        cumulative = rec[16] == 'C' && rec[113] == '1';
        break;
      case 'F': {
        const double tax = val(mid(rec, 94, 10)), vat = val(mid(rec, 104, 10));
        // The amounts are in cents. With both within 50 either way the document would show zero
        // euro in both fields, so it is left out and takes no place in a module.
        if (std::fabs(tax) <= 50 && std::fabs(vat) <= 50) break;
        mid_assign(rec, 37, code);
        mid_assign(rec, 57, fiscal);
        const int q = quadro_of(rec, cumulative);
        const auto qi = static_cast<size_t>(q);
        // Each quadro fills its modules on its own: with a capacity of 6, documents 1-6 go to
        // module 1 and the seventh makes the count 7, which opens module 2 with the count back at
        // 1.
        if (q > 0 && ++count[qi] > kQuadri[qi].capacity) {
          ++module[qi];
          count[qi] = 1;
        }
        // Module first, then quadro, so that sorting gathers all quadri of one module: the seventh
        // FE document gets "00021". Quadro 0 gives "00000" and is skipped when the records are
        // made.
        mid_assign(rec, 115, right("0000" + number_text(module[qi]), 4) + std::string(1, static_cast<char>('0' + q)));
        dosfile::put(kWork, dosfile::records(kWork) + 1, rec);
        break;
      }
      case 'Z': dosfile::put(kWork, dosfile::records(kWork) + 1, rec); break;
      default: break;
    }
  }
  // WTKED108 is called first with a key and record number for every line, then with WSREC 0 to get
  // the record numbers back in order until it returns 0. "A" and "Z" lines are sorted by what they
  // already hold in these columns; "Z" must come after the documents, as prepare_file stops there.
  const long n = dosfile::records(kWork);
  for (long r = 1; r <= n; ++r) {
    L.WSKEY = space(5);
    L.WSKEY = mid(record_of(kWork, r), 115, 5);
    L.WSREC = static_cast<int>(r);
    WTKED108();
  }
  // Up to this point RWVCLIFO has only been read, so an Esc in the loop above leaves it as it was.
  dosfile::close(kDocs);
  if (!open_file("RWVCLIFO", 129, kDocs)) {
    S.SE = 215;
    return;
  }
  for (;;) {
    L.WSREC = 0;
    WTKED108();
    if (L.WSREC == 0) break;
    dosfile::put(kDocs, dosfile::records(kDocs) + 1, record_of(kWork, L.WSREC));
  }
  dosfile::close(kWork);
  dosfile::close(kDocs);
  // Left open on purpose: prepare_file reads the sorted lines from this channel.
  if (!open_file("RWVCLIFO", 128, kDocs)) S.SE = 215;
}

void window(int step, int fg, const std::string& text) {
  int a = step, b = fg, c = 1, d = 30;
  std::string t = text;
  WTKED061(a, b, c, d, t);
}

// True means a status above 101, and the caller must return with SE untouched. Lower values are no
// reason to stop, so callers clear SE afterwards.
bool print(const std::string& text, int before = 0) {
  frame::frame().GAPBEFORE = static_cast<int16_t>(before);
  lib().WLINE = text;
  PRINTLINE();
  return state().SE > 101;
}

// The register marks and the log line of a file made.
void register_and_log(const frame::FrameState& f) {
  SharedState& S = state();
  Run& R = run();
  const std::vector<std::string> lines = firm_list_lines();
  std::string name = "VARDOARC." + right(R.LISTYEAR, 2);
  if (!open_file(name, 128, kRegister)) {
    R.FILENAME = name;
    S.SE = 203;
    return;
  }
  for (const std::string& l : lines) {
    const long r = static_cast<long>(val(mid(l, 26, 4)));
    if (r <= 0) continue;
    std::string rec = record_of(kRegister, r);
    // The exit writes the same column for a run that failed, so this mark is made only after the
    // file is complete and without errors.
    mid_assign(rec, 90, "t");
    dosfile::put(kRegister, r, rec);
  }
  dosfile::close(kRegister);
  if (!open_file("VARDOECS.USE", 128, kDeclarant, 32)) {
    S.SE = 218;
    return;
  }
  std::string log(32, ' ');
  mid_assign(log, 1, R.TELFILE);
  mid_assign(log, 13, mid(pad(f.HDR[2], 80), 56, 8));
  mid_assign(log, 22, mid(pad(f.HDR[3], 80), 56, 5));
  mid_assign(log, 30, "0\r\n");
  // The next whole record after the file's end, never inside the declarant record.
  const long next = std::max((dosfile::lof(kDeclarant) + 31) / 32 + 1, static_cast<long>(kDeclarantLength / 32 + 1));
  // A partial last record is passed over: a file of 576 bytes gets record 19, one of 600 bytes
  // record 20.
  dosfile::put(kDeclarant, next, log);
  dosfile::close(kDeclarant);
}

// Template and declarant are checked and merged before the telematic file is opened, so their
// errors leave no half-made file. Later failures return with a status, and the exit deletes the
// file.
void prepare_file() {
  SharedState& S = state();
  Run& R = run();
  frame::FrameState& f = frame::frame();
  R.OUTCOME = "Preparazione file telematico...";
  S.MSG = R.OUTCOME;
  WTKED100();
  S.PAGELEN = f.pagelen;
  window(-1, 11, "----------Preparazione file telematico----------");
  if (f.HDR.size() < 6) f.HDR.resize(6, space(R.WIDTH));
  mid_assign(f.HDR[4], 56, "Clienti-Fornit.--Errori");
  if (f.LINECNT > 50) f.LINECNT = f.BODYLEN;
  if (print(string_of(8, '-') + "Fase preparazione file telematico------" + "conti:    Clienti-Fornit.--Errori--", 1))
    return;
  S.SE = 0;
  Writer w;
  ChannelGuard firms, tplguard, declguard;
  if (!open_file("RWV00000", 128, kFirmList, 32)) {
    S.SE = 206;
    return;
  }
  firms.own(kFirmList);
  const int tpl = open_file("VARDOECS.", 158, kTemplate);
  if (tpl == 0) {
    S.SE = 220;
    return;
  }
  tplguard.own(tpl);
  const std::string first = dosfile::eof(tpl) ? std::string() : dosfile::line_input(tpl);
  w.len = template_length(first);
  if (w.len == 0) {
    S.SE = 221;
    return;
  }
  if (!open_file("VARDOECS.USE", 128, kDeclarant, kDeclarantLength) || dosfile::lof(kDeclarant) < kDeclarantLength) {
    S.SE = 218;
    return;
  }
  declguard.own(kDeclarant);
  const std::string declarant = record_of(kDeclarant, 1, kDeclarantLength);
  w.declfisc = ltrim(mid(declarant, 33, 16));
  w.buffer = space(2 * w.len);
  // Reading goes on behind the "LEN=" line. Empty lines and lines starting below "A" are skipped,
  // and the first line starting above "B" ends the moves.
  while (!dosfile::eof(tpl)) {
    const std::string move = dosfile::line_input(tpl);
    if (!move.empty() && move[0] > 'B') break;
    if (!move.empty() && (move[0] == 'A' || move[0] == 'B')) template_move(w.buffer, w.len, move, declarant);
  }
  tplguard.close();
  declguard.close();
  firms.close();
  if (!open_file("\\LOSTEL\\" + R.TELFILE, 129, kFile, static_cast<int>(w.len))) {
    // Tells the exit not to delete a file this run could not open.
    R.FILEHELD = true;
    S.SE = 222;
    return;
  }
  ChannelGuard fileguard;
  fileguard.own(kFile);
  w.current = w.blank();
  std::array<long, 7> counters{};
  std::string prevkey;
  bool adone = false;
  long docnum = 0;
  for (long r = 1, n = dosfile::records(kDocs); r <= n; ++r) {
    if (escape_waiting()) {
      S.SE = 201;
      return;
    }
    std::string rec = record_of(kDocs, r);
    const std::string key = mid(rec, 115, 5);
    // Document numbers restart with every quadro of a module, but a record is closed only when the
    // module changes, so several quadri of one module can share a "D" record.
    if (key != prevkey) {
      docnum = 0;
      if (left(key, 4) != left(prevkey, 4)) w.flush();
      prevkey = key;
    }
    if (rec[0] == 'A') {
      // One "A" and one "B" record per file, whatever the number of firms.
      if (!adone) {
        adone = true;
        w.current = left(w.buffer, w.len);
        // Any position above 0 will do here: it makes flush write the record, and is_a makes the
        // "B" record follow.
        w.position = 1;
        w.is_a = true;
      }
    } else if (rec[0] == 'F') {
      // Brings the document number to the columns element_value reads.
      mid_assign(rec, 124, mid(rec, 85, 5));
      const int q = rec[118] - '0';
      if (q < 1 || q > 5) continue;
      const Quadro& qd = kQuadri[static_cast<size_t>(q)];
      ++docnum;
      for (int field = 1; field <= qd.fields; ++field) {
        const std::string value = element_value(q, field, rec, R.LISTYEAR, &counters);
        // A blank field takes no room in the file, but its call was still needed, as it may have
        // advanced a counter.
        if (trim(value).empty()) continue;
        w.flags[static_cast<size_t>(q + 2)] = '1';
        w.element(std::string(qd.code) + right("00" + number_text(static_cast<double>(docnum)), 3) +
                      right("00" + number_text(field), 3) + value,
                  mid(rec, 115, 4));
      }
    } else if (rec[0] == 'Z') {
      // The last "D" record must go out before the count is tested, or a file with a single one
      // would be taken for empty.
      w.flush();
      if (w.counts[2] == 0) {
        S.SE = 205;
        return;
      }
      w.current = w.blank();
      w.current[0] = 'E';
      mid_assign(w.current, 2, mid(w.buffer, 2, 88));
      w.position = 66;
      for (size_t i = 0; i < counters.size(); ++i) {
        if (counters[i] <= 0) continue;
        w.position += 24;
        mid_assign(w.current, w.position, std::string("TA0") + kSummary[i] + space(7) +
                                              right(space(9) + number_text(static_cast<double>(counters[i])), 9));
        w.flags[11] = '1';
      }
      // Comes before the closing record so that its totals include the "E" record.
      w.flush();
      std::string z = w.blank();
      z[0] = 'Z';
      auto nine = [](long v) { return right(std::string(9, '0') + number_text(static_cast<double>(v)), 9); };
      mid_assign(z, 16, nine(w.counts[0]) + nine(w.counts[1]) + nine(w.counts[2]) + nine(w.counts[3]));
      w.put(z);
      break;
    }
  }
  if (w.counts[2] == 0) {
    S.SE = 205;
    return;
  }
  // The flags are known only after all documents, so the "B" record, number 2 in the file, is read
  // back and completed here.
  std::string b = record_of(kFile, 2, static_cast<int>(w.len));
  mid_assign(b, 118, w.flags);
  dosfile::put(kFile, 2, b);
  fileguard.close();
  for (int ch = 4; ch <= 7; ++ch)
    if (dosfile::is_open(ch)) dosfile::close(ch);
  const long errors = R.NOPCOUNT;
  std::string text = "File telematico preparato    ";
  // Overwrites "preparato" and its 4 trailing blanks, 13 characters, which turns the text into
  // "File telematico non preparato".
  if (errors > 0) mid_assign(text, 17, "non preparato");
  window(-1, 14, text);
  std::string l = space(R.WIDTH);
  mid_assign(l, 9, text);
  mid_assign(l, 56, STP(static_cast<double>(R.LASTHEADERS), "ZZZZZZ9"));
  mid_assign(l, 64, STP(static_cast<double>(R.LASTROWS), "ZZZZZZ9"));
  mid_assign(l, 72, STP(static_cast<double>(errors), "ZZZ.ZZ9"));
  if (f.SHEETOUT)
    for (long c : {56L, 64L, 72L}) mid_assign(l, c, "\xa0");
  if (errors == 0) mid_assign(l, 72, "  nessuno");
  if (print(l)) return;
  if (R.NOPWRITTEN) {
    window(-1, 12, "Eseguire Stampa Elenco C/F   ");
    if (print(space(8) + "Eseguire Stampa Elenco C/F   ")) return;
  }
  S.SE = 0;
  // Status 299 carries the outcome text to the exit, which deletes the file just written. The
  // register marks and the log line are skipped.
  if (errors > 0) {
    R.OUTCOME = "*" + text + " per errori";
    S.SE = 299;
    return;
  }
  R.OUTCOME = "File telematico Elenco C/F completato";
  S.MSG = R.OUTCOME;
  WTKED100();
  S.PAGELEN = f.pagelen;
  register_and_log(f);
}

}  // namespace

// assign_quadri must succeed first, as prepare_file relies on its order and module keys. A runtime
// error becomes 215 unless a more exact status is already set.
void TELEMATIC() {
  SharedState& S = state();
  S.SE = 0;
  try {
    assign_quadri();
    if (S.SE != 0) return;
    prepare_file();
  } catch (const platform::RuntimeError&) {
    // A work file or the telematic file that cannot be read or written further.
    if (S.SE == 0) S.SE = 215;
  }
}

}  // namespace vardo::cflist
