// The HTML tokenizer over any bytes: it never reads past its input, control
// characters never reach a text, tag names are upper case, and feeding the
// bytes in two pieces changes nothing.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "protocol-nr530/html/hyper_parse.h"

namespace {

using namespace varkell::nr530;

// Compares in order and over every field, including each parameter's whole text, name and value,
// so split feeding must give the very same sequence.
bool sameItems(const std::vector<THtmlInfo>& a, const std::vector<THtmlInfo>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].isTag != b[i].isTag || a[i].text != b[i].text || a[i].tagName != b[i].tagName ||
            a[i].params.size() != b[i].params.size())
            return false;
        for (std::size_t k = 0; k < a[i].params.size(); ++k)
            if (a[i].params[k].whole != b[i].params[k].whole ||
                a[i].params[k].name != b[i].params[k].name ||
                a[i].params[k].value != b[i].params[k].value)
                return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<THtmlInfo> items = tokenize(input);
    for (const THtmlInfo& item : items) {
        // The byte is compared as unsigned, so bytes of 128 and above pass and only 0–31 are
        // refused.
        for (char c : item.text) FUZZ_CHECK(static_cast<uint8_t>(c) > 31);
        // Only ASCII lower case is refused; other bytes may appear in a name.
        for (char c : item.tagName) FUZZ_CHECK(c < 'a' || c > 'z');
        if (!item.isTag) FUZZ_CHECK(item.params.empty() && item.tagName.empty());
        for (const THtmlParameter& p : item.params) {
            FUZZ_CHECK(p.value.find('"') == std::string::npos);
            FUZZ_CHECK(p.whole.size() >= p.name.size());
        }
    }
    // The cut falls anywhere from 0 to size: for example, size 10 and a first byte of 25 give 25 %
    // 11 = 3; empty input gives 0.
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    HtmlTokenizer pieces;
    pieces.feed(input.substr(0, cut));
    pieces.feed(input.substr(cut));
    // `finish` is called after both pieces, so what is still pending is counted before comparing
    // with the one-call result.
    pieces.finish();
    FUZZ_CHECK(sameItems(pieces.items(), items));
    return 0;
}
