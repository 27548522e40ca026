#pragma once

// Whether this test program was built with the address sanitizer (CI's
// second tree, where everything runs several times slower): long tests play
// less there and statistical ones stand aside.

namespace vo_test {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderSanitizers = true;
#else
constexpr bool kUnderSanitizers = false;
#endif

}  // namespace vo_test
