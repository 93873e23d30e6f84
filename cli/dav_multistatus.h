// A WebDAV multistatus body (RFC 4918 section 13) as a list of responses:
// the href, the ETag, what kind of collection it is, and the calendar-data
// or address-data a REPORT returned.
#pragma once

#include <vector>

#include <QByteArray>
#include <QString>

namespace hollin {

struct TDavEntry {
    QString href;     // as the server wrote it (percent-encoded)
    QByteArray etag;  // quotes included; empty when the server gave none
    bool collection = false;
    bool calendar = false;     // resourcetype holds CalDAV's calendar
    bool addressBook = false;  // resourcetype holds CardDAV's addressbook
    QByteArray data;           // calendar-data or address-data, when returned
    int status = 200;          // of the propstat holding the properties (404 for a missing resource)
};

// The responses of the body. Throws std::runtime_error when it is no
// well-formed multistatus.
std::vector<TDavEntry> ParseMultistatus(const QByteArray& body);

// The last segment of an href's path, percent-decoded ("a%40b.ics" gives "a@b.ics").
QString HrefName(const QString& href);

}  // namespace hollin
