// hollin [--data-dir DIR] [--table NAME] --publish URL [--user NAME]
// [--password-file FILE] [--insecure] [--ages YEARS] [--remind DAYS], and
// --publish-contacts URL with the same options but the calendar's: publishes
// the table's events to a CalDAV calendar (or its people to a CardDAV
// address book), without a window. The password comes from FILE or from
// HOLLIN_PASSWORD, never from the command line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/table_command.h"

namespace hollin {

// Whether args name either publish command.
bool NamesPublishCommand(const std::vector<std::string>& args);

// Writes the summary line ("Published to URL: 3 added, 1 changed, 2 removed,
// 204 unchanged") to out, messages to err. kCommandOk; kCommandFailed when
// the table or the password file cannot be read or on a network, TLS or
// server error (with what was written before it); kCommandBadUsage for a
// wrong option or URL.
int RunPublishCommand(const std::vector<std::string>& args, const TFolderChooser& chooseFolder, std::ostream& out,
                      std::ostream& err);

}  // namespace hollin
