// The resources a publish writes and the plan that compares them with a
// collection's listing: names, carried hashes, what is added, changed,
// removed, and what is never touched.
#include <fstream>

#include <gtest/gtest.h>

#include "data/date_routines.h"
#include "data/publish_plan.h"
#include "data/vcard_writer.h"
#include "tests/support/test_folder.h"

namespace hollin {
namespace {

TTransferRecord Record(int32_t key, const char* first, const char* last, const char* event, int32_t date) {
    TTransferRecord r;
    r.indexField = key;
    r.firstName = first;
    r.lastName = last;
    r.event = event;
    r.eventDate = date;
    return r;
}

std::vector<TTransferRecord> Records() {
    return {Record(1, "Ann", "Lee", "Anniversary", EncodeDate(2001, 12, 11)),
            Record(2, "Bo", "Ng", "Birthday", EncodeDate(1992, 2, 29)),
            Record(3, "Ann", "Lee", "Birthday", EncodeDate(1975, 6, 1))};
}

TICalendarOptions Options(const char* stamp) {
    TICalendarOptions options;
    options.calendarName = "My Table.DAT";
    options.today = EncodeDate(2026, 12, 11);
    options.stamp = stamp;
    return options;
}

std::string Without(std::string text, const std::string& part) {
    const std::size_t at = text.find(part);
    if (at != std::string::npos) text.erase(at, part.size());
    return text;
}

TEST(PublishResources, CalendarResourceIsTheExportedEventWithItsHash) {
    const auto resources = CalendarResources(Records(), Options("20261211T080000Z"));
    const auto events = ICalendarEvents(Records(), Options("20261211T080000Z"));
    ASSERT_EQ(resources.size(), 3u);
    for (std::size_t i = 0; i < resources.size(); ++i) {
        EXPECT_EQ(resources[i].name, events[i].uid + ".ics");
        const std::string hashLine = "X-HOLLIN-HASH:" + resources[i].hash + "\r\n";
        EXPECT_EQ(resources[i].hash.size(), 32u);
        // Take the hash line away and the resource is the export's event in a calendar of its own.
        EXPECT_EQ(Without(resources[i].text, hashLine),
                  CalendarHead(Options(""), false) + events[i].text + "END:VCALENDAR\r\n");
        EXPECT_EQ(CarriedHash(resources[i].text), resources[i].hash);
    }
    EXPECT_EQ(resources[0].name, "My_Table.DAT-1@hollin.ics");
}

TEST(PublishResources, HashIgnoresTheStampAndFollowsTheContent) {
    const auto first = CalendarResources(Records(), Options("20261211T080000Z"));
    const auto later = CalendarResources(Records(), Options("20270101T120000Z"));
    EXPECT_NE(first[0].text, later[0].text);
    EXPECT_EQ(first[0].hash, later[0].hash);
    auto moved = Records();
    moved[0].eventDate += 1;
    const auto changed = CalendarResources(moved, Options("20261211T080000Z"));
    EXPECT_NE(changed[0].hash, first[0].hash);
    EXPECT_EQ(changed[1].hash, first[1].hash);
    TICalendarOptions remind = Options("20261211T080000Z");
    remind.remindDays = 3;
    EXPECT_NE(CalendarResources(Records(), remind)[1].hash, first[1].hash);
}

TEST(PublishResources, AgesGiveOneResourcePerOccurrence) {
    TICalendarOptions options = Options("20261211T080000Z");
    options.ages = 2;
    const auto resources = CalendarResources({Records()[2]}, options);
    ASSERT_EQ(resources.size(), 2u);
    EXPECT_EQ(resources[0].name, "My_Table.DAT-3-2027@hollin.ics");
    EXPECT_EQ(resources[1].name, "My_Table.DAT-3-2028@hollin.ics");
}

TEST(PublishResources, OneCardPerPersonNamedByTableAndUuid) {
    const auto resources = AddressBookResources(Records(), "My Table.DAT");
    const auto cards = VCards(Records(), "My Table.DAT");
    ASSERT_EQ(resources.size(), 2u);  // Ann Lee's two records make one card
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const std::string uuid = cards[i].uid.substr(std::string("urn:uuid:").size());
        EXPECT_EQ(resources[i].name, "My_Table.DAT-" + uuid + "@hollin.vcf");
        EXPECT_EQ(Without(resources[i].text, "X-HOLLIN-HASH:" + resources[i].hash + "\r\n"), cards[i].text);
        EXPECT_TRUE(IsOwnResourceName(TCollectionKind::AddressBook, "My Table.DAT", resources[i].name));
    }
}

TEST(PublishResources, OwnNamesAreThisTablesOnly) {
    struct Case {
        TCollectionKind kind;
        const char* name;
        bool own;
    };
    const Case cases[] = {
        {TCollectionKind::Calendar, "Hollin.DAT-12@hollin.ics", true},
        {TCollectionKind::Calendar, "Hollin.DAT-12-2030@hollin.ics", true},
        {TCollectionKind::Calendar, "Other.DAT-12@hollin.ics", false},   // another table's
        {TCollectionKind::Calendar, "Hollin.DAT-12@hollin.vcf", false},  // wrong kind
        {TCollectionKind::Calendar, "3f2a-44.ics", false},               // a phone's event
        {TCollectionKind::Calendar, "Hollin.DAT-@hollin.ics", false},    // nothing between
        {TCollectionKind::Calendar, "hollin.dat-12@hollin.ics", false},  // names are exact
        {TCollectionKind::AddressBook, "Hollin.DAT-0a1b@hollin.vcf", true},
        {TCollectionKind::AddressBook, "0a1b.vcf", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsOwnResourceName(c.kind, "Hollin.DAT", c.name), c.own) << c.name;
    }
}

TEST(PublishResources, CarriedHashAsServersReturnIt) {
    EXPECT_EQ(CarriedHash("BEGIN:VEVENT\nx-hollin-hash:abc\nEND:VEVENT\n"), "abc");
    EXPECT_EQ(CarriedHash("BEGIN:VEVENT\r\nX-HOLLIN-HASH:abc"), "abc");
    EXPECT_EQ(CarriedHash("BEGIN:VEVENT\r\nSUMMARY:X-HOLLIN-HASH:abc\r\n"), std::nullopt);
    EXPECT_EQ(CarriedHash("BEGIN:VEVENT\r\nEND:VEVENT\r\n"), std::nullopt);
}

TEST(PublishResources, TableNameAsSpelledOnDisk) {
    larch::test_support::TestFolder folder;
    std::ofstream(folder / "Hollin.DAT") << "";
    EXPECT_EQ(TableNameOnDisk(folder.path(), "hollin.dat"), "Hollin.DAT");
    EXPECT_EQ(TableNameOnDisk(folder.path() + "/", "Hollin.DAT"), "Hollin.DAT");
    EXPECT_EQ(TableNameOnDisk(folder.path(), "Missing.dat"), "Missing.dat");
}

std::string Steps(const TPublishPlan& plan) {
    std::string text;
    for (const TPublishStep& s : plan.steps) {
        text += s.kind == TPublishStep::TKind::Add ? "+" : s.kind == TPublishStep::TKind::Change ? "~" : "-";
        text += s.name + (s.etag.empty() ? "" : "(" + s.etag + ")") + " ";
    }
    return text;
}

TEST(PublishPlan, ComparesTheListingByNameAndHash) {
    std::vector<TPublishResource> resources = {
        {"T-1@hollin.ics", "a", "h1"}, {"T-2@hollin.ics", "b", "h2"}, {"T-3@hollin.ics", "c", "h3"}};
    const auto isOwn = [](std::string_view name) { return IsOwnResourceName(TCollectionKind::Calendar, "T", name); };
    struct Case {
        const char* what;
        std::vector<TListedResource> listed;
        const char* steps;
        int unchanged;
    };
    const Case cases[] = {
        {"empty collection", {}, "+T-1@hollin.ics +T-2@hollin.ics +T-3@hollin.ics ", 0},
        {"all unchanged",
         {{"T-1@hollin.ics", "\"e1\"", "h1"}, {"T-2@hollin.ics", "\"e2\"", "h2"}, {"T-3@hollin.ics", "\"e3\"", "h3"}},
         "",
         3},
        {"one changed, one added, one removed, others' kept",
         {{"T-1@hollin.ics", "\"e1\"", "h1"},
          {"T-2@hollin.ics", "\"e2\"", "old"},
          {"T-9@hollin.ics", "\"e9\"", "h9"},
          {"phone-event.ics", "\"p\"", std::nullopt},
          {"U-9@hollin.ics", "\"u\"", "h9"}},
         "~T-2@hollin.ics(\"e2\") +T-3@hollin.ics -T-9@hollin.ics(\"e9\") ",
         1},
        {"own resource without a hash is rewritten",
         {{"T-1@hollin.ics", "\"e1\"", std::nullopt}},
         "~T-1@hollin.ics(\"e1\") +T-2@hollin.ics +T-3@hollin.ics ",
         0},
    };
    for (const Case& c : cases) {
        const TPublishPlan plan = PlanPublish(resources, c.listed, isOwn);
        EXPECT_EQ(Steps(plan), c.steps) << c.what;
        EXPECT_EQ(plan.unchanged, c.unchanged) << c.what;
    }
}

TEST(PublishPlan, Summary) {
    TPublishCounts counts;
    counts.added = 3;
    counts.changed = 1;
    counts.removed = 2;
    counts.unchanged = 204;
    EXPECT_EQ(PublishSummary("http://h/c/", counts),
              "Published to http://h/c/: 3 added, 1 changed, 2 removed, 204 unchanged");
}

}  // namespace
}  // namespace hollin
