#pragma once
// The one place that includes the coroutine header: g++ 12 has <coroutine>, emscripten's libc++ 13
// still ships it as <experimental/coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
namespace md::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace md::co
#else
#include <experimental/coroutine>
namespace md::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace md::co
#endif
