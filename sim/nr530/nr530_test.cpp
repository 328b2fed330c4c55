// The simulated NR530 converter: its command set, session, registers and
// faults, in process and through its line-side peer.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "host/connection_settings.h"
#include "platform/cp1251.h"
#include "protocol-nr530/link/frame.h"
#include "sim/nr530/nr530_converter.h"
#include "sim/nr530/nr530_peer.h"

namespace varkell::sim {
namespace {

namespace cmd = nr530::converter;
using Bytes = std::vector<uint8_t>;
using cmd::Command;
using cmd::Register;
using cmd::Status;

// The default address 1 is the converter's address at start-up.
Bytes request(Command command, Bytes data = {}, uint8_t address = 1) {
    Bytes payload{address, static_cast<uint8_t>(command)};
    payload.insert(payload.end(), data.begin(), data.end());
    return payload;
}

// Zero-pads to kTextSize, the size Authorize and WritePassword require; the converter reads the
// text up to the first zero.
Bytes padded(const std::string& text) {
    Bytes bytes(cmd::kTextSize, 0);
    std::copy(text.begin(), text.end(), bytes.begin());
    return bytes;
}

Bytes answer(Command command, Status status, Bytes data = {}, uint8_t address = 1) {
    Bytes payload{address, static_cast<uint8_t>(command), static_cast<uint8_t>(status)};
    payload.insert(payload.end(), data.begin(), data.end());
    return payload;
}

Bytes reg(Register id, Bytes value = {}) {
    Bytes data{static_cast<uint8_t>(id)};
    data.insert(data.end(), value.begin(), value.end());
    return data;
}

struct Session {
    Nr530Converter converter;
    // Maps a silent converter to empty bytes, so a silence fails the comparison instead of
    // throwing from value().
    Bytes ask(const Bytes& payload) { return converter.handleRequest(payload).value_or(Bytes{}); }
    void authorize() {
        // ASSERT_EQ in a void helper only leaves authorize(); the calling test goes on after a
        // failure.
        ASSERT_EQ(ask(request(Command::Authorize, padded("12345678"))),
                  answer(Command::Authorize, Status::Ok));
    }
};

TEST(Nr530Converter, IdentifiesItselfToItsAddressOrAnyConverter) {
    Session s;
    Bytes identity(cmd::kIdentitySize, 0);
    identity[0] = cmd::kNr530Type;
    // The version, build and serial strings follow one another from byte 1, type first at byte 0,
    // with zeros after them.
    const std::string fields = "1.02 15.03.2007 10:20:30 00001234";
    std::copy(fields.begin(), fields.end(), identity.begin() + 1);
    EXPECT_EQ(s.ask(request(Command::Identify)), answer(Command::Identify, Status::Ok, identity));
    EXPECT_EQ(s.ask(request(Command::Identify, {}, cmd::kAnyConverter)),
              answer(Command::Identify, Status::Ok, identity));
    EXPECT_FALSE(s.converter.handleRequest(request(Command::Identify, {}, 7)));
    EXPECT_FALSE(s.converter.handleRequest(Bytes{1}));
    // Only the two answered requests are logged: address 7 is not this converter's, and Bytes{1}
    // is too short to be looked at.
    EXPECT_EQ(s.converter.requests().size(), 2u);
}

TEST(Nr530Converter, SessionAndPassword) {
    Session s;
    const Bytes readTimeOut = request(Command::ReadRegister, reg(Register::TimeOut));
    // Refused for lack of a session, yet the register id is still echoed.
    EXPECT_EQ(s.ask(readTimeOut), answer(Command::ReadRegister, Status::NotAuthorized, reg(Register::TimeOut)));
    EXPECT_EQ(s.ask(request(Command::Authorize, padded("wrong"))),
              answer(Command::Authorize, Status::WrongPassword));
    EXPECT_EQ(s.ask(request(Command::Authorize, {1, 2})), answer(Command::Authorize, Status::BadLength));
    s.authorize();
    EXPECT_EQ(s.ask(readTimeOut), answer(Command::ReadRegister, Status::Ok, reg(Register::TimeOut, {30})));
    EXPECT_EQ(s.ask(request(Command::WritePassword, padded("new"))),
              answer(Command::WritePassword, Status::Ok));
    EXPECT_EQ(s.converter.password(), "new");
    // The old password now fails, and the failed attempt closes the session that was open.
    EXPECT_EQ(s.ask(request(Command::Authorize, padded("12345678"))),
              answer(Command::Authorize, Status::WrongPassword));
    EXPECT_FALSE(s.converter.sessionOpen());
    EXPECT_EQ(s.ask(request(Command::Authorize, padded("new"))), answer(Command::Authorize, Status::Ok));
    EXPECT_EQ(s.ask(request(static_cast<Command>(0x7F))),
              answer(static_cast<Command>(0x7F), Status::UnknownCommand));
}

TEST(Nr530Converter, EveryRegisterReadsBackWhatWasWritten) {
    Session s;
    s.authorize();
    // For each register, the largest allowed value or an 8-byte text is written and read back.
    // Index registers reject highest + 1, and a value one byte too long is refused.
    for (const cmd::RegisterInfo& info : cmd::kRegisters) {
        SCOPED_TRACE(static_cast<int>(info.id));
        const Bytes value = info.kind == cmd::RegisterKind::Text ? padded("ABCDEFGH") : Bytes{info.highest};
        // Every answer repeats the register, whatever its status.
        EXPECT_EQ(s.ask(request(Command::WriteRegister, reg(info.id, value))),
                  answer(Command::WriteRegister, Status::Ok, reg(info.id)));
        EXPECT_EQ(s.ask(request(Command::ReadRegister, reg(info.id))),
                  answer(Command::ReadRegister, Status::Ok, reg(info.id, value)));
        if (info.kind == cmd::RegisterKind::Index) {
            EXPECT_EQ(s.ask(request(Command::WriteRegister, reg(info.id, {uint8_t(info.highest + 1)}))),
                      answer(Command::WriteRegister, Status::BadValue, reg(info.id)));
        }
        EXPECT_EQ(s.ask(request(Command::WriteRegister, reg(info.id, Bytes(cmd::valueSize(info.kind) + 1)))),
                  answer(Command::WriteRegister, Status::BadLength, reg(info.id)));
    }
    EXPECT_EQ(s.ask(request(Command::ReadRegister, {0x10})),
              answer(Command::ReadRegister, Status::UnknownRegister, {0x10}));
    // Without data nothing can be echoed, so the answer stops at the status.
    EXPECT_EQ(s.ask(request(Command::ReadRegister)), answer(Command::ReadRegister, Status::BadLength));
}

TEST(Nr530Converter, ApplyAndPowerUp) {
    Session s;
    s.authorize();
    s.ask(request(Command::WriteRegister, reg(Register::NetworkAdresDevice, {9})));
    // The write went only to the written bank; address() reads the applied one.
    EXPECT_EQ(s.converter.address(), 1);  // not before the apply
    // Answered from the old address, naming the new one.
    EXPECT_EQ(s.ask(request(Command::ApplyChanges)), answer(Command::ApplyChanges, Status::Ok, {9}));
    EXPECT_EQ(s.converter.address(), 9);
    EXPECT_EQ(s.converter.appliedCount(), 1);
    // The old address 1 now gets silence.
    EXPECT_FALSE(s.converter.handleRequest(request(Command::Identify)));
    EXPECT_EQ(s.ask(request(Command::ReadRegister, reg(Register::TimeOut), 9)),
              answer(Command::ReadRegister, Status::Ok, reg(Register::TimeOut, {30}), 9));

    // Written but not applied: lost at power-up, with the session.
    s.ask(request(Command::WriteRegister, reg(Register::TimeOut, {99}), 9));
    const Bytes burst = s.converter.powerUp();
    // The unapplied 99 was lost at power-up, so TimeOut reads 30 again.
    EXPECT_EQ(s.converter.number(Register::TimeOut), 30);
    EXPECT_FALSE(s.converter.sessionOpen());
    ASSERT_GE(burst.size(), 3u);
    EXPECT_LE(burst.size(), cmd::kBurstMaxSize);
    EXPECT_EQ(burst.front(), cmd::kBurstLead);
    EXPECT_EQ(burst.back(), cmd::kBurstEnd);
    const std::string text(burst.begin() + 1, burst.end() - 1);
    EXPECT_EQ(text, s.converter.settingsText());
    EXPECT_EQ(platform::cp1251ToUtf8(text),
              "NR530 1.02\r\nСерийный номер: 00001234\r\nСетевой адрес: 9\r\n"
              "RS-232: 2400 8N2\r\nRS-485: 9600 8N1\r\nCAN: 125000\r\n");
}

// The converter keeps its RS-232 side set as the line the program opens by
// default, so what it says of that line is what the program talks to it at.
TEST(Nr530Converter, ItsRs232SideIsTheLineTheProgramOpensByDefault) {
    // Mirrors the converter's baud table so a register index can be compared with the host's
    // default baud rate.
    constexpr uint32_t kSpeeds[] = {300,   600,   1200,  2400,  4800,  9600, 14400,
                                    19200, 28800, 38400, 57600, 76800, 115200};
    const PortSettings port = host::ConnectionSettings{}.port;
    const Nr530Converter converter;
    const uint8_t speed = converter.number(Register::RS232Baud);
    ASSERT_LT(speed, std::size(kSpeeds));
    EXPECT_EQ(kSpeeds[speed], port.BaudRate);
    // Both count data bits from 4 and stop bits as 1, 1.5, 2; parity none, odd, even.
    EXPECT_EQ(converter.number(Register::RS232DataBits), port.ByteSize);
    EXPECT_EQ(converter.number(Register::RS232Parity), port.Parity);
    EXPECT_EQ(converter.number(Register::RS232StopBits), port.StopBits);
    EXPECT_NE(platform::cp1251ToUtf8(converter.settingsText()).find("RS-232: 2400 8N2\r\n"), std::string::npos);
}

TEST(Nr530Converter, FaultsItAppliesItself) {
    Session s;
    FaultQueue faults;
    faults.push({Fault::Silence});
    EXPECT_FALSE(s.converter.handleRequest(request(Command::Identify), &faults));
    faults.push({Fault::Refusal});
    EXPECT_EQ(s.converter.handleRequest(request(Command::Identify), &faults),
              answer(Command::Identify, Status::Busy));
    faults.push({Fault::ShortAnswer});
    // Identify's full answer is the header plus kIdentitySize bytes; ShortAnswer removes exactly
    // one.
    EXPECT_EQ(s.converter.handleRequest(request(Command::Identify), &faults)->size(),
              cmd::answerDataOffset(0x01) + cmd::kIdentitySize - 1);
    faults.push({Fault::Noise});
    EXPECT_TRUE(s.converter.handleRequest(request(Command::Identify), &faults));
    // Noise is a transport fault, so the converter answers and leaves it at the front of the
    // queue.
    EXPECT_EQ(faults.peek()->fault, Fault::Noise);  // left for the endpoint
}

TEST(Nr530Peer, AnswersFramesAndDamagesTheCheckOnRequest) {
    Nr530Converter converter;
    Nr530Peer peer(converter);
    FaultQueue faults;
    const Bytes frame = nr530::encodeFrame(request(Command::Authorize, padded("12345678")));
    Bytes out;
    // Fed one byte at a time, so the answer can only come once the peer's decoder has kept state
    // across calls.
    for (uint8_t byte : frame) {
        const Bytes part = peer.onBytes(std::span<const uint8_t>(&byte, 1), faults);
        out.insert(out.end(), part.begin(), part.end());
    }
    EXPECT_EQ(out, nr530::encodeFrame(answer(Command::Authorize, Status::Ok)));

    faults.push({Fault::BadCheck});
    out = peer.onBytes(nr530::encodeFrame(request(Command::Identify)), faults);
    nr530::FrameDecoder decoder;
    int frames = 0;
    for (uint8_t byte : out)
        if (decoder.feed(byte) == nr530::FrameDecoder::Result::Frame) ++frames;
    EXPECT_EQ(frames, 1);
    // The peer corrupts only the second check byte, so one frame still decodes and the decoder
    // reports BadSecond.
    EXPECT_EQ(decoder.check(), nr530::FrameDecoder::Check::BadSecond);

    // A request with a wrong check goes unanswered.
    Bytes damaged = nr530::encodeFrame(request(Command::Identify));
    // Flipping one bit of the frame spoils its check, so the peer stays silent and the converter
    // never sees it.
    damaged[3] ^= 0x40;
    EXPECT_TRUE(peer.onBytes(damaged, faults).empty());
}

}  // namespace
}  // namespace varkell::sim
