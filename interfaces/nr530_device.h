#pragma once
// The NR530 device library (Device/MeterNR530.so): the interface converter's
// identity, authorization, settings text, registers, access password and
// "apply". The host treats it as any device library (device_api: type,
// description, binding, _ConnectToDevice, _GetVisualDllName, disconnect);
// VisualNR530 calls the rest, declared here.
//
// Results of the plug-in's exports: a byte, 255 (kResultOk) for success, any
// other value a code whose text _GetErrorDescription gives.
//
// _ConnectToDevice, one 64-bit form for two callers
// --------------------------------------------------
// The host's meter search and the plug-in's authorization both call the one
// form device_api::ConnectToDevice (nine intptr_t cells by value, then an
// address):
//   host     the nine DeviceConnectParams cells (Cell8 is 0) and the address
//            of a ConnectCheck. The library identifies whatever converter
//            answers on the line and answers 255 only when one answered. The
//            converter is authorized from its own page: when one answered,
//            the address (MeterAddress, when 0..255) and the password
//            (PasswordText, when at most 8 characters) the user gave the
//            search are kept for that page, and the next
//            _GetDeviceDescription hands them out once (below). The
//            ConnectCheck is not used.
//   plug-in  the 52 bytes of a ConverterConnectBlock by value in cells 0..6
//            (byte i of the block is byte i % 8 of cell i / 8, little-endian;
//            the 4 bytes after the block are 0), cell 7 = 0, cell 8 =
//            kConverterBlockForm, then the address of the caller's 255-byte
//            reply block (passed as the ConnectCheck address; the library
//            writes nothing into it). The library authorizes with the
//            block's address (offset 48) and password (offset 34) and
//            answers 255 when the converter accepted them.
// connectToConverter() below builds the plug-in's call; converterBlockOf()
// takes the block back out of the cells.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "interfaces/device_library.h"
#include "interfaces/export.h"

