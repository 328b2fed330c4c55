#pragma once
// How exports are declared and found.
//
// Several libraries export the same underscore name with different shapes
// (`_SetSetting` of a channel plug-in and of a protocol library, the three
// forms of `_GetErrorDescription`), so an export is declared once here as a
// function type with its name. The library that defines it checks its
// definition against that type; the caller finds it by name and gets a
// pointer of exactly that type.

#include <type_traits>

#define VARKELL_EXPORT extern "C" __attribute__((visibility("default")))

namespace varkell {

template <typename Fn>
struct ExportName {
    static_assert(std::is_function_v<Fn>);
    using Function = Fn;
    const char* name;
};

}  // namespace varkell

// In the defining library, after the definition of `_Name`:
//   VARKELL_CHECK_EXPORT(varkell::channel_api::kSendString, _SendString);
#define VARKELL_CHECK_EXPORT(exportName, definition)                                   \
    static_assert(std::is_same_v<decltype(definition),                                 \
                                 typename decltype(exportName)::Function>,             \
                  "export does not match its declaration in interfaces/")
