#pragma once
// The two optional exports through which a run-time library learns that it
// was loaded and freed, where the loader keeps the library mapped
// (platform::DynamicLibrary): each open calls `_LibraryAttach`, each close
// `_LibraryDetach`, so a library that counts them knows when its last holder
// let it go and frees then what an unload would have freed.

#include "interfaces/export.h"

namespace varkell::library_api {

using LibraryAttach = void();
using LibraryDetach = void();

inline constexpr ExportName<LibraryAttach> kLibraryAttach{"_LibraryAttach"};
inline constexpr ExportName<LibraryDetach> kLibraryDetach{"_LibraryDetach"};

}  // namespace varkell::library_api
