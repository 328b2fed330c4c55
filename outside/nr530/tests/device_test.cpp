// Device/MeterNR530.so with Protocol/NR_P_530.so and COMM/Cablink.so over a
// pseudo-terminal to the simulated NR530 converter, called as the host and
// VisualNR530 call it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "interfaces/nr530_device.h"
#include "outside/nr530/tests/converter_line.h"
#include "interfaces/protocol_library.h"
#include "platform/cp1251.h"
#include "platform/dynamic_library.h"
#include "protocol-nr530/link/converter_commands.h"
#include "sim/endpoint.h"
#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_peer.h"
#include "sim/nr530/nr530_converter.h"
#include "sim/nr530/nr530_peer.h"

namespace varkell {
namespace {

using Bytes = std::vector<uint8_t>;
namespace codes = device_api::nr530;
namespace cmd = nr530::converter;
using Register = cmd::Register;
constexpr int kPort = 11;

std::string makeTempFolder(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
    return mkdtemp(pattern.data());
}

ConverterConnectBlock authorizationBlock(uint8_t address, const char* password) {
    ConverterConnectBlock block{};
    block.NetworkAddress = address;
    std::strncpy(block.Password, password, sizeof block.Password - 1);
    return block;
}

// The channel, the protocol library and the device library, bound as the
// host binds them, to whatever peer the test puts on the line.
class DeviceOverLine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        portMap_ = makeTempFolder("meternr530-ports-");
        setenv("VARKELL_PORT_MAP", portMap_.c_str(), 1);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(portMap_); }

    void start(sim::Peer& peer) {
        line_ = std::make_unique<nr530::testing::ConverterLine>(peer, kPort);
        const std::string error = line_->start();
        ASSERT_TRUE(error.empty()) << error;
    }
    void TearDown() override { line_.reset(); }

    const platform::DynamicLibrary& device() const { return line_->device(); }

    int32_t hostProbe() {
        DeviceConnectParams params;
        params.MeterAddress = 5;
        params.UserLevel = 3;
        params.PasswordText = textCell("1");
        ConnectCheck check{};
        return device_api::connectToDevice(device().resolve(device_api::kConnectToDevice), params, &check);
    }

    int32_t authorize(uint8_t address, const char* password) {
        Bytes reply(kConverterReplyBlockSize, 0);
        return codes::connectToConverter(device().resolve(device_api::kConnectToDevice),
                                         authorizationBlock(address, password), reply.data());
    }

    std::string errorText(int32_t code) {
        return platform::cp1251ToUtf8(device().resolve(device_api::kGetErrorDescription)(code));
    }

    static std::string portMap_;
    std::unique_ptr<nr530::testing::ConverterLine> line_;
};

std::string DeviceOverLine::portMap_;

class DeviceOnConverter : public DeviceOverLine {
protected:
    void SetUp() override { start(peer_); }
    sim::Nr530Converter converter_;
    sim::Nr530Peer peer_{converter_};
};

TEST_F(DeviceOnConverter, TheHostsProbeIdentifiesTheConverter) {
    EXPECT_EQ(hostProbe(), 255);
    ASSERT_EQ(converter_.requests().size(), 1u);
    EXPECT_EQ(converter_.requests()[0], (Bytes{cmd::kAnyConverter, 0x01}));
    char name[kLibraryNameSize]{};
    EXPECT_EQ(device().resolve(device_api::kGetVisualDllName)(name), 255);
    EXPECT_STREQ(name, "VisualNR530.so");
    DllDescription description{};
    device().resolve(device_api::kGetDllDescription)(&description);
    EXPECT_STREQ(description.ProtocolFile, "NR_P_530.so");
    EXPECT_EQ(device().resolve(device_api::kGetDllType)(), 2);
}

TEST_F(DeviceOnConverter, TheDescriptionCarriesTheIdentity) {
    ConverterConnectBlock block{};
    std::memset(&block, 0x5A, sizeof block);
    ASSERT_EQ(device().resolve(codes::kGetDeviceDescription)(&block), 255);
    EXPECT_EQ(block.DeviceType, kNr530DeviceType);
    EXPECT_EQ(std::string(block.Version, 5), "1.02 ");
    EXPECT_EQ(std::string(block.BuildDateTime, 20), "15.03.2007 10:20:30 ");
    EXPECT_EQ(std::string(block.SerialNumber, 8), "00001234");
    // No search gave an address or password: none is handed out.
    EXPECT_EQ(std::string(block.Password, sizeof block.Password), std::string(sizeof block.Password, '\0'));
    EXPECT_EQ(block.NetworkAddress, 0);
    EXPECT_EQ(static_cast<uint8_t>(block.Reserved[0]), 0x5A);  // the reserved bytes: untouched
}

