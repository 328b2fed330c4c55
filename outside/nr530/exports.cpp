// Device/MeterNR530.so: the exports of the NR530 device library. One session
// per process, shared by the host and VisualNR530, which load the same file.

#include <cstring>
#include <span>

#include "platform/device_identity_exports.h"
#include "interfaces/device_library.h"
#include "interfaces/nr530_device.h"
#include "outside/nr530/converter_session.h"
#include "outside/nr530/error_texts.h"
#include "platform/bounded_text.h"
#include "platform/cp1251.h"

namespace {

using namespace varkell;
namespace codes = device_api::nr530;
using Register = nr530::converter::Register;

// The address and password the user gave the host's search, kept for the
// plug-in's authorization page until it asks for the description.
struct SearchLogin {
    // Set only by a successful probe. It is cleared at the start of every probe, on disconnect,
    // and when a description takes the login.
    bool kept = false;
    uint8_t address = 0;
    // The whole field is copied into the description block, so its size must stay equal to the
    // block's password field.
    char password[sizeof(ConverterConnectBlock::Password)]{};

    // explicit_bzero keeps the wipe from being removed even though the buffer is not read
    // afterwards.
    void forget() {
        explicit_bzero(password, sizeof password);
        address = 0;
        kept = false;
    }
};

// The process-wide state behind every export. session holds a reference to link, so link must stay
// declared before it to be constructed first.
struct Library {
    nr530::ProtocolLink link;
    nr530::ConverterSession session{link};
    // Kept here so the pointer that _GetDescriptionDevice hands out still points to live data
    // after the call returns. Each later successful call overwrites it.
    ConverterSettingsText settingsText{};
    SearchLogin searchLogin;
};

// Built on first use; after that every export shares this one instance.
Library& library() {
    static Library instance;
    return instance;
}

nr530::ConverterSession& session() { return library().session; }

// The plug-in's call: authorize with the block's address and password.
int32_t authorizeFromBlock(const std::array<intptr_t, codes::kBlockCells>& cells) {
    // Rebuilds the connect block from the seven cells the plug-in passed by value.
    ConverterConnectBlock block = codes::converterBlockOf(cells);
    // strnlen stops at the end of the field, so an unterminated password is read at full field
    // length. Such a password is then refused as kBadInput if it is longer than
    // kConverterTextLength.
    const std::string_view password(block.Password, strnlen(block.Password, sizeof block.Password));
    const uint8_t result = password.size() > kConverterTextLength
                               ? codes::kBadInput
                               : session().authorize(block.NetworkAddress, password);
    // Wipes the local copy of the password. The string_view into it is not used after this line.
    explicit_bzero(&block, sizeof block);
    return result;
}

// The host's probe: something on the line must answer Identify as a
// converter. Then what the user gave the search waits for the plug-in.
int32_t probe(intptr_t addressCell, const char* password) {
    // A new search first drops any open session and any login kept from an earlier search.
    session().forget();
    SearchLogin& login = library().searchLogin;
    login.forget();
    ConverterConnectBlock block{};
    // The block only gives identify somewhere to write; its contents are thrown away.
    const uint8_t result = session().identify(block);
    if (result != kResultOk) return result;
    // kept is set even when the address or password turn out unusable. The description then hands
    // out address 0 or an empty password.
    login.kept = true;
    // A cell value outside 0..255 leaves the address at 0.
    if (addressCell >= 0 && addressCell <= 255) login.address = static_cast<uint8_t>(addressCell);
    if (password != nullptr) {
        // The scan reads at most one character past the limit. A password one character too long
        // therefore measures over the limit, is not copied, and the kept password stays empty.
        const std::size_t length = strnlen(password, kConverterTextLength + 1);
        if (length <= kConverterTextLength) std::memcpy(login.password, password, length);
    }
    return result;
}

}  // namespace

// --- What the host needs of a device library

VARKELL_DEVICE_IDENTITY_EXPORTS("NR530", "Преобразователи интерфейсов", 0, "NR_P_530.so");

// Returns 1 when the protocol library loaded. A failed load keeps whatever library was loaded
// before.
VARKELL_EXPORT uint8_t _SetProtocol(const char* protocolPath) {
    if (protocolPath == nullptr) return 0;
    return library().link.load(protocolPath) ? 1 : 0;
}
VARKELL_CHECK_EXPORT(device_api::kSetProtocol, _SetProtocol);

// Returns 0 when the protocol library's bind entry can't be resolved, when the path is null, or
// when the bind itself fails.
VARKELL_EXPORT uint8_t _SetCommunications(const char* channelPath) {
    return library().link.bindChannel(channelPath) ? 1 : 0;
}
VARKELL_CHECK_EXPORT(device_api::kSetCommunications, _SetCommunications);

VARKELL_EXPORT int32_t _ConnectToDevice(intptr_t cell0, intptr_t cell1, intptr_t cell2, intptr_t cell3,
                                        intptr_t cell4, intptr_t cell5, intptr_t cell6, intptr_t cell7,
                                        intptr_t cell8, ConnectCheck*) {
    // Cell 8 tells the two callers apart. The plug-in's block form carries the converter block in
    // cells 0..6. Any other value means the host's search, with the address in cell 3 and the
    // password text in cell 7.
    if (codes::isConverterBlockForm(cell8))
        return authorizeFromBlock({cell0, cell1, cell2, cell3, cell4, cell5, cell6});
    return probe(cell3, cellText(cell7));
}
VARKELL_CHECK_EXPORT(device_api::kConnectToDevice, _ConnectToDevice);

