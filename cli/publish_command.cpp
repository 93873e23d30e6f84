// The publish as a command.
#include "cli/publish_command.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cli/dav_client.h"
#include "cli/offscreen_application.h"
#include "cli/publisher.h"
#include "cli/transfer_options.h"
#include "data/publish_plan.h"
#include "data/publish_resources.h"

namespace hollin {

namespace {

// The password file's text without its line end.
bool ReadPassword(const std::string& path, std::string& password) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (!in || !(text << in.rdbuf())) return false;
    password = text.str();
    while (!password.empty() && (password.back() == '\n' || password.back() == '\r')) password.pop_back();
    return true;
}

}  // namespace

bool NamesPublishCommand(const std::vector<std::string>& args) {
    return NamesCommand(args, "--publish") || NamesCommand(args, "--publish-contacts");
}

int RunPublishCommand(const std::vector<std::string>& args, const TFolderChooser& chooseFolder, std::ostream& out,
                      std::ostream& err) {
    const std::string flag = NamesCommand(args, "--publish") ? "--publish" : "--publish-contacts";
    const TTransferOptions options = ParseTransferOptions(args, flag, {});
    if (!options.error.empty()) {
        err << "hollin: " << options.error << "\n";
        return kCommandBadUsage;
    }
    TOffscreenApplication application;
    TPublishTarget target;
    target.collection = QUrl(QString::fromStdString(options.file), QUrl::StrictMode);
    if (!IsCollectionUrl(target.collection)) {
        err << "hollin: " << flag << " takes the http or https URL of a collection, not " << options.file << "\n";
        return kCommandBadUsage;
    }
    if (!options.user.empty() && !IsSafeForPassword(target.collection)) {
        if (!options.insecure) {
            err << "hollin: the password would cross the network unencrypted to " << options.file
                << ": use https, or --insecure\n";
            return kCommandBadUsage;
        }
        err << "Warning: sending the password unencrypted (http) to " << options.file << "\n";
    }
    std::string password;
    if (!options.passwordFile.empty()) {
        if (!ReadPassword(options.passwordFile, password)) {
            err << "Cannot read the password file " << options.passwordFile << "\n";
            return kCommandFailed;
        }
    } else if (const char* env = std::getenv("HOLLIN_PASSWORD")) {
        password = env;
    }
    const std::string folder = chooseFolder(options.table.dataDir);
    if (!DataFolderFound(folder, err)) return kCommandFailed;
    target.kind = flag == "--publish" ? TCollectionKind::Calendar : TCollectionKind::AddressBook;
    target.tableName = TableNameOnDisk(folder, options.table.table);
    target.user = QString::fromStdString(options.user);
    target.password = QString::fromStdString(password);
    TICalendarOptions ics = CalendarOptionsOf(options);
    ics.calendarName = target.tableName;
    std::vector<TPublishResource> resources;
    try {
        auto table = OpenTableForReading(folder, options.table.table);
        resources = ResourcesOfDataSet(*table, target.kind, ics);
    } catch (const std::exception& e) {
        err << "Cannot read the table " << options.table.table << ": " << e.what() << "\n";
        return kCommandFailed;
    }
    try {
        out << PublishSummary(options.file, Publish(target, resources)) << "\n";
    } catch (const TPublishError& e) {
        err << "Publishing to " << options.file << " stopped: " << e.what() << "\n"
            << PublishStopReport(e.Done()) << "\n";
        return kCommandFailed;
    }
    return kCommandOk;
}

}  // namespace hollin
