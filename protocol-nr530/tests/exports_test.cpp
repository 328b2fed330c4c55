// The staged Protocol/NR_P_530.so through its exports, with the fake channel
// plug-ins of the NR protocol library's tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "interfaces/device_records.h"
#include "interfaces/protocol_library.h"
#include "platform/cp1251.h"
#include "platform/dynamic_library.h"
#include "protocol-nr/tests/fake_channel_control.h"

namespace varkell {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::FakeChannel;
namespace api = nr530_protocol_api;
namespace shared = protocol_api;
using SteadyClock = std::chrono::steady_clock;

const Bytes kRequest{0x01, 0x10, 0x02};
const Bytes kRequestFrame{0x10, 0x02, 0x01, 0x10, 0x10, 0x02, 0xD8, 0x9D, 0x10, 0x03};
const Bytes kAnswerFrame{0x10, 0x02, 0x01, 0x03, 0x00, 0x10, 0x10, 0xB9, 0x15, 0x10, 0x03};

class Nr530Exports : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "nr530_exports_test";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr) new QApplication(argc, argv);
        library_ = new platform::DynamicLibrary(
            *platform::DynamicLibrary::open(VARKELL_STAGE "/Protocol/NR_P_530.so"));
        fake_ = new FakeChannel(*platform::DynamicLibrary::open(NRP_FAKE_CHANNEL));
    }
    static void TearDownTestSuite() {
        delete fake_;
        // Kept loaded: it links Qt, whose global state is not meant to be unloaded.
        library_->release();
        delete library_;
    }

    void SetUp() override {
        ASSERT_EQ(call(shared::kSetCommunications)(NRP_FAKE_CHANNEL), 255);
        setSettings(40, 1);
        fake_->reset();
    }

    template <typename Fn>
    static Fn* call(ExportName<Fn> name) {
        Fn* function = library_->resolve(name);
        EXPECT_NE(function, nullptr) << name.name;
        return function;
    }

    // Through the library's own 32-bit form: every bit of the answer counts.
    static void setSettings(uint16_t time, uint16_t request) {
        EXPECT_EQ(call(api::kSetSetting)(ProtocolSettings{time, request, nullptr}), 255);
    }
    // The payload in an array with room for the check bytes; returns the array.
    static Bytes sendPackage(const Bytes& payload) {
        Bytes packet = payload;
        packet.resize(payload.size() + 2);
        call(api::kSendPackage)(packet.data(), static_cast<int32_t>(payload.size()));
        return packet;
    }
    static int32_t getPackage(Bytes& answer) {
        answer.assign(api::kAnswerBufferSize, 0);
        return call(api::kGetPackage)(answer.data());
    }
    static std::string describe(uint8_t expected = api::kTextReceived) {
        std::string text(api::kDescriptionTextSize, 'x');
        EXPECT_EQ(call(api::kGetDescriptionDevice_Protocol)(text.data()), expected);
        return text.c_str();
    }

    static platform::DynamicLibrary* library_;
    static FakeChannel* fake_;
};

platform::DynamicLibrary* Nr530Exports::library_ = nullptr;
FakeChannel* Nr530Exports::fake_ = nullptr;

TEST_F(Nr530Exports, FixedAnswers) {
    EXPECT_EQ(call(api::kGetDllType)(), 3);
    EXPECT_EQ(call(shared::kSetLanguage)(1049), 1);
    EXPECT_EQ(call(shared::kSetLanguage)(2057), 1);
    EXPECT_EQ(call(shared::kSetLanguage)(1033), 0);
    EXPECT_EQ(call(api::kSetUserType)(1, 2, 3), 1);
    const char* untouched = "untouched";
    DllDescription description{};
    description.ProtocolFile = untouched;
    call(api::kGetDllDescription)(&description);
    EXPECT_STREQ(description.Caption, "NRP530");
    EXPECT_EQ(description.CaptionFlag, 1);
    EXPECT_EQ(platform::cp1251ToUtf8(description.Group), "Преобразователь интерфейсов");
    EXPECT_EQ(description.ProtocolFile, untouched);
    call(api::kGetDllDescription)(nullptr);
    EXPECT_EQ(library_->symbol("_GetErrorDescription"), nullptr);
    // The tokenizer dialog, closed as soon as it shows.
    QString shown;
    QTimer::singleShot(20, [&shown] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            shown = dialog->objectName();
            dialog->close();
        }
    });
    EXPECT_EQ(call(api::kShowSetting)(0, nullptr), 1);
    EXPECT_EQ(shown, "Form1");
}

TEST_F(Nr530Exports, SettingsAreKeptAsGivenZeroIncluded) {
    for (const auto& [time, request] : {std::pair<uint16_t, uint16_t>{0, 0}, {65535, 7}}) {
        setSettings(time, request);
        ProtocolSettings read{1, 1, nullptr};
        EXPECT_EQ(call(shared::kGetSetting)(&read), 255);
        EXPECT_EQ(read.Time, time);
        EXPECT_EQ(read.Request, request);
        ASSERT_NE(read.Params, nullptr);
        EXPECT_STREQ(read.Params, "");
    }
    EXPECT_EQ(call(shared::kGetSetting)(nullptr), 0);
}

