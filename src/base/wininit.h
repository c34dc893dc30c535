// Restart-time work on the Windows 95 family: lines of the [rename] section
// of %WINDIR%\wininit.ini, which Windows carries out on its next start.
#ifndef BASE_WININIT_H_
#define BASE_WININIT_H_

#include <string>

namespace base {

// Inserts one ANSI line ("target=source\r\n") into wininit.ini's [rename]
// section: creates the file with the section when missing, leaves it alone
// when the line is already there, puts the line right after "[rename]\r\n",
// or puts the section and the line before the old content when the section
// is missing. A file that is there but cannot be read is left alone (it holds
// other programs' renames). Returns a Windows error code (0 = success);
// `already_there`, when given, tells whether the line was there before.
uint32_t AddWininitRenameLine(const std::string& line, bool* already_there = nullptr);

// Folds the content of wininit.ini and a line together by the rules above;
// returns false when the line is already present (nothing to write).
bool MergeWininitLine(const std::string& content, const std::string& line, std::string* merged);

}  // namespace base

#endif  // BASE_WININIT_H_
