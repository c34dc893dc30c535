// Where every file the engine handles lives: the install root, the work
// folders beneath it, the paths of each copy of a file (packed, unpacked
// source, backup, installed), destination macros and the scratch names.
//
// The install root is the only cached state: it is read from the string value
// InstallPath of HKEY_LOCAL_MACHINE\Software\Morvanta (with a "\" appended
// unless it ends in "\" or "/") whenever the cached copy holds fewer than six
// characters, and never again once it holds six or more. A missing value
// leaves it empty, and every path then begins with its relative part.
//
// Compose names are used by their key (config::ComposeKey): "Kernel.ini" and
// "Kernel" both name the compose Kernel.
#ifndef ENGINE_PATHS_H_
#define ENGINE_PATHS_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "config/description_paths.h"
#include "config/file_entry.h"

namespace engine {

using config::PathKind;

// Fixed buffers of the engine's callers hold this many characters.
inline constexpr size_t kPathBufferChars = 260;

// The install root with its trailing "\" followed by `tail`.
std::wstring GetInstallPath(const std::wstring& tail = std::wstring());
// Forgets the cached install root, so the next path reads it again (tests).
void ResetInstallRootForTesting();

std::wstring GetComposeDir();       // <root>Compose\ .
std::wstring GetOutputChangeDir();  // <root>OutputChange\ .
std::wstring GetProductDir();       // <root>Install\Product\ .
// <root>Install\Product\<product>.ini; empty for an empty name.
std::wstring GetProductIniPath(const std::wstring& product);
// <root>Install\Product\Setup_<product>.ini; empty for an empty name.
std::wstring GetSetupIniPath(const std::wstring& product);

// "<SubDir>_<Dest>_<Name>.yip" when the entry's UniqueName flag is set, else
// "<Name>.yip".
std::wstring GetPackedName(const config::FileEntry& entry);

// The path of one copy of a file entry of `compose`:
//   Source        <root>Compose\<key>\Source\[<SubDir>\]<Name>
//   Backup        <root>Compose\<key>\Backup\Build_0001\<Name> (or <SubDir>_<Dest>_<Name>)
//   Output        <root>Compose\<key>\Output\<packed name>
//   Install       ResolveDestinationDir(entry) (ResolveDestination also tells
//                 whether the path must be reached with redirection off)
//   OutputChange  <root>OutputChange\<key>\Output\<packed name>
// Empty for an empty compose name and for kind Temp (no file has one).
std::wstring GetFilePath(const std::wstring& compose, const config::FileEntry& entry,
                         PathKind kind);

// The description path of a compose:
//   Source <root>Compose\<key>\Source\<key>.ini, Backup ...\Backup\Build_0001\<key>.ini,
//   Output ...\Output\<key>.ini, Install <root>Install\Compose\<key>.ini,
//   Temp <root>Temp\Compose\<key>.ini, OutputChange <root>OutputChange\<key>\Output\<key>.ini.
// Under the cached root (config::ComposeDescriptionPath reads the root afresh).
std::wstring GetComposeIniPath(const std::wstring& compose, PathKind kind);
std::wstring GetInstalledComposeIniPath(const std::wstring& compose);

// <root><Path>\ where Path is [Version] Path of the installed compose
// description; the bare root when Path is absent or empty; empty when the
// description cannot be read.
std::wstring GetComposeInstallDir(const std::wstring& compose);

// <root>Temp\<name>; with an empty name, a generated one (TempFileName of
// rand() mod 4095 and two tick counts).
std::wstring MakeTempFilePath(const std::wstring& name = std::wstring());
// "K<t2>_<a>.tmp" in lower-case hexadecimal, where t2 = second_tick mod 4095
// and a = (random + first_tick / 4095) / 2, all unsigned 32-bit.
std::wstring TempFileName(uint32_t random, uint32_t first_tick, uint32_t second_tick);

// True for a destination macro: any text that begins with "$" ($SYSTEM32 and
// $WINDOWS are the two the engine resolves).
bool IsPathMacro(const std::wstring& text);

// Where a file entry is installed.
struct Destination {
  std::wstring path;
  // The path lies in the 64-bit system folder: every operation on it must run
  // with file-system redirection switched off (platform::ScopedFsRedirectionOff),
  // or a 32-bit program reaches SysWOW64 instead.
  bool system64 = false;
};

// The folder of a file entry followed by its mapped name (GetMappedName of
// Name under Compose and, unless it is a macro, Dest):
//  - Dest "%...": Dest with its environment references expanded;
//  - Dest without "$": <root>, ComposePath without trailing white space, "\"
//    when needed, Dest, and "\" when the folder does not end in one, so
//    <root>[<ComposePath>\][<Dest>\];
//  - "$SYSTEM32..." (nine letters, any case): the system folder and the rest
//    of Dest. An entry whose OsMask has a bit of 0x2000400 (a 64-bit system's
//    file) gets the 64-bit system folder (system64 set) when IsWow64Process
//    exists and reports a 64-bit system and that folder can be had; in every
//    other case it gets the system folder with the engine-log warning
//    "warning , GetSystemDirectoryFor64 is failed ! so user GetSystemDirectory
//    for win32.";
//  - "$WINDOWS..." (eight letters): the Windows folder and the rest of Dest;
//  - any other "$" word: no folder.
// No separator is put between a "%" or "$" folder and the name: such a Dest
// ends in "\" ($SYSTEM32\), and exactly "$SYSTEM32" gives "<system>Name".
Destination ResolveDestination(const config::FileEntry& entry);
std::wstring ResolveDestinationDir(const config::FileEntry& entry);

// Part of the option host's path: GetInstalledFilePath of "Prefset.dll" in
// the compose "Options"; else the install folder of "Options"
// (GetComposeInstallDir), or <root>Options when that is empty, then "\" when
// missing and "Prefset.dll".
std::wstring GetOptionHostPath();

// Fixed-buffer variants: copy the string into `buffer` of kPathBufferChars
// characters, cut to kPathBufferChars - 1 characters and terminated. False,
// writing nothing, for a null buffer or an empty string.
bool CopyInstallRoot(wchar_t* buffer);
bool CopyComposeInstallDir(const std::wstring& compose, wchar_t* buffer);
bool CopyKernelInstallDir(wchar_t* buffer);  // the compose "Kernel"
bool CopyOptionHostPath(wchar_t* buffer);

}  // namespace engine

#endif  // ENGINE_PATHS_H_
