/*
 * Runs a meter search. It first checks the address, time-out and password text, then walks the
 * device rows, loading each checked row's device and protocol library from the program folder into
 * the shared TDllConnect and asking it to connect. The first row that connects and whose named
 * plug-in is hosted stays loaded. Progress and state go into HostCells for the window's tick, and
 * the hooks let the window repaint between probes. A failed probe is undone before the next one,
 * and disconnect() frees what a successful run kept.
 */
#include "host/meter_search.h"

#include <cstring>

#include "host/channel_texts.h"
#include "host/messages.h"
#include "platform/cp1251.h"
#include "platform/dynamic_library.h"

namespace varkell::host {
namespace {

// The longest error text of a library the host shows.
constexpr std::size_t kMaxLibraryText = 255;

// True for an empty string; run() replaces empty fields with defaults before calling this.
bool isDigits(const std::string& text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The name a library wrote into a buffer of kLibraryNameSize bytes, when it
// is a NUL-terminated plain file name.
std::optional<std::string> plainNameInBuffer(const char* buffer) {
    // A buffer with no NUL in its first kLibraryNameSize bytes is refused rather than read beyond.
    const void* end = std::memchr(buffer, 0, kLibraryNameSize);
    if (end == nullptr) return std::nullopt;
    std::string name(buffer, static_cast<const char*>(end));
    if (!platform::isPlainFileName(name) || name.find('\\') != std::string::npos)
        return std::nullopt;
    return name;
}

}  // namespace

SearchOutcome MeterSearch::run(const std::vector<DeviceRow>& rows, const SearchRequest& request,
                               std::size_t* takenRow) {
    const std::string addressText = request.addressText.empty() ? "0" : request.addressText;
    const auto address = parseInteger(addressText, 0, 65535);
    // The text must both parse within 0..65535 and consist only of decimal digits; either failure
    // refuses the search before anything is loaded.
    if (!address || !isDigits(addressText)) {
        showInputError("Адрес счетчика должен быть целым числом от 0 до 65535.");
        return SearchOutcome::Refused;
    }
    if (request.waitTime < 0 || request.waitTime > 65535) {
        showInputError("Время ожидания ответа счетчика должно быть не более 65535 мс.");
        return SearchOutcome::Refused;
    }
    // The password lives only for the search; it is never written anywhere.
    const std::string password =
        request.passwordText.empty() ? kDefaultMeterPassword : request.passwordText;
    if (!isDigits(password)) {
        showInputError("Пароль счетчика может содержать только цифры.");
        return SearchOutcome::Refused;
    }

    DeviceConnectParams params;
    // AddressHigh carries bits 8..15, while MeterAddress keeps the whole value: 4660 (0x1234)
    // gives AddressHigh 18.
    params.AddressHigh = (*address >> 8) & 255;
    params.MeterAddress = static_cast<intptr_t>(*address);
    params.UserLevel = cells_.loginUserLevel;
    params.PasswordText = textCell(password.c_str());
    // The answer time-out goes into the settings each probe passes to its protocol library; a
    // taken meter later gets Request raised to numPovtor + 1.
    protocolSettings_ = {static_cast<uint16_t>(request.waitTime), 1, nullptr};
    // A refusal noted by an earlier run must not change this run's result.
    accessRefusal_.reset();
    cells_.searchState = SearchState::Searching;
    cells_.progressPercent = 0;

    std::size_t checked = 0;
    for (const DeviceRow& row : rows) checked += row.checked ? 1 : 0;
    // The 1 + leaves room at the end and avoids dividing by zero: 3 checked rows give a step of
    // 100 / 4 = 25, so progress reaches 75 before the result. With none checked, no row is probed
    // and the "no device" box is shown.
    const int32_t step = static_cast<int32_t>(100 / (1 + checked));

    for (std::size_t index = 0; index < rows.size(); ++index) {
        // Messages are let through for every row, checked or not, so the window stays live across
        // a long list.
        hooks_.processMessages();
        if (!rows[index].checked) continue;
        cells_.progressPercent += step;
        // Waiting for a tick lets the new percentage show before the probe blocks on the line.
        hooks_.waitForTick();
        if (testConnectMeter(rows[index], params, request.numPovtor)) {
            hooks_.processMessages();
            cells_.progressPercent = 100;
            cells_.searchState = SearchState::Connected;
            if (takenRow) *takenRow = index;
            return SearchOutcome::Connected;
        }
        // Each failed probe is undone, so the next row starts with no device or protocol library
        // loaded.
        testDisconnectMeter();
    }

    hooks_.processMessages();
    cells_.progressPercent = 110;
    tellNoMeterTaken();
    // Progress and state are reset only after the message has been shown.
    cells_.progressPercent = 0;
    cells_.searchState = SearchState::Idle;
    // Connected has already returned above; here AccessRefused is given only when some probe noted
    // a refusal.
    return accessRefusal_ ? SearchOutcome::AccessRefused : SearchOutcome::NothingFound;
}

// A meter that answered and refused the password is there: saying that no
// device was found would send the user looking at the line.
void MeterSearch::tellNoMeterTaken() const {
    if (!accessRefusal_) {
        showHostMessage("Varkell Professional",
                        "На открытом канале связи, известное программе устройство не обнаружено!",
                        VarkellIconInformation);
        return;
    }
    const auto& [caption, text] = *accessRefusal_;
    // Caption and text are joined with ": " only when both are present; one alone stands as it is,
    // and when both are empty no line is added.
    const std::string library = caption.empty() || text.empty() ? caption + text : caption + ": " + text;
    showHostMessage("Varkell Professional",
                    "Счетчик на открытом канале связи ответил, но отказал в доступе.\n" +
                        (library.empty() ? std::string() : library + "\n") +
                        "Проверьте пароль счетчика и повторите подключение.",
                    VarkellIconWarning);
}

void MeterSearch::noteAccessRefusal(const DeviceRow& row) {
    // Only the first refusal in a run is kept.
    if (accessRefusal_) return;
    // The text lives in the library, which the failed probe frees: copied now.
    auto* describe = dlls_.DeviceHandle.resolve(device_api::kGetErrorDescription);
    const char* text = describe != nullptr ? describe(device_api::kAccessDenied) : nullptr;
    // strnlen caps the copy at 255 bytes, so a text without a terminator in that range is cut
    // short rather than over-read.
    const std::string cp1251Text = text != nullptr ? std::string(text, strnlen(text, kMaxLibraryText)) : "";
    accessRefusal_ = AccessRefusal{platform::cp1251ToUtf8(row.caption), platform::cp1251ToUtf8(cp1251Text)};
}

bool MeterSearch::testConnectMeter(const DeviceRow& row, const DeviceConnectParams& params,
                                   uint8_t numPovtor) {
    // A row whose file names fail the plain-name check is skipped without loading anything.
    if (!platform::isPlainFileName(row.deviceFile) || !platform::isPlainFileName(row.protocolFile))
        return false;
    dlls_.DevicePath = platform::joinPath(programFolder_, "Device", row.deviceFile);
    dlls_.ProtocolPath = platform::joinPath(programFolder_, "Protocol", row.protocolFile);
    auto device = platform::DynamicLibrary::open(dlls_.DevicePath);
    if (device) dlls_.DeviceHandle = std::move(*device);
    auto protocol = platform::DynamicLibrary::open(dlls_.ProtocolPath);
    if (protocol) dlls_.ProtocolHandle = std::move(*protocol);
    if (!dlls_.DeviceHandle.isLoaded() || !dlls_.ProtocolHandle.isLoaded()) return false;

    auto* protocolSetSetting = dlls_.ProtocolHandle.resolve(protocol_api::kSetSetting);
    auto* setProtocol = dlls_.DeviceHandle.resolve(device_api::kSetProtocol);
    auto* setCommunications = dlls_.DeviceHandle.resolve(device_api::kSetCommunications);
    auto* connect = dlls_.DeviceHandle.resolve(device_api::kConnectToDevice);
    if (!protocolSetSetting || !setProtocol || !setCommunications || !connect) return false;

    // The order matters: protocol settings first, then the device library is given its protocol
    // and communication paths, and only then is it asked to connect. A zero from either setter
    // ends the probe.
    protocolSetSetting(protocolSettings_);
    if (setProtocol(dlls_.ProtocolPath.c_str()) == 0) return false;
    if (setCommunications(dlls_.CommPath.c_str()) == 0) return false;
    ConnectCheck check{};
    const int32_t connected = device_api::connectToDevice(connect, params, &check);
    // The refusal text is copied now because the undo that follows frees the library that holds
    // it.
    if (connected == device_api::kAccessDenied) noteAccessRefusal(row);
    if (connected != kResultOk) return false;

    auto* getVisualName = dlls_.DeviceHandle.resolve(device_api::kGetVisualDllName);
    if (getVisualName == nullptr) return false;
    char visualName[kLibraryNameSize] = {};
    if (getVisualName(visualName) != kResultOk) return false;
    const auto name = plainNameInBuffer(visualName);
    // The plug-in name must come back NUL-terminated and plain; hostPlugin then loads and binds it
    // from Visual/.
    if (!name || !hosting_.hostPlugin(*name)) return false;

    // Only a kept meter gets the repeated requests: numPovtor 2 gives Request 3, which is passed
    // to the protocol library again.
    protocolSettings_.Request = static_cast<uint16_t>(numPovtor + 1);
    protocolSetSetting(protocolSettings_);
    return true;
}

// Unlike disconnect(), this leaves the plug-in and the search state alone: a failed probe never
// leaves a plug-in hosted, and run() still owns the state.
void MeterSearch::testDisconnectMeter() {
    if (dlls_.DeviceHandle.isLoaded())
        if (auto* disconnect = dlls_.DeviceHandle.resolve(device_api::kDisconnectFromDevice))
            disconnect();
    dlls_.DeviceHandle.close();
    dlls_.ProtocolHandle.close();
    dlls_.DevicePath.clear();
    dlls_.ProtocolPath.clear();
}

// The device library is told before the plug-in is unhosted, and both before any library is freed;
// the cells return to 0 and Idle so the tick shows no connection.
void MeterSearch::disconnect() {
    if (dlls_.DeviceHandle.isLoaded())
        if (auto* disconnect = dlls_.DeviceHandle.resolve(device_api::kDisconnectFromDevice))
            disconnect();
    hosting_.unhostPlugin();
    dlls_.DeviceHandle.close();
    dlls_.ProtocolHandle.close();
    dlls_.DevicePath.clear();
    dlls_.ProtocolPath.clear();
    cells_.progressPercent = 0;
    cells_.searchState = SearchState::Idle;
}

}  // namespace varkell::host