TEST_F(Nr530Exports, ChannelBinding) {
    EXPECT_EQ(call(shared::kSetCommunications)(nullptr), 0);
    EXPECT_EQ(call(shared::kSetCommunications)("/nonexistent/Cablink.so"), 0);
    // The failed load left no channel: nothing goes out, nothing comes in.
    sendPackage(kRequest);
    Bytes answer;
    EXPECT_EQ(getPackage(answer), -1);
    EXPECT_EQ(fake_->sentCount(), 0);
    EXPECT_EQ(describe(api::kNoReceiveFunction), "");
}

TEST_F(Nr530Exports, ExchangeThroughTheChannel) {
    fake_->scriptAfterSend(0, kAnswerFrame.data(), static_cast<int32_t>(kAnswerFrame.size()));
    const Bytes packet = sendPackage(kRequest);
    EXPECT_EQ(packet, (Bytes{0x01, 0x10, 0x02, 0xD8, 0x9D}));
    Bytes answer;
    EXPECT_EQ(getPackage(answer), 4);
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 4), (Bytes{0x01, 0x03, 0x00, 0x10}));
    EXPECT_EQ(fake_->frames(), std::vector<Bytes>{kRequestFrame});
}

TEST_F(Nr530Exports, SilenceWithThreeAttempts) {
    setSettings(30, 3);
    sendPackage(kRequest);
    Bytes answer;
    const auto start = SteadyClock::now();
    EXPECT_EQ(getPackage(answer), -1);
    const auto elapsed = SteadyClock::now() - start;
    EXPECT_EQ(fake_->frames(), std::vector<Bytes>(3, kRequestFrame));
    EXPECT_GE(elapsed, std::chrono::milliseconds(87));
    EXPECT_LT(elapsed, std::chrono::milliseconds(300));
}

TEST_F(Nr530Exports, RefusedRequests) {
    setSettings(30, 2);
    Bytes tooLong(200, 0x10);
    tooLong.resize(202, 0xEE);
    call(api::kSendPackage)(tooLong.data(), 200);
    EXPECT_EQ(tooLong[200], 0xEE);  // nothing written after the payload
    // A count far past the caller's array: refused before anything is read.
    Bytes three(5, 0x41);
    call(api::kSendPackage)(three.data(), 1'000'000);
    call(api::kSendPackage)(three.data(), 250);
    EXPECT_EQ(three, Bytes(5, 0x41));
    call(api::kSendPackage)(nullptr, 3);
    Bytes empty(2, 0xEE);
    call(api::kSendPackage)(empty.data(), 0);
    call(api::kSendPackage)(empty.data(), -5);
    EXPECT_EQ(empty, Bytes(2, 0xEE));
    EXPECT_EQ(fake_->sentCount(), 0);
    Bytes answer;
    EXPECT_EQ(getPackage(answer), -1);
    EXPECT_EQ(fake_->sentCount(), 0);  // no stale frame is resent
    EXPECT_EQ(call(api::kGetPackage)(nullptr), -1);
}

TEST_F(Nr530Exports, ChannelWithoutGetString) {
    ASSERT_EQ(call(shared::kSetCommunications)(NRP_HALF_CHANNEL), 255);
    setSettings(1000, 2);
    sendPackage(kRequest);
    Bytes answer;
    const auto start = SteadyClock::now();
    EXPECT_EQ(getPackage(answer), -1);
    EXPECT_EQ(describe(api::kNoReceiveFunction), "");
    EXPECT_LT(SteadyClock::now() - start, std::chrono::milliseconds(500));
}

TEST_F(Nr530Exports, DescriptionListensTheWholeTimeOut) {
    setSettings(120, 1);
    const Bytes text{0xFF, 'A', '\r', '\n', 'B', '\r', '\n', 0x00};
    fake_->queueNow(text.data(), 3);
    fake_->queueNow(text.data() + 3, static_cast<int32_t>(text.size() - 3));
    const auto start = SteadyClock::now();
    EXPECT_EQ(describe(), "\xFF" "A\r\nB\r\n");
    EXPECT_GE(SteadyClock::now() - start, std::chrono::milliseconds(119));
    EXPECT_EQ(describe(), "");  // nothing more came
}

TEST_F(Nr530Exports, DescriptionKeepsTheWindowAliveButRefusesInput) {
    // Long enough for the line to be read more than once even on a loaded machine.
    setSettings(500, 1);
    QPushButton button("Получить настройки устройства");
    button.resize(200, 30);
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    // A zero-interval timer fires on every pass of the event loop, so the
    // ticks count the passes however far apart a loaded machine spaces them.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);
    const QPointF inside(10, 10);
    QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonPress, inside,
                                                         button.mapToGlobal(inside), Qt::LeftButton,
                                                         Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonRelease, inside,
                                                         button.mapToGlobal(inside), Qt::LeftButton,
                                                         Qt::NoButton, Qt::NoModifier));
    describe();
    timer.stop();
    // The window is pumped between two reads of the line; on a slow machine
    // the time-out may leave room for only a few of them.
    const int pumps = fake_->receiveCalls() - 1;
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 0);
    ASSERT_GE(pumps, 1);
    EXPECT_GE(ticks, std::min(pumps, 3));
}

}  // namespace
}  // namespace varkell
