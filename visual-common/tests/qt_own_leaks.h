#pragma once
// Qt 6.4 keeps a few blocks it never frees in its OpenDocument writer and in
// Qt PDF (the page renderer's thread, PDFium's document state). The tests
// that drive those parts hold this while they do, so the leak checker of
// sanitizer builds reports only leaks of our own.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
namespace varkell::testing {
using QtOwnLeaks = __lsan::ScopedDisabler;
}
#else
namespace varkell::testing {
struct QtOwnLeaks {};
}
#endif
