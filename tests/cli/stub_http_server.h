// An HTTP server of a few lines for what a real server is not made to do on
// demand: answer every request with one fixed answer (a redirect), or never
// answer at all. It serves from the test's own event loop, which the client's
// requests run.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpServer>

namespace hollin::testing {

class TStubHttpServer {
public:
    // answer: the whole response sent to every request; empty for silence.
    explicit TStubHttpServer(QByteArray answer);

    QString Url(const QString& path) const;
    // The request lines received ("PROPFIND /old/ HTTP/1.1").
    const QList<QByteArray>& Requests() const { return m_requests; }

private:
    QTcpServer m_server;
    QByteArray m_answer;
    QList<QByteArray> m_requests;
};

}  // namespace hollin::testing
