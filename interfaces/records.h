#pragma once
// Small records that more than one interface uses.

#include <cstddef>
#include <cstdint>

namespace varkell {

// Result byte of the operations: 255 means success, anything else is an error
// code that the library's _GetErrorDescription explains.
inline constexpr uint8_t kResultOk = 255;

// PluginKind: the value of _GetDllType (_GetDlgType in the NR protocol library).
enum class PluginKind : uint8_t {
    Visualization = 1,
    Device = 2,
    Protocol = 3,
};

// BufferRef: a cell holding the address of a receive buffer of at least 255
// bytes; the caller passes the address of the cell.
using BufferRef = uint8_t*;
inline constexpr std::size_t kReceiveBufferSize = 255;

// Date-times are days since 1899-12-30 with the time of day as the fraction.
using DateTime = double;

}  // namespace varkell
