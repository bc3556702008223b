// Whether the tests are built with AddressSanitizer (the sanitize preset), which makes a plain
// search that a test holds the program against ten to twenty times slower. Such a test then
// holds the program against a sparser sample; the program's own work, which the sanitizer
// watches, is still done whole, and the plain build checks every sample.
#pragma once

namespace radeziz::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace radeziz::testing
