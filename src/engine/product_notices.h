// Notices the engine sends to the running product.
#ifndef ENGINE_PRODUCT_NOTICES_H_
#define ENGINE_PRODUCT_NOTICES_H_

namespace engine {

// Tells the running product that its virus libraries changed. A no-op until
// the product hooks are built.
void NotifyLibChanged();

}  // namespace engine

#endif  // ENGINE_PRODUCT_NOTICES_H_
