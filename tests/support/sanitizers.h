// Which sanitizer runtime the tests run under (GCC's and clang's names for them), for the tests
// that count allocations or size their rounds.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define KVX_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVX_ADDRESS_SANITIZED 1
#endif
#endif

#if defined(KVX_ADDRESS_SANITIZED) || defined(__SANITIZE_THREAD__)
#define KVX_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KVX_SANITIZED 1
#endif
#endif
