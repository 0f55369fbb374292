// Whether this test build runs under AddressSanitizer, for the tests whose
// size or limits it changes (it costs several times the time and reserves far
// more address space).
#pragma once

namespace torlin::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace torlin::testing
