#include "host/meter_search.h"

#include <cstring>

#include "host/channel_texts.h"
#include "host/messages.h"
#include "platform/dynamic_library.h"

namespace varkell::host {
namespace {

bool isDigits(const std::string& text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The name a library wrote into a buffer of kLibraryNameSize bytes, when it
// is a NUL-terminated plain file name.
std::optional<std::string> plainNameInBuffer(const char* buffer) {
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
    params.AddressHigh = (*address >> 8) & 255;
    params.MeterAddress = static_cast<intptr_t>(*address);
    params.UserLevel = cells_.loginUserLevel;
    params.PasswordText = textCell(password.c_str());
    protocolSettings_ = {static_cast<uint16_t>(request.waitTime), 1, nullptr};
    cells_.searchState = SearchState::Searching;
    cells_.progressPercent = 0;

    std::size_t checked = 0;
    for (const DeviceRow& row : rows) checked += row.checked ? 1 : 0;
    const int32_t step = static_cast<int32_t>(100 / (1 + checked));

    for (std::size_t index = 0; index < rows.size(); ++index) {
        hooks_.processMessages();
        if (!rows[index].checked) continue;
        cells_.progressPercent += step;
        hooks_.waitForTick();
        if (testConnectMeter(rows[index], params, request.numPovtor)) {
            hooks_.processMessages();
            cells_.progressPercent = 100;
            cells_.searchState = SearchState::Connected;
            if (takenRow) *takenRow = index;
            return SearchOutcome::Connected;
        }
        testDisconnectMeter();
    }

    hooks_.processMessages();
    cells_.progressPercent = 110;
    showHostMessage("Varkell Professional",
                    "На открытом канале связи, известное программе устройство не обнаружено!",
                    VarkellIconInformation);
    cells_.progressPercent = 0;
    cells_.searchState = SearchState::Idle;
    return SearchOutcome::NothingFound;
}

bool MeterSearch::testConnectMeter(const DeviceRow& row, const DeviceConnectParams& params,
                                   uint8_t numPovtor) {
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

    protocolSetSetting(protocolSettings_);
    if (setProtocol(dlls_.ProtocolPath.c_str()) == 0) return false;
    if (setCommunications(dlls_.CommPath.c_str()) == 0) return false;
    ConnectCheck check{};
    if (device_api::connectToDevice(connect, params, &check) != kResultOk) return false;

    auto* getVisualName = dlls_.DeviceHandle.resolve(device_api::kGetVisualDllName);
    if (getVisualName == nullptr) return false;
    char visualName[kLibraryNameSize] = {};
    if (getVisualName(visualName) != kResultOk) return false;
    const auto name = plainNameInBuffer(visualName);
    if (!name || !hosting_.hostPlugin(*name)) return false;

    protocolSettings_.Request = static_cast<uint16_t>(numPovtor + 1);
    protocolSetSetting(protocolSettings_);
    return true;
}

void MeterSearch::testDisconnectMeter() {
    if (dlls_.DeviceHandle.isLoaded())
        if (auto* disconnect = dlls_.DeviceHandle.resolve(device_api::kDisconnectFromDevice))
            disconnect();
    dlls_.DeviceHandle.close();
    dlls_.ProtocolHandle.close();
    dlls_.DevicePath.clear();
    dlls_.ProtocolPath.clear();
}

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
