// The options of --import, --export, --publish and --publish-contacts: the
// file (or the collection's URL), --ages YEARS and --remind DAYS (calendars
// only), --user NAME, --password-file FILE and --insecure (publish only),
// with --data-dir and --table as every command over one table takes them.
#pragma once

#include <string>
#include <vector>

#include "cli/table_command.h"
#include "data/icalendar_writer.h"

namespace hollin {

struct TTransferOptions {
    TTableCommandOptions table;
    std::string file;                // the URL for a publish
    std::string extension;           // of the file, lower-cased: ".vcf", ".ics", ".csv"
    int ages = 0;                    // years of single events; 0 for recurring ones
    int remindDays = -1;             // days before for a reminder; -1 for none
    std::string user, passwordFile;  // of a publish
    bool insecure = false;           // a publish may send the password over plain http
    std::string error;               // why the options are refused
};

// flag is "--import", "--export", "--publish" or "--publish-contacts";
// `allowed` the file extensions it takes (none for a publish).
TTransferOptions ParseTransferOptions(const std::vector<std::string>& args, const std::string& flag,
                                      const std::vector<std::string>& allowed);

// The calendar's choices of the options: the table's name, --ages,
// --remind, today and the current moment as DTSTAMP.
TICalendarOptions CalendarOptionsOf(const TTransferOptions& options);

}  // namespace hollin
