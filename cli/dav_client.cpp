// One request at a time, each in its own QEventLoop.
#include "cli/dav_client.h"

#include <memory>

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace hollin {

namespace {

constexpr int kMostRedirects = 5;

bool FollowsRedirects(const QByteArray& method) { return method == "GET" || method == "PROPFIND"; }

}  // namespace

TDavClient::TDavClient(const QString& user, const QString& password, int timeoutMs) : m_timeoutMs(timeoutMs) {
    if (!user.isEmpty()) m_authorization = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
    // The answers are read whole; a cache or cookie store would only keep stale state.
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

TDavResponse TDavClient::Send(const QByteArray& method, const QUrl& url, const QByteArray& body,
                              const TDavHeaders& headers) {
    QUrl target = url;
    for (int hop = 0;; ++hop) {
        QUrl redirect;
        TDavResponse response = SendOnce(method, target, body, headers, redirect);
        if (redirect.isEmpty() || !FollowsRedirects(method) || hop == kMostRedirects) return response;
        if (redirect.scheme() != url.scheme() || redirect.host() != url.host()) return response;
        target = redirect;
    }
}

TDavResponse TDavClient::SendOnce(const QByteArray& method, const QUrl& url, const QByteArray& body,
                                  const TDavHeaders& headers, QUrl& redirect) {
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!m_authorization.isEmpty()) request.setRawHeader("Authorization", m_authorization);
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    std::unique_ptr<QNetworkReply> reply(m_network.sendCustomRequest(request, method, body));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    TDavResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    if (reply->isOpen()) response.body = reply->readAll();
    response.etag = reply->rawHeader("ETag");
    response.url = url;
    if (response.status >= 300 && response.status < 400 && reply->hasRawHeader("Location")) {
        redirect = url.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
    }
    const QString error = reply->errorString();
    const bool timedOut =
        reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError;
    if (response.status == 0) {
        throw TDavNetworkError(
            method.toStdString() + " " + url.toDisplayString().toStdString() + ": " +
            (timedOut ? "no answer within " + std::to_string(m_timeoutMs) + " ms" : error.toStdString()));
    }
    return response;
}

bool IsCollectionUrl(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

bool IsSafeForPassword(const QUrl& url) {
    if (url.scheme() == QLatin1String("https")) return true;
    const QString host = url.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

}  // namespace hollin