namespace varkell {

// ConverterConnectBlock: the converter's identity and the authorization
// parameters. No pointers: exact bytes.
struct ConverterConnectBlock {
    uint8_t DeviceType;         // 0x20: NR530
    char Version[5];            // firmware version
    char BuildDateTime[20];     // firmware build date and time
    char SerialNumber[8];
    char Password[14];          // NUL-terminated, at most 8 characters
    uint8_t NetworkAddress;     // the converter's network address
    uint8_t Reserved[3];
};
static_assert(sizeof(ConverterConnectBlock) == 52);
static_assert(offsetof(ConverterConnectBlock, Version) == 1);
static_assert(offsetof(ConverterConnectBlock, BuildDateTime) == 6);
static_assert(offsetof(ConverterConnectBlock, SerialNumber) == 26);
static_assert(offsetof(ConverterConnectBlock, Password) == 34);
static_assert(offsetof(ConverterConnectBlock, NetworkAddress) == 48);

inline constexpr uint8_t kNr530DeviceType = 0x20;
// Bytes the identity fills (offsets 0..33).
inline constexpr std::size_t kConverterIdentitySize = 34;
// Longest password, identifier and key text.
inline constexpr std::size_t kConverterTextLength = 8;
// The read buffer of a text register: 8 characters and the NUL.
inline constexpr std::size_t kConverterTextBufferSize = 9;
// The plug-in's reply block and settings-text block.
inline constexpr std::size_t kConverterReplyBlockSize = 255;

// The converter's settings text as _GetDescriptionDevice hands it out: its
// characters preceded by their 32-bit length (at most kSettingsTextMax; the
// characters are not NUL-terminated). The library keeps it until the next
// call.
inline constexpr std::size_t kSettingsTextMax = 255;
struct ConverterSettingsText {
    int32_t Length;
    char Text[kSettingsTextMax];
};

namespace device_api::nr530 {

// Cell 8 of the plug-in's _ConnectToDevice call.
inline constexpr intptr_t kConverterBlockForm = 0x530B;
inline constexpr std::size_t kBlockCells = 7;

// Result codes of the NR530 library (255 is success).
inline constexpr uint8_t kNotBound = 2;           // no protocol library or no channel
inline constexpr uint8_t kBadInput = 10;          // a value out of range, an over-long text
inline constexpr uint8_t kNoAnswer = 20;          // the converter did not answer
inline constexpr uint8_t kBadAnswer = 22;         // an answer of the wrong shape
inline constexpr uint8_t kBusy = 23;              // another exchange is running
inline constexpr uint8_t kNoText = 24;            // the converter sent no settings text
// The converter refused; its status is added to this base.
inline constexpr uint8_t kRefusedBase = 0x40;

// Fills offsets 0..33 from the converter's Identify answer. Offsets 34..48
// are the address and password the search was given, once after that
// search (the library forgets them as it hands them out), else zero.
using GetDeviceDescription = uint8_t(ConverterConnectBlock* block);
// Listens to the converter's settings text and stores the address of a
// ConverterSettingsText in the block's first 8 bytes (an address cell on
// 64-bit); the block has kConverterReplyBlockSize bytes.
using GetDescriptionDevice = uint8_t(uint8_t* block);
using ApplyChange = uint8_t();
// A NUL-terminated text of at most 8 characters.
using WriteText = uint8_t(const char* text);
// Fills a kConverterTextBufferSize-byte buffer with a NUL-terminated text.
using ReadText = uint8_t(char* buffer);
using ReadByte = uint8_t(uint8_t* value);
// The value as a 32-bit integer; outside 0..the register's highest: kBadInput.
using WriteByte = uint8_t(int32_t value);

inline constexpr ExportName<GetDeviceDescription> kGetDeviceDescription{"_GetDeviceDescription"};
inline constexpr ExportName<GetDescriptionDevice> kGetDescriptionDevice{"_GetDescriptionDevice"};
inline constexpr ExportName<ApplyChange> kApplyChange{"_ApplyChange"};
inline constexpr ExportName<WriteText> kWritePasswordDevice{"_WritePasswordDevice"};

// The register exports: _Read<Name> and _Write<Name> for each name, the
// number and index registers with ReadByte/WriteByte, the text registers
// with ReadText/WriteText. The names are the converter's register names.
#define VARKELL_NR530_BYTE_REGISTERS(X)                                            \
    X(NetworkAdres) X(NetworkAdresDevice) X(TimeOut) X(ConnectedDevice)           \
    X(RS232Baud) X(RS232DataBits) X(RS232Parity) X(RS232StopBits)                \
    X(RS232TRANSRS485) X(RS232TRANSCAN) X(RS485Baud) X(RS485DataBits)            \
    X(RS485Parity) X(RS485StopBits) X(RS485TransRS232) X(RS485TransCan)          \
    X(CanBaud) X(CanTransRS232) X(CanTransRS485) X(EncRS232) X(EncRS485) X(EncCan)
#define VARKELL_NR530_TEXT_REGISTERS(X) X(IdentificatorObject) X(IdentificatorDevice) X(EncDesKey)

#define VARKELL_NR530_BYTE_EXPORTS(Name)                                           \
    inline constexpr ExportName<ReadByte> kRead##Name{"_Read" #Name};              \
    inline constexpr ExportName<WriteByte> kWrite##Name{"_Write" #Name};
#define VARKELL_NR530_TEXT_EXPORTS(Name)                                           \
    inline constexpr ExportName<ReadText> kRead##Name{"_Read" #Name};              \
    inline constexpr ExportName<WriteText> kWrite##Name{"_Write" #Name};
VARKELL_NR530_BYTE_REGISTERS(VARKELL_NR530_BYTE_EXPORTS)
VARKELL_NR530_TEXT_REGISTERS(VARKELL_NR530_TEXT_EXPORTS)
#undef VARKELL_NR530_BYTE_EXPORTS
#undef VARKELL_NR530_TEXT_EXPORTS

// The cells of the plug-in's call.
inline DeviceConnectParams converterCells(const ConverterConnectBlock& block) {
    std::array<intptr_t, kBlockCells> cells{};
    static_assert(sizeof cells >= sizeof block);
    std::memcpy(cells.data(), &block, sizeof block);
    DeviceConnectParams params;
    params.Cell0 = cells[0];
    params.SourceAddress = cells[1];
    params.AddressHigh = cells[2];
    params.MeterAddress = cells[3];
    params.Cell4 = cells[4];
    params.UserLevel = cells[5];
    params.ExtraText = cells[6];
    params.Cell8 = kConverterBlockForm;
    return params;
}

inline bool isConverterBlockForm(intptr_t cell8) { return cell8 == kConverterBlockForm; }

inline ConverterConnectBlock converterBlockOf(const std::array<intptr_t, kBlockCells>& cells) {
    ConverterConnectBlock block;
    static_assert(sizeof cells >= sizeof block);
    std::memcpy(&block, cells.data(), sizeof block);
    return block;
}

inline int32_t connectToConverter(device_api::ConnectToDevice* connect,
                                  const ConverterConnectBlock& block, uint8_t* replyBlock) {
    return device_api::connectToDevice(connect, converterCells(block),
                                       reinterpret_cast<ConnectCheck*>(replyBlock));
}

}  // namespace device_api::nr530
}  // namespace varkell
