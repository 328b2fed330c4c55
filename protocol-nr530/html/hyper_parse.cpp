#include "protocol-nr530/html/hyper_parse.h"

#include "platform/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <array>

namespace varkell::nr530 {
namespace {

constexpr char kBlank = ' ';
constexpr std::string_view kCommentMark = "!--";
// The tokenizer takes the text in pieces of this size, with the caller's
// events pumped between them.
constexpr std::size_t kFilePiece = 64 * 1024;

// One token of a tag text from `p` on: blanks skipped, then up to the next
// '=' or blank; a '=' followed by '"' takes the quoted value with its blanks
// up to the closing '"', a '=' without it takes up to the next blank.
std::string readToken(std::string_view text, std::size_t& p) {
    const std::size_t n = text.size();
    while (p < n && text[p] == kBlank) ++p;
    const std::size_t start = p;
    while (p < n && text[p] != '=' && text[p] != kBlank) ++p;
    if (p < n && text[p] == '=') {
        if (p + 1 < n && text[p + 1] == '"') {
            p = std::min(p + 3, n);  // '=', '"' and the character after it
            while (p < n && text[p - 1] != '"') ++p;
        } else {
            while (p < n && text[p] != kBlank) ++p;
        }
    }
    return std::string(text.substr(start, p - start));
}

std::string upperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

THtmlParameter commentParameter(std::string_view text) {
    std::size_t from = text.find(kCommentMark);
    from = (from == std::string_view::npos) ? text.size() : from + kCommentMark.size();
    while (from < text.size() && text[from] == kBlank) ++from;
    std::string_view body = text.substr(from);
    if (!body.empty()) body.remove_suffix(1);
    while (!body.empty() && (body.back() == kBlank || body.back() == '-')) body.remove_suffix(1);
    return THtmlParameter{std::string(body), {}, {}};
}

THtmlParameter parameterOf(std::string token) {
    THtmlParameter parameter;
    const std::size_t equals = token.find('=');
    parameter.name = token.substr(0, equals);
    if (equals != std::string::npos) {
        parameter.value = token.substr(equals + 1);
        std::erase(parameter.value, '"');
    }
    parameter.whole = std::move(token);
    return parameter;
}

}  // namespace

void parseTag(THtmlInfo& tag) {
    tag.params.clear();
    std::size_t p = 0;
    tag.tagName = upperCase(readToken(tag.text, p));
    if (tag.tagName.starts_with(kCommentMark)) {
        tag.params.push_back(commentParameter(tag.text));
        return;
    }
    while (p < tag.text.size()) {
        std::string token = readToken(tag.text, p);
        if (!token.empty()) tag.params.push_back(parameterOf(std::move(token)));
    }
}

void HtmlTokenizer::feed(std::string_view bytes) {
    for (char c : bytes) step(static_cast<uint8_t>(c));
}

void HtmlTokenizer::step(uint8_t c) {
    if (c == '<') {
        if (insideTag_) return;
        finishCurrent();
        items_.push_back(THtmlInfo{.isTag = true});
        hasCurrent_ = true;
        insideTag_ = true;
        return;
    }
    if (c == '>') {
        finishCurrent();
        insideTag_ = false;
        return;
    }
    if (hasCurrent_ || c < 21 || insideTag_) {
        // Control characters never enter any text.
        if (c > 31 && hasCurrent_) items_.back().text.push_back(static_cast<char>(c));
        return;
    }
    THtmlInfo item;
    if (c > 33) item.text.push_back(static_cast<char>(c));
    items_.push_back(std::move(item));
    hasCurrent_ = true;
}

void HtmlTokenizer::finishCurrent() {
    if (!hasCurrent_) return;
    hasCurrent_ = false;
    THtmlInfo& item = items_.back();
    if (item.isTag)
        parseTag(item);
    else
        item.text = replaceReferences(item.text);
}

void HtmlTokenizer::finish() { finishCurrent(); }

std::vector<THtmlInfo> tokenize(std::string_view bytes) {
    HtmlTokenizer tokenizer;
    tokenizer.feed(bytes);
    tokenizer.finish();
    return std::move(tokenizer.items());
}

std::optional<std::string> THyperParse::Parse(const std::function<void()>& betweenPieces) {
    items_.clear();
    // Opened without waiting (a pipe chosen as the file would hold the
    // program), only a regular file, and no larger than kMaxHtmlFileSize.
    std::string error;
    const std::optional<std::string> content =
        platform::readWholeFile(fileName, kMaxHtmlFileSize, nullptr, &error);
    if (!content && errno == EFBIG) {
        return "Не удается разобрать файл " + fileName + ": он больше предельного размера 1 МБ (" +
               std::to_string(kMaxHtmlFileSize) + " байт).";
    }
    if (!content) return error;
    HtmlTokenizer tokenizer;
    const std::string_view bytes(*content);
    for (std::size_t at = 0; at < bytes.size(); at += kFilePiece) {
        tokenizer.feed(bytes.substr(at, kFilePiece));
        if (betweenPieces) betweenPieces();
    }
    tokenizer.finish();
    items_ = std::move(tokenizer.items());
    return std::nullopt;
}

}  // namespace varkell::nr530
