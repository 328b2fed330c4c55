// The records that cross libraries keep the sizes and offsets the other side
// relies on. The headers assert them at compile time; this test makes the
// figures visible in the suite and catches a header that stops being included.
#include <gtest/gtest.h>

#include "interfaces/channel_plugin.h"
#include "interfaces/protocol_library.h"
#include "interfaces/report.h"

namespace varkell {
namespace {

TEST(RecordLayout, ChannelAndProtocolRecords) {
    EXPECT_EQ(sizeof(PortSettings), 24u);
    EXPECT_EQ(offsetof(PortSettings, AddParameters), 16u);
    EXPECT_EQ(sizeof(ProtocolSettings), 16u);
    EXPECT_EQ(offsetof(ProtocolSettings, Params), 8u);
    EXPECT_EQ(sizeof(BufferRef), sizeof(void*));
}

// The report block holds the address of its cell table: on 64-bit the fields
// from there on sit at their natural alignment.
TEST(RecordLayout, ReportBlock) {
    EXPECT_EQ(sizeof(TReportMeter), 19'632u);
    EXPECT_EQ(offsetof(TReportMeter, Designation), 281u);
    EXPECT_EQ(offsetof(TReportMeter, Cells), 1'064u);
    EXPECT_EQ(offsetof(TReportMeter, ReportKind), 1'072u);
    EXPECT_EQ(offsetof(TReportMeter, PeriodFrom), 1'080u);
    EXPECT_EQ(offsetof(TReportMeter, RowCount), 1'096u);
    EXPECT_EQ(offsetof(TReportMeter, OutputTarget), 1'104u);
    EXPECT_EQ(offsetof(TReportMeter, TariffImage), 1'112u);
    EXPECT_EQ(offsetof(TReportMeter, TariffEnergy), 19'560u);
    EXPECT_EQ(offsetof(TReportMeter, KT), 19'624u);
    EXPECT_EQ(kReportRowSize, 65'536u);
}

}  // namespace
}  // namespace varkell
