// The page headings of the balance print: built once after the report start,
// changed by the body as the accounts part and the sections begin. Lines 1-5
// are kept at their full 121 columns here and handed to the frame cut to the
// print's line width.
//
// Sections: the headings; their changes.
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "programs/balance/vardo30run.hpp"
#include "programs/frame/frame.hpp"
#include "programs/frame/groupmembers.hpp"

namespace vardo::balance30 {
namespace {

// The heading texts are laid over each other in fixed columns, so a text that must not cover an
// earlier one asks here first whether its place is still spaces.
bool blank_at(const std::string& line, long col, long len) { return trim(mid(line, col, len)).empty(); }

}  // namespace

// The three texts are padded to 14 columns, the width of the field at column 61 that a group
// heading copies to column 76. The letter 'E' gets no label.
std::string currency_label() {
  switch (run().CUR) {
    case 'L': return "in Lire       ";
    case 'A': return "in Euro interi";
    case 'B': return "in Lire+Euro  ";
    default: return "";
  }
}

void publish_headings() {
  Run& R = run();
  frame::FrameState& f = frame::frame();
  if (f.HDR.size() < 6) f.HDR.resize(6);
  for (size_t i = 1; i <= 5; ++i) f.HDR[i] = left(R.H[i], R.LINEWIDTH);
}

// Later writes overlay earlier ones on the 121-column lines, so the order of the steps decides
// what is printed. R.H and R.STYLE remain for the later heading changes, which must run after
// this.
void build_headings() {
  Run& R = run();
  frame::FrameState& f = frame::frame();
  const std::string& firm = f.FIRMREC;
  const bool reduced = R.WIDTH == 'R';
  const bool both = R.CUR == 'B';
  const bool opening_out = R.KINDL == 'A' || R.KINDL == 'E';
  R.FROMJAN = left(R.FROM, 4) == "0101";
  // With one of these digits at 251 the start is compared with the date at 86-91, otherwise with 1
  // January. A period from 010725 is thus not partial when 86-91 also holds 010725.
  R.HPARTIAL = instr("2367", mid(firm, 251, 1)) > 0 ? R.FROM != mid(firm, 86, 6) : !R.FROMJAN;
  R.H[0] = f.DEST == 'H' ? "\r" : "";
  for (size_t i = 1; i <= 5; ++i) R.H[i] = space(121);
  std::string& h1 = R.H[1];
  std::string& h2 = R.H[2];
  std::string& h3 = R.H[3];
  std::string& h4 = R.H[4];

  // The name: up to the first "/" (40 characters without one).
  const std::string field = mid(firm, 110, 72);
  const long slash = instr(field, "/");
  // A 40-character name from column 9 reaches column 48, so the asterisk of "* Bilancio" must be
  // written after it.
  const std::string name = slash > 0 ? left(field, slash - 1) : left(field, 40);
  const bool differ = frame::count_group_members(R.COLL).differ;

  mid_assign(h1, 1, left(firm, 3) + "." + mid(firm, 4, 3));
  mid_assign(h1, 9, name);
  mid_assign(h1, 48, "* Bilancio");
  const std::string label = currency_label();
  bool end_shown = false, label_shown = true;
  if (R.FROMJAN) {
    mid_assign(h1, 61, "al " + SHOWDATE(R.TO) + "   ");
    end_shown = true;
    label_shown = false;
  } else {
    mid_assign(h1, 61, label);
  }
  if (R.COLL) {
    // The copy must come before "multiaziendale", which fills the same 14 columns, 61-74.
    if (!reduced) mid_assign(h1, 76, mid(h1, 61, 14));
    mid_assign(h1, 61, "multiaziendale");
    if (differ) frame::place_group_members({&R.H[1], &R.H[2], &R.H[3]}, frame::kPlainMembers);
  }
  if (opening_out) {
    // The reduced text fills columns 35-59 and so covers the "* Bilancio" at 48-57.
    if (reduced)
      mid_assign(h1, 35, "* Bilancio senza Apertura");
    else
      mid_assign(h1, 76, "esclusa Apertura");
  }

  if (R.ACT > 0) mid_assign(h2, 10, "**Gestione attivita' aziendale n." + std::to_string(R.ACT) + "**");
  mid_assign(h2, 48, "* Riepilogo  per mastri");
  // The prefix is 15 columns, which puts "al" at column 61. The "dal" date written later from 46
  // covers only the start of it, and both dates stand on the line.
  if (!end_shown) mid_assign(h2, 46, "  *            al " + SHOWDATE(R.TO));
  if (!label_shown) mid_assign(h2, 46, (end_shown ? "  *            " : "") + label);
  if (!R.FROMJAN) mid_assign(h2, 46, "  dal " + SHOWDATE(R.FROM));
  // The text fills columns 26-47. An activity text, at 10-45, keeps its place and suppresses it.
  if (R.HPARTIAL && blank_at(h2, 25, 2)) mid_assign(h2, 26, "Situazione parziale-->");
  R.STYLE = char_at(h2, 50) == 'R' ? 0 : 1;

  if (R.RANGE) {
    std::string& l = R.STYLE == 0 ? h2 : h3;
    mid_assign(l, 46, "da Conto " + R.ACCFROM + " al Conto " + R.ACCTO);
    // The first free place wins: columns 25-44, then the short form at 36-44, then column 76
    // except in reduced width.
    if (blank_at(l, 28, 2))
      mid_assign(l, 25, " Situazione parziale");
    else if (blank_at(l, 39, 2))
      mid_assign(l, 36, " Parziale");
    else if (!reduced)
      mid_assign(l, 76, "    Situazione parziale");
  }
  if (mid(h2, 48, 3) == "*  " && char_at(h1, 48) != '*') mid_assign(h2, 48, " ");

  if (R.STYLE == 0) {
    mid_assign(h3, 1, "mastro      descrizione");
    mid_assign(h3, 50, "saldo dare    saldo avere     progr.dare    progr.avere      cod.fiscale   data");
    if (both) mid_assign(h3, 80, " Attivita'     Passivita'");
  } else if (char_at(h3, 48) == ' ') {
    mid_assign(h3, 48, "* Riepilogo  per mastri");
  }
  h4 = string_of(121, '-');
  if (R.STYLE == 1) {
    mid_assign(h4, 1, "mastro------descrizione");
    mid_assign(h4, 50, "saldo dare----saldo avere-----progr.dare----progr.avere------cod.fiscale");
    if (both) mid_assign(h4, 80, " Attivita'-----Passivita'");
  }
  if (both) {
    mid_assign(h4, 51, "Lire");
    mid_assign(h4, 81, "Euro");
    if (R.STYLE == 1) {
      mid_assign(R.H[5], 56, "Lire");
      mid_assign(R.H[5], 86, "Euro");
    }
  }

  // The page number's slot.
  if (reduced) {
    // The marker goes to column 73 of the first of the two lines with columns 72-73 blank; with
    // both taken, none is set.
    if (f.SHEETOUT) {
      if (blank_at(h1, 72, 2))
        mid_assign(h1, 73, "\xff");
      else if (blank_at(h2, 72, 2))
        mid_assign(h2, 73, "\xff");
    } else {
      mid_assign(h1, 76, "\xff");
    }
  } else {
    mid_assign(h1, R.WIDTH == 'N' ? 99 : 116, "pag.");
  }
  f.HDR.assign(6, std::string());
  f.HDR[0] = R.H[0];
  publish_headings();
}

void accounts_headings() {
  Run& R = run();
  if (R.STYLE == 0) {
    R.H[3] = space(121);
    mid_assign(R.H[3], 1, "mastro conto descrizione");
    mid_assign(R.H[3], 50, "saldo dare    saldo avere     progr.dare    progr.avere      cod.fiscale");
    mid_assign(R.H[4], 1, string_of(24, '-'));
  } else {
    mid_assign(R.H[4], 1, "mastro-conto-descrizione");
    // These 72 characters fill columns 50-121 and so replace any section caption left there.
    mid_assign(R.H[4], 50, "saldo dare----saldo avere-----progr.dare----progr.avere------cod.fiscale");
  }
  publish_headings();
}

void section_headings(const std::string& caption, const std::string& title) {
  Run& R = run();
  if (R.STYLE == 0) {
    mid_assign(R.H[3], 50, caption);
    if (R.CUR == 'B') mid_assign(R.H[3], 80, caption);
  } else {
    // The dashes at 48-75 wipe the previous caption. Blanks in the new one leave the dash, so "AB
    // CD" appears as "AB-CD" from column 50, which is index 49.
    mid_assign(R.H[4], 48, string_of(28, '-'));
    for (size_t i = 0; i < caption.size() && i < 25; ++i)
      if (caption[i] != ' ') R.H[4][49 + i] = caption[i];
  }
  if (R.in_accounts) {
    std::string& l = R.STYLE == 0 ? R.H[2] : R.H[1];
    const bool plain = R.HPARTIAL || R.RANGE || R.KINDL == 'A' || R.KINDL == 'E';
    // 23 columns, so that the reduced width's page-number marker at 76 stays.
    mid_assign(l, 48, plain ? space(23) : pad("* " + title, 23));
  }
  publish_headings();
}

}  // namespace vardo::balance30
