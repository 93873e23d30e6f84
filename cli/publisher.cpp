// The publish's requests, in the order the header describes.
#include "cli/publisher.h"

#include "cli/dav_client.h"
#include "cli/dav_multistatus.h"

namespace hollin {

namespace {

constexpr const char* kXml = "application/xml; charset=utf-8";

const QByteArray kListBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:resourcetype/><d:getetag/></d:prop></d:propfind>";

bool Succeeded(const TDavResponse& r) { return r.status >= 200 && r.status < 300; }

QString Escaped(const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); }

class TPublishRun {
public:
    TPublishRun(const TPublishTarget& target, const TPublishProgress& progress)
        : m_target(target),
          m_client(target.user, target.password, target.timeoutMs),
          m_progress(progress),
          m_calendar(target.kind == TCollectionKind::Calendar) {
        SetCollection(target.collection);
    }

    TPublishCounts Run(const std::vector<TPublishResource>& resources) {
        const std::vector<TListedResource> listed = List();
        const TPublishPlan plan = PlanPublish(resources, listed, [&](std::string_view name) {
            return IsOwnResourceName(m_target.kind, m_target.tableName, name);
        });
        m_done.unchanged = plan.unchanged;
        const int total = static_cast<int>(plan.steps.size());
        for (const TPublishStep& step : plan.steps) {
            if (m_progress) m_progress(m_done.Writes(), total);
            Write(step);
        }
        if (m_progress) m_progress(total, total);
        return m_done;
    }

    const TPublishCounts& Done() const { return m_done; }

private:
    [[noreturn]] void Fail(const QByteArray& method, const QUrl& url, const TDavResponse& r,
                           const std::string& why = {}) {
        throw TPublishError(method.toStdString() + " " + url.toDisplayString().toStdString() + ": " +
                                std::to_string(r.status) + " " + r.reason.toStdString() + why,
                            m_done);
    }

    // Resources resolve against the collection's path, which therefore ends with '/'.
    void SetCollection(const QUrl& url) {
        m_collection = url;
        if (!m_collection.path().endsWith(QLatin1Char('/')))
            m_collection.setPath(m_collection.path() + QLatin1Char('/'));
    }

    QUrl ResourceUrl(const std::string& name) const {
        return m_collection.resolved(QUrl::fromEncoded(QUrl::toPercentEncoding(QString::fromStdString(name))));
    }

    // The collection's resources with their ETags and carried hashes, once
    // its kind is known. A missing collection is made, and is empty.
    std::vector<TListedResource> List() {
        const TDavResponse r =
            m_client.Send("PROPFIND", m_collection, kListBody, {{"Depth", "0"}, {"Content-Type", kXml}});
        // A moved collection is written where it moved to.
        if (r.url != m_collection) SetCollection(r.url);
        if (r.status == 404) {
            Create();
            return {};
        }
        if (r.status != 207) Fail("PROPFIND", m_collection, r);
        const std::vector<TDavEntry> self = ParseMultistatus(r.body);
        if (self.empty() || !(m_calendar ? self.front().calendar : self.front().addressBook)) {
            throw TPublishError(m_collection.toDisplayString().toStdString() + " is no " +
                                    (m_calendar ? "calendar" : "address book") + " collection",
                                m_done);
        }
        return Query();
    }

    // Every resource of the collection with its ETag and content, of which
    // only the carried hash is kept: one query instead of a Depth 1 PROPFIND
    // and a read of each resource.
    std::vector<TListedResource> Query() {
        const QByteArray body =
            m_calendar ? "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                         "<C:calendar-query xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">"
                         "<D:prop><D:getetag/><C:calendar-data/></D:prop>"
                         "<C:filter><C:comp-filter name=\"VCALENDAR\"/></C:filter></C:calendar-query>"
                       : "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                         "<C:addressbook-query xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\">"
                         "<D:prop><D:getetag/><C:address-data/></D:prop><C:filter/></C:addressbook-query>";
        const TDavResponse r = m_client.Send("REPORT", m_collection, body, {{"Depth", "1"}, {"Content-Type", kXml}});
        if (r.status != 207) Fail("REPORT", m_collection, r);
        std::vector<TListedResource> listed;
        for (const TDavEntry& e : ParseMultistatus(r.body)) {
            if (e.collection || e.status >= 300) continue;
            listed.push_back({HrefName(e.href).toStdString(), e.etag.toStdString(), CarriedHash(e.data.toStdString())});
        }
        return listed;
    }

