// The text viewer: shows a text file in a framed window, pages and scrolls
// through it, searches for a text, and ends on a leaving key that the caller
// acts upon (F9 asks for a print).
//
// WTKVIEW takes no arguments. The request is in WLINE: file name + "#" + a
// 38-digit descriptor + title (without "#" the whole text is the file name and
// every field takes its default). Descriptor fields, 1-based positions:
//    1-2  style: units digit the frame (0 none, 1 single box, 2 lines above and
//         below, 3 double box, 4 double lines, 5-9 the title's first 8
//         characters), tens digit the search mode (0 F6/F7 scroll sideways,
//         1 F6 searches after archive message 613, 2+ F6 searches)      01
//    3-6  top-left corner, row * 100 + column                         0101
//    7-10 bottom-right corner                                          2480
//   11-14 frame colour, fg * 100 + bg                                  0005
//   15-18 text colour                                                  0700
//   19-22 key-bar colour                                               0600
//   23-28 top limit: the lowest byte position paging back reaches         1
//   29-34 byte position of the first line shown                           1
//   35-36 horizontal limit: highest first column (0 none, 1 no sideways) 57
//   37-38 page step in lines                                             12
// Trailing "@" of the title ask for buttons: "@" Invio, "@@" Esc, "@@@" both.
//
// Out: KEY the leaving key: -1 Enter (with "@" or "@@@"), 5 F5, 9 F9, 11 Esc;
// with "@@" or "@@@" F5, F9 and Esc give 11 and with "@@" Enter gives 5.
// WLINE is overwritten; the screen is restored. The file is read on channel
// 10; when it cannot be opened "*Visualizzazione impossibile" is shown and
// KEY is left as it was.
//
// The last search text lasts for the running program.
#pragma once

namespace vardo {

void WTKVIEW();

}  // namespace vardo
