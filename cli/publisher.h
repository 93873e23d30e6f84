// Publishing resources to a CalDAV calendar collection (RFC 4791) or a
// CardDAV address book (RFC 6352) over WebDAV (RFC 4918): a PROPFIND (Depth
// 0) finds the collection and its kind (a missing one is made with
// MKCALENDAR or MKCOL), one calendar-query (addressbook-query) REPORT lists
// its resources with their ETags and carried hashes, then a PUT per new or
// changed resource (If-None-Match: * or If-Match) and a DELETE per own
// resource no longer published.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QString>
#include <QUrl>

#include "data/publish_plan.h"

namespace hollin {

struct TPublishTarget {
    QUrl collection;
    TCollectionKind kind = TCollectionKind::Calendar;
    std::string tableName;  // whose own resources may be changed and removed
    QString user, password;
    int timeoutMs = 30000;
};

// Called before each write with the writes done and the writes planned.
using TPublishProgress = std::function<void(int done, int total)>;

// Why a publish stopped, with what it had written by then.
class TPublishError : public std::runtime_error {
public:
    TPublishError(const std::string& message, const TPublishCounts& done) : std::runtime_error(message), m_done(done) {}
    const TPublishCounts& Done() const { return m_done; }

private:
    TPublishCounts m_done;
};

// Publishes and returns the counts. Throws TPublishError on a network, TLS
// or server error (the status and reason in its message). A resource someone
// changed meanwhile (412) is read again and written once more.
TPublishCounts Publish(const TPublishTarget& target, const std::vector<TPublishResource>& resources,
                       const TPublishProgress& progress = {});

}  // namespace hollin
