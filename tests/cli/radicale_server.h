// A Radicale CalDAV/CardDAV server of the test's own: Debian's radicale on
// 127.0.0.1 at a free port, its storage in a temporary folder, one user
// from a htpasswd file. Stop() and Start() again keep the storage.
#pragma once

#include <QProcess>
#include <QString>

namespace hollin::testing {

constexpr const char* kRadicale = "/usr/bin/radicale";
constexpr const char* kDavUser = "family";
constexpr const char* kDavPassword = "s3cret pass";

// Why the server cannot run here, or empty when it can.
QString RadicaleMissing();

class TRadicaleServer {
public:
    explicit TRadicaleServer(const QString& folder);
    ~TRadicaleServer();
    TRadicaleServer(const TRadicaleServer&) = delete;
    TRadicaleServer& operator=(const TRadicaleServer&) = delete;

    // Starts the server and waits until it answers; false when it did not.
    bool Start();
    void Stop();

    // "http://127.0.0.1:PORT/family/" + path.
    QString Url(const QString& path) const;
    // The storage folder of a collection under the user's principal.
    QString CollectionFolder(const QString& collection) const;
    // What the server wrote to its standard error.
    QString Log();

private:
    QString m_folder;
    int m_port = 0;
    QProcess m_process;
    QString m_log;
};

}  // namespace hollin::testing
