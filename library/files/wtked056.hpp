// The search for a backup drive (a USB memory): a drive that does not hold the
// installed programs, can be written, and holds earlier backup archives, the
// installation set, the sibling registry archive, or hardly anything. When
// the choice is doubtful the user is asked whether it is a USB memory.
//
// On a drive X:
//   X:\VARDO\VARDO.EXE, X:\GOLMA\GOLMA.EXE   the installed programs: never chosen;
//                        so is a drive whose folder holds, or lies inside, the
//                        suite folder or the sibling program's folder (\GOLMA
//                        on the suite folder's drive)
//   X:\~.TMP             made, closed and deleted to prove the drive writable
//   X:\VARDOARC\         the backup archives: "RM" + six digits + "." + two digits
//   X:\GOLMAARC\GOLMAARC.??A   the sibling's registry archive
//   X:\VARDO_CD\         the installation set when VARDODP*.ARJ files are there
// Only drives that the installation maps are there; a removable one only
// while a file system is mounted on its folder.
//
// WTKED056 takes no arguments; cells of the named library block:
//   WFIELD  in: "D" to "Z" checks that drive only; anything else scans E to Z.
//           out: the drive's root ("X:\", or "X:\VARDO_CD\" holding the
//           installation set), the bare letter after the answer "S", or "".
//   WSREC   in: -2 a drive with only the installation set, the registry
//           archive or an empty root is not taken by itself (unless a letter
//           was given); -1 while scanning, a drive after "J" that fails ends
//           the search. out: the backup archives counted on the drive.
//   WSORD   in: -2 never ask. out: the files counted on the drive (WSREC after
//           the answer "S").
// The question "Il disco X è una memoria USB? (s/n) S" (X the letter given,
// or the drive found when none was) comes when no drive was found for a
// letter above "D", or when the drive found holds more files than its
// archives plus one: "S" takes the drive, "N" gives "" and KEY 5.
// SE := 0. The current drive and folders are put back; no error leaves it.
#pragma once

namespace vardo {

void WTKED056();

}  // namespace vardo
