// A run-time library that needs Qt, loaded by the loader tests: it counts the
// loader's attach and detach calls.
#include <QtGlobal>

#include "interfaces/export.h"
#include "interfaces/library_lifetime.h"

namespace {
int attached = 0;
int detached = 0;
}  // namespace

VARKELL_EXPORT void _LibraryAttach() { ++attached; }
VARKELL_CHECK_EXPORT(varkell::library_api::kLibraryAttach, _LibraryAttach);
VARKELL_EXPORT void _LibraryDetach() { ++detached; }
VARKELL_CHECK_EXPORT(varkell::library_api::kLibraryDetach, _LibraryDetach);
VARKELL_EXPORT int platform_test_attached() { return attached; }
VARKELL_EXPORT int platform_test_detached() { return detached; }
// Makes Qt Core a dependency of this library.
VARKELL_EXPORT const char* platform_test_qt_version() { return qVersion(); }
