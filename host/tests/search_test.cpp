// Discovery, the meter search and page hosting against fake libraries.

#include <gtest/gtest.h>

#include <algorithm>

#include "host/device_catalog.h"
#include "host/meter_search.h"
#include "host/page_host.h"
#include "host/tests/test_support.h"

namespace varkell::host {
namespace {

using test::ProgramFolder;

// Stands in for the page host's view. It reports a fixed 400 x 600 page area and reloads the menu
// from the host on every refresh. On the first refresh that brings a non-empty menu, it opens its
// first item's page, which is where the expected "FakeVisual:OpenMenuPage A1" call in
// TheTakenLibraryIsCalledInOrder comes from.
class FakeView : public PageHostView {
public:
    // refreshMenu dereferences this, so it must be set before the host can refresh; the fixture's
    // constructor sets it.
    PageHost* host = nullptr;
    std::vector<PageMenuGroup> menu;
    int refreshes = 0;
    bool shown = false;

    std::pair<int32_t, int32_t> pageAreaSize() const override { return {400, 600}; }
    void refreshMenu() override {
        // Taken before the reassignment below, so only the first refresh opens a page; later
        // refreshes just count.
        const bool first = menu.empty();
        menu = host->loadMenu();
        ++refreshes;
        if (first && !menu.empty() && !menu[0].items.empty()) host->openPage(menu[0].items[0].caption);
    }
    void showPages() override { shown = true; }
};

// Records cells_.progressPercent each time the search waits for a tick, so tests see the progress
// value set before each probe; processMessages does nothing.
class FakeHooks : public SearchHooks {
public:
    explicit FakeHooks(HostCells& cells) : cells_(cells) {}
    std::vector<int32_t> progressAtTicks;
    void processMessages() override {}
    void waitForTick() override { progressAtTicks.push_back(cells_.progressPercent); }
private:
    // Refers to the fixture's cells_, which is declared before hooks_ and so is built first.
    HostCells& cells_;
};

// Members are built in declaration order, and pageHost_ and search_ take references to dlls_,
// cells_, hooks_ and view_ declared above them, so reordering the members would hand them unbuilt
// objects.
class SearchTest : public ::testing::Test {
protected:
    SearchTest() {
        view_.host = &pageHost_;
        // The device library receives this path through SetCommunications, as the expected log of
        // TheTakenLibraryIsCalledInOrder shows.
        dlls_.CommPath = folder_.file("COMM", "Cablink.so");
        test::shownMessages().clear();
    }

    // Each call also adds the same two protocols and two visual plug-ins, then rediscovers every
    // library added so far. A second call therefore lists the earlier devices too, and the log is
    // cleared so discovery calls never show in a test's log.
    void addDevices(std::initializer_list<const char*> devices) {
        for (const char* device : devices)
            folder_.addFake(device, "Device", std::string(device) + ".so");
        folder_.addFake("AlphaProto", "Protocol", "AlphaProto.so");
        folder_.addFake("BetaProto", "Protocol", "BetaProto.so");
        folder_.addFake("FakeVisual", "Visual", "FakeVisual.so");
        folder_.addFake("RefuseVisual", "Visual", "RefuseVisual.so");
        rows_ = fillDllData(folder_.path());
        folder_.clearLog();
    }

    // taken_ starts at 99 so a test can tell the search wrote the index of the library that took
    // the meter.
    SearchOutcome search(SearchRequest request = {}) {
        return search_.run(rows_, request, &taken_);
    }

