// The simulated machine's Quillbase.dll: the stand-in hive library's store and
// folder exports, put into a machine's library table. Native build only.
#ifndef HIVE_SIM_HIVE_LIBRARY_H_
#define HIVE_SIM_HIVE_LIBRARY_H_

#include "platform/posix/sim_machine.h"

namespace hive {

// The application-data folders the fake library reports.
inline constexpr wchar_t kSimUserAppData[] = L"C:\\Documents and Settings\\user\\Application Data";
inline constexpr wchar_t kSimAllUsersAppData[] =
    L"C:\\Documents and Settings\\All Users\\Application Data";

// Puts "Quillbase.dll" with GetHivePtr, GetUserHiveFolder,
// GetAllUserHiveFolder, GetUserAppData and GetAllUserAppData into the
// machine's library table. Its hive objects keep their store in files of the
// machine that is current when they are used (HiveFoldersUnder the two
// folders above).
void AddSimHiveLibrary(platform::sim::Machine* machine);

}  // namespace hive

#endif  // HIVE_SIM_HIVE_LIBRARY_H_
