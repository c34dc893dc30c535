// Calls into parts of the system that are not built yet. Each stays a no-op
// until its own layer lands: the library-changed notice with the product hooks.
#include "engine/product_notices.h"

namespace engine {

void NotifyLibChanged() {}

}  // namespace engine
