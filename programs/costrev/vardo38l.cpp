// Sections: the two line tables; the role map and the 750 model's codes; the
// amount pictures; the statement print.
#include "programs/costrev/vardo38l.hpp"

#include <cctype>
#include <cmath>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/wtked633.hpp"
#include "programs/frame/frame.hpp"

namespace vardo::costrev {
namespace {

// One definition from its fields: columns 1-13, 14-16, 18-20, 21-68, 69-72, 73-76.
std::string def(std::string_view codes, std::string_view line, std::string_view role, std::string_view text,
                std::string_view h740 = "", std::string_view h750 = "") {
  // The fields add up to 76 columns. Other routines read a definition by column number, so a
  // changed width here would shift what they all find.
  return pad(codes, 13) + pad(line, 3) + " " + pad(role, 3) + pad(text, 48) + pad(h740, 4) + pad(h750, 4);
}

// The three asterisks stand in columns 14-16, where the loops over a table look for them.
std::string end_of_table() { return def("", "***", "", ""); }

}  // namespace

// --- the two line tables ------------------------------------------------------------------

const std::vector<std::string>& firm_lines() {
  // Position matters: the definition at index i belongs to row i + 1 of the amounts. The vector is
  // built at the first call and lasts for the program run, so Statement can keep a pointer to it.
  // Several lines share the code G20; those with "(" are parts of it and print without a code.
  static const std::vector<std::string> t = {
      def("", "G1", "  N", ""),
      def("20103", "G2", "B0", "Ricavi derivanti da cessione di beni, servizi...", "153", "196"),
      def("2", "G3", "", "Altri proventi considerati ricavi...............", "193", "237"),
      def("2", "G4", "", "Ricavi non annotati nelle scritture contabili...", "203", "247"),
      def("207", "G5", "B1", "Plusvalenze patrimoniali........................", "213", "257"),
      def("2", "G6", "", "Sopravvenienze attive...........................", "233", "277"),
      def("200", "G7", "", "Rimanenze finali................................", "253", "297"),
      def("2", "G8", "", "Rimanenze finali opere, serv.durata ultrannuale ", "263", "307"),
      def("20405", "G9", "", "Altri componenti positivi.......................", "273", "317"),
      def("", "G10", "T2", "A) TOTALE COMPONENTI POSITIVI da RG2 a RG9 ....."),
      def("199", "G11", "", "Esistenze iniziali..............................", "293", "327"),
      def("1", "G12", "", "Esistenze iniziali opere serv.durata ultrannuale", "303", "337"),
      def("100", "G13", "", "Costi di acquisto materie prime, semilav.,merci ", "313", "347"),
      def("1021718", "G14", "", "Spese per lavoro dipendente, assimil., autonomo.", "323", "357"),
      def("131", "G15", "", "Utili spettanti agli associati in partecipazione", "363", "377"),
      def("103", "G16", "", "Quote di ammortamento...........................", "373", "387"),
      def("104", "G17", "", "Spese per l'acquisto di beni non sup.Euro 516,46", "383", "397"),
      def("107", "G18", "", "Canoni di locazione finanziaria, beni mobili....", "393", "407"),
      def("1", "G19", "", "Spese con sogg.resid.in stati fisc.privilegiati "),
      def("138", "G20", "A6(", "Costo per la produz.di servizi..comprese in RG20"),
      def("10105091929", "G20", "A6(", "Spese per acquisti di servizi...comprese in RG20"),
      def("11011", "G20", "A1(", "Spese di rappresentanza.........comprese in RG20"),
      def("122", "G20", "A1(", "Spese per studi ricerche........comprese in RG20"),
      def("123", "G20", "A1(", "Spese per pubblicita'propaganda comprese in RG20"),
      def("1", "G20", "B2(", "Agriturismo.....................comprese in RG20"),
      def("1", "G20", "BA(", "Irap deducibile.................compresi in RG20"),
      def("1060814152627", "G20", "A7N", ""),
      def("1283233", "G20", "B9", "Altri componenti negativi.......................", "413", "427"),
      def("1", "G21", "", "Reddito detassato..............................."),
      def("", "G22", "T3", "B) TOTALE COMPONENTI NEGATIVI da RG11 a RG21...."),
      def("", "G23", "B3", "Differenza (A - B)                              "),
      def("1", "G27", "B4N", "Erogazioni liberali deducibili..................", "433", "447"),
      def("1", "G28", "B4N", "Proventi esenti................................."),
      def("1", "G29", "B7N", "Reddito d'impresa o perdita....................."),
      end_of_table(),
  };
  return t;
}

const std::vector<std::string>& professional_lines() {
  // Same layout and rules as the firm table. Here the two totals are E6 and E20, so E25 is the one
  // line printed after both.
  static const std::vector<std::string> t = {
      def("", "E1", "  N", ""),
      def("201", "E2", "B0", "Compensi derivanti dall'attivita' professionale.", "159", "166"),
      def("204", "E3", "", "Altri proventi lordi............................", "169", "176"),
      def("207", "E4", "", "Plusvalenze patrimoniali........................"),
      def("2", "E5", "", "Compensi non annotati nelle scritture contabili ", "179", "186"),
      def("", "E6", "T1", "TOTALE COMPENSI (da RE2 a RE5).................."),
      def("10304", "E7", "", "Quote ammort.e spese beni strum.non sup.a 516,46", "189", "196"),
      def("107", "E8", "", "Canoni di locazione finanziaria, beni mobili....", "199", "206"),
      def("1", "E9", "", "Canoni di locazione non finanziaria e/o noleggio", "209", "216"),
      def("108353637", "E10", "A5", "Spese relative agli immobili....................", "219", "226"),
      def("11718", "E11", "", "Spese per prest.di lavoro dipendente e assimil..", "229", "236"),
      def("102", "E12", "", "Compensi corrisposti a terzi....................", "259", "266"),
      def("114", "E13", "", "Interessi passivi...............................", "269", "276"),
      def("1050934", "E14", "", "Consumi.........................................", "279", "286"),
      def("112", "E15", "A4", "Spese per prestazioni alberghiere vitto bevande ", "289*", "296*"),
      def("110", "E16", "A3", "Spese di rappresentanza.........................", "299*", "306*"),
      def("113", "E17", "A2", "Spese di partecipazione a convegni, congressi...", "309.", "316."),
      def("127", "E18", "", "Minusvalenze...................................."),
      def("11519", "E19", "", "Altre spese documentate.........................", "319", "326"),
      def("", "E20", "T2", "TOTALE SPESE (da RE7 a RE19)...................."),
      def("", "E25", "BC", "REDDITO O PERDITA..............................."),
      end_of_table(),
  };
  return t;
}

// --- the role map and the 750 model's codes ---------------------------------------------

int role_number(const std::string& definition) {
  // Letters B and C give the index itself, T and "*" add 20: "B0" is 0, "BA" is 10, "BC" is 12 and
  // "T2" is 22. Another letter, such as the A of "A6(", gives -1, meaning no role in the map.
  const char letter = char_at(definition, 18);
  const char index = char_at(definition, 19);
  int n = -1;
  if (index >= '0' && index <= '9') n = index - '0';
  if (index >= 'A' && index <= 'C') n = index - 'A' + 10;
  if (n < 0) return -1;
  if (letter == 'B' || letter == 'C') return n;
  if (letter == 'T' || letter == '*') return n + 20;
  return -1;
}

// Turns each role into its line number counted from 1, so that 0 can mean a role the table lacks.
// In the firm table "B1" stands on the fifth line, which gives map[1] = 5. If two lines had the
// same role, the later would win.
RoleMap build_role_map(const std::vector<std::string>& table) {
  RoleMap map{};
  for (size_t i = 0; i < table.size() && mid(table[i], 14, 3) != "***"; ++i) {
    const int role = role_number(table[i]);
    if (role >= 0 && role < static_cast<int>(map.size())) map[static_cast<size_t>(role)] = static_cast<int>(i + 1);
  }
  return map;
}

// Changes a copy, leaving the shared table as it is. In the text a "G" changes only before a digit
// from 1 to 9, so "da RG2 a RG9" becomes "da RB2 a RB9" and ordinary words stay whole.
std::string frame_b(const std::string& definition) {
  std::string d = definition;
  if (char_at(d, 14) == 'G') mid_assign(d, 14, "B");
  for (long p = 21; p < static_cast<long>(d.size()); ++p)
    if (char_at(d, p) == 'G' && char_at(d, p + 1) >= '1' && char_at(d, p + 1) <= '9') mid_assign(d, p, "B");
  return d;
}

// --- the amount pictures ------------------------------------------------------------------

std::string picture(double value, int column, bool euro) {
  // The mask widths fit the statement's columns: 13 for the fiscal and booked amounts, 11 for the
  // two between them, 7 for the share. An unknown column keeps the empty mask.
  const char* mask = "";
  switch (column) {
    case Fiscal: mask = euro ? "Z.ZZZ.ZZ9,99-" : ".ZZZ.ZZZ.999-"; break;
    case Deferred:
    case NonDeductible: mask = euro ? "ZZZ.ZZ9,99-" : "ZZ.ZZZ.ZZZ-"; break;
    case Booked: mask = euro ? "Z.ZZZ.ZZ9,99-" : ".ZZZ.ZZZ.ZZ9-"; break;
    // The share is held in hundredths whatever the currency: 1234 prints as 12,34.
    case Share: mask = "ZZZ9,99"; value /= 100; break;
    default: break;
  }
  // Euro amounts come in cents and are printed with two decimals; lire go in unchanged.
  if (euro && column != Share) value /= 100;
  PictureArgs p;
  // WTKED633 takes the number as text, a blank field as wide as the mask and the mask itself; the
  // result comes back in element 5.
  p[1] = number_text(value);
  p[2] = space(static_cast<long>(std::string_view(mask).size()));
  p[3] = mask;
  WTKED633(55, p);
  return p[5];
}

// --- the statement print ------------------------------------------------------------------

namespace {

// A fiscal or booked amount with its marks: the "-" moved before the number,
// the closing mark in the sign place, the opening mark before a short number.
std::string marked(double value, int column, bool euro, char open, char close) {
  // Traced with open "(" and close ")": "    1.234,56-" first becomes "   -1.234,56-", then the
  // closing mark replaces the last character, and the opening mark goes before the minus: "
  // (-1.234,56)".
  std::string t = picture(value, column, euro);
  // A number that fills the picture gets one more blank in front, to leave room for its minus. The
  // text is then one longer, which put_ending absorbs on the left.
  if (column == Fiscal && !t.empty() && t[0] != ' ') t = " " + t;
  // For an all-blank picture the search finds nothing and the sum becomes 0, so the tests against
  // 1 below leave the text alone.
  const long first = static_cast<long>(t.find_first_not_of(' ')) + 1;
  if (!t.empty() && t.back() == '-' && first > 1) mid_assign(t, first - 1, "-");
  if (!t.empty()) t.back() = close;
  const std::string number = rtrim(ltrim(t));
  // The length includes the closing mark and a minus. From 11 characters on the opening mark is
  // left out, and a zero amount gets none either.
  if (value != 0 && open != ' ' && number.size() < 11) {
    const long start = static_cast<long>(t.find_first_not_of(' ')) + 1;
    if (start > 1) mid_assign(t, start - 1, std::string(1, open));
  }
  return t;
}

// A deferred or non-deductible amount: blank when 0, the "-" before the number.
std::string plain(double value, int column, bool euro) {
  std::string t = picture(value, column, euro);
  // Zero still returns the full width in blanks, so that it overwrites its columns like a number
  // does.
  if (value == 0) return space(static_cast<long>(t.size()));
  if (!t.empty() && t.back() == '-') {
    const long first = static_cast<long>(t.find_first_not_of(' ')) + 1;
    if (first > 1) mid_assign(t, first - 1, "-");
  }
  // The sign place is blanked even if the minus found no room in front.
  if (!t.empty()) t.back() = ' ';
  return t;
}

// Writes `text` into the line at `column`, the line never growing.
void put(std::string& line, long column, const std::string& text) { mid_assign(line, column, text); }

// Writes `text` so that it ends at column `end`.
void put_ending(std::string& line, long end, const std::string& text) {
  // A text of 13 ending at column 67 starts at 55. If it would start before column 1, its leading
  // characters are cut and the right edge holds.
  const long start = end - static_cast<long>(text.size()) + 1;
  if (start >= 1) {
    mid_assign(line, start, text);
  } else {
    mid_assign(line, 1, mid(text, 2 - start));
  }
}

bool print_line(const std::string& text, int advances) {
  LibraryBlock& L = lib();
  L.WLINE = text;
  // The line and its advances must be in place before PAGEBREAK, which takes no arguments.
  frame::frame().GAPAFTER = static_cast<int16_t>(advances);
  frame::PAGEBREAK();
  return state().SE <= 101;
}

}  // namespace

// Goes through the definitions and amounts in step and stops at the end marker, at the last amount
// row, or as soon as a line cannot be printed. The caller learns of a stop from SE, which is then
// above 101.
void print_statement(const std::vector<std::string>& table, const StatementTable& amounts, const PrintSetup& setup) {
  char section = ' ';
  int totals_seen = 0;
  const char open = setup.sheet ? '[' : '(';
  const char close = setup.sheet ? ']' : ')';
  for (size_t i = 0; i < table.size() && i + 1 < amounts.size(); ++i) {
    std::string d = table[i];
    if (mid(d, 14, 3) == "***") break;
    if (setup.frame_b) d = frame_b(d);
    // Row 0 of the amounts is not used here: the rows are numbered from 1, as in the role map.
    const auto& row = amounts[i + 1];
    const char sec = char_at(d, 1);
    // A blank section, as on totals, changes nothing. The test comes before the skip below, so the
    // heading is printed even when the line that opens its section is left out.
    if ((sec == '1' || sec == '2') && sec != section && section != '*') {
      if (!print_line(sec == '2' ? "     COMPONENTI POSITIVI:" : "     COMPONENTI NEGATIVI:", 1)) return;
      // After the negative heading the section becomes "*", which blocks further headings.
      section = sec == '1' ? '*' : sec;
    }
    const char kind = char_at(d, 20);
    const bool part = kind == '(';
    // Lines marked "N" and parts marked "(" appear only with a fiscal or booked amount; other
    // lines are printed even with zeros.
    if ((kind == 'N' || part) && row[Fiscal] == 0 && row[Booked] == 0) continue;

    std::string line = space(kLineWidth);
    if (!part) {
      std::string code = mid(d, 14, 4);
      // From 1997 "G2" prints as "RG2". The added letter makes five characters, just filling
      // columns 1-5 before the text at column 6.
      if (setup.fiscal_year >= 1997 && std::isalpha(static_cast<unsigned char>(code[0]))) code = "R" + code;
      put(line, 1, code);
    }
    put(line, 6, mid(d, 21, 48));
    if (setup.sheet) {
      if (const long dots = instr(line, "..")) {
        // On a spreadsheet the filler dots are blanked up to column 53. They stay when a letter
        // stands four places after the first dot, as in "servizi..comprese", where the text goes
        // on.
        if (dots < 53 && !std::isalpha(static_cast<unsigned char>(char_at(line, dots + 4))))
          mid_assign(line, dots, space(53 - dots + 1));
      }
    }
    const char om = part ? open : ' ';
    const char cm = part ? close : ' ';
    // Counted before this line is added, so the second total itself still gets all its columns.
    const bool after_totals = totals_seen >= 2;
    std::string fiscal = marked(row[Fiscal], Fiscal, setup.euro, om, cm);
    // put_ending fixes the right edge at column 67, so dropping a leading blank moves no digit.
    if (setup.sheet && !fiscal.empty() && fiscal[0] == ' ') fiscal.erase(0, 1);
    put_ending(line, 67, fiscal);
    // After both totals a line shows its fiscal amount alone, unless it has a booked amount. The
    // deferred column stays empty there in either case.
    const bool full = !after_totals || row[Booked] != 0;
    const char letter = char_at(d, 18);
    const bool total = letter == 'T' || letter == '*';
    if (full) {
      if (!after_totals) put(line, 68, plain(row[Deferred], Deferred, setup.euro));
      put(line, 79, plain(row[NonDeductible], NonDeductible, setup.euro));
      put(line, 90, marked(row[Booked], Booked, setup.euro, om, cm));
      // Column 102 is the last one of the booked picture, its sign place, so the mark must be
      // written after the amount.
      if (total && !setup.sheet) put(line, 102, "*");
      if (row[Share] != 0) put(line, 103, picture(row[Share], Share, setup.euro));
    }
    // A total is followed by two line advances, which leaves an empty line under it.
    if (!print_line(line, total ? 2 : 1)) return;
    if (total) ++totals_seen;
  }
}

}  // namespace vardo::costrev
