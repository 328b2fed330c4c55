/*
 * Reads an MHTML archive (a MIME message, usually multipart) into a list of decoded parts, each
 * with its media type, charset, location and content id. parseMhtml splits the top entity into
 * headers and body, cuts a multipart body at its boundary lines, and has makePart undo each part's
 * transfer encoding. The archive then answers htmlPart for the page and findPart for a reference
 * from that page, and partText turns a part's bytes into text by its charset. Nothing is shared
 * between calls; each function works only on what it is given.
 */
#include "visual-common/help/mhtml.h"

#include <QList>
#include <QStringDecoder>

#include <map>

#include "platform/qt_text.h"

namespace varkell::visual {

namespace {

using Headers = std::map<QByteArray, QByteArray>;  // lower-case names

// One MIME entity before decoding: header names in lower case, and the body still in its transfer
// encoding.
struct Entity {
    Headers headers;
    QByteArray body;
};

// Splits a MIME entity at its first empty line; folded header lines are
// joined to the line they continue.
Entity splitEntity(const QByteArray& bytes) {
    Entity entity;
    qsizetype position = 0;
    QByteArray lastName;
    // Lines may end in LF or CRLF; the CR is chopped so both compare alike.
    while (position < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', position);
        if (end < 0) end = bytes.size();
        QByteArray line = bytes.mid(position, end - position);
        position = end + 1;
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty()) break;
        // A line starting with a space or tab continues the last header; one before any header is
        // skipped as though it were no header at all.
        if ((line.startsWith(' ') || line.startsWith('\t')) && !lastName.isEmpty()) {
            entity.headers[lastName] += ' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        // A line without a colon, or starting with one, names no header and is dropped.
        if (colon <= 0) continue;
        lastName = line.left(colon).trimmed().toLower();
        // A header given twice keeps only its last value.
        entity.headers[lastName] = line.mid(colon + 1).trimmed();
    }
    // With no empty line the whole input is headers and the body is empty.
    entity.body = position < bytes.size() ? bytes.mid(position) : QByteArray();
    return entity;
}

QByteArray header(const Headers& headers, const char* name) {
    const auto found = headers.find(QByteArray(name));
    return found == headers.end() ? QByteArray() : found->second;
}

// A parameter of a structured header ("boundary", "charset"), unquoted.
QByteArray parameter(const QByteArray& value, const QByteArray& name) {
    // The first piece is the media type itself, so the search starts at the second.
    const QList<QByteArray> pieces = value.split(';');
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QByteArray piece = pieces[i].trimmed();
        const qsizetype equals = piece.indexOf('=');
        if (equals <= 0 || piece.left(equals).trimmed().toLower() != name) continue;
        QByteArray result = piece.mid(equals + 1).trimmed();
        if (result.size() >= 2 && result.startsWith('"') && result.endsWith('"')) {
            result = result.mid(1, result.size() - 2);
        }
        return result;
    }
    return {};
}

QByteArray mediaType(const QByteArray& contentType) {
    return contentType.split(';').value(0).trimmed().toLower();
}

MhtmlPart makePart(const Entity& entity) {
    MhtmlPart part;
    const QByteArray contentType = header(entity.headers, "content-type");
    // A part without a Content-Type counts as plain text, as MIME takes it to be.
    part.contentType = contentType.isEmpty() ? QByteArray("text/plain") : mediaType(contentType);
    part.charset = parameter(contentType, "charset").toLower();
    part.location = header(entity.headers, "content-location");
    QByteArray id = header(entity.headers, "content-id");
    // Content-Id is written as "<id>", but a page refers to it as "cid:id", so the brackets go.
    if (id.startsWith('<') && id.endsWith('>')) id = id.mid(1, id.size() - 2);
    part.contentId = id;
    const QByteArray encoding = header(entity.headers, "content-transfer-encoding").toLower();
    // Any other encoding (7bit, 8bit, binary or none) leaves the body as it is.
    if (encoding == "base64") {
        part.body = QByteArray::fromBase64(entity.body);
    } else if (encoding == "quoted-printable") {
        part.body = decodeQuotedPrintable(entity.body);
    } else {
        part.body = entity.body;
    }
    return part;
}

// The bodies between the boundary lines of a multipart body.
QList<QByteArray> splitMultipart(const QByteArray& body, const QByteArray& boundary) {
    QList<QByteArray> pieces;
    const QByteArray delimiter = "--" + boundary;
    qsizetype position = 0;
    qsizetype start = -1;
    // The test includes position == size so that a delimiter on the last line, with no line break
    // after it, is still seen.
    while (position <= body.size()) {
        qsizetype end = body.indexOf('\n', position);
        if (end < 0) end = body.size();
        QByteArray line = body.mid(position, end - position);
        if (line.endsWith('\r')) line.chop(1);
        const bool closing = line.trimmed() == delimiter + "--";
        if (line.trimmed() == delimiter || closing) {
            // Text before the first delimiter (the preamble) has start < 0 and is dropped.
            if (start >= 0) {
                // The line break before a delimiter belongs to the delimiter.
                qsizetype stop = position;
                // For "--b\r\nA\r\n--b--" the closing line starts at 8; the LF at 7 and CR at 6
                // are taken off, leaving "A".
                if (stop > start && body[stop - 1] == '\n') --stop;
                if (stop > start && body[stop - 1] == '\r') --stop;
                pieces.append(body.mid(start, stop - start));
            }
            if (closing) return pieces;
            start = end + 1;
        }
        position = end + 1;
    }
    // Without a closing delimiter, what follows the last delimiter still becomes a part.
    if (start >= 0 && start < body.size()) pieces.append(body.mid(start));
    return pieces;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

QByteArray fileNameOf(const QByteArray& location) {
    QByteArray name = location;
    // lastIndexOf gives -1 when a separator is absent, so the larger of the two finds either kind.
    const qsizetype slash = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    if (slash >= 0) name = name.mid(slash + 1);
    return name.toLower();
}

}  // namespace

QByteArray decodeQuotedPrintable(const QByteArray& encoded) {
    QByteArray decoded;
    decoded.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c != '=') {
            decoded.append(c);
            continue;
        }
        // "=" at a line's end is a soft break: it and the line break are dropped and the lines
        // join.
        if (i + 1 < encoded.size() && encoded[i + 1] == '\n') {  // soft line break
            i += 1;
        } else if (i + 2 < encoded.size() && encoded[i + 1] == '\r' && encoded[i + 2] == '\n') {
            i += 2;
        } else if (i + 2 < encoded.size() && hexValue(encoded[i + 1]) >= 0 &&
                   hexValue(encoded[i + 2]) >= 0) {
            // "=3D" gives 3 * 16 + 13 = 61, the byte '='.
            decoded.append(static_cast<char>(hexValue(encoded[i + 1]) * 16 + hexValue(encoded[i + 2])));
            i += 2;
        } else {
            decoded.append(c);  // a stray '=' stays as it is
        }
    }
    return decoded;
}

