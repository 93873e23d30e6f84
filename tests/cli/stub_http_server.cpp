// Reading a request's head and answering it.
#include "tests/cli/stub_http_server.h"

#include <QTcpSocket>

namespace hollin::testing {

TStubHttpServer::TStubHttpServer(QByteArray answer) : m_answer(std::move(answer)) {
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray head = socket->peek(64 * 1024);
                if (!head.contains("\r\n\r\n") || socket->property("answered").toBool()) return;
                socket->setProperty("answered", true);
                m_requests.append(head.left(head.indexOf("\r\n")));
                if (m_answer.isEmpty()) return;
                socket->write(m_answer);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString TStubHttpServer::Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()) + path;
}

}  // namespace hollin::testing
