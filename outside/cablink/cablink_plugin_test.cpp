// The staged COMM/Cablink.so driven through its exports, over pseudo-terminals
// that the port map names as COM ports.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "interfaces/channel_plugin.h"
#include "platform/cp1251.h"
#include "platform/dynamic_library.h"
#include "platform/serial_ports.h"
#include "sim/endpoint.h"

namespace varkell {
namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;
// Success code the exports return; every other value is an error.
constexpr int32_t kOk = 255;
// COM number every test maps its line to; the texts below name COM5 and the map entry
// mapFolder_/COM5.
constexpr int kPort = 5;
// A COM number the port map never names, so opening it fails with a port-not-found text that names
// COM200.
constexpr int kUnmappedPort = 200;

// Elapsed whole milliseconds, truncated, used as the timeout clock of receive.
long long millisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Far end that answers each chunk with its bitwise complement, so the answer can be told apart
// from the request and from an echo of it: 0xC0 comes back as 0x3F.
class ComplementPeer : public sim::Peer {
public:
    Bytes onBytes(std::span<const uint8_t> bytes, sim::FaultQueue&) override {
        Bytes answer(bytes.begin(), bytes.end());
        for (auto& byte : answer) byte = static_cast<uint8_t>(~byte);
        return answer;
    }
};

// Expected answer to a request: the same bytes complemented, as ComplementPeer makes them.
Bytes complement(Bytes bytes) {
    for (auto& byte : bytes) byte = static_cast<uint8_t>(~byte);
    return bytes;
}

// Converts a UTF-8 expectation to the Windows-1251 bytes the plugin's texts use; a text with no
// Windows-1251 form becomes "?".
std::string cp1251(const char* utf8) { return platform::utf8ToCp1251(utf8).value_or("?"); }

// A settings record for COM5 with no flow control. byteSize, stopBits and parity are the dialog's
// indexes, so 4, 0, 0 means 8 data bits, one stop bit and no parity, and addParameters "0|" leaves
// echo removal off.
PortSettings portSettings(uint32_t baud, uint8_t byteSize, uint8_t stopBits, uint8_t parity,
                          const char* addParameters = "0|") {
    PortSettings record{};
    record.PortNumber = kPort;
    record.BaudRate = baud;
    record.ByteSize = byteSize;
    record.StopBits = stopBits;
    record.Parity = parity;
    record.FlowControl = 0;
    record.AddParameters = addParameters;
    return record;
}

class CablinkPluginTest : public ::testing::Test {
protected:
    // Gives each test its own empty port map folder, points VARKELL_PORT_MAP at it, then loads the
    // staged Cablink.so and resolves its six exports; any missing one fails the test before it
    // runs.
    void SetUp() override {
        char folder[] = "/tmp/cablink-ports-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        mapFolder_ = folder;
        setenv("VARKELL_PORT_MAP", folder, 1);

        std::string error;
        auto library = platform::DynamicLibrary::open(
            std::string(VARKELL_STAGE) + "/COMM/Cablink.so", &error);
        ASSERT_TRUE(library) << error;
        library_ = std::move(*library);
        setSetting = library_.resolve(channel_api::kSetSetting);
        activate = library_.resolve(channel_api::kActivate);
        deActivate = library_.resolve(channel_api::kDeActivate);
        errorDescription = library_.resolve(channel_api::kGetErrorDescription);
        sendString = library_.resolve(channel_api::kSendString);
        getString = library_.resolve(channel_api::kGetString);
        ASSERT_TRUE(setSetting && activate && deActivate && errorDescription && sendString &&
                    getString);
    }

    // Releases the line before the library is unloaded, since the exports' shared line lives
    // inside it. Then it removes the map folder and any links the test put there, ignoring errors.
    void TearDown() override {
        if (deActivate) deActivate();
        library_.close();
        unsetenv("VARKELL_PORT_MAP");
        std::error_code ignored;
        std::filesystem::remove_all(mapFolder_, ignored);
    }

