// A Radicale CalDAV/CardDAV server of the test's own: Debian's radicale on
// 127.0.0.1 at a free port, its storage in a temporary folder, one user
// from a htpasswd file. Stop() and Start() again keep the storage.
#pragma once

#include <string>
#include <vector>

#include <QProcess>
#include <QString>

namespace hollin::testing {

constexpr const char* kRadicale = "/usr/bin/radicale";
constexpr const char* kDavUser = "family";
constexpr const char* kDavPassword = "s3cret pass";

// Why the server or the clients that read it back (python3-caldav,
// python3-icalendar, python3-vobject for Debian's /usr/bin/python3) cannot
// run here, or empty when they can.
QString DavToolsMissing();

// The sorted lines tests/cli/dav_collection.py prints for action ("events",
// "cards", "add-event UID") on the collection at url as the test's user, or
// one line saying why it failed.
std::vector<std::string> ReadCollection(const std::string& action, const std::string& url,
                                        const std::string& extra = {});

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
