// VDOBIC: the collective archives of a group of linked firms.
//
// For the group of the current firm (its line in VARDOCOL.USE, see
// vdocol.hpp) a build makes, in the current firm's folder, a collective
// general archive and a collective journal: one merged chart (each group and
// account once, in code order, class headings before their groups, accounts
// after all groups), every member's journal rows under the current firm's
// code with each member's rows tagged by its activity digit (VDORNA), and a
// collective account index that takes the place of the firm's own in ACCKEY()
// until a restore puts the firm's back. With two passes the collective of the
// previous year is built in the past-years ("P") folder too, where the
// members' archive totals are summed.
//
// Files (FIRMDIR; in the second pass its "P" folder):
//   ARCOG + suffix, INCOG1 + suffix   the collective archive and journal
//       (suffix ".COL" for the current year, ".C" + yy for year yy)
//   VARDOFBD   the firm's own key entries 1..KEYN, kept until the restore
//   VARDOFBA   with mode -2: one line per member, "nnn.nnn name"
//   ARCOG.COS, VARDOFBC, VARDOFBE   work files, gone when the call returns
//
// The firm's table is saved in this module (header, KEYA..KEYN, the bound of
// ACCKEY) for the life of the program; a program start forgets it.
#pragma once

namespace vardo {

// WMODE (set by the caller):
//   negative     builds; |mode| of 10 or more builds the previous year too,
//                and then the clean-ups cover the "P" folder as well (unless
//                FIRMDIR is of kind "P" already); -2 and -12 write VARDOFBA
//   0 or more    restores the firm's own table after a build of this program;
//                0 and 10 also delete ARCOG.BIL, the VARDOFB files, ARCOG.C*
//                and INCOG1.C* of the firm's folder(s)
// Inputs: FIRM(1) (code 1-6, years 16-17, 86-87, 90-91), FIRMDIR, YEAREXT,
// DATADIR, ACCKEY and KEYA..KEYN, channels 1 and 2.
// Results: SE 0 or 187-199 (the failure is shown on the message line, and a
// key is waited for); a build, and any failure, leaves channels 1 and 2
// closed (the caller opens the collective or the firm's own files on them);
// FIRMDIR as on entry. After a build ACCKEY holds the collective table:
// entry 0 the firm's header (with no overflow file), KEYA 4, KEYB the first
// account entry, KEYC = KEYN = the number of entries, then the end entry
// (key 6099999). A failure removes the partial collective files and the work
// files and leaves the firm's table in ACCKEY; the members' files are never
// written.
void VDOBIC();

}  // namespace vardo
