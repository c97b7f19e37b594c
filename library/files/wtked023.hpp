// The parameter file VARDOPAR: read into the parameter string or written back.
//
// VARDOPAR holds 80-byte records; joined end to end they are CA. Record 1 is
// the general settings, records 2 on while they begin with "$00" the settings
// records, then the print parameter records.
//
// Where it lies: the root of drive C ("C:\VARDOPAR"), or the current drive
// when C cannot be entered; when the local folder of CA positions 967-1027 (a
// folder ending with "\") holds a VARDOPAR, that one. A second copy VARDOPAR
// in the current folder gets the head in mode 2.
//
// The mode is WMODE:
//   negative  read: CA keeps its first 80 characters (a CA shorter than that
//             takes record 1 of the file) and gets records 2 to the last; the
//             record count is the file length / 80 rounded to the nearest
//             whole number (a partial last record of 40 bytes or more counts,
//             its missing bytes read as blanks); the last record loses its
//             trailing blanks. A file of fewer than two records is refused
//             with SE 62 and CA is left as it was.
//   0         full write of CA
//   1         head write: record 1 and the settings records that follow it
//   2         head write, first also into the second copy when it exists
//   3         as 2; when the local folder is blank, the common profile folder
//             (WINALL$) is tried as the local folder; WMODE is left at 2
//
// Writing never loses another workstation's change: a read keeps a snapshot of
// the records CA's records are based on (record 1, which a re-read leaves to
// CA, keeps its earlier base, or CA's own without one); a write takes, under a
// lock on the companion file VARDOPAR.LCK beside the file, the file as it is
// now, puts into it only the records of CA (of the mode's range) that differ
// from the snapshot, keeps every other record, and replaces the file through a
// temporary file that is fsynced and renamed over it. A full write ends the
// file where CA ends, but keeps the records past that end that another
// workstation wrote since the read (the ones before them that this
// workstation dropped turn blank). A record that CA puts into a slot blank at
// the read (a new print parameter record, with the records it runs over) but
// that another workstation filled meanwhile goes into the next blank slots
// after it, or after the file's last record; CA then holds the other's
// records in the old slots and its own in the new ones. Without a snapshot of
// this file every record of the range counts as changed and nothing moves. A
// failed write leaves the old file whole.
//
// A full write that adds a print record (records from one beginning with "$"
// whose places were blank when CA was read) checks under the lock that those
// places are still blank in the file; when another workstation has filled one
// since, the record moves, in CA too, to the first places blank in both, or
// to the end. A caller that keeps a record's position (P21) looks it up again.
//
// SE: 0; the status of the open (101: the file was missing and is left empty,
// except that a full write makes it); 62 as above; the run-time error of a
// failed write (61 disk full, 70 the file or the writers' lock held, 75 a
// read-only file). On any failure CA is unchanged.
#pragma once
#include <string>

namespace vardo {

void WTKED023(std::string& par);

// The operation of WTKED023 and WTKED123; `all_users` lets mode 3 fall back to
// the common profile folder.
void parameter_file(std::string& par, bool all_users);

}  // namespace vardo
