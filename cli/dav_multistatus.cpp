// Reading multistatus with QXmlStreamReader: elements are told apart by
// namespace and local name, whatever prefixes the server chose.
#include "cli/dav_multistatus.h"

#include <stdexcept>

#include <QUrl>
#include <QXmlStreamReader>

namespace hollin {

namespace {

const QString kDav = QStringLiteral("DAV:");
const QString kCalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");
const QString kCardDav = QStringLiteral("urn:ietf:params:xml:ns:carddav");

bool Is(const QXmlStreamReader& xml, const QString& ns, const char* name) {
    return xml.namespaceUri() == ns && xml.name() == QLatin1String(name);
}

// "HTTP/1.1 404 Not Found" gives 404.
int StatusOf(const QString& line) {
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return parts.size() >= 2 ? parts[1].toInt() : 0;
}

// One <propstat>: its properties go to entry when its status is a success.
void ReadPropstat(QXmlStreamReader& xml, TDavEntry& entry) {
    TDavEntry found;
    int status = 200;
    while (xml.readNextStartElement()) {
        if (Is(xml, kDav, "status")) {
            status = StatusOf(xml.readElementText());
        } else if (Is(xml, kDav, "prop")) {
            while (xml.readNextStartElement()) {
                if (Is(xml, kDav, "getetag")) {
                    found.etag = xml.readElementText().trimmed().toUtf8();
                } else if (Is(xml, kDav, "resourcetype")) {
                    while (xml.readNextStartElement()) {
                        if (Is(xml, kDav, "collection")) found.collection = true;
                        if (Is(xml, kCalDav, "calendar")) found.calendar = true;
                        if (Is(xml, kCardDav, "addressbook")) found.addressBook = true;
                        xml.skipCurrentElement();
                    }
                } else if (Is(xml, kCalDav, "calendar-data") || Is(xml, kCardDav, "address-data")) {
                    found.data = xml.readElementText().toUtf8();
                } else {
                    xml.skipCurrentElement();
                }
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    if (status >= 200 && status < 300) {
        if (!found.etag.isEmpty()) entry.etag = found.etag;
        entry.collection = entry.collection || found.collection;
        entry.calendar = entry.calendar || found.calendar;
        entry.addressBook = entry.addressBook || found.addressBook;
        if (!found.data.isEmpty()) entry.data = found.data;
    }
}

}  // namespace

std::vector<TDavEntry> ParseMultistatus(const QByteArray& body) {
    QXmlStreamReader xml(body);
    std::vector<TDavEntry> entries;
    if (!xml.readNextStartElement() || !Is(xml, kDav, "multistatus")) {
        throw std::runtime_error("The server's answer is no WebDAV multistatus");
    }
    while (xml.readNextStartElement()) {
        if (!Is(xml, kDav, "response")) {
            xml.skipCurrentElement();
            continue;
        }
        TDavEntry& entry = entries.emplace_back();
        while (xml.readNextStartElement()) {
            if (Is(xml, kDav, "href")) {
                entry.href = xml.readElementText().trimmed();
            } else if (Is(xml, kDav, "status")) {
                entry.status = StatusOf(xml.readElementText());
            } else if (Is(xml, kDav, "propstat")) {
                ReadPropstat(xml, entry);
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    if (xml.hasError()) {
        throw std::runtime_error("The server's multistatus cannot be read: " + xml.errorString().toStdString());
    }
    return entries;
}

QString HrefName(const QString& href) {
    QString path = QUrl(href).path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    return QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
}

}  // namespace hollin