// What the user gave the search comes with the next description, once.
TEST_F(DeviceOnConverter, TheDescriptionAfterTheSearchCarriesItsAddressAndPasswordOnce) {
    ASSERT_EQ(hostProbe(), 255);
    ConverterConnectBlock block{};
    ASSERT_EQ(device().resolve(codes::kGetDeviceDescription)(&block), 255);
    EXPECT_EQ(block.NetworkAddress, 5);
    EXPECT_STREQ(block.Password, "1");
    ConverterConnectBlock again{};
    ASSERT_EQ(device().resolve(codes::kGetDeviceDescription)(&again), 255);
    EXPECT_EQ(again.NetworkAddress, 0);
    EXPECT_EQ(again.Password[0], '\0');
    // A disconnect forgets what a search was given.
    ASSERT_EQ(hostProbe(), 255);
    device().resolve(device_api::kDisconnectFromDevice)();
    ASSERT_EQ(device().resolve(codes::kGetDeviceDescription)(&again), 255);
    EXPECT_EQ(again.NetworkAddress, 0);
    EXPECT_EQ(again.Password[0], '\0');
}

// The plug-in's block goes over the boundary by value: its address and
// password reach the converter byte for byte.
TEST_F(DeviceOnConverter, TheConverterBlockAuthorizes) {
    converter_.setNumber(Register::NetworkAdresDevice, 7);
    EXPECT_EQ(authorize(7, "12345678"), 255);
    EXPECT_TRUE(converter_.sessionOpen());
    EXPECT_EQ(converter_.requests().back(), (Bytes{7, 0x02, '1', '2', '3', '4', '5', '6', '7', '8'}));
}

TEST_F(DeviceOnConverter, AWrongPasswordOrAddressIsRefusedWithItsText) {
    const int32_t refused = authorize(1, "00000000");
    EXPECT_NE(refused, 255);
    EXPECT_EQ(errorText(refused), "Неверный пароль");
    const int32_t silent = authorize(9, "12345678");
    EXPECT_EQ(silent, codes::kNoAnswer);
    EXPECT_EQ(errorText(silent), "Преобразователь не отвечает");
    EXPECT_FALSE(converter_.sessionOpen());
}

TEST_F(DeviceOnConverter, RegistersAreWrittenReadAndApplied) {
    ASSERT_EQ(authorize(1, "12345678"), 255);
    EXPECT_EQ(device().resolve(codes::kWriteNetworkAdres)(42), 255);
    EXPECT_EQ(device().resolve(codes::kWriteRS232Baud)(12), 255);
    EXPECT_EQ(device().resolve(codes::kWriteIdentificatorObject)("OBJ-42"), 255);
    uint8_t value = 0;
    EXPECT_EQ(device().resolve(codes::kReadNetworkAdres)(&value), 255);
    EXPECT_EQ(value, 42);
    char text[kConverterTextBufferSize];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(device().resolve(codes::kReadIdentificatorObject)(text), 255);
    EXPECT_STREQ(text, "OBJ-42");
    EXPECT_EQ(converter_.number(Register::RS232Baud), 12);
    EXPECT_EQ(converter_.appliedCount(), 0);
    EXPECT_EQ(device().resolve(codes::kApplyChange)(), 255);
    EXPECT_EQ(converter_.appliedCount(), 1);
    EXPECT_EQ(device().resolve(codes::kWritePasswordDevice)("87654321"), 255);
    EXPECT_EQ(converter_.password(), "87654321");
}

// The converter answers only the address it applied last: after a new one
// is applied, the session follows it there.
TEST_F(DeviceOnConverter, TheSessionFollowsAnAppliedAddress) {
    converter_.setNumber(Register::NetworkAdresDevice, 5);
    ASSERT_EQ(authorize(5, "12345678"), 255);
    EXPECT_EQ(device().resolve(codes::kWriteNetworkAdresDevice)(7), 255);
    uint8_t value = 0;
    EXPECT_EQ(device().resolve(codes::kReadTimeOut)(&value), 255);  // not applied yet
    EXPECT_EQ(device().resolve(codes::kApplyChange)(), 255);
    EXPECT_EQ(converter_.address(), 7);
    value = 0;
    EXPECT_EQ(device().resolve(codes::kReadTimeOut)(&value), 255);
    EXPECT_EQ(value, 30);
    EXPECT_EQ(converter_.requests().back(), (Bytes{7, 0x03, static_cast<uint8_t>(Register::TimeOut)}));
    ConverterConnectBlock block{};
    EXPECT_EQ(device().resolve(codes::kGetDeviceDescription)(&block), 255);
    EXPECT_EQ(converter_.requests().back(), (Bytes{7, 0x01}));
}

