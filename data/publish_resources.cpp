// Cutting the export into resources and stamping each with its hash.
#include "data/publish_resources.h"

#include <filesystem>

#include "data/content_hash.h"
#include "data/content_line.h"
#include "data/vcard_text.h"
#include "data/vcard_writer.h"
#include "engine/files/file_handler.h"

namespace hollin {

namespace {

constexpr std::string_view kHashProperty = "X-HOLLIN-HASH:";
constexpr std::string_view kOwnEnd = "@hollin";

// The component with the hash line added before its last line (END:...).
std::string WithHash(const std::string& component, const std::string& hash) {
    const std::size_t lastLine = component.rfind("END:");
    std::string out = component.substr(0, lastLine);
    AppendContentLine(out, std::string(kHashProperty) + hash);
    out += component.substr(lastLine);
    return out;
}

// The text without its "DTSTAMP:..." line.
std::string WithoutStamp(const std::string& text) {
    const std::size_t start = text.find("\r\nDTSTAMP:");
    if (start == std::string::npos) return text;
    const std::size_t end = text.find("\r\n", start + 2);
    return text.substr(0, start) + text.substr(end);
}

const char* Extension(TCollectionKind kind) { return kind == TCollectionKind::Calendar ? ".ics" : ".vcf"; }

}  // namespace

std::vector<TPublishResource> CalendarResources(const std::vector<TTransferRecord>& records,
                                                const TICalendarOptions& options) {
    const std::string head = CalendarHead(options, false);
    std::string tail;
    AppendContentLine(tail, "END:VCALENDAR");
    std::vector<TPublishResource> resources;
    for (const TCalendarEvent& event : ICalendarEvents(records, options)) {
        TPublishResource& r = resources.emplace_back();
        r.name = event.uid + Extension(TCollectionKind::Calendar);
        r.hash = ContentHash(head + WithoutStamp(event.text));
        r.text = head + WithHash(event.text, r.hash) + tail;
    }
    return resources;
}

std::vector<TPublishResource> AddressBookResources(const std::vector<TTransferRecord>& records,
                                                   const std::string& tableName) {
    const std::string start = CalendarUidStart(tableName);
    std::vector<TPublishResource> resources;
    for (const TVCardEntry& card : VCards(records, tableName)) {
        TPublishResource& r = resources.emplace_back();
        const std::string_view uuid = std::string_view(card.uid).substr(card.uid.rfind(':') + 1);
        r.name = start + std::string(uuid) + std::string(kOwnEnd) + Extension(TCollectionKind::AddressBook);
        r.hash = ContentHash(card.text);
        r.text = WithHash(card.text, r.hash);
    }
    return resources;
}

std::vector<TPublishResource> ResourcesOfDataSet(TDataSet& dataSet, TCollectionKind kind,
                                                 const TICalendarOptions& ics) {
    const bool cards = kind == TCollectionKind::AddressBook;
    const std::vector<TTransferRecord> records = ReadTransferRecords(dataSet, cards);
    return cards ? AddressBookResources(records, ics.calendarName) : CalendarResources(records, ics);
}

std::string TableNameOnDisk(const std::string& folder, const std::string& table) {
    return std::filesystem::path(
               larch::TFileHandler::ResolveCaseInsensitive((std::filesystem::path(folder) / table).string()))
        .filename()
        .string();
}

bool IsOwnResourceName(TCollectionKind kind, const std::string& tableName, std::string_view name) {
    const std::string start = CalendarUidStart(tableName);
    const std::string end = std::string(kOwnEnd) + Extension(kind);
    return name.size() > start.size() + end.size() && name.substr(0, start.size()) == start &&
           name.substr(name.size() - end.size()) == end;
}

std::optional<std::string> CarriedHash(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        if (line.size() > kHashProperty.size() &&
            AsciiLower(line.substr(0, kHashProperty.size())) == AsciiLower(kHashProperty)) {
            return std::string(line.substr(kHashProperty.size()));
        }
        at = end + 1;
    }
    return std::nullopt;
}

}  // namespace hollin
