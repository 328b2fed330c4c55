#pragma once
// The pages of the NR530 converter plug-in and its page menu: one group
// "Информация" of ten items. Items 0..8 are offered only once the converter
// accepted an authorization; item 9 holds the authorization itself.

#include <optional>
#include <string_view>

#include "visual-common/frame/page_table.h"

namespace varkell::nr530_visual {

inline constexpr int kPageCount = 10;

enum Page : int {
    kInformationPage = 0,
    kDescriptionPage = 1,
    kAddressesPage = 2,
    kPasswordPage = 3,
    kRs232Page = 4,
    kRs485Page = 5,
    kCanPage = 6,
    kEncryptionPage = 7,
    kApplyPage = 8,
    kAuthorizationPage = 9,
};

// The last page that needs an authorization.
inline constexpr int kLastAuthorizedPage = kApplyPage;

std::string_view pageCaption(int index);
// The page whose caption a Windows-1251 menu caption names (Latin letters
// without regard to case).
std::optional<int> findPage(std::string_view cp1251Caption);

visual::PageTable makePageTable();
// Offers items 0..8 or hides them.
void offerAuthorizedPages(visual::PageTable& pages, bool offered);

}  // namespace varkell::nr530_visual