// An answer that comes after its request gave up is passed over: the next
// request gets its own answer, not the late one.
TEST_F(DeviceOnConverter, ALateAnswerIsNotTakenForTheNextRequests) {
    constexpr int kLateBy = 350;
    ASSERT_EQ(authorize(1, "12345678"), 255);
    converter_.setNumber(Register::NetworkAdres, 42);
    // The line's time-out is 300 ms: each late answer comes soon after the
    // next request has begun to wait for its own (or, on a slow machine, just
    // before it is sent), which leaves that request most of its time-out.
    line_->endpoint().faults().push({sim::Fault::Delay, kLateBy});
    uint8_t value = 0;
    EXPECT_EQ(device().resolve(codes::kReadNetworkAdres)(&value), codes::kNoAnswer);
    EXPECT_EQ(device().resolve(codes::kReadTimeOut)(&value), 255);
    EXPECT_EQ(value, 30);

    line_->endpoint().faults().push({sim::Fault::Delay, kLateBy});
    EXPECT_EQ(device().resolve(codes::kWriteRS232Baud)(7), codes::kNoAnswer);
    EXPECT_EQ(device().resolve(codes::kWriteRS485Baud)(3), 255);
    EXPECT_EQ(device().resolve(codes::kReadRS485Baud)(&value), 255);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(converter_.number(Register::RS232Baud), 7);  // the late write did arrive
}

// Values outside a register's range and over-long texts never reach the line.
TEST_F(DeviceOnConverter, RefusedValuesSendNothing) {
    ASSERT_EQ(authorize(1, "12345678"), 255);
    const std::size_t before = converter_.requests().size();
    EXPECT_EQ(device().resolve(codes::kWriteNetworkAdres)(256), codes::kBadInput);
    EXPECT_EQ(device().resolve(codes::kWriteRS232Baud)(-1), codes::kBadInput);
    EXPECT_EQ(device().resolve(codes::kWriteRS232Baud)(13), codes::kBadInput);
    EXPECT_EQ(device().resolve(codes::kWriteEncDesKey)("123456789"), codes::kBadInput);
    EXPECT_EQ(device().resolve(codes::kWritePasswordDevice)("123456789"), codes::kBadInput);
    EXPECT_EQ(device().resolve(codes::kWritePasswordDevice)(nullptr), codes::kBadInput);
    EXPECT_EQ(converter_.requests().size(), before);
}

TEST_F(DeviceOnConverter, TheSettingsTextIsHandedOutWithItsLength) {
    const Bytes burst = converter_.powerUp();
    std::thread powerUp([this, burst] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        line_->endpoint().post(burst);
    });
    uint8_t block[kConverterReplyBlockSize]{};
    const uint8_t result = device().resolve(codes::kGetDescriptionDevice)(block);
    powerUp.join();
    ASSERT_EQ(result, 255);
    const ConverterSettingsText* text = nullptr;
    std::memcpy(&text, block, sizeof text);
    ASSERT_NE(text, nullptr);
    // The converter's lead byte is not text.
    EXPECT_EQ(std::string(text->Text, static_cast<std::size_t>(text->Length)), converter_.settingsText());
}

// While the converter is listened to, no other operation starts.
TEST_F(DeviceOnConverter, NothingElseRunsWhileTheConverterIsListenedTo) {
    std::atomic<bool> listening = false;
    std::thread listener([this, &listening] {
        uint8_t block[kConverterReplyBlockSize]{};
        listening = true;
        device().resolve(codes::kGetDescriptionDevice)(block);
    });
    while (!listening) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    uint8_t value = 0;
    EXPECT_EQ(device().resolve(codes::kReadNetworkAdres)(&value), codes::kBusy);
    EXPECT_EQ(errorText(codes::kBusy), "Преобразователь занят: дождитесь окончания текущей операции");
    listener.join();
    EXPECT_TRUE(converter_.requests().empty());
}

class DeviceOnNr210 : public DeviceOverLine {
protected:
    void SetUp() override { start(peer_); }
    sim::Nr210Meter meter_;
    sim::Nr210Peer peer_{meter_};
};

TEST_F(DeviceOnNr210, AnotherFamilysMeterIsNotTaken) {
    EXPECT_NE(hostProbe(), 255);
}

// Golden bytes of the plug-in's call: the 52 bytes fill cells 0..6 in order.
TEST(ConverterCells, TheBlockTravelsByValueInTheFirstSevenCells) {
    ConverterConnectBlock block{};
    block.DeviceType = 0x20;
    std::memcpy(block.Version, "1.02 ", 5);
    std::memcpy(block.SerialNumber, "00001234", 8);
    std::strcpy(block.Password, "secret");
    block.NetworkAddress = 0xC8;
    const DeviceConnectParams cells = codes::converterCells(block);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&cells);
    EXPECT_EQ(bytes[0], 0x20);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 1), 5), "1.02 ");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 26), 8), "00001234");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 34), 7), std::string("secret\0", 7));
    EXPECT_EQ(bytes[48], 0xC8);
    EXPECT_EQ(cells.Cell0 & 0xFF, 0x20);
    EXPECT_EQ((cells.Cell4 >> 16) & 0xFF, 's');  // byte 34: the password
    EXPECT_EQ(cells.ExtraText, 0xC8);            // cell 6: bytes 48..55
    EXPECT_EQ(cells.PasswordText, 0);
    EXPECT_EQ(cells.Cell8, codes::kConverterBlockForm);
    std::array<intptr_t, codes::kBlockCells> first{};
    std::memcpy(first.data(), &cells, sizeof first);
    EXPECT_EQ(std::memcmp(&block, first.data(), sizeof block), 0);
}

}  // namespace
}  // namespace varkell
