// The records that cross libraries keep the sizes and offsets the other side
// relies on. The headers assert them at compile time; this test makes the
// figures visible in the suite and catches a header that stops being included.
#include <gtest/gtest.h>

#include "interfaces/channel_plugin.h"
#include "interfaces/protocol_library.h"

namespace varkell {
namespace {

TEST(RecordLayout, ChannelAndProtocolRecords) {
    EXPECT_EQ(sizeof(PortSettings), 24u);
    EXPECT_EQ(offsetof(PortSettings, AddParameters), 16u);
    EXPECT_EQ(sizeof(ProtocolSettings), 16u);
    EXPECT_EQ(offsetof(ProtocolSettings, Params), 8u);
    EXPECT_EQ(sizeof(BufferRef), sizeof(void*));
}

}  // namespace
}  // namespace varkell
