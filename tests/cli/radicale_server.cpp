// Writing Radicale's configuration and running it.
#include "tests/cli/radicale_server.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace hollin::testing {

namespace {

// Debian's interpreter, which has the packages (a python3 earlier on PATH may not).
constexpr const char* kPython = "/usr/bin/python3";

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

int FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

void WriteFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(text);
}

}  // namespace

QString DavToolsMissing() {
    if (!QFileInfo::exists(QString::fromLatin1(kRadicale))) {
        return QStringLiteral("radicale is not installed (Debian package radicale; make test installs it)");
    }
    if (std::system((std::string(kPython) + " -c 'import caldav, icalendar, vobject' 2>/dev/null").c_str()) != 0) {
        return QStringLiteral(
            "/usr/bin/python3 lacks python3-caldav, python3-icalendar or python3-vobject "
            "(make test installs them)");
    }
    return {};
}

std::vector<std::string> ReadCollection(const std::string& action, const std::string& url, const std::string& extra) {
    const std::string command = std::string(kPython) + " " HOLLIN_SOURCE_DIR "/tests/cli/dav_collection.py " + action +
                                " " + Quoted(url) + " " + kDavUser + " " + Quoted(kDavPassword) + " " + extra + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {"cannot run " + command};
    char buffer[4096];
    std::string text;
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    if (::pclose(pipe) != 0) return {"failed: " + command + "\n" + text};
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TRadicaleServer::TRadicaleServer(const QString& folder) : m_folder(folder), m_port(FreePort()) {
    WriteFile(m_folder + "/users", QByteArray(kDavUser) + ":" + kDavPassword + "\n");
    // No delay after a wrong password: the test of one would only wait.
    WriteFile(m_folder + "/config", QStringLiteral("[server]\nhosts = 127.0.0.1:%1\n"
                                                   "[auth]\ntype = htpasswd\nhtpasswd_filename = %2/users\n"
                                                   "htpasswd_encryption = plain\ndelay = 0\n"
                                                   "[rights]\ntype = owner_only\n"
                                                   "[storage]\nfilesystem_folder = %2/storage\n"
                                                   "[logging]\nlevel = warning\n")
                                        .arg(m_port)
                                        .arg(m_folder)
                                        .toUtf8());
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
}

TRadicaleServer::~TRadicaleServer() { Stop(); }

bool TRadicaleServer::Start() {
    m_process.start(QString::fromLatin1(kRadicale), {QStringLiteral("--config"), m_folder + "/config"});
    if (!m_process.waitForStarted(5000)) return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_port));
        if (socket.waitForConnected(200)) return true;
        if (m_process.state() == QProcess::NotRunning) break;
        QThread::msleep(100);
    }
    Stop();
    return false;
}

void TRadicaleServer::Stop() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) m_process.kill();
    m_process.waitForFinished(2000);
    m_log += QString::fromUtf8(m_process.readAllStandardError());
}

QString TRadicaleServer::Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1/%2/").arg(m_port).arg(QString::fromLatin1(kDavUser)) + path;
}

QString TRadicaleServer::CollectionFolder(const QString& collection) const {
    return m_folder + "/storage/collection-root/" + QString::fromLatin1(kDavUser) + "/" + collection;
}

QString TRadicaleServer::Log() {
    m_log += QString::fromUtf8(m_process.readAllStandardError());
    return m_log;
}

}  // namespace hollin::testing
