// Loading and saving the link settings in a volatile store.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/volatile_store.h"
#include "protocol-nr/link_settings_store.h"

namespace varkell::nr {
namespace {

class LinkSettingsStore : public ::testing::Test {
protected:
    // mkdtemp makes a new folder from the XXXXXX pattern and XDG_RUNTIME_DIR is pointed at it,
    // replacing any inherited value; TearDown removes the folder with everything in it.
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "nrp-settings-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, so the pattern has to be a writable buffer, which
        // data() of the non-const string gives.
        folder_ = mkdtemp(pattern.data());
        setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Each case its own store, as if left by an earlier load.
    static std::string keyFor(int index) {
        return "Software/Device Managment/Protocol/MeterNRp-case" + std::to_string(index);
    }

    std::string folder_;
};

TEST_F(LinkSettingsStore, NewStoreGetsAndKeepsTheDefaults) {
    // Loading from a store nothing has written yields {500, 1}, and a second handle on the same
    // key then reads both values back, so the load also writes the defaults it returns.
    platform::VolatileStore store(kLinkSettingsStoreKey);
    EXPECT_EQ(loadLinkSettings(store), (LinkSettings{500, 1}));
    platform::VolatileStore again(kLinkSettingsStoreKey);
    EXPECT_FALSE(again.openOrCreate());
    EXPECT_EQ(again.readDword("Time"), std::optional<uint32_t>(500));
    EXPECT_EQ(again.readDword("Request"), std::optional<uint32_t>(1));
}

TEST_F(LinkSettingsStore, StoredValues) {
    struct Case {
        const char* name;
        std::optional<uint32_t> time;  // nullopt: value missing
        std::optional<uint32_t> request;
        LinkSettings loaded;
    };
    // Each stored value is cut to its low 16 bits, and 0 means the default: 70000 is 0x11170,
    // whose low 16 bits give 4464; 0x10000 and 0x20000 have all-zero low 16 bits, so they load as
    // 500 and 1, just as a plain zero does. A missing value falls back on its own and leaves the
    // other field as stored.
    const Case cases[] = {
        {"plain", 700, 3, {700, 3}},
        {"largest", 65535, 65535, {65535, 65535}},
        {"low 16 bits of Request", 1000, 70000, {1000, 4464}},
        {"zero Time", 0, 3, {500, 3}},
        {"zero Request", 800, 0, {800, 1}},
        {"zero in the low 16 bits", 0x10000, 0x20000, {500, 1}},
        {"Time missing", std::nullopt, 4, {500, 4}},
        {"Request missing", 300, std::nullopt, {300, 1}},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string key = keyFor(index++);
        {
            platform::VolatileStore writer(key);
            ASSERT_TRUE(writer.openOrCreate()) << c.name;
            if (c.time) writer.writeDword("Time", *c.time);
            if (c.request) writer.writeDword("Request", *c.request);
        }
        platform::VolatileStore reader(key);
        EXPECT_EQ(loadLinkSettings(reader), c.loaded) << c.name;
    }
}

TEST_F(LinkSettingsStore, SavedValuesAreLoadedAgain) {
    platform::VolatileStore store(kLinkSettingsStoreKey);
    // The load comes first, as in the first test, so the store already holds the defaults when the
    // save replaces them with 1234 and 7.
    loadLinkSettings(store);
    EXPECT_TRUE(saveLinkSettings(store, {1234, 7}));
    platform::VolatileStore later(kLinkSettingsStoreKey);
    EXPECT_EQ(loadLinkSettings(later), (LinkSettings{1234, 7}));
}

}  // namespace
}  // namespace varkell::nr
