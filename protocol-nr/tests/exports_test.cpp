// The staged Protocol/NRp.so through its exports, with a fake channel plug-in;
// store behaviour in fresh processes (the probe program).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "interfaces/protocol_library.h"
#include "platform/cp1251.h"
#include "platform/dynamic_library.h"
#include "platform/volatile_store.h"
#include "protocol-nr/tests/fake_channel_control.h"

namespace varkell {
namespace {

using Bytes = std::vector<uint8_t>;
namespace api = protocol_api;
using testing::FakeChannel;

// kRequest is the payload handed to the send export, and kRequestFrame is the exact byte sequence
// the fake channel must record for it. ExchangeThroughTheChannel compares the channel's frames
// against kRequestFrame.
const Bytes kRequest{0x48, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x01, 0x20};
const Bytes kRequestFrame{0xC0, 0x48, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                          0x00, 0xD0, 0x01, 0x20, 0x13, 0xC0};
// kAnswerFrame is scripted as the reply on the line. It is 18 bytes long, and getPackage must hand
// back the 15 bytes left once its first byte and its last two are dropped.
const Bytes kAnswerFrame{0xC0, 0x48, 0x00, 0x00, 0x2C, 0x01, 0x57, 0x01, 0x20,
                         0x1E, 0x0F, 0x0C, 0x03, 0x0E, 0x05, 0x19, 0x98, 0xC0};

// A runtime folder of this test process, so no test touches the user's store.
class RuntimeFolder {
public:
    // mkdtemp rewrites the XXXXXX in place, so the pattern has to live in a writable string.
    // Setting XDG_RUNTIME_DIR for the whole process points every store the library opens at this
    // folder. FreshRuntimeFolder::store shows that the store is located through this variable.
    RuntimeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "nrp-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
    }
    // Removes the folder and everything the library left in it. Since the instance is a
    // function-local static, this runs at program exit.
    ~RuntimeFolder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Creates the folder on the first call only and keeps it until exit. SetUpTestSuite calls it
// before opening the library, so XDG_RUNTIME_DIR already points here on the library's first call.
RuntimeFolder& runtimeFolder() {
    static RuntimeFolder folder;
    return folder;
}


// Every test in the suite shares one loaded NRp.so and one fake channel through statics. The
// library and the fake line are therefore opened once per suite, and their state carries over
// between tests unless SetUp resets it.
class NrpExports : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        runtimeFolder();
        nrp_ = new platform::DynamicLibrary(
            *platform::DynamicLibrary::open(VARKELL_STAGE "/Protocol/NRp.so"));
        // The fake channel is opened through the same NRP_FAKE_CHANNEL path that SetUp binds with
        // _SetCommunications. This means the controls read and script the very line the library
        // writes to.
        fake_ = new FakeChannel(*platform::DynamicLibrary::open(NRP_FAKE_CHANNEL));
    }
    static void TearDownTestSuite() {
        delete fake_;
        // Kept loaded: unloading it would unload Qt as well, whose global
        // state is not meant to be unloaded.
        nrp_->release();
        delete nrp_;
    }

    // Each test starts with the fake channel bound, Time 40 ms and Request 1. The fake line is
    // reset last, so sentCount and receiveCalls count only what the test itself does.
    void SetUp() override {
        ASSERT_EQ(call(api::kSetCommunications)(NRP_FAKE_CHANNEL), 1);
        ASSERT_EQ(call(api::kSetSetting)(ProtocolSettings{40, 1, nullptr}), 255);
        fake_->reset();
    }

    template <typename Fn>
    static Fn* call(ExportName<Fn> name) {
        Fn* function = nrp_->resolve(name);
        EXPECT_NE(function, nullptr) << name.name;
        return function;
    }

    static uint8_t sendPackage(const Bytes& payload) {
        return call(api::kSendPackage)(payload.data(), static_cast<int32_t>(payload.size()));
    }
    // Sizes the answer to 255 zero bytes, the largest answer the library gives. It then passes a
    // pointer to a BufferRef cell that points into that storage, so the export receives a
    // BufferRef*. The answer length comes back as the return value.
    static uint8_t getPackage(Bytes& answer) {
        answer.assign(255, 0);
        BufferRef cell = answer.data();
        return call(api::kGetPackage)(&cell);
    }
    // Reads the running settings through the GetSetting export and expects 255, the value these
    // tests treat as success.
    static ProtocolSettings settings() {
        ProtocolSettings s{};
        EXPECT_EQ(call(api::kGetSetting)(&s), 255);
        return s;
    }

    static platform::DynamicLibrary* nrp_;
    static FakeChannel* fake_;
};

