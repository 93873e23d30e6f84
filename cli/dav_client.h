// A WebDAV client for one server over Qt Network, each request run to its
// end in an event loop of its own (the command line has no other): Basic
// authentication, a timeout for every request, redirects followed for GET
// and PROPFIND only, and only on the same scheme and host (the password
// goes nowhere else).
#pragma once

#include <stdexcept>

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QUrl>

namespace hollin {

struct TDavResponse {
    int status = 0;
    QByteArray reason;  // the status line's reason phrase
    QByteArray body;
    QByteArray etag;  // the ETag header, when given
    QUrl url;         // that answered, after any redirects
};

// A request that got no HTTP answer: no connection, a TLS failure, a timeout.
class TDavNetworkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using TDavHeaders = QList<QPair<QByteArray, QByteArray>>;

class TDavClient {
public:
    // user empty: no Authorization header. timeoutMs: how long a request may
    // go without any data moving before it is given up.
    TDavClient(const QString& user, const QString& password, int timeoutMs);

    // Sends method to url and waits for the whole answer. Any HTTP status is
    // returned; TDavNetworkError when there was none.
    TDavResponse Send(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
                      const TDavHeaders& headers = {});

private:
    TDavResponse SendOnce(const QByteArray& method, const QUrl& url, const QByteArray& body, const TDavHeaders& headers,
                          QUrl& redirect);

    QNetworkAccessManager m_network;
    QByteArray m_authorization;
    int m_timeoutMs;
};

// Whether url can name a collection: an http or https URL with a host.
bool IsCollectionUrl(const QUrl& url);

// Whether Basic authentication to url keeps the password off the wire in
// clear text: https, or http to a loopback address.
bool IsSafeForPassword(const QUrl& url);

}  // namespace hollin
