// The simulated NR210 on the line: exact answer frames, the address filter,
// broadcasts, the password check and the faults it applies itself.

#include <gtest/gtest.h>

#include "protocol-nr/link/frame.h"
#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_peer.h"

namespace varkell::sim {
namespace {

using Bytes = std::vector<uint8_t>;

// Lays out the request payload byte by byte: 0x48, the destination low byte first, two zero bytes,
// the password low byte first, 0xD0 plus the data length, the command high byte first, then the
// data. For example, destination 300 becomes 0x2C 0x01, and a request without data is 12 bytes.
Bytes requestFrame(uint16_t destination, uint32_t password, uint16_t command, Bytes data = {}) {
    Bytes payload{0x48,
                  static_cast<uint8_t>(destination & 0xFF),
                  static_cast<uint8_t>(destination >> 8),
                  0,
                  0,
                  static_cast<uint8_t>(password & 0xFF),
                  static_cast<uint8_t>((password >> 8) & 0xFF),
                  static_cast<uint8_t>((password >> 16) & 0xFF),
                  static_cast<uint8_t>(password >> 24),
                  static_cast<uint8_t>(0xD0 + data.size()),
                  static_cast<uint8_t>(command >> 8),
                  static_cast<uint8_t>(command & 0xFF)};
    payload.insert(payload.end(), data.begin(), data.end());
    // The payload is wrapped as a link frame by nr::encodeRequestFrame, and that frame is what the
    // peer receives.
    return *nr::encodeRequestFrame(payload);
}

// Each test gets a fresh meter at address 1, a peer bound to it and an empty fault queue;
// exchange() hands the peer one whole frame and returns whatever bytes it writes back, which is
// empty when it stays silent.
class Nr210Line : public ::testing::Test {
protected:
    Bytes exchange(const Bytes& frame) { return peer.onBytes(frame, faults); }