platform::DynamicLibrary* NrpExports::nrp_ = nullptr;
FakeChannel* NrpExports::fake_ = nullptr;

// The exports that give fixed answers, with their expected values. The description comes back in
// CP1251, so it is converted to UTF-8 before the comparison.
TEST_F(NrpExports, FixedAnswers) {
    EXPECT_EQ(call(api::kGetDlgType)(), 3);
    EXPECT_EQ(call(api::kSetLanguage)(1049), 1);
    EXPECT_EQ(call(api::kSetUserType)(7), 1);
    const char* text = nullptr;
    EXPECT_EQ(call(api::kGetDllDescription)(&text), 255);
    EXPECT_EQ(platform::cp1251ToUtf8(text), "Библиотека протокола MeterNR");
}

// Known codes map to their own texts. Any other code, including 0, 255 and -1, falls back to
// "Error". A null out-pointer still returns 255.
TEST_F(NrpExports, ErrorTexts) {
    const std::pair<int32_t, const char*> cases[] = {
        {0x10, "Не найдена библиотека канала связи"},
        {0x11, "Не найдена функция канала связи"},
        {0x20, "Ошибочные параметры"},
        {0x30, "Пакет не принят"},
        {0x31, "Ошибка CRC"},
        {0, "Error"},
        {255, "Error"},
        {-1, "Error"},
    };
    for (const auto& [code, expected] : cases) {
        const char* text = nullptr;
        EXPECT_EQ(call(api::kGetErrorDescription)(code, &text), 255);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(platform::cp1251ToUtf8(text), expected) << code;
    }
    EXPECT_EQ(call(api::kGetErrorDescription)(0x10, nullptr), 255);
}

// The answer is scripted after send index 0, which is the request itself. getPackage returns 15,
// the 18-byte frame less its leading byte and its two trailing bytes. The library must have sent
// exactly one frame, kRequestFrame.
TEST_F(NrpExports, ExchangeThroughTheChannel) {
    fake_->scriptAfterSend(0, kAnswerFrame.data(), static_cast<int32_t>(kAnswerFrame.size()));
    ASSERT_EQ(sendPackage(kRequest), 255);
    Bytes answer;
    EXPECT_EQ(getPackage(answer), 15);
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 15),
              Bytes(kAnswerFrame.begin() + 1, kAnswerFrame.end() - 2));
    EXPECT_EQ(fake_->frames(), std::vector<Bytes>{kRequestFrame});
    // One drain before the send, then polls until the answer.
    EXPECT_GE(fake_->receiveCalls(), 2);
}

// With Time 30 and a silent line, the library sends the frame Request times, meaning the request
// plus Request−1 resends. It takes about 30·Request ms, so 30 ms for 1 attempt and 90 ms for 3.
// The upper bound allows 200 ms of slack.
TEST_F(NrpExports, AttemptsAgainstSilence) {
    for (uint16_t request : {1, 3}) {
        // SetUp resets the fake line only once per test, so each iteration clears the frames left
        // by the previous one.
        fake_->reset();
        ASSERT_EQ(call(api::kSetSetting)(ProtocolSettings{30, request, nullptr}), 255);
        ASSERT_EQ(sendPackage(kRequest), 255);
        Bytes answer;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(getPackage(answer), 0);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(fake_->frames(), std::vector<Bytes>(request, kRequestFrame)) << request;
        // Each attempt lasts Time on a millisecond clock: up to 1 ms short.
        EXPECT_GE(elapsed, std::chrono::milliseconds(29 * request)) << request;
        EXPECT_LT(elapsed, std::chrono::milliseconds(30 * request + 200)) << request;
    }
}

