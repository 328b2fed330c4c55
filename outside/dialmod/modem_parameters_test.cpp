/*
 * Checks that the parser accepts the host's text, refuses malformed or out-of-range texts with the
 * right code, and lets only dialling characters through the number check.
 */
#include "outside/dialmod/modem_parameters.h"

#include <gtest/gtest.h>

#include "outside/dialmod/dialmod_errors.h"

namespace varkell::dialmod {
namespace {

struct Case {
    const char* text;
    int32_t code;
};

TEST(ModemParameters, AcceptsTheHostText) {
    // Type field 1 gives tone true; commas, W, '+', '*' and '#' all pass as dialling characters.
    const ParametersCheck check = parseModemParameters("0|8,W555+12*3#|1|3|10|60|");
    ASSERT_EQ(check.code, kOk);
    EXPECT_EQ(check.parameters.number, "8,W555+12*3#");
    EXPECT_TRUE(check.parameters.tone);
    EXPECT_EQ(check.parameters.redials, 3);
    EXPECT_EQ(check.parameters.pauseSeconds, 10);
    EXPECT_EQ(check.parameters.waitSeconds, 60);
}

TEST(ModemParameters, RefusesWhatCouldReachTheModemAsACommand) {
    // A '|' inside the number makes seven fields and is caught by the count, whereas a carriage
    // return, ';' or space in the number gives kBadPhoneNumber.
    const Case cases[] = {
        {nullptr, kBadModemParameters},
        {"", kBadModemParameters},
        {"0|", kBadModemParameters},
        {"0|555|0|3|10|60", kBadModemParameters},       // last field not closed
        {"0|555|0|3|10|60|x", kBadModemParameters},     // something after the last field
        {"0|5|5|0|3|10|60|", kBadModemParameters},      // a '|' inside the number shifts the fields
        {"0|555|2|3|10|60|", kBadModemParameters},      // dialling type 0 or 1
        {"0|555|0|11|10|60|", kBadModemParameters},     // at most 10 redials
        {"0|555|0|-1|10|60|", kBadModemParameters},
        {"0|555|0|3|x|60|", kBadModemParameters},
        {"2|555|0|3|10|60|", kBadModemParameters},
        {"0||0|3|10|60|", kBadPhoneNumber},
        {"0|555\rATH|0|3|10|60|", kBadPhoneNumber},
        {"0|555;ATZ|0|3|10|60|", kBadPhoneNumber},
        {"0|55 5|0|3|10|60|", kBadPhoneNumber},
    };
    // The text is streamed with each failure so the failing case is named, with null shown as
    // "(null)".
    for (const Case& c : cases)
        EXPECT_EQ(parseModemParameters(c.text).code, c.code) << (c.text ? c.text : "(null)");
}

TEST(ModemParameters, DiallingCharacters) {
    EXPECT_TRUE(isDiallingNumber("0123456789+*#,WwPpTt"));
    EXPECT_FALSE(isDiallingNumber(""));
    EXPECT_FALSE(isDiallingNumber("12-34"));
    // 101 characters is one over the 100 limit.
    EXPECT_FALSE(isDiallingNumber(std::string(101, '1')));
}

}  // namespace
}  // namespace varkell::dialmod
