// The setup log, C:\<windows>\ZRLog\Setup.log: the steps of the setup
// application and its pages, one time-stamped entry at a time.
#ifndef BASE_SETUP_LOG_H_
#define BASE_SETUP_LOG_H_

#include <string>

namespace base {

// Windows folder + "\ZRLog\Setup.log". The first call computes the path and
// creates the "ZRLog" folder (a failure is ignored); later calls return it.
const std::wstring& SetupLogPath();
// Forgets the computed path, so that the next call computes it again (tests).
void ResetSetupLogPathForTesting();

// Appends one entry: "[y-m-d h:m:s]\r\n", the formatted message cut to 2047
// characters and converted to ANSI, then "\r\n\r\n". A null path writes to
// SetupLogPath(). Returns 1 when written, 0 when the file cannot be opened.
int WriteSetupLog(const wchar_t* path, const wchar_t* format, ...);

}  // namespace base

#endif  // BASE_SETUP_LOG_H_
