// Operating-system masks as the descriptions write them (hexadecimal
// without prefix, 0 = every system). The running system's mask is the
// engine's (engine/system_info.h GetOsMask); loaders take it as an argument.
#ifndef CONFIG_OS_MASK_H_
#define CONFIG_OS_MASK_H_

#include <cstdint>
#include <string_view>

namespace config {

// Value of the trailing hexadecimal digits of the first eight characters:
// read from the last of them towards the first, stopping at the first
// character that is not 0-9, A-F or a-f. "1F00000" gives 0x1F00000,
// "0x10" gives 0x10, "2 " gives 0.
uint32_t HexToInt(std::wstring_view text);

// True when an item with mask `item_mask` is meant for a system with mask
// `system_mask`: the item mask is 0 or shares a bit with it.
inline bool OsMaskAllows(uint32_t item_mask, uint32_t system_mask) {
  return item_mask == 0 || (item_mask & system_mask) != 0;
}

}  // namespace config

#endif  // CONFIG_OS_MASK_H_
