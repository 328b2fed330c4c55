#pragma once
// Single-file web pages (MHTML, ".mht"): the help pages of the meters are
// kept in this form and shown inside the program. An archive is a MIME
// message, usually multipart/related with the HTML page first and its
// pictures after it.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace varkell::visual {

struct MhtmlPart {
    QByteArray contentType;  // lower case, without parameters ("text/html")
    QByteArray charset;      // lower case; empty when not given
    QByteArray location;     // Content-Location as given
    QByteArray contentId;    // Content-ID without the angle brackets
    QByteArray body;         // transfer encoding already undone
};

struct MhtmlArchive {
    std::vector<MhtmlPart> parts;

    // The first text/html part, or null.
    const MhtmlPart* htmlPart() const;
    // The part a page refers to: by Content-Location, by "cid:" Content-ID,
    // or by the file name at the end of its location.
    const MhtmlPart* findPart(const QString& reference) const;
};

// nullopt when the bytes are no MIME message with at least one part.
std::optional<MhtmlArchive> parseMhtml(const QByteArray& bytes);

// Help archives larger than this are refused before they are read.
inline constexpr qint64 kMaxMhtmlFileSize = qint64(64) << 20;

// The text of a part in its character set (Windows-1251 when none is given).
QString partText(const MhtmlPart& part);

QByteArray decodeQuotedPrintable(const QByteArray& encoded);

}  // namespace varkell::visual