    // Makes COM5 in the map folder lead to devicePath, here the slave side of a pseudo-terminal.
    void mapPort(const std::string& devicePath) {
        std::string error;
        ASSERT_TRUE(platform::mapSerialPort(kPort, devicePath, &error)) << error;
    }

    // Copies the text at once: a port-not-found text stays valid only until this thread's next
    // call.
    std::string textOf(int32_t code) { return errorDescription(code); }

    // Polls _GetString until count bytes have come or timeoutMs has passed, and returns what
    // arrived. That may be fewer bytes, or more if the last call overshot. Each call writes its
    // bytes into buffer through cell and reports how many as a uint8_t.
    Bytes receive(std::size_t count, int timeoutMs) {
        Bytes got;
        uint8_t buffer[kReceiveBufferSize];
        BufferRef cell = buffer;
        const auto start = Clock::now();
        while (got.size() < count && millisecondsSince(start) < timeoutMs) {
            const uint8_t n = getString(&cell);
            got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }

    // Ignores the result; the tests check delivery through receive and the endpoint instead.
    void send(const Bytes& bytes) { sendString(bytes.data(), static_cast<int32_t>(bytes.size())); }

    std::string mapFolder_;
    platform::DynamicLibrary library_;
    channel_api::SetSetting* setSetting = nullptr;
    channel_api::Activate* activate = nullptr;
    channel_api::DeActivate* deActivate = nullptr;
    channel_api::GetErrorDescription* errorDescription = nullptr;
    channel_api::SendString* sendString = nullptr;
    channel_api::GetString* getString = nullptr;
};

// One line format: a baud rate plus the dialog's indexes for data bits, stop bits and parity,
// named for the test output.
struct SettingsCase {
    const char* name;
    uint32_t baud;
    uint8_t byteSize;
    uint8_t stopBits;
    uint8_t parity;
};

std::ostream& operator<<(std::ostream& out, const SettingsCase& c) { return out << c.name; }

class CablinkSettings : public CablinkPluginTest,
                        public ::testing::WithParamInterface<SettingsCase> {};

// Sends one request through the plugin and checks both directions: the far end saw the exact
// bytes, and its complemented answer came back through _GetString. The endpoint paces its line at
// the case's baud rate.
TEST_P(CablinkSettings, CarriesBytesBothWaysThroughThePortMap) {
    const SettingsCase& c = GetParam();
    ComplementPeer peer;
    sim::Endpoint endpoint(peer, {.pacedBaudRate = c.baud});
    ASSERT_TRUE(endpoint.start());
    mapPort(endpoint.slavePath());
    ASSERT_EQ(setSetting(portSettings(c.baud, c.byteSize, c.stopBits, c.parity)), kOk);
    ASSERT_EQ(activate(1), kOk);
    const Bytes request{0xC0, 0x28, 0x00, 0x01, 0x7F, 0xDB, 0xC0};
    send(request);
    EXPECT_EQ(receive(request.size(), 3000), complement(request));
    EXPECT_EQ(endpoint.receivedBytes(), request);
    deActivate();
}

// Baud19200_7E2 traces as byteSize 3 giving 3 + 4 = 7 data bits, parity index 2 giving even, and
// stop-bits index 2 giving two. 56000 has no standard constant and goes through as a custom rate.
INSTANTIATE_TEST_SUITE_P(Cases, CablinkSettings,
                         ::testing::Values(SettingsCase{"Baud9600_8N1", 9600, 4, 0, 0},
                                           SettingsCase{"Baud19200_7E2", 19200, 3, 2, 2},
                                           SettingsCase{"Baud2400_8O1", 2400, 4, 0, 1},
                                           SettingsCase{"Baud115200_8N1", 115200, 4, 0, 0},
                                           SettingsCase{"Baud56000Custom_8N1", 56000, 4, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pushes at least 64 KiB in random chunks of 1 to 2000 bytes through an unpaced endpoint and
// requires the totals to match after every chunk, so a lost or repeated byte fails at the chunk
// where it happens. The fixed seed 42 makes the chunk sizes and bytes repeat from run to run.
TEST_F(CablinkPluginTest, LosesAndRepeatsNothingOverManyChunks) {
    ComplementPeer peer;
    sim::Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    mapPort(endpoint.slavePath());
    ASSERT_EQ(setSetting(portSettings(115200, 4, 0, 0)), kOk);
    ASSERT_EQ(activate(1), kOk);
    std::mt19937 random(42);
    std::uniform_int_distribution<std::size_t> chunkSize(1, 2000);
    Bytes sentAll;
    Bytes gotAll;
    while (sentAll.size() < 64 * 1024) {
        Bytes chunk(chunkSize(random));
        for (auto& byte : chunk) byte = static_cast<uint8_t>(random());
        send(chunk);
        sentAll.insert(sentAll.end(), chunk.begin(), chunk.end());
        const Bytes got = receive(chunk.size(), 3000);
        gotAll.insert(gotAll.end(), got.begin(), got.end());
        ASSERT_EQ(gotAll.size(), sentAll.size());
    }
    // Compared with == so that a failure does not print two 64 KiB vectors.
    EXPECT_TRUE(gotAll == complement(sentAll));
}

// The endpoint echoes what it receives; "1|" turns echo removal on. So only the complement may
// arrive, and a short further wait must find no echoed bytes left over.
TEST_F(CablinkPluginTest, StripsItsEchoInEchoMode) {
    ComplementPeer peer;
    sim::Endpoint endpoint(peer, {.pacedBaudRate = 9600, .echo = true});
    ASSERT_TRUE(endpoint.start());
    mapPort(endpoint.slavePath());
    ASSERT_EQ(setSetting(portSettings(9600, 4, 0, 0, "1|")), kOk);
    ASSERT_EQ(activate(1), kOk);
    const Bytes request{0xC0, 0x01, 0x02, 0x03, 0xC0};
    send(request);
    EXPECT_EQ(receive(request.size(), 2000), complement(request));
    EXPECT_TRUE(receive(1, 30).empty());
}

// One setting the plugin must refuse: change spoils a good COM5 record, and text is the expected
// UTF-8 text for the code that comes back.
struct RefusalCase {
    const char* name;
    void (*change)(PortSettings&);
    const char* text;  // "<map>" stands for the port map folder
};

// Replaces each "<map>" (5 characters) with the folder path, searching again from the start after
// every replacement.
std::string withMap(std::string text, const std::string& map) {
    for (auto at = text.find("<map>"); at != std::string::npos; at = text.find("<map>"))
        text.replace(at, 5, map);
    return text;
}

// "Port not found" for a number that neither the map nor a device of the
// machine gives a line.
const char* const kNoLineForCom200 =
    "Порт COM200 не найден: его линия ищется в карте COM-портов <map> (ссылка COM200 на устройство), но такой "
    "ссылки нет, и ни одно последовательное устройство компьютера (/dev/ttyUSB*, /dev/ttyACM*, /dev/ttyS*) не "
    "получило этот номер. Выберите порт в настройках порта или создайте ссылку: ln -s /dev/ttyUSB0 "
    "'<map>/COM200'.";

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) { return out << c.name; }

class CablinkRefusals : public CablinkPluginTest,
                        public ::testing::WithParamInterface<RefusalCase> {};

// Each case spoils one field of a record whose COM5 line is mapped and working, so only that field
// can cause the refusal; the refusal's text must match with the map folder put in.
TEST_P(CablinkRefusals, RefusesBadSettingsWithTheirText) {
    ComplementPeer peer;
    sim::Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    mapPort(endpoint.slavePath());
    PortSettings record = portSettings(9600, 4, 0, 0);
    GetParam().change(record);
    // A COM number the settings check accepts, such as 200, is refused only when _Activate looks
    // for its line.
    int32_t code = setSetting(record);
    if (code == kOk) code = activate(1);  // some faults only show when the port opens
    ASSERT_NE(code, kOk);
    EXPECT_NE(code, 255);
    // The expected texts require a port-not-found text to name the failing record's number, COM200
    // or COM0.
    EXPECT_EQ(textOf(code), cp1251(withMap(GetParam().text, mapFolder_).c_str()));
}

// Built once and kept in a static so that the pointer the record stores through c_str() stays
// valid after the case's lambda returns.
const std::string& overLongText() {
    static const std::string text = "0|" + std::string(5000, '7');
    return text;
}

// The ranges match checkPortSettings: ByteSize 0 and 7 fall outside 1 to 4, StopBits 1 asks for
// 1.5 stop bits, Parity 5 is past the three parities, and FlowControl 9 is past the four RTS
// modes. OverLongText is 5002 characters; strnlen stops at 256, which is not 2, so it is refused
// like "yes|".
INSTANTIATE_TEST_SUITE_P(
    Cases, CablinkRefusals,
    ::testing::Values(
        RefusalCase{"PortWithNoDevice", [](PortSettings& r) { r.PortNumber = kUnmappedPort; },
                    kNoLineForCom200},
        RefusalCase{"PortZero", [](PortSettings& r) { r.PortNumber = 0; },
                    "Порт COM0 не найден: номер COM-порта должен быть от 1 до 255. Выберите порт в настройках "
                    "порта."},
        RefusalCase{"Baud12345", [](PortSettings& r) { r.BaudRate = 12345; },
                    "Параметры порта не поддерживаются"},
        RefusalCase{"FourDataBits", [](PortSettings& r) { r.ByteSize = 0; },
                    "Параметры порта не поддерживаются"},
        RefusalCase{"ByteSize7", [](PortSettings& r) { r.ByteSize = 7; },
                    "Параметры порта не поддерживаются"},
        RefusalCase{"OneAndAHalfStopBits", [](PortSettings& r) { r.StopBits = 1; },
                    "Параметры порта не поддерживаются"},
        RefusalCase{"Parity5", [](PortSettings& r) { r.Parity = 5; },
                    "Параметры порта не поддерживаются"},
        RefusalCase{"FlowControl9", [](PortSettings& r) { r.FlowControl = 9; },
                    "Параметры порта не поддерживаются"},
        RefusalCase{"MalformedText", [](PortSettings& r) { r.AddParameters = "yes|"; },
                    "Неверные дополнительные параметры порта"},
        RefusalCase{"OverLongText", [](PortSettings& r) { r.AddParameters = overLongText().c_str(); },
                    "Неверные дополнительные параметры порта"}),
    [](const auto& info) { return std::string(info.param.name); });

// A COM link another user put into the map leads to a line of theirs: the
// port does not open on it, and the text says why and what to do.
TEST_F(CablinkPluginTest, DoesNotOpenALineAnotherUsersLinkLeadsTo) {
    // Only root can hand the map link to another owner, so other users skip the test.
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    auto pair = sim::PtyPair::open();
    ASSERT_TRUE(pair);
    mapPort(pair->slavePath());
    const std::string link = mapFolder_ + "/COM5";
    // lchown changes the owner of the COM5 link itself, not of the pseudo-terminal it points at,
    // to uid and gid 65534 rather than the test's.
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    // The settings are taken; the link's owner is checked only when _Activate looks up the line.
    ASSERT_EQ(setSetting(portSettings(9600, 4, 0, 0)), kOk);
    const int32_t code = activate(1);
    EXPECT_EQ(textOf(code), cp1251(("Порт COM5 не найден: его линия ищется в карте COM-портов.\nСсылка " + link +
                                    " не используется: она принадлежит другому пользователю. Удалите ее (rm '" +
                                    link + "') и при необходимости создайте заново.")
                                       .c_str()));
    // Bytes sent after the refusal; a non-blocking read on the master side must then find nothing.
    const uint8_t password[] = {'1', '1', '1', '1', '1', '1'};
    sendString(password, sizeof password);
    int masterFlags = ::fcntl(pair->masterFd(), F_GETFL);
    ::fcntl(pair->masterFd(), F_SETFL, masterFlags | O_NONBLOCK);
    uint8_t got[16];
    EXPECT_LE(::read(pair->masterFd(), got, sizeof got), 0);  // nothing reached their line
}

// Holds the slave the way a serial program does, with TIOCEXCL exclusive mode and an exclusive
// flock, and expects _Activate to report the port busy. Once both holds are released, the same
// call succeeds.
TEST_F(CablinkPluginTest, RefusesAPortAnotherProgramHolds) {
    ComplementPeer peer;
    sim::Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    mapPort(endpoint.slavePath());
    // The other program: the slave opened and held the way a serial program holds it.
    const int other = ::open(endpoint.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    ASSERT_EQ(ioctl(other, TIOCEXCL), 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(setSetting(portSettings(9600, 4, 0, 0)), kOk);
    const int32_t code = activate(1);
    EXPECT_EQ(textOf(code), cp1251("Порт занят другой программой"));
    ioctl(other, TIOCNXCL);
    ::close(other);
    // The busy state does not stick: after the holder closes, opening works without a new
    // _SetSetting.
    EXPECT_EQ(activate(1), kOk);
}

// With nothing to read, _GetString must return 0 without waiting; the median of 50 timed calls
// must stay at or under 5 ms.
TEST_F(CablinkPluginTest, EmptyGetStringReturnsAtOnce) {
    ComplementPeer peer;
    sim::Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    mapPort(endpoint.slavePath());
    ASSERT_EQ(setSetting(portSettings(9600, 4, 0, 0)), kOk);
    ASSERT_EQ(activate(1), kOk);
    uint8_t buffer[kReceiveBufferSize];
    BufferRef cell = buffer;
    std::vector<double> callMs;
    for (int i = 0; i < 50; ++i) {
        const auto start = Clock::now();
        EXPECT_EQ(getString(&cell), 0);
        callMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    // A busy machine may stretch a few calls; the typical one takes about 1 ms.
    std::sort(callMs.begin(), callMs.end());
    // Index 25 of the 50 sorted times is the median.
    EXPECT_LE(callMs[callMs.size() / 2], 5.0);
}

// Closes both sides of the pseudo-terminal under an open line, then gives the plugin 50 reads in
// which to see the hang-up. After that, _Activate answers with the lost-line text.
TEST_F(CablinkPluginTest, ReportsALostLine) {
    auto pair = sim::PtyPair::open();
    ASSERT_TRUE(pair);
    mapPort(pair->slavePath());
    ASSERT_EQ(setSetting(portSettings(9600, 4, 0, 0)), kOk);
    ASSERT_EQ(activate(1), kOk);
    pair.reset();
    uint8_t buffer[kReceiveBufferSize];
    BufferRef cell = buffer;
    for (int i = 0; i < 50; ++i) getString(&cell);
    EXPECT_EQ(textOf(activate(1)), cp1251("Связь с портом потеряна"));
    // Its pts number may be handed to another test's pseudo-terminal at once.
    std::filesystem::remove(mapFolder_ + "/COM" + std::to_string(kPort));
    // After _DeActivate, the next _Activate looks the line up afresh; with the link gone, it
    // reports COM5 not found and names the map folder.
    deActivate();
    EXPECT_EQ(textOf(activate(1)),
              cp1251(("Порт COM5 не найден: его линия ищется в карте COM-портов " + mapFolder_ +
                      " (ссылка COM5 на устройство), но такой ссылки нет, и ни одно последовательное устройство "
                      "компьютера (/dev/ttyUSB*, /dev/ttyACM*, /dev/ttyS*) не получило этот номер. Выберите порт в "
                      "настройках порта или создайте ссылку: ln -s /dev/ttyUSB0 '" + mapFolder_ + "/COM5'.")
                         .c_str()));
}

}  // namespace
}  // namespace varkell