// Always succeeds. With the kept search login gone, the next description hands out no address or
// password.
VARKELL_EXPORT int32_t _DisconnectFromDevice() {
    session().forget();
    library().searchLogin.forget();
    return kResultOk;
}
VARKELL_CHECK_EXPORT(device_api::kDisconnectFromDevice, _DisconnectFromDevice);

VARKELL_EXPORT int32_t _GetVisualDllName(char* buffer) {
    // A null buffer is skipped and the call still reports success.
    if (buffer != nullptr) platform::copyToField(buffer, kLibraryNameSize, "VisualNR530.so");
    return kResultOk;
}
VARKELL_CHECK_EXPORT(device_api::kGetVisualDllName, _GetVisualDllName);

VARKELL_EXPORT const char* _GetErrorDescription(int32_t code) {
    // The text is looked up in UTF-8 and passed to the host in CP1251.
    return platform::cp1251Literal(nr530::errorTextUtf8(code));
}
VARKELL_CHECK_EXPORT(device_api::kGetErrorDescription, _GetErrorDescription);

// --- What VisualNR530 calls

VARKELL_EXPORT uint8_t _GetDeviceDescription(ConverterConnectBlock* block) {
    if (block == nullptr) return codes::kBadInput;
    // identify fills the identity fields of the caller's block. The password and address are then
    // overwritten, so the caller's own bytes in those fields never come back.
    const uint8_t result = session().identify(*block);
    if (result != kResultOk) return result;
    std::memset(block->Password, 0, sizeof block->Password);
    block->NetworkAddress = 0;
    SearchLogin& login = library().searchLogin;
    // The login goes out once: forget clears it, so a second description gets address 0 and an
    // empty password.
    if (login.kept) {
        std::memcpy(block->Password, login.password, sizeof block->Password);
        block->NetworkAddress = login.address;
        login.forget();
    }
    return result;
}
VARKELL_CHECK_EXPORT(codes::kGetDeviceDescription, _GetDeviceDescription);

// On success this writes the address of the library's settingsText into the first pointer-sized
// bytes of the caller's block, not the text itself.
VARKELL_EXPORT uint8_t _GetDescriptionDevice(uint8_t* block) {
    if (block == nullptr) return codes::kBadInput;
    ConverterSettingsText& text = library().settingsText;
    const uint8_t result = session().settingsText(text);
    if (result == kResultOk) {
        const ConverterSettingsText* address = &text;
        // memcpy is used because a byte buffer has no alignment guaranteed for a pointer.
        std::memcpy(block, &address, sizeof address);
    }
    return result;
}
VARKELL_CHECK_EXPORT(codes::kGetDescriptionDevice, _GetDescriptionDevice);

VARKELL_EXPORT uint8_t _ApplyChange() { return session().apply(); }
VARKELL_CHECK_EXPORT(codes::kApplyChange, _ApplyChange);

VARKELL_EXPORT uint8_t _WritePasswordDevice(const char* password) {
    return session().writePassword(password);
}
VARKELL_CHECK_EXPORT(codes::kWritePasswordDevice, _WritePasswordDevice);

// Expands to a _Read/_Write export pair for one register. The read refuses a null output with
// kBadInput. The write passes the int32 to writeByte unchanged, so refusing an out-of-range value
// such as 256 is up to the session.
#define NR530_BYTE_REGISTER(Name)                                                   \
    VARKELL_EXPORT uint8_t _Read##Name(uint8_t* value) {                            \
        if (value == nullptr) return codes::kBadInput;                              \
        return session().readByte(Register::Name, *value);                          \
    }                                                                               \
    VARKELL_CHECK_EXPORT(codes::kRead##Name, _Read##Name);                          \
    VARKELL_EXPORT uint8_t _Write##Name(int32_t value) {                            \
        return session().writeByte(Register::Name, value);                          \
    }                                                                               \
    VARKELL_CHECK_EXPORT(codes::kWrite##Name, _Write##Name);
// Text reads assume the caller's buffer holds kConverterTextBufferSize bytes, since that is the
// size of the span given to readText.
#define NR530_TEXT_REGISTER(Name)                                                   \
    VARKELL_EXPORT uint8_t _Read##Name(char* buffer) {                              \
        if (buffer == nullptr) return codes::kBadInput;                             \
        return session().readText(Register::Name,                                   \
                                  std::span<char>(buffer, kConverterTextBufferSize)); \
    }                                                                               \
    VARKELL_CHECK_EXPORT(codes::kRead##Name, _Read##Name);                          \
    VARKELL_EXPORT uint8_t _Write##Name(const char* text) {                         \
        return session().writeText(Register::Name, text);                           \
    }                                                                               \
    VARKELL_CHECK_EXPORT(codes::kWrite##Name, _Write##Name);

// Each register list calls its generator once per register, which produces every register export.
VARKELL_NR530_BYTE_REGISTERS(NR530_BYTE_REGISTER)
VARKELL_NR530_TEXT_REGISTERS(NR530_TEXT_REGISTER)
