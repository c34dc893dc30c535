// The product's option host library, Prefset.dll, as the engine loads it:
// a library module (CDLLModule) that resolves the host's four exports.
//
// The exports use the __stdcall convention on Windows. Class identifiers are
// passed by value as the 16-byte GUID record.
#ifndef ENGINE_OPTION_MODULE_H_
#define ENGINE_OPTION_MODULE_H_

#include <cstdint>
#include <string>

#include "platform/library.h"

#if defined(_WIN32)
#define OPTION_HOST_CALL __stdcall
#else
#define OPTION_HOST_CALL
#endif

namespace engine {

// A class identifier with the layout of the Windows GUID.
struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  uint8_t data4[8] = {};
};

// CLSIDFromString of a braced identifier, "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"
// in hexadecimal of either case. False, leaving the null identifier in *guid,
// for any other text (also the empty one).
bool ClsidFromString(const std::wstring& text, Guid* guid);

// The option host's exports.
using InsertModuleFunction = int(OPTION_HOST_CALL*)(Guid parent, Guid page, const wchar_t* file,
                                                    const wchar_t* compose);  // non-zero: done
using RemoveModuleFunction = void(OPTION_HOST_CALL*)(Guid page, int flag);
using SaveToXmlFunction = int(OPTION_HOST_CALL*)();  // non-zero: saved
using SetUserLevelFunction = void(OPTION_HOST_CALL*)(int level);

inline constexpr wchar_t kOptionHostName[] = L"Prefset.dll";

namespace Common {

// One loaded library; the destructor frees it. Not copyable.
class CDLLModule {
 public:
  CDLLModule() = default;
  virtual ~CDLLModule() = default;
  CDLLModule(const CDLLModule&) = delete;
  CDLLModule& operator=(const CDLLModule&) = delete;

  // Frees the library; nothing when none is loaded.
  virtual void FreeLibrary() { library_.Free(); }
  // Loads the library from `path`, or from DefaultPath() when `path` is
  // empty. True when a library is loaded.
  virtual bool Load(const std::wstring& path) = 0;
  virtual std::wstring DefaultPath() const = 0;

  bool IsLoaded() const { return library_.IsLoaded(); }

 protected:
  platform::Library library_;
};

// Adds nothing the engine uses.
class CMappedDllModule : public CDLLModule {};

// The option host. After a load each entry point is null when the export is
// missing; FreeLibrary clears them.
class COptionModule : public CMappedDllModule {
 public:
  void FreeLibrary() override;
  // Frees any loaded library, then LoadLibraryExW(path or the default path,
  // LOAD_WITH_ALTERED_SEARCH_PATH) and looks up the four exports.
  bool Load(const std::wstring& path) override;
  // GetOptionHostPath: the installed Prefset.dll of the compose Options, else
  // that compose's install folder (or <root>Options) + "\Prefset.dll".
  std::wstring DefaultPath() const override;
  // The module's name: always empty.
  virtual std::wstring Name() const { return std::wstring(); }

  InsertModuleFunction insert_module() const { return insert_module_; }
  RemoveModuleFunction remove_module() const { return remove_module_; }
  SaveToXmlFunction save_to_xml() const { return save_to_xml_; }
  SetUserLevelFunction set_user_level() const { return set_user_level_; }

 private:
  InsertModuleFunction insert_module_ = nullptr;
  RemoveModuleFunction remove_module_ = nullptr;
  SaveToXmlFunction save_to_xml_ = nullptr;
  SetUserLevelFunction set_user_level_ = nullptr;
};

}  // namespace Common
}  // namespace engine

#endif  // ENGINE_OPTION_MODULE_H_