    ProgramFolder folder_;
    TDllConnect dlls_;
    HostCells cells_;
    FakeView view_;
    FakeHooks hooks_{cells_};
    PageHost pageHost_{dlls_, folder_.path(), cells_, HostObjects{}, view_};
    MeterSearch search_{dlls_, folder_.path(), cells_, hooks_, pageHost_};
    std::vector<DeviceRow> rows_;
    std::size_t taken_ = 99;
};

// Five libraries are added but only four rows come back: NotDev is not listed.
TEST_F(SearchTest, DiscoveryListsDeviceLibrariesInNameOrder) {
    addDevices({"BetaDev", "NotDev", "AlphaDev", "GammaDev", "QuietDev"});
    ASSERT_EQ(rows_.size(), 4u);
    EXPECT_EQ(rows_[0].deviceFile, "AlphaDev.so");
    EXPECT_EQ(rows_[0].caption, "Alpha");
    EXPECT_EQ(rows_[0].protocolFile, "AlphaProto.so");
    EXPECT_TRUE(rows_[0].connectDialog);
    EXPECT_TRUE(rows_[0].checked);
    EXPECT_EQ(rows_[1].deviceFile, "BetaDev.so");
    // Listed after a described library, still without a caption of its own.
    EXPECT_EQ(rows_[2].deviceFile, "GammaDev.so");
    EXPECT_EQ(rows_[2].caption, "");
    EXPECT_EQ(rows_[2].protocolFile, "");
    EXPECT_FALSE(rows_[2].connectDialog);
    EXPECT_FALSE(rows_[2].checked);
    EXPECT_EQ(rows_[3].deviceFile, "QuietDev.so");
    EXPECT_FALSE(rows_[3].connectDialog);
    // Every library was freed again after the scan.
    for (const char* name : {"AlphaDev.so", "BetaDev.so", "NotDev.so", "GammaDev.so"})
        EXPECT_FALSE(test::isLoaded(folder_.file("Device", name))) << name;
}

TEST_F(SearchTest, TheTakenLibraryIsCalledInOrder) {
    addDevices({"AlphaDev"});
    SearchRequest request;
    request.addressText = "300";
    request.passwordText = "1234";
    request.waitTime = 700;
    request.numPovtor = 2;
    // The two levels differ so the log shows which is used: ConnectToDevice gets 1 (its third
    // field), LoadVisualMenu gets 2.
    cells_.userLevel = 2;
    cells_.loginUserLevel = 1;  // the device library gets the start-up login's level
    ASSERT_EQ(search(request), SearchOutcome::Connected);
    EXPECT_EQ(taken_, 0u);
    const std::string device = folder_.file("Device", "AlphaDev.so");
    const std::string protocol = folder_.file("Protocol", "AlphaProto.so");
    // The request's 700 ms wait time reaches both SetSetting calls, and the address 300 and
    // password 1234 reach ConnectToDevice.
    const std::vector<std::string> expected = {
        "AlphaProto:SetSetting 700,1",
        "AlphaDev:SetProtocol " + protocol,
        "AlphaDev:SetCommunications " + folder_.file("COMM", "Cablink.so"),
        "AlphaDev:ConnectToDevice 0,0,1,300,0,1,0,1234,0",
        "AlphaDev:GetVisualDllName",
        "FakeVisual:SetNameDeviceDll " + device + " " + protocol,
        "FakeVisual:ConnectVisualDll noarea",
        "FakeVisual:WindowResize",
        "FakeVisual:LoadVisualMenu 2",
        "FakeVisual:OpenMenuPage A1",
        "AlphaProto:SetSetting 700,3",
    };
    EXPECT_EQ(folder_.log(), expected);
    EXPECT_EQ(cells_.searchState, SearchState::Connected);
    EXPECT_EQ(cells_.progressPercent, 100);
    EXPECT_TRUE(view_.shown);
    ASSERT_EQ(view_.menu.size(), 2u);
    EXPECT_EQ(view_.menu[1].items[2].caption, "B3");
    EXPECT_EQ(view_.menu[1].items[2].imageIndex, 5);
    // Six images, matching B3's image index 5 as the last one.
    EXPECT_EQ(pageHost_.images().images().size(), 6u);
    EXPECT_TRUE(pageHost_.hasReport());
    EXPECT_EQ(pageHost_.helpFile(), "HELP FAKE");

    // Disconnecting frees the device and visual libraries after calling their disconnect
    // functions, and resets the search state and progress.
    search_.disconnect();
    EXPECT_EQ(folder_.logLines("AlphaDev:DisconnectFromDevice").size(), 1u);
    EXPECT_EQ(folder_.logLines("FakeVisual:DisconnectVisualDll").size(), 1u);
    EXPECT_FALSE(test::isLoaded(device));
    EXPECT_FALSE(test::isLoaded(folder_.file("Visual", "FakeVisual.so")));
    EXPECT_EQ(cells_.searchState, SearchState::Idle);
    EXPECT_EQ(cells_.progressPercent, 0);
}

// With an empty request every ConnectToDevice field is 0.
TEST_F(SearchTest, EmptyFieldsGiveAddressZeroAndTheDefaultPassword) {
    addDevices({"AlphaDev"});
    ASSERT_EQ(search(), SearchOutcome::Connected);
    EXPECT_EQ(folder_.logLines("AlphaDev:ConnectToDevice"),
              std::vector<std::string>{"AlphaDev:ConnectToDevice 0,0,0,0,0,0,0,0,0"});
}

// Addresses above 65535, negative or not all digits are refused, as is a 70000 wait time.
TEST_F(SearchTest, BadInputStartsNoSearch) {
    addDevices({"AlphaDev"});
    for (const char* address : {"65536", "-1", "12a", "99999"}) {
        SearchRequest request;
        request.addressText = address;
        EXPECT_EQ(search(request), SearchOutcome::Refused) << address;
    }
    SearchRequest slow;
    slow.waitTime = 70000;
    EXPECT_EQ(search(slow), SearchOutcome::Refused);
    EXPECT_EQ(cells_.searchState, SearchState::Idle);
    // Refusal happens before any library is loaded, so nothing is logged, but each of the five
    // refusals shows one message.
    EXPECT_TRUE(folder_.log().empty());
    EXPECT_EQ(test::shownMessages().size(), 5u);
}

// With three checked rows the ticks see 25, 50 and 75, so the value left at 100 is replaced before
// the first probe. Beta and Delta fail, so QuietDev at index 2 takes the meter.
TEST_F(SearchTest, ProgressGrowsBeforeEachProbe) {
    addDevices({"BetaDev", "DeltaDev", "QuietDev"});  // Beta refuses, Delta's plug-in refuses
    for (DeviceRow& row : rows_) row.checked = true;
    cells_.progressPercent = 100;  // left over from an earlier operation
    ASSERT_EQ(search(), SearchOutcome::Connected);
    EXPECT_EQ(hooks_.progressAtTicks, (std::vector<int32_t>{25, 50, 75}));
    EXPECT_EQ(taken_, 2u);
    EXPECT_EQ(cells_.progressPercent, 100);
}

// Every library a failed probe loaded, device, protocol and plug-in, is unloaded again.
TEST_F(SearchTest, AFailedProbeFreesWhatItLoaded) {
    addDevices({"BetaDev", "DeltaDev"});
    ASSERT_EQ(search(), SearchOutcome::NothingFound);
    for (const auto& [folder, name] : std::vector<std::pair<const char*, const char*>>{
             {"Device", "BetaDev.so"}, {"Protocol", "BetaProto.so"}, {"Device", "DeltaDev.so"},
             {"Protocol", "AlphaProto.so"}, {"Visual", "RefuseVisual.so"}})
        EXPECT_FALSE(test::isLoaded(folder_.file(folder, name))) << name;
    // The refusing plug-in was gone before the next library was asked.
    const auto log = folder_.log();
    // An empty request gives a 500 wait time, and the first probe is Beta's protocol, Beta being
    // first in name order.
    EXPECT_EQ(log.front(), "BetaProto:SetSetting 500,1");
    EXPECT_NE(std::find(log.begin(), log.end(), "BetaDev:DisconnectFromDevice"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "DeltaDev:DisconnectFromDevice"), log.end());
    // RefuseVisual's ConnectVisualDll is never logged.
    EXPECT_TRUE(folder_.logLines("RefuseVisual:ConnectVisualDll").empty());
    ASSERT_EQ(test::shownMessages().size(), 1u);
    EXPECT_EQ(test::shownMessages()[0].text,
              "На открытом канале связи, известное программе устройство не обнаружено!");
    EXPECT_EQ(cells_.searchState, SearchState::Idle);
    EXPECT_EQ(cells_.progressPercent, 0);
}

// A library whose meter answered and refused access (40) does not end the
// search: the next library is still asked, and takes the meter if it can.
// When none does, the user is told of the refusal in the refused library's
// words, not that no device is there.
TEST_F(SearchTest, AMeterRefusingAccessIsToldInsteadOfNoDevice) {
    // In name order BetaDev comes before LockedDev, and both are probed.
    addDevices({"LockedDev", "BetaDev"});
    ASSERT_EQ(search(), SearchOutcome::AccessRefused);
    EXPECT_FALSE(folder_.logLines("BetaDev:ConnectToDevice").empty());
    // The refusal code 40 is turned into the library's own description, which is quoted in the
    // message.
    EXPECT_EQ(folder_.logLines("LockedDev:GetErrorDescription"),
              std::vector<std::string>{"LockedDev:GetErrorDescription 40"});
    EXPECT_FALSE(test::isLoaded(folder_.file("Device", "LockedDev.so")));
    ASSERT_EQ(test::shownMessages().size(), 1u);
    EXPECT_EQ(test::shownMessages()[0].text,
              "Счетчик на открытом канале связи ответил, но отказал в доступе.\nLocked: Access refused\n"
              "Проверьте пароль счетчика и повторите подключение.");
    EXPECT_EQ(cells_.searchState, SearchState::Idle);
    EXPECT_EQ(cells_.progressPercent, 0);

    // A library after the refused one that takes the meter is kept, without
    // a word of the refusal before it.
    test::shownMessages().clear();
    // Rediscovery lists Beta, Locked and Mute; Mute at index 2 takes the meter and no refusal
    // message is shown.
    addDevices({"MuteDev"});  // Beta, Locked, Mute
    ASSERT_EQ(search(), SearchOutcome::Connected);
    EXPECT_EQ(taken_, 2u);
    EXPECT_TRUE(test::shownMessages().empty());
}

// The skipped Alpha row leaves Beta as the only checked row, whose probe sees progress 50.
TEST_F(SearchTest, UncheckedLibrariesAreSkipped) {
    addDevices({"AlphaDev", "BetaDev"});
    rows_[0].checked = false;
    ASSERT_EQ(search(), SearchOutcome::NothingFound);
    EXPECT_TRUE(folder_.logLines("AlphaDev").empty());
    EXPECT_FALSE(folder_.logLines("BetaDev:ConnectToDevice").empty());
    EXPECT_EQ(hooks_.progressAtTicks, (std::vector<int32_t>{50}));
}

// With no checked row nothing is loaded or logged; only one message is shown.
TEST_F(SearchTest, NoCheckedRowOnlyShowsTheMessage) {
    addDevices({"AlphaDev"});
    rows_[0].checked = false;
    ASSERT_EQ(search(), SearchOutcome::NothingFound);
    EXPECT_TRUE(folder_.log().empty());
    EXPECT_EQ(test::shownMessages().size(), 1u);
}

// EvilDev and LongDev are asked for their plug-in name, but FakeVisual is never called. StrayDev's
// protocol name stops it from being loaded at all.
TEST_F(SearchTest, NamesFromLibrariesMustBePlainFileNames) {
    // A plug-in name with a path, one without its NUL, a protocol name with a path.
    addDevices({"EvilDev", "LongDev", "StrayDev"});
    ASSERT_EQ(search(), SearchOutcome::NothingFound);
    EXPECT_TRUE(folder_.logLines("FakeVisual").empty());
    EXPECT_FALSE(folder_.logLines("EvilDev:GetVisualDllName").empty());
    EXPECT_FALSE(folder_.logLines("LongDev:GetVisualDllName").empty());
    EXPECT_TRUE(folder_.logLines("StrayDev").empty());  // never loaded
    EXPECT_FALSE(test::isLoaded(folder_.file("Device", "StrayDev.so")));
}

// The plug-in's menu load sets the flag to kMenuRebuild; disconnecting clears it to 0 and unbinds
// the page host.
TEST_F(SearchTest, TheMenuChangedFlagIsForgottenWithThePlugin) {
    addDevices({"AlphaDev"});
    ASSERT_EQ(search(), SearchOutcome::Connected);
    EXPECT_EQ(cells_.menuChangedFlag, kMenuRebuild);  // the plug-in's menu load asked again
    search_.disconnect();
    EXPECT_EQ(cells_.menuChangedFlag, 0);
    EXPECT_FALSE(pageHost_.isBound());
}

// A plug-in hosted with no device gets null device and protocol names. A relative path with ".."
// and a missing file are both rejected.
TEST_F(SearchTest, TheTariffEditorIsHostedWithoutDeviceLibraries) {
    folder_.addFake("FakeVisual", "Visual", "Burnlet.so");
    ASSERT_TRUE(pageHost_.hostPlugin("Burnlet.so"));
    EXPECT_EQ(folder_.logLines("FakeVisual:SetNameDeviceDll"),
              std::vector<std::string>{"FakeVisual:SetNameDeviceDll (null) (null)"});
    pageHost_.unhostPlugin();
    EXPECT_FALSE(test::isLoaded(folder_.file("Visual", "Burnlet.so")));
    EXPECT_FALSE(pageHost_.hostPlugin("../Visual/Burnlet.so"));
    EXPECT_FALSE(pageHost_.hostPlugin("Missing.so"));
}

}  // namespace
}  // namespace varkell::host