// Time is 5000 and there are three attempts, yet the frame named empty makes getPackage return 0
// in under a second. sentCount stays at 1, so that frame causes no resend either.
TEST_F(NrpExports, EmptyFrameEndsAtOnce) {
    ASSERT_EQ(call(api::kSetSetting)(ProtocolSettings{5000, 3, nullptr}), 255);
    const Bytes empty{0xC0, 0x00, 0xC0};
    fake_->scriptAfterSend(0, empty.data(), 3);
    ASSERT_EQ(sendPackage(kRequest), 255);
    Bytes answer;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(getPackage(answer), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_EQ(fake_->sentCount(), 1);
}

// A zero Time or a zero Request is refused with 0x20 and leaves the earlier 700/4 in force. A null
// destination for GetSetting also gets 0x20.
TEST_F(NrpExports, SettingsRefuseZero) {
    ASSERT_EQ(call(api::kSetSetting)(ProtocolSettings{700, 4, nullptr}), 255);
    EXPECT_EQ(call(api::kSetSetting)(ProtocolSettings{500, 0, nullptr}), 0x20);
    EXPECT_EQ(call(api::kSetSetting)(ProtocolSettings{0, 2, nullptr}), 0x20);
    const ProtocolSettings s = settings();
    EXPECT_EQ(s.Time, 700);
    EXPECT_EQ(s.Request, 4);
    EXPECT_EQ(call(api::kGetSetting)(nullptr), 0x20);
}

// The good send first leaves a frame that could be resent. Each refused payload must then return
// 0x20, and the next getPackage must return 0 with nothing sent. So a refusal also drops the
// earlier frame instead of resending it.
TEST_F(NrpExports, RefusedPayloadsSendNothingAndLeaveNothingToResend) {
    ASSERT_EQ(call(api::kSetSetting)(ProtocolSettings{20, 3, nullptr}), 255);
    ASSERT_EQ(sendPackage(kRequest), 255);
    // Two hundred bytes with 199 copies of 0xC0. Each 0xC0 escapes into two bytes, as
    // SendsExactFrames shows, so 199 become 398 and the frame passes 255 while the payload stays
    // under 256.
    Bytes tooLong(200, 0xC0);
    tooLong[0] = 0x48;
    Bytes answer;
    struct Case {
        const char* name;
        const uint8_t* packet;
        int32_t length;
    };
    const Case cases[] = {
        {"length 0", kRequest.data(), 0},
        {"negative length", kRequest.data(), -5},
        {"length 256", tooLong.data(), 256},
        {"frame over 255 bytes", tooLong.data(), 200},
        {"null packet", nullptr, 12},
    };
    for (const Case& c : cases) {
        fake_->reset();
        EXPECT_EQ(call(api::kSendPackage)(c.packet, c.length), 0x20) << c.name;
        EXPECT_EQ(getPackage(answer), 0) << c.name;
        EXPECT_EQ(fake_->sentCount(), 0) << c.name;
    }
}

// Each bad path makes _SetCommunications return 0 and leaves nothing bound. Both send and get then
// return 0x10, or 0x11 for a plug-in without _GetString, and the fake line is never written or
// polled. The next test's SetUp binds the fake again.
TEST_F(NrpExports, NoChannelBound) {
    struct Case {
        const char* name;
        const char* path;
        uint8_t code;
    };
    // A 301-character absolute path.
    const std::string overLong = "/" + std::string(300, 'a');
    const Case cases[] = {
        {"missing file", "/nonexistent/Cablink.so", 0x10},
        {"null path", nullptr, 0x10},
        {"over-long path", overLong.c_str(), 0x10},
        {"relative path", "COMM/Cablink.so", 0x10},
        {"plug-in without _GetString", NRP_HALF_CHANNEL, 0x11},
    };
    for (const Case& c : cases) {
        fake_->reset();
        EXPECT_EQ(call(api::kSetCommunications)(c.path), 0) << c.name;
        EXPECT_EQ(sendPackage(kRequest), c.code) << c.name;
        Bytes answer;
        EXPECT_EQ(getPackage(answer), c.code) << c.name;
        EXPECT_EQ(fake_->sentCount(), 0) << c.name;
        EXPECT_EQ(fake_->receiveCalls(), 0) << c.name;
    }
}

// A null BufferRef*, or a cell that holds null, makes getPackage return 0. The only frame on the
// line is the original request, so neither call resends it.
TEST_F(NrpExports, NullBufferAwaitsNothing) {
    ASSERT_EQ(sendPackage(kRequest), 255);
    EXPECT_EQ(call(api::kGetPackage)(nullptr), 0);
    BufferRef empty = nullptr;
    EXPECT_EQ(call(api::kGetPackage)(&empty), 0);
    EXPECT_EQ(fake_->sentCount(), 1);
}

TEST_F(NrpExports, ShowSettingWithoutApplicationAnswersAtOnce) {
    // With zero for both arguments, ShowSetting returns 1 and returns without waiting.
    EXPECT_EQ(call(api::kShowSetting)(0, 0), 1);
}

// ---- The store, in fresh processes ----

std::string runProbe(const std::string& runtimeDir, const std::string& arguments) {
    // Runs the probe in a child shell with its own XDG_RUNTIME_DIR and Qt's offscreen platform,
    // and collects what the probe prints. A nonzero pclose status is appended as "exit N", so a
    // failed probe never matches an expected line. If popen fails, the result is empty.
    const std::string command = "env XDG_RUNTIME_DIR='" + runtimeDir +
                                "' QT_QPA_PLATFORM=offscreen '" NRP_STORE_PROBE "' " + arguments;
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[128];
        while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
        const int status = pclose(pipe);
        if (status != 0) output += "exit " + std::to_string(status);
    }
    return output;
}

