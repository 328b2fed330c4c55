/*
 * Checks EchoFilter against a table of sends and arriving chunks with the exact bytes it must
 * deliver, and checks the expected-echo count through clear and through a mismatch.
 */
#include "outside/cablink/echo_filter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace varkell::cablink {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

struct EchoCase {
    const char* name;
    std::vector<std::string> sends;
    std::vector<std::string> arrivals;  // chunks as they arrive
    std::string delivered;
};

std::ostream& operator<<(std::ostream& out, const EchoCase& c) { return out << c.name; }

class EchoFilterTable : public ::testing::TestWithParam<EchoCase> {};

TEST_P(EchoFilterTable, DeliversExactlyWhatIsNotEcho) {
    const EchoCase& c = GetParam();
    EchoFilter filter;
    for (const auto& sent : c.sends) filter.expect(bytesOf(sent));
    std::deque<uint8_t> out;
    for (const auto& chunk : c.arrivals) filter.filter(bytesOf(chunk), out);
    EXPECT_EQ(std::string(out.begin(), out.end()), c.delivered);
}

// DifferingByteThenNextSendsEcho traces as: 'a' matches "abc", then 'X' differs from 'b', drops
// "abc" and is kept. "de" is matched whole, and 'Y' arrives with nothing expected, giving "XY".
INSTANTIATE_TEST_SUITE_P(
    Cases, EchoFilterTable,
    ::testing::Values(
        EchoCase{"NothingSent", {}, {"answer"}, "answer"},
        EchoCase{"WholeEchoThenAnswer", {"req"}, {"reqans"}, "ans"},
        EchoCase{"EchoSplitOverChunks", {"request"}, {"re", "q", "uestA", "B"}, "AB"},
        EchoCase{"TwoSendsInOrder", {"ab", "cd"}, {"abcdX"}, "X"},
        EchoCase{"DifferingByteEndsThatSendsEcho", {"abc"}, {"abXc"}, "Xc"},
        EchoCase{"DifferingByteThenNextSendsEcho", {"abc", "de"}, {"aXdeY"}, "XY"},
        EchoCase{"NoEchoAtAll", {"abc"}, {"xyz"}, "xyz"},
        EchoCase{"EchoOnlyDeliversNothing", {"\xC0\x01\xC0"}, {"\xC0\x01", "\xC0"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Once cleared, the filter passes all three bytes of a former echo through.
TEST(EchoFilterTest, ClearForgetsExpectedEcho) {
    EchoFilter filter;
    filter.expect(bytesOf("abc"));
    EXPECT_EQ(filter.expectedBytes(), 3u);
    filter.clear();
    EXPECT_EQ(filter.expectedBytes(), 0u);
    std::deque<uint8_t> out;
    filter.filter(bytesOf("abc"), out);
    EXPECT_EQ(out.size(), 3u);
}

// After "ab" of "abcd" and "ef", 2 + 2 bytes are still expected; 'Z' against 'c' drops the rest of
// "abcd", leaving the 2 bytes of "ef".
TEST(EchoFilterTest, CountsWhatIsStillExpected) {
    EchoFilter filter;
    filter.expect(bytesOf("abcd"));
    filter.expect(bytesOf("ef"));
    std::deque<uint8_t> out;
    filter.filter(bytesOf("ab"), out);
    EXPECT_EQ(filter.expectedBytes(), 4u);
    filter.filter(bytesOf("Z"), out);  // ends the first send's echo
    EXPECT_EQ(filter.expectedBytes(), 2u);
}

}  // namespace
}  // namespace varkell::cablink
