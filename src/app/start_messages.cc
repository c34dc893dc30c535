/*
 * Gives one of three fixed start-up messages in the system's default language. The language id is
 * mapped to a StartLanguage, and that value picks the column of a five-entry row. Rows list their
 * texts in the enum's order, so the enum value indexes them directly.
 */
#include "app/start_messages.h"

#include "platform/system.h"

namespace app {
namespace {

// One row per message, one column per StartLanguage in its order.
using MessageRow = const wchar_t* const[5];

constexpr MessageRow kNoAdminRights = {
    L"Only administrator can access to it!",
    L"Usted no tiene permiso del administrador, no puede ejecutar este programa.",
    L"你没有管理员权限！是否以管理员用户继续安装？",
    L"你沒有管理員許可權！",
    L"管理者として実行してください",
};

constexpr MessageRow kPackageMissing = {
    L"Installation of the package is not complete!",
    L"Paquete de instalacion incompleto",
    L"安装包不完整！",
    L"安裝包不完整！",
    L"インストーラが完備していません",
};

constexpr MessageRow kDecompressing = {
    L"Installation package is decompressing, please wait...",
    L"Descomprimiendo el paquete de instalación, espere...",
    L"墨帆安装程序正在解压安装包，请稍候...",
    L"墨帆安裝程式正在解壓，請稍候...",
    L"インストーラは解凍しています。お待ちください...",
};

// The system language is read again on every call, and nothing is cached.
std::wstring Pick(const MessageRow& row) {
  StartLanguage language = StartLanguageFor(platform::GetSystemDefaultLanguage());
  return row[static_cast<int>(language)];
}

}  // namespace

StartLanguage StartLanguageFor(uint16_t language_id) {
  // The mask keeps the primary language. For example, 0x0C0A & 0x3FF = 0x0A gives Spanish, and
  // 0x1004 & 0x3FF = 0x04 matches neither full Chinese id, so it gives English.
  switch (language_id & 0x3FF) {
    case 0x04:
      if (language_id == 0x0804) return StartLanguage::SimplifiedChinese;
      if (language_id == 0x0404) return StartLanguage::TraditionalChinese;
      return StartLanguage::English;
    case 0x0A:
      return StartLanguage::Spanish;
    case 0x11:
      return StartLanguage::Japanese;
    default:
      return StartLanguage::English;
  }
}

std::wstring NoAdminRightsMessage() { return Pick(kNoAdminRights); }
std::wstring PackageMissingMessage() { return Pick(kPackageMissing); }
std::wstring DecompressingMessage() { return Pick(kDecompressing); }

}  // namespace app
