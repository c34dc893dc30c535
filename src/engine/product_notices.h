// Notices the engine sends to the running product.
#ifndef ENGINE_PRODUCT_NOTICES_H_
#define ENGINE_PRODUCT_NOTICES_H_

#include <cstdint>

namespace engine {

// The window message that tells the product its libraries changed; both
// parameters are 0.
inline constexpr uint32_t kLibChangedMessage = 0x8FA0;
// Classes of the product's windows that receive it.
inline constexpr wchar_t kMonitorWindowClass[] = L"ZRXP_Monitor";
inline constexpr wchar_t kExpertWindowClass[] = L"ZrXP_ExpertFrame";

// Tells the running product that its virus libraries changed, best effort:
//  1. logs "msg , lib changed ,stop zrsrvxp !" to the engine log and runs
//     ZRSrvXp.exe of the compose AntiVirus with " -Stop", waiting for it
//     (ExecuteProgram); skipped when AntiVirus is not installed;
//  2. when a window of kMonitorWindowClass exists, logs
//     "msg , lib changed notify zrmonxp !" and posts kLibChangedMessage to it;
//  3. when a window of kExpertWindowClass exists, posts it there.
void NotifyLibChanged();

}  // namespace engine

#endif  // ENGINE_PRODUCT_NOTICES_H_