const MhtmlPart* MhtmlArchive::htmlPart() const {
    for (const MhtmlPart& part : parts) {
        // The first HTML part is the page; those after it are taken as its resources.
        if (part.contentType == "text/html") return &part;
    }
    return nullptr;
}

const MhtmlPart* MhtmlArchive::findPart(const QString& reference) const {
    const QByteArray wanted = reference.toUtf8();
    // A "cid:" reference matches only a Content-Id, with exact case.
    if (wanted.startsWith("cid:")) {
        const QByteArray id = wanted.mid(4);
        for (const MhtmlPart& part : parts) {
            if (part.contentId == id) return &part;
        }
        return nullptr;
    }
    for (const MhtmlPart& part : parts) {
        if (!part.location.isEmpty() && part.location == wanted) return &part;
    }
    // Failing an exact location, the file name alone is compared, with case and folder ignored, so
    // "Images/A.PNG" finds "a.png".
    const QByteArray name = fileNameOf(wanted);
    if (name.isEmpty()) return nullptr;
    for (const MhtmlPart& part : parts) {
        if (fileNameOf(part.location) == name) return &part;
    }
    return nullptr;
}

std::optional<MhtmlArchive> parseMhtml(const QByteArray& bytes) {
    const Entity top = splitEntity(bytes);
    // Input without any header line is no archive.
    if (top.headers.empty()) return std::nullopt;
    MhtmlArchive archive;
    const QByteArray contentType = header(top.headers, "content-type");
    if (mediaType(contentType).startsWith("multipart/")) {
        const QByteArray boundary = parameter(contentType, "boundary");
        if (boundary.isEmpty()) return std::nullopt;
        // A part that is itself multipart is kept whole, with its sub-parts not taken out.
        for (const QByteArray& piece : splitMultipart(top.body, boundary)) {
            archive.parts.push_back(makePart(splitEntity(piece)));
        }
    } else {
        archive.parts.push_back(makePart(top));
    }
    if (archive.parts.empty()) return std::nullopt;
    return archive;
}

QString partText(const MhtmlPart& part) {
    // With no charset given, the body is read as Windows-1251, the same as when that charset is
    // named.
    if (part.charset.isEmpty() || part.charset == "windows-1251" || part.charset == "cp1251") {
        return platform::fromCp1251(std::string_view(part.body.constData(),
                                                     static_cast<std::size_t>(part.body.size())));
    }
    QStringDecoder decoder(part.charset.constData());
    // A charset that Qt does not know is read as Latin-1, so every byte still gives a character.
    if (!decoder.isValid()) return QString::fromLatin1(part.body);
    return decoder.decode(part.body);
}

}  // namespace varkell::visual
