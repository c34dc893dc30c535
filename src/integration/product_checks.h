// The checks a product setup file asks for before a product is installed:
// whether the running system is one the product supports ([Main] SupportOS),
// whether the product is installed already (registry probe [IsRepairReg]),
// what the registry must or must not hold ([VizozaReg]) and whether
// conflicting programs are present ([Conflict]). Each talks to the user with
// message boxes of product texts (no owner window, no caption).
//
// A registry probe section lists entries i = 1..count: Regi a key under
// HKEY_LOCAL_MACHINE, Keyi a value name, Badi "TRUE" (no case) when the
// entry's outcome is an error, Yesi / Noi the product text ids (decimal)
// shown when the value exists / does not exist.
// A [Conflict] value is a comma list of more than three fields: the text id
// of the program's name, its entry name under
// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\ and
// a full key text that begins with a root name; empty fields are skipped.
#ifndef INTEGRATION_PRODUCT_CHECKS_H_
#define INTEGRATION_PRODUCT_CHECKS_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "integration/product_setup.h"

namespace integration {

// CheckProduct results.
inline constexpr int kCheckRefused = 0;
inline constexpr int kCheckInstall = 1;
inline constexpr int kCheckInstalledAlready = 2;  // the run becomes maintenance

// The product texts of the checks.
inline constexpr uint32_t kTextSystemNotSupported = 15201;
inline constexpr uint32_t kTextConflict = 16006;
inline constexpr uint32_t kTextInstalledBlocks = 16105;

// The name of a system in messages: " Windows ME/98/95 " when bit 0 is set,
// else by the whole high word (0x0001 " Windows 95 " ... 0x0100
// " Windows Vista "); the two masks of a 64-bit system (0x400, 0x2000000)
// " 64-bit Windows " and " 64-bit Windows 2003 "; empty for anything else.
std::wstring OsName(uint32_t mask);

// [Main] SupportOS as hexadecimal: the first 16 characters, read from the
// right end until a character that is not a hexadecimal digit (no case);
// digits beyond 32 bits are dropped. 0 (every system) for empty text.
uint32_t ParseSupportOs(const std::wstring& text);

// Runs a registry probe section. Returns 3 when nothing was found (or the
// last entry's value is missing without a question); 2 when a value exists
// (and a question about it, if any, was answered Yes); 0 when a value exists
// and its entry is bad (after showing its Yes text as an error, when there is
// one) or its question was answered No; 1 when a value is missing and its
// question was answered No, or its entry is bad and has a No text (shown as
// an error). A value exists when the key opens for reading and the value can
// be read.
int RegistryProbe(const ProductSetup& product, const std::wstring& section);

// True when a full key text ("HKLM\Software\X", "HKEY_CURRENT_USER\...")
// names a key that opens for querying; false for a root name outside the
// general parser's table.
bool KeyTextExists(const std::wstring& key_text);

// Appends the product texts of the names of every matching [Conflict] entry,
// in file order, to `names`. True when at least one entry matches.
bool ConflictsPresent(const ProductSetup& product, std::vector<std::wstring>* names);

// Whether the product may be installed on a system with mask `system_mask`:
//  1. SupportOS non-zero and sharing no bit with it: text 15201 with the
//     system's name in place of its first "%s" (or "%ls"), as an error;
//     refused.
//  2. [IsRepairReg] gives 2: when `installed_blocks_run` (may be empty:
//     never) says the installed product blocks an in-place run, text 16105 as
//     an error and refused; otherwise kCheckInstalledAlready. It gives 0 or 1
//     (its own message was shown): refused, since an error just shown or a
//     question answered No must not be followed by the install.
//  3. [VizozaReg] gives 0 or 1: refused.
//  4. Conflicts present: text 16006 as a Yes/No question (No by default);
//     No refuses.
// Returns kCheckRefused, kCheckInstall or kCheckInstalledAlready.
int CheckProduct(const ProductSetup& product, uint32_t system_mask,
                 const std::function<bool()>& installed_blocks_run);

// Writes [Main] SupportOS = "%x" of `system_mask` (the whole mask when bit 0
// is set, else only its version bits, mask & 0xFFFF0000) into the setup file
// and saves it; for an offline installer that serves this system. True when
// saved.
bool RecordCurrentSystem(ProductSetup* product, uint32_t system_mask);

}  // namespace integration

#endif  // INTEGRATION_PRODUCT_CHECKS_H_
