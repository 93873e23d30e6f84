// The resources a publish puts into a calendar collection (CalDAV) or an
// address book (CardDAV): one per event or card, named "<UID>.ics" (cards
// "<table>-<uuid>@hollin.vcf"), each carrying the hash of its content in
// X-HOLLIN-HASH so that a later publish tells an unchanged resource from its
// listing without reading it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/icalendar_writer.h"
#include "data/transfer_record.h"

namespace hollin {

enum class TCollectionKind { Calendar, AddressBook };

struct TPublishResource {
    std::string name;  // the resource's last path segment, not yet percent-encoded
    std::string text;  // the whole VCALENDAR or VCARD, CRLF line ends
    std::string hash;  // ContentHash of the content, without DTSTAMP (which changes at every run)
};

// One VCALENDAR per VEVENT of ICalendarEvents: the event as the export
// writes it, with X-HOLLIN-HASH before its END:VEVENT.
std::vector<TPublishResource> CalendarResources(const std::vector<TTransferRecord>& records,
                                                const TICalendarOptions& options);

// One resource per card of VCards, with X-HOLLIN-HASH before its END:VCARD.
std::vector<TPublishResource> AddressBookResources(const std::vector<TTransferRecord>& records,
                                                   const std::string& tableName);

// The resources of the records the data set shows (those with a date): the
// calendar's events by `ics`, or the cards, whose UIDs take ics.calendarName
// as the table's name.
std::vector<TPublishResource> ResourcesOfDataSet(TDataSet& dataSet, TCollectionKind kind, const TICalendarOptions& ics);

// The table's name as its data file is spelled in folder ("Hollin.DAT" for
// "hollin.dat"): the UIDs start with it, so the program and the command line
// publish the same table under the same names.
std::string TableNameOnDisk(const std::string& folder, const std::string& table);

// Whether a resource of the collection is one a publish of this table made:
// its name starts with the table's UID start ("Hollin.DAT-") and ends with
// "@hollin.ics" (or "@hollin.vcf"). Only those are ever changed or deleted.
bool IsOwnResourceName(TCollectionKind kind, const std::string& tableName, std::string_view name);

// The X-HOLLIN-HASH value of a resource as a server returns it (any line
// ends, the property name ignoring case), or nothing.
std::optional<std::string> CarriedHash(std::string_view text);

}  // namespace hollin