// Unlike RuntimeFolder, this folder never changes the environment. Each probe receives the path on
// its command line, so every case starts from an empty store.
class FreshRuntimeFolder {
public:
    FreshRuntimeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "nrp-store-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~FreshRuntimeFolder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

    // Writes values into the store as another process would have left them.
    void store(std::initializer_list<std::pair<const char*, uint32_t>> values) const {
        // XDG_RUNTIME_DIR is switched to this folder only while the store is opened and written,
        // then set back. This keeps the test process's own library on RuntimeFolder's store.
        const char* previous = std::getenv("XDG_RUNTIME_DIR");
        const std::string saved = previous ? previous : "";
        setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
        platform::VolatileStore store("Software/Device Managment/Protocol/MeterNRp");
        store.openOrCreate();
        for (const auto& [name, value] : values) store.writeDword(name, value);
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    }

private:
    std::string path_;
};

// The first run on an empty store prints the defaults 500 1. The second run prints them again.
TEST(NrpStore, FreshStoreGetsDefaultsAndKeepsThem) {
    FreshRuntimeFolder folder;
    EXPECT_EQ(runProbe(folder.path(), "show"), "500 1\n");
    EXPECT_EQ(runProbe(folder.path(), "show"), "500 1\n");
}

// Stored values are 32-bit, and loading keeps only the low 16 bits. For example, 70000 − 65536
// gives 4464. 65536 leaves 0 in 16 bits, and a zero loads that field's default, so the case gives
// 500 for Time and 1 for Request.
TEST(NrpStore, StoredValuesLoad) {
    struct Case {
        const char* name;
        uint32_t time;
        uint32_t request;
        const char* loaded;
    };
    const Case cases[] = {
        {"plain values", 700, 3, "700 3\n"},
        {"low 16 bits only", 1000, 70000, "1000 4464\n"},
        {"zero Time loads the default", 0, 2, "500 2\n"},
        {"zero Request loads the default", 800, 0, "800 1\n"},
        {"65536 is 0 in 16 bits", 65536, 65536, "500 1\n"},
    };
    for (const Case& c : cases) {
        FreshRuntimeFolder folder;
        folder.store({{"Time", c.time}, {"Request", c.request}});
        EXPECT_EQ(runProbe(folder.path(), "show"), c.loaded) << c.name;
    }
}

// Only Time is stored, so Request loads its default of 1.
TEST(NrpStore, MissingValueLoadsItsDefault) {
    FreshRuntimeFolder folder;
    folder.store({{"Time", 900}});
    EXPECT_EQ(runProbe(folder.path(), "show"), "900 1\n");
}

// Each probe run drives the dialog with two values and a button, then a second run loads the store
// again. OK and Apply change both the running instance and the store. Cancel alone leaves the
// defaults. OK with 0 and 70000 changes neither.
TEST(NrpStore, DialogWritesTheStore) {
    struct Case {
        const char* name;
        const char* arguments;
        const char* afterDialog;  // the running instance
        const char* nextLoad;     // a later load of the library
    };
    const Case cases[] = {
        {"OK", "dialog 750 4 ok", "750 4\n", "750 4\n"},
        {"Apply then Cancel", "dialog 1200 2 apply", "1200 2\n", "1200 2\n"},
        {"Cancel", "dialog 750 4 cancel", "500 1\n", "500 1\n"},
        {"OK refuses values the settings cannot hold", "dialog 0 70000 ok", "500 1\n", "500 1\n"},
    };
    for (const Case& c : cases) {
        FreshRuntimeFolder folder;
        EXPECT_EQ(runProbe(folder.path(), c.arguments), c.afterDialog) << c.name;
        EXPECT_EQ(runProbe(folder.path(), "show"), c.nextLoad) << c.name;
    }
}

// _SetSetting changes the running instance only. The probe prints 900 5, yet the next load still
// finds 650 2 in the store.
TEST(NrpStore, SetSettingDoesNotWriteTheStore) {
    FreshRuntimeFolder folder;
    folder.store({{"Time", 650}, {"Request", 2}});
    EXPECT_EQ(runProbe(folder.path(), "set 900 5"), "900 5\n");
    EXPECT_EQ(runProbe(folder.path(), "show"), "650 2\n");
}

TEST(NrpStore, ShowSettingWithoutApplicationChangesNothing) {
    FreshRuntimeFolder folder;
    // The probe prints ShowSetting's return of 1, followed by the settings, which are still the
    // defaults.
    EXPECT_EQ(runProbe(folder.path(), "no-application"), "1 500 1\n");
}

}  // namespace
}  // namespace varkell
