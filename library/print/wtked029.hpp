// WTKED029: the name of the next spool file.
//
// The marker file (the first file of the current folder whose name ends in
// ".UNI") holds one record: the spool folder followed by the name of the last
// spool file, blank-padded. The next name takes the stem of the requested
// name and the last name's sequence plus one (001 after 999); a name that is
// still waiting in the spool folder, or lies undelivered in the current
// folder, is passed over. The record is read and written back under a lock
// of the marker file, so that two workstations never take the same name.
// In a mass print an existing local spool file of the same stem, not below the
// requested name, is continued instead.
//
// In:  WFIELD = the requested name ("_" + stem + "001.001"), WMODE = -1 in a
//      mass print, else 0.
// Out: WKEY = the spool folder, WFIELD = the spool file name, SE: 0, or 27
//      spooler not available (no marker, an empty record, an empty or missing
//      spool folder, the marker held too long by another workstation, every
//      sequence number taken), 110 the requested name is not 12 characters
//      long, 111 it does not begin with "_", 112 the record is shorter than
//      12 characters, 113 no "_" at the name position of the record, 114 a
//      second "_" in the name, 115 the name not preceded by "\", 116 the folder
//      does not end in "\", 117 folder and name longer than 73 characters.
#pragma once
namespace vardo {

void WTKED029();

}  // namespace vardo
