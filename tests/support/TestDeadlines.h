#pragma once
// How long a test, and a game a test starts, may run before it counts as hung. A sanitized build runs
// everything several times slower, so its deadlines are longer; both stay well under ctest's timeout.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MATCHDAY_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MATCHDAY_TEST_SANITIZED 1
#endif
#endif

namespace md::test {

#ifdef MATCHDAY_TEST_SANITIZED
inline constexpr bool kSanitized = true;
inline constexpr double kTestDeadlineSeconds = 240.0;
inline constexpr double kGameDeadlineSeconds = 180.0;
#else
inline constexpr bool kSanitized = false;
inline constexpr double kTestDeadlineSeconds = 40.0; ///< the longest test takes about 5 s
inline constexpr double kGameDeadlineSeconds = 30.0;
#endif

} // namespace md::test
