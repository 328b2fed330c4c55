// Help archives (.mht): any bytes either are refused or give parts whose
// texts decode; every part is found again by its own location and Content-ID,
// and quoted-printable decoding never grows its input.

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

#include "fuzz/fuzz_support.h"
#include "visual-common/help/mhtml.h"

namespace {

// A name that survives the way the browser hands it over (as text).
bool travelsAsText(const QByteArray& name) { return QString::fromUtf8(name).toUtf8() == name; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace varkell::visual;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    FUZZ_CHECK(decodeQuotedPrintable(bytes).size() <= bytes.size());

    const std::optional<MhtmlArchive> archive = parseMhtml(bytes);
    if (!archive) return 0;
    FUZZ_CHECK(!archive->parts.empty());
    for (const MhtmlPart& part : archive->parts) {
        (void)partText(part);
        // A location that starts with "cid:" is looked up as a Content-ID.
        if (!part.location.isEmpty() && !part.location.startsWith("cid:") && travelsAsText(part.location)) {
            const MhtmlPart* found = archive->findPart(QString::fromUtf8(part.location));
            FUZZ_CHECK(found != nullptr && found->location == part.location);
        }
        if (travelsAsText(part.contentId)) {
            const MhtmlPart* found = archive->findPart(QStringLiteral("cid:") + QString::fromUtf8(part.contentId));
            FUZZ_CHECK(found != nullptr && found->contentId == part.contentId);
        }
    }
    if (const MhtmlPart* html = archive->htmlPart()) FUZZ_CHECK(html->contentType == "text/html");
    return 0;
}