    void Create() {
        const QString name = Escaped(m_target.tableName);
        QByteArray method;
        QString body;
        if (m_calendar) {
            method = "MKCALENDAR";
            body = QStringLiteral(
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       "<C:mkcalendar xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">"
                       "<D:set><D:prop><D:displayname>%1</D:displayname>"
                       "<C:supported-calendar-component-set><C:comp name=\"VEVENT\"/>"
                       "</C:supported-calendar-component-set></D:prop></D:set></C:mkcalendar>")
                       .arg(name);
        } else {
            method = "MKCOL";  // extended MKCOL, RFC 5689
            body = QStringLiteral(
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       "<D:mkcol xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\">"
                       "<D:set><D:prop><D:resourcetype><D:collection/><C:addressbook/></D:resourcetype>"
                       "<D:displayname>%1</D:displayname></D:prop></D:set></D:mkcol>")
                       .arg(name);
        }
        const TDavResponse r = m_client.Send(method, m_collection, body.toUtf8(), {{"Content-Type", kXml}});
        if (!Succeeded(r)) Fail(method, m_collection, r);
    }

    // The ETag the resource has now; empty when it is gone.
    QByteArray CurrentEtag(const QUrl& url) {
        const TDavResponse r = m_client.Send("PROPFIND", url, kListBody, {{"Depth", "0"}, {"Content-Type", kXml}});
        if (r.status == 404) return {};
        if (r.status != 207) Fail("PROPFIND", url, r);
        for (const TDavEntry& e : ParseMultistatus(r.body)) {
            if (!e.etag.isEmpty()) return e.etag;
        }
        return {};
    }

    // Deletes (resource null) or writes the resource, when etag is empty
    // only if it does not exist yet.
    TDavResponse Attempt(const QUrl& url, const TPublishResource* resource, const QByteArray& etag) {
        if (resource == nullptr) {
            return m_client.Send("DELETE", url, {}, {{"If-Match", etag}});
        }
        const QByteArray type = m_calendar ? "text/calendar; charset=utf-8" : "text/vcard; charset=utf-8";
        TDavHeaders headers = {{"Content-Type", type}};
        headers.append(etag.isEmpty() ? qMakePair(QByteArray("If-None-Match"), QByteArray("*"))
                                      : qMakePair(QByteArray("If-Match"), etag));
        return m_client.Send("PUT", url, QByteArray::fromStdString(resource->text), headers);
    }

    void Write(const TPublishStep& step) {
        const QUrl url = ResourceUrl(step.name);
        const bool removing = step.kind == TPublishStep::TKind::Remove;
        const QByteArray method = removing ? "DELETE" : "PUT";
        TDavResponse r = Attempt(url, step.resource, QByteArray::fromStdString(step.etag));
        if (r.status == 412) {
            // Someone wrote or removed it since the listing: once more with what is there now.
            const QByteArray etag = CurrentEtag(url);
            if (removing && etag.isEmpty())
                r.status = 204;
            else
                r = Attempt(url, step.resource, etag);
            if (r.status == 412) Fail(method, url, r, " (changed by someone else meanwhile; tried twice)");
        }
        if (removing && r.status == 404) r.status = 204;  // gone already
        if (!Succeeded(r)) Fail(method, url, r);
        switch (step.kind) {
            case TPublishStep::TKind::Add: ++m_done.added; break;
            case TPublishStep::TKind::Change: ++m_done.changed; break;
            case TPublishStep::TKind::Remove: ++m_done.removed; break;
        }
    }

    const TPublishTarget& m_target;
    TDavClient m_client;
    TPublishProgress m_progress;
    bool m_calendar;
    QUrl m_collection;
    TPublishCounts m_done;
};

}  // namespace

TPublishCounts Publish(const TPublishTarget& target, const std::vector<TPublishResource>& resources,
                       const TPublishProgress& progress) {
    TPublishRun run(target, progress);
    try {
        return run.Run(resources);
    } catch (const TPublishError&) {
        throw;
    } catch (const std::exception& e) {
        throw TPublishError(e.what(), run.Done());
    }
}

}  // namespace hollin
