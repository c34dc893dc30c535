// Result codes of the product setup object. 0 is success; a value is never
// reused.
#ifndef INTEGRATION_INTEGRATION_RESULTS_H_
#define INTEGRATION_INTEGRATION_RESULTS_H_

namespace integration {

inline constexpr int kProductOk = 0;
inline constexpr int kProductNoDescription = 9001;  // the product description did not load
inline constexpr int kProductNoSetupFile = 9002;    // the product setup file did not load

}  // namespace integration

#endif  // INTEGRATION_INTEGRATION_RESULTS_H_