    Nr210Meter meter;
    // Declared after meter because members are built in declaration order, so the meter already
    // exists when the peer takes its reference.
    Nr210Peer peer{meter};
    FaultQueue faults;
};

// Compared byte for byte, including the 0xC0 at each end and the check bytes, so any change to the
// answer layout or to the framing shows up here.
TEST_F(Nr210Line, AnswersTheIdentityInTheDocumentedFrame) {
    EXPECT_EQ(exchange(requestFrame(1, 111111, 0x100)),
              (Bytes{0xC0, 0x48, 0x00, 0x00, 0x01, 0x00, 0x56, 0x01, 0x00, 0x02, 0x01, 0x04, 0x15, 0x06,
                     0x10, 0xF4, 0xC0}));
}

// In these tests frame byte 6 is payload byte 5, the status: 0x70 for a refusal and 0x50 for a
// plain success. A refusal carries no data after the header, so its whole frame is 11 bytes.
TEST_F(Nr210Line, RefusesAWrongPasswordWithClass7) {
    EXPECT_EQ(exchange(requestFrame(1, 5, 0x100)),
              (Bytes{0xC0, 0x48, 0x00, 0x00, 0x01, 0x00, 0x70, 0x01, 0x00, 0x9D, 0xC0}));
    // The third password reads but does not write.
    EXPECT_EQ(exchange(requestFrame(1, 333333, 0x111, {7}))[6], 0x70);
    // The refused write of 0x111 left kt at 1, which shows the refusal changes no state.
    EXPECT_EQ(meter.state().kt, 1);
    EXPECT_EQ(exchange(requestFrame(1, 333333, 0x110))[6], 0x51);
}

// Each case resets the meter and moves it from address 1 to 300 with command 0x116 and data 0x2C
// 0x01, which is 300 low byte first. It then sends a wrong password to 300. Echo still names
// address 1 in bytes 3-4 of the address-change answer, FromNewAddress names 300 there, and both
// name 300 in the refusal.
TEST_F(Nr210Line, FillsTheUnreadHeaderBytesAsItIsSetTo) {
    struct Case {
        const char* name;
        Nr210Meter::AnswerHeader header;
        Bytes addressChange;  // the answer payload to moving the meter from 1 to 300
        Bytes refusal;        // the answer payload to a wrong password at 300
    };
    const Case cases[] = {
        {"echo", Nr210Meter::AnswerHeader::Echo, {0x48, 0, 0, 0x01, 0x00, 0x50, 0x01, 0x16},
         {0x48, 0, 0, 0x2C, 0x01, 0x70, 0x01, 0x00}},
        {"from the new address", Nr210Meter::AnswerHeader::FromNewAddress,
         {0x48, 0, 0, 0x2C, 0x01, 0x50, 0x01, 0x16}, {0x48, 0, 0, 0x2C, 0x01, 0x70, 0x01, 0x00}},
        {"other bytes", Nr210Meter::AnswerHeader::Other, {0xB7, 0xFF, 0xFF, 0xFE, 0xFF, 0x50, 0xFE, 0xE9},
         {0xB7, 0xFF, 0xFF, 0xD3, 0xFE, 0x70, 0xFE, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the second case would address 1 while the meter already sits at 300,
        // and the peer would stay silent.
        meter.setState(Nr210State{});
        meter.setAnswerHeader(c.header);
        EXPECT_EQ(exchange(requestFrame(1, 111111, 0x116, {0x2C, 0x01})), nr::encodeAnswerFrame(c.addressChange));
        EXPECT_EQ(meter.state().address, 300);
        EXPECT_EQ(exchange(requestFrame(300, 5, 0x100)), nr::encodeAnswerFrame(c.refusal));
    }
}

// A request to address 2 gets no answer. Broadcast command 0x003 is carried out, so timeSyncs
// becomes 1, but it is not answered. 0xFFFF with 0x001 is answered. The log holds 3 entries after
// 3 exchanges, so requests for other addresses are logged too.
TEST_F(Nr210Line, IgnoresOtherAddressesAndAnswersNoBroadcastOnlyCommand) {
    EXPECT_TRUE(exchange(requestFrame(2, 111111, 0x001)).empty());
    EXPECT_TRUE(exchange(requestFrame(0xFFFF, 111111, 0x003)).empty());
    EXPECT_EQ(meter.state().timeSyncs, 1);
    // A point-to-point line may address its meter as 0xFFFF.
    EXPECT_FALSE(exchange(requestFrame(0xFFFF, 111111, 0x001)).empty());
    EXPECT_EQ(meter.requestLog().size(), 3u);
}

TEST_F(Nr210Line, TakesARequestSplitOverChunksAndLogsItOnce) {
    const Bytes frame = requestFrame(1, 111111, 0x001);
    // The first 5 bytes do not complete a frame, so nothing is answered yet; the peer keeps its
    // decoder state across calls.
    EXPECT_TRUE(peer.onBytes(std::span(frame).first(5), faults).empty());
    EXPECT_FALSE(peer.onBytes(std::span(frame).subspan(5), faults).empty());
    ASSERT_EQ(meter.requestLog().size(), 1u);
    // The log keeps the decoded payload, not the frame: 12 bytes for a request without data, as
    // laid out by requestFrame.
    EXPECT_EQ(meter.requestLog()[0].size(), 12u);
}

// Each fault is pushed just before the one exchange that should consume it, so each step sees a
// queue holding only that plan.
TEST_F(Nr210Line, AppliesItsOwnFaultsAndLeavesTransportFaults) {
    faults.push({Fault::Silence});
    EXPECT_TRUE(exchange(requestFrame(1, 111111, 0x001)).empty());

    faults.push({Fault::Refusal});
    EXPECT_EQ(exchange(requestFrame(1, 111111, 0x113, {9}))[6], 0x70);
    // The refused 0x113 write left kd at 2, so a Refusal fault skips execution rather than only
    // changing the reply.
    EXPECT_EQ(meter.state().kd, 2);

    faults.push({Fault::ShortAnswer});
    const Bytes shortAnswer = exchange(requestFrame(1, 111111, 0x112));
    nr::FrameDecoder decoder;
    nr::FrameDecoder::Result last{};
    for (uint8_t byte : shortAnswer) last = decoder.feed(byte);
    ASSERT_EQ(last, nr::FrameDecoder::Result::Frame);
    EXPECT_EQ(decoder.payload().size(), 8u);  // announces one data byte, carries none

    faults.push({Fault::BadCheck});
    const Bytes bad = exchange(requestFrame(1, 111111, 0x112));
    // The decoder still holds the state of the short answer, so it is reset before the bad-check
    // answer is fed to it.
    decoder.reset();
    for (uint8_t byte : bad) last = decoder.feed(byte);
    EXPECT_EQ(last, nr::FrameDecoder::Result::BadCheck);

    faults.push({Fault::Split});
    // Split is a transport fault: the peer answers normally and leaves the plan at the front of
    // the queue for the endpoint.
    EXPECT_FALSE(exchange(requestFrame(1, 111111, 0x001)).empty());
    EXPECT_EQ(faults.peek()->fault, Fault::Split);
}

// storeNumber keeps "12345678" reversed. With command 0x11A, block 0 answers '8' first in frame
// bytes 9-16, which are payload bytes 8-15, the data right after the 8-byte header. Block 15 is
// refused.
TEST_F(Nr210Line, NumbersAreKeptReversedInBlocks) {
    meter.update([](Nr210State& s) { storeNumber(s.factoryNumber, "12345678"); });
    const Bytes answer = exchange(requestFrame(1, 111111, 0x11A, {0}));
    EXPECT_EQ(Bytes(answer.begin() + 9, answer.begin() + 17), (Bytes{'8', '7', '6', '5', '4', '3', '2', '1'}));
    EXPECT_EQ(exchange(requestFrame(1, 111111, 0x11A, {15}))[6], 0x70);
}

// The data of the answer frame to a request (decoded, after the header).
Bytes answerData(const Bytes& frame) {
    nr::FrameDecoder decoder;
    for (uint8_t byte : frame) {
        if (decoder.feed(byte) == nr::FrameDecoder::Result::Frame) {
            const auto payload = decoder.payload();
            return Bytes(payload.begin() + 8, payload.end());
        }
    }
    return {};
}

// The request data is day, month and year in BCD (0x12, 0x03, 0x10 = 12.03.2010), an interval
// number and a count; each value comes back as 3 bytes, low byte first.
TEST_F(Nr210Line, ProfileValuesFollowOneAnotherIntoTheNextDayWithGaps) {
    using namespace std::chrono;
    meter.update([](Nr210State& s) {
        s.profile[sys_days{year{2010} / 3 / 12} + hours{23} + minutes{30}] = 0x030201;
        s.profile[sys_days{year{2010} / 3 / 13} + minutes{30}] = 7;
    });
    // 30-minute meter: interval 46 of 12.03.2010, three values.
    EXPECT_EQ(answerData(exchange(requestFrame(1, 111111, 0x134, {0x12, 0x03, 0x10, 46, 3}))),
              (Bytes{0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x03, 0xFF, 0xFF, 0xFF}));
    // Interval 1 of 13.03 is 00:30, where 7 was stored.
    EXPECT_EQ(answerData(exchange(requestFrame(1, 111111, 0x134, {0x13, 0x03, 0x10, 1, 1}))), (Bytes{7, 0, 0}));
    // Interval 48 does not exist on a 30-minute meter; five values are too many.
    EXPECT_EQ(exchange(requestFrame(1, 111111, 0x134, {0x12, 0x03, 0x10, 48, 1}))[6], 0x70);
    EXPECT_EQ(exchange(requestFrame(1, 111111, 0x134, {0x12, 0x03, 0x10, 0, 5}))[6], 0x70);
}

// Without data, 0x13C answers 7 data bytes; with data byte 1 it answers no data and sets bit 0x40
// of config[4].
TEST_F(Nr210Line, OneCodeServesTheRepeatedHourAndTheEnergySumPermission) {
    EXPECT_EQ(answerData(exchange(requestFrame(1, 111111, 0x13C))),
              (Bytes{2, 101, 0, 102, 0, 0xFF, 0xFF}));
    EXPECT_TRUE(answerData(exchange(requestFrame(1, 111111, 0x13C, {1}))).empty());
    EXPECT_EQ(meter.state().config[4] & 0x40, 0x40);
}

TEST_F(Nr210Line, ScheduleWritesEndAtTheEmptyPair) {
    // The schedule is filled with {5,5} first, so any pair that still reads 5 after the write
    // shows the write did not clear it.
    meter.update([](Nr210State& s) { s.schedules[21].fill({5, 5}); });
    // The data is schedule 0x15 (21), start 0, then the pair count 4 and four pairs, the last
    // being the empty pair 0,0.
    EXPECT_EQ(exchange(requestFrame(1, 111111, 0x141, {0x15, 0, 4, 0x0E, 1, 0x10, 2, 0x2C, 1, 0, 0}))[6], 0x50);
    // Six pairs are read back: the four written, then zeros where {5,5} stood, so the write clears
    // the schedule from the empty pair to its end, as slot 15 confirms.
    EXPECT_EQ(answerData(exchange(requestFrame(1, 111111, 0x140, {0x15, 0, 6}))),
              (Bytes{0x0E, 1, 0x10, 2, 0x2C, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(meter.state().schedules[21][15], (std::array<uint8_t, 2>{0, 0}));
    // Schedule 13 is no schedule; a code past the day is no point.
    EXPECT_EQ(exchange(requestFrame(1, 111111, 0x140, {13, 0, 6}))[6], 0x70);
    EXPECT_EQ(exchange(requestFrame(1, 111111, 0x141, {1, 0, 1, 48, 1}))[6], 0x70);
}

// Each record is 8 bytes. Journal 10 takes indices 0-19 and refuses 20; journal 13 takes 0-39;
// journal 14 is refused even at index 0.
TEST_F(Nr210Line, JournalsKeepTwentyOrFortyEntries) {
    EXPECT_EQ(answerData(exchange(requestFrame(1, 111111, 0x138, {10, 19}))).size(), 8u);
    EXPECT_EQ(exchange(requestFrame(1, 111111, 0x138, {10, 20}))[6], 0x70);
    EXPECT_EQ(answerData(exchange(requestFrame(1, 111111, 0x138, {13, 39}))).size(), 8u);
    EXPECT_EQ(exchange(requestFrame(1, 111111, 0x138, {14, 0}))[6], 0x70);
    const auto record = journalRecord(std::chrono::sys_days{std::chrono::year{2010} / 3 / 14} +
                                          std::chrono::hours{12} + std::chrono::seconds{7},
                                      2, 0x84);
    // The time fields come out in BCD: seconds 0x07, minutes 0x00, hour 0x12, then day 0x14, month
    // 0x03, year 0x10. The last byte is the 0x84 passed in.
    EXPECT_EQ(record, (Nr210State::JournalRecord{0x07, 0x00, 0x12, 0x20, 0x14, 0x03, 0x10, 0x84}));
}

TEST_F(Nr210Line, MaximaOfTariffsAndMonthsWithoutOneAnswerZeros) {
    // One daily maximum (tariff 0: 20 and 1000) and one monthly maximum (15, 37, 0x012345) are
    // set, and every other tariff or month must answer zeros or be refused.
    meter.update([](Nr210State& s) {
        s.dailyMaxima = {{0, {20, 1000}}};
        s.monthlyMaxima = {{{1, 0}, {15, 37, 0x012345}}};
    });
    struct Case {
        uint16_t command;
        Bytes data;
        Bytes answer;  // empty: refused
    };
    // 1000 is answered as E8 03 00 and 0x012345 as 45 23 01, low byte first. Tariff 255 answers
    // zeros while tariff 8 is refused.
    const Case cases[] = {
        {0x136, {0}, {20, 0xE8, 0x03, 0x00}},
        {0x136, {3}, {0, 0, 0, 0}},  // a tariff not used yesterday
        {0x136, {255}, {0, 0, 0, 0}},
        {0x136, {8}, {}},
        {0x137, {0, 1}, {15, 37, 0x45, 0x23, 0x01}},
        {0x137, {1, 1}, {0, 0, 0, 0, 0}},   // a tariff without a maximum that month
        {0x137, {0, 13}, {0, 0, 0, 0, 0}},  // a month before the first maximum
        {0x137, {0, 14}, {}},
        {0x137, {0, 0}, {}},
        {0x137, {8, 1}, {}},
    };
    for (const Case& c : cases) {
        const Bytes frame = exchange(requestFrame(1, 111111, c.command, c.data));
        if (c.answer.empty()) {
            // The message names the command and the first data byte, so a failing case can be
            // found in the table.
            EXPECT_EQ(frame[6], 0x70) << c.command << " " << int(c.data[0]);
        } else {
            EXPECT_EQ(answerData(frame), c.answer) << c.command << " " << int(c.data[0]);
        }
    }
}

TEST_F(Nr210Line, LimitsKeepTheirKinds) {
    // With command 0x145, first byte 0xC2 selects limit 2 and carries a kind in its high bits. The
    // four value bytes are stored low byte first as 0x04030201 in both the initial and the current
    // limit.
    EXPECT_EQ(exchange(requestFrame(1, 111111, 0x145, {0xC2, 1, 2, 3, 4}))[6], 0x50);
    EXPECT_EQ(meter.state().energyLimitInitial[2], 0x04030201u);
    EXPECT_EQ(meter.state().energyLimitCurrent[2], 0x04030201u);
    EXPECT_EQ(exchange(requestFrame(1, 111111, 0x145, {0x02, 1, 2, 3, 4}))[6], 0x70);  // no kind
    // Reading limits that were never set with 0x144 and 0x146 answers all 0xFF bytes, four and
    // three of them.
    EXPECT_EQ(answerData(exchange(requestFrame(1, 111111, 0x144, {0x81}))), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(answerData(exchange(requestFrame(1, 111111, 0x146, {7}))), (Bytes{0xFF, 0xFF, 0xFF}));
}

}  // namespace
}  // namespace varkell::sim
