// The profile planner with the JX piece of six intervals: the pieces of a
// period in time order, none crossing midnight, none empty.

#include <gtest/gtest.h>

#include <QDate>

#include <vector>

#include "visual-common/profile/profile_plan.h"
#include "visual-common/values/qt_date_time.h"

namespace varkell::visual {
namespace {

TEST(ProfilePlan, JxPiecesOfSixStopAtMidnightAndAreNeverEmpty) {
    const int64_t day = civilMinutes(fromQDate(QDate(2024, 3, 14)));
    auto at = [day](int hour, int minute) { return day + hour * 60 + minute; };
    struct Case {
        const char* name;
        int64_t from, to;
        std::vector<ProfilePiece> pieces;
    };
    // day is midnight of 14 March in minutes, so at(26, 0) is 02:00 on the 15th. A piece is a
    // start minute and a count of 30-minute intervals. 22:00–02:00 splits at midnight into 4 + 4.
    // 21:00–02:00 gives 6 before midnight. For 22:10–00:10, the ten minutes past midnight are not
    // a whole interval and give no piece. Spans shorter than one interval, or reversed, give no
    // pieces.
    const Case cases[] = {
        {"22:00-02:00", at(22, 0), at(26, 0), {{at(22, 0), 4}, {at(24, 0), 4}}},
        {"21:00-02:00", at(21, 0), at(26, 0), {{at(21, 0), 6}, {at(24, 0), 4}}},
        {"22:10-00:10", at(22, 10), at(24, 10), {{at(22, 10), 4}}},
        {"10:00-10:20", at(10, 0), at(10, 20), {}},
        {"reversed", at(12, 0), at(10, 0), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(planProfilePieces(c.from, c.to, 30, kJxPieceRecords), c.pieces) << c.name;
    }
    const std::vector<ProfilePiece> wholeDay = planProfilePieces(at(0, 0), at(24, 0), 30, kJxPieceRecords);
    ASSERT_EQ(wholeDay.size(), 8u);
    for (std::size_t n = 0; n < wholeDay.size(); ++n) {
        // A whole day is eight pieces of six intervals each, starting 6 × 30 = 180 minutes apart.
        EXPECT_EQ(wholeDay[n], (ProfilePiece{at(0, 0) + static_cast<int64_t>(n) * 180, 6}));
    }
}

}  // namespace
}  // namespace varkell::visual
