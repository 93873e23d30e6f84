// hollin --publish URL and --publish-contacts URL against a real Radicale
// server of the test's own (Debian's radicale on 127.0.0.1), the collection
// read back by clients that are not Hollin's (python3-caldav, plain REPORT
// requests with python3-vobject) and compared with the table.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>

#include "cli/publish_command.h"
#include "cli/publisher.h"
#include "data/date_routines.h"
#include "data/publish_resources.h"
#include "tests/cli/command_fixture.h"
#include "tests/cli/radicale_server.h"
#include "tests/cli/stub_http_server.h"

namespace hollin {
namespace {

using testing::kDavPassword;
using testing::kDavUser;

std::string IsoDate(int32_t day) {
    const TDateParts p = DecodeDate(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.year, p.month, p.day);
    return text;
}

std::string BasicDay(int32_t day) {
    const std::string iso = IsoDate(day);
    return iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2);
}

// The files of a collection's storage folder with their sizes and times:
// equal snapshots mean the server wrote nothing there.
std::map<QString, QString> Snapshot(const QString& folder) {
    std::map<QString, QString> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files[info.filePath()] =
            QString::number(info.size()) + " " + QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    return files;
}

class PublishTest : public testing::CommandTest {
protected:
    void SetUp() override {
        testing::CommandTest::SetUp();
        if (const QString why = testing::DavToolsMissing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
        server = std::make_unique<testing::TRadicaleServer>(QString::fromStdString(serverFolder.path()));
        ASSERT_TRUE(server->Start()) << server->Log().toStdString();
        std::ofstream(passwordFile) << kDavPassword << "\n";
    }

    int Run(std::vector<std::string> args, std::string& out, std::string& err) {
        std::ostringstream outStream, errStream;
        const int status = RunPublishCommand(args, Chooser(), outStream, errStream);
        out = outStream.str();
        err = errStream.str();
        return status;
    }
    // Publishes with the user and the password file; out is the summary line.
    int Publish(const std::string& flag, const std::string& url, std::string& out, std::string& err) {
        return Run({flag, url, "--user", kDavUser, "--password-file", passwordFile}, out, err);
    }
    std::string Summary(const std::string& url, int added, int changed, int removed, int unchanged) {
        return "Published to " + url + ": " + std::to_string(added) + " added, " + std::to_string(changed) +
               " changed, " + std::to_string(removed) + " removed, " + std::to_string(unchanged) + " unchanged\n";
    }

    struct Row {
        int32_t key;
        std::string first, last, event;
        int32_t date;
    };
    std::vector<Row> Rows() {
        std::vector<Row> rows;
        auto table = larch::test_support::EventCursor(folder.path());
        table->Open();
        for (table->First(); !table->Eof(); table->Next()) {
            rows.push_back({static_cast<int32_t>(table->FieldByName("IndexField").AsInteger()),
                            table->FieldByName("FirstName").AsString(), table->FieldByName("LastName").AsString(),
                            table->FieldByName("Event").AsString(), table->FieldByName("EventDate").AsDate()});
        }
        return rows;
    }
    // What a calendar client must read for the table's records.
    std::vector<std::string> ExpectedEvents(std::vector<std::string> others = {}) {
        for (const Row& r : Rows()) {
            const std::string name = r.first + " " + r.last;
            const std::string summary = r.event == "Birthday"      ? name + "'s birthday"
                                        : r.event == "Anniversary" ? name + ": anniversary"
                                        : r.event == "Passing"     ? name + ": passing"
                                                                   : name + ": " + r.event;
            others.push_back("Hollin.DAT-" + std::to_string(r.key) + "@hollin|" + IsoDate(r.date) + "|FREQ=YEARLY|" +
                             summary + "|hash");
        }
        std::sort(others.begin(), others.end());
        return others;
    }
    // The publish of the calendar to url as the command sets it up.
    static TPublishTarget Target(const std::string& url) {
        TPublishTarget target;
        target.collection = QUrl(QString::fromStdString(url));
        target.tableName = "Hollin.DAT";
        target.user = kDavUser;
        target.password = kDavPassword;
        return target;
    }
    std::vector<TPublishResource> CalendarResourcesOfTable() {
        TICalendarOptions ics;
        ics.calendarName = "Hollin.DAT";
        ics.today = Today();
        ics.stamp = UtcStamp();
        auto table = larch::test_support::EventCursor(folder.path());
        table->Open();
        return ResourcesOfDataSet(*table, TCollectionKind::Calendar, ics);
    }
    // Finds the record by first name and edits or deletes it.
    void Change(const std::string& first, std::optional<int32_t> newDate) {
        auto table = larch::test_support::EventCursor(folder.path());
        table->Open();
        for (table->First(); !table->Eof(); table->Next()) {
            if (table->FieldByName("FirstName").AsString() != first) continue;
            if (!newDate) {
                table->Delete();
                return;
            }
            table->Edit();
            table->FieldByName("EventDate").SetAsDate(*newDate);
            table->Post();
            return;
        }
        FAIL() << "no record of " << first;
    }

    larch::test_support::TestFolder serverFolder;
    std::unique_ptr<testing::TRadicaleServer> server;
    std::string passwordFile = serverFolder / "password";
};

TEST_F(PublishTest, FirstPublishCreatesTheCalendarAndEveryEventTheSecondWritesNothing) {
    const std::string url = server->Url("events/").toStdString();
    std::string out, err;
    ASSERT_EQ(Publish("--publish", url, out, err), kCommandOk) << err;
    EXPECT_EQ(out, Summary(url, 4, 0, 0, 0));
    EXPECT_EQ(testing::ReadCollection("events", url), ExpectedEvents());

    const auto before = Snapshot(server->CollectionFolder("events"));
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(Publish("--publish", url, out, err), kCommandOk) << err;
    EXPECT_EQ(out, Summary(url, 0, 0, 0, 4));
    EXPECT_EQ(Snapshot(server->CollectionFolder("events")), before);
}

TEST_F(PublishTest, ChangedAddedAndDeletedRecordsGiveOneWriteEachAndOthersEventsStay) {
    const std::string url = server->Url("events/").toStdString();
    std::string out, err;
    ASSERT_EQ(Publish("--publish", url, out, err), kCommandOk) << err;
    ASSERT_EQ(testing::ReadCollection("add-event", url, "dentist-1@other.example"), std::vector<std::string>{});

    Change("Dave", EncodeDate(1936, 12, 15));
    Change("Bo", std::nullopt);
    {
        auto table = larch::test_support::EventCursor(folder.path());
        table->Open();
        larch::test_support::AddEvent(*table, "Eve", "New", "Graduation", EncodeDate(2010, 6, 30));
    }
    ASSERT_EQ(Publish("--publish", url, out, err), kCommandOk) << err;
    EXPECT_EQ(out, Summary(url, 1, 1, 1, 2));
    EXPECT_EQ(testing::ReadCollection("events", url), ExpectedEvents({"dentist-1@other.example|2026-12-24||Dentist|"}));
}

TEST_F(PublishTest, AgesAndReminderArePublishedAsSingleEvents) {
    const std::string url = server->Url("ages/").toStdString();
    std::string out, err;
    ASSERT_EQ(
        Run({"--publish", url, "--user", kDavUser, "--password-file", passwordFile, "--ages", "2", "--remind", "3"},
            out, err),
        kCommandOk)
        << err;
    EXPECT_EQ(out, Summary(url, 8, 0, 0, 0));  // four records, two years each
    const std::vector<std::string> events = testing::ReadCollection("events", url);
    ASSERT_EQ(events.size(), 8u) << ::testing::PrintToString(events);
    for (const std::string& e : events) {
        EXPECT_NE(e.find("-20"), std::string::npos) << e;  // UIDs carry the year
        EXPECT_NE(e.find("||"), std::string::npos) << e;   // no RRULE
    }
    // Back to recurring events: the single ones are removed.
    ASSERT_EQ(Publish("--publish", url, out, err), kCommandOk) << err;
    EXPECT_EQ(out, Summary(url, 4, 0, 8, 0));
    EXPECT_EQ(testing::ReadCollection("events", url), ExpectedEvents());
}

TEST_F(PublishTest, WrongPasswordIsStatusOneWithTheServersAnswer) {
    const std::string url = server->Url("events/").toStdString();
    std::string out, err;
    ::setenv("HOLLIN_PASSWORD", "wrong", 1);
    const int status = Run({"--publish", url, "--user", kDavUser}, out, err);
    ::unsetenv("HOLLIN_PASSWORD");
    EXPECT_EQ(status, kCommandFailed);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("401"), std::string::npos) << err;
    EXPECT_NE(err.find("Written before it stopped: 0 added, 0 changed, 0 removed"), std::string::npos) << err;
}

TEST_F(PublishTest, ACollectionOfAnotherKindIsLeftAlone) {
    const std::string calendar = server->Url("events/").toStdString();
    std::string out, err;
    ASSERT_EQ(Publish("--publish", calendar, out, err), kCommandOk) << err;
    const auto before = Snapshot(server->CollectionFolder("events"));
    EXPECT_EQ(Publish("--publish-contacts", calendar, out, err), kCommandFailed);
    EXPECT_NE(err.find("is no address book collection"), std::string::npos) << err;
    EXPECT_EQ(Snapshot(server->CollectionFolder("events")), before);
    // The user's home collection is no calendar either.
    EXPECT_EQ(Publish("--publish", server->Url("").toStdString(), out, err), kCommandFailed);
    EXPECT_NE(err.find("is no calendar collection"), std::string::npos) << err;
}

TEST_F(PublishTest, PasswordFromTheEnvironment) {
    const std::string url = server->Url("events/").toStdString();
    std::string out, err;
    ::setenv("HOLLIN_PASSWORD", kDavPassword, 1);
    const int status = Run({"--publish", url, "--user", kDavUser}, out, err);
    ::unsetenv("HOLLIN_PASSWORD");
    EXPECT_EQ(status, kCommandOk) << err;
    EXPECT_EQ(out, Summary(url, 4, 0, 0, 0));
}

TEST_F(PublishTest, ServerStoppedHalfwayIsReportedAndTheNextRunCompletes) {
    const std::string url = server->Url("events/").toStdString();
    const TPublishTarget target = Target(url);
    const auto resources = CalendarResourcesOfTable();
    try {
        hollin::Publish(target, resources, [&](int done, int) {
            if (done == 2) server->Stop();
        });
        FAIL() << "the publish went on without its server";
    } catch (const TPublishError& e) {
        EXPECT_EQ(e.Done().added, 2);
        EXPECT_NE(std::string(e.what()).find("PUT "), std::string::npos) << e.what();
    }
    std::string out, err;
    EXPECT_EQ(Publish("--publish", url, out, err), kCommandFailed);  // still down
    EXPECT_NE(err.find("stopped"), std::string::npos) << err;

    ASSERT_TRUE(server->Start()) << server->Log().toStdString();
    ASSERT_EQ(Publish("--publish", url, out, err), kCommandOk) << err;
    EXPECT_EQ(out, Summary(url, 2, 0, 0, 2));
    EXPECT_EQ(testing::ReadCollection("events", url), ExpectedEvents());
}

TEST_F(PublishTest, AResourceChangedMeanwhileIsReadAgainAndWrittenOnce) {
    const std::string url = server->Url("events/").toStdString();
    std::string out, err;
    ASSERT_EQ(Publish("--publish", url, out, err), kCommandOk) << err;
    Change("Dave", EncodeDate(1936, 12, 16));
    const std::vector<Row> rows = Rows();
    const Row dave = *std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r.first == "Dave"; });

    const TPublishTarget target = Target(url);
    const auto resources = CalendarResourcesOfTable();
    // Another client rewrites Dave's event between the listing and the PUT.
    const TPublishCounts counts = hollin::Publish(target, resources, [&](int done, int) {
        if (done == 0) {
            EXPECT_EQ(testing::ReadCollection("add-event", url, "Hollin.DAT-" + std::to_string(dave.key) + "@hollin"),
                      std::vector<std::string>{});
        }
    });
    EXPECT_EQ(counts.changed, 1);
    EXPECT_EQ(counts.unchanged, 3);
    EXPECT_EQ(testing::ReadCollection("events", url), ExpectedEvents());
}

TEST_F(PublishTest, AMovedCollectionIsListedAndWrittenWhereItMovedTo) {
    const std::string url = server->Url("events/").toStdString();
    testing::TStubHttpServer moved("HTTP/1.1 301 Moved Permanently\r\nLocation: " + QByteArray::fromStdString(url) +
                                   "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    const std::string old = moved.Url("old/").toStdString();
    std::string out, err;
    ASSERT_EQ(Publish("--publish", old, out, err), kCommandOk) << err;
    EXPECT_EQ(out, Summary(old, 4, 0, 0, 0));
    EXPECT_EQ(moved.Requests(), QList<QByteArray>{"PROPFIND /old/ HTTP/1.1"});
    EXPECT_EQ(testing::ReadCollection("events", url), ExpectedEvents());
}

TEST_F(PublishTest, AddressBookIsCreatedFilledAndKeptInStep) {
    const std::string url = server->Url("contacts/").toStdString();
    std::string out, err;
    ASSERT_EQ(Publish("--publish-contacts", url, out, err), kCommandOk) << err;
    EXPECT_EQ(out, Summary(url, 4, 0, 0, 0));
    auto expected = [&] {
        std::vector<std::string> cards;
        for (const Row& r : Rows()) {
            std::string dates = r.event == "Birthday"      ? BasicDay(r.date) + "||"
                                : r.event == "Anniversary" ? "|" + BasicDay(r.date) + "|"
                                                           : "||" + BasicDay(r.date);
            cards.push_back(r.first + " " + r.last + "|" + dates + "|hash");
        }
        std::sort(cards.begin(), cards.end());
        return cards;
    };
    // The UIDs are the export's; the rest is compared without them.
    auto read = [&] {
        std::vector<std::string> cards;
        for (const std::string& line : testing::ReadCollection("cards", url)) {
            EXPECT_EQ(line.rfind("urn:uuid:", 0), 0u) << line;
            cards.push_back(line.substr(line.find('|') + 1));
        }
        std::sort(cards.begin(), cards.end());
        return cards;
    };
    EXPECT_EQ(read(), expected());

    const auto before = Snapshot(server->CollectionFolder("contacts"));
    ASSERT_EQ(Publish("--publish-contacts", url, out, err), kCommandOk) << err;
    EXPECT_EQ(out, Summary(url, 0, 0, 0, 4));
    EXPECT_EQ(Snapshot(server->CollectionFolder("contacts")), before);

    Change("Cy", EncodeDate(1990, 1, 21));
    Change("Bo", std::nullopt);
    ASSERT_EQ(Publish("--publish-contacts", url, out, err), kCommandOk) << err;
    EXPECT_EQ(out, Summary(url, 0, 1, 1, 2));
    EXPECT_EQ(read(), expected());
}

// A server that takes the connection and never answers.
TEST(PublishTimeout, ASilentServerIsGivenUpAfterTheTimeout) {
    testing::TStubHttpServer silent{QByteArray()};
    TPublishTarget target;
    target.collection = QUrl(silent.Url(QStringLiteral("events/")));
    target.tableName = "Hollin.DAT";
    target.timeoutMs = 300;
    try {
        hollin::Publish(target, {});
        FAIL() << "a publish without an answer succeeded";
    } catch (const TPublishError& e) {
        EXPECT_NE(std::string(e.what()).find("PROPFIND"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("no answer within 300 ms"), std::string::npos) << e.what();
    }
    EXPECT_EQ(silent.Requests().size(), 1);
}

// Options refused before anything is read or sent.
class PublishOptions : public testing::CommandTest {};

TEST_F(PublishOptions, WrongOptionsAreStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--publish", "http://127.0.0.1:1/c/", "--password", "x"}, "Unknown argument"},
        {{"--publish", "ftp://example.org/c/"}, "http or https URL"},
        {{"--publish", "not a url"}, "http or https URL"},
        {{"--publish", "http://example.org/c/", "--user", "ann"}, "--insecure"},
        {{"--publish-contacts", "https://example.org/c/", "--ages", "3"}, "Unknown argument"},
        {{"--publish", "https://example.org/c/", "--remind", "400"}, "--remind takes"},
        {{"--publish"}, "needs a value"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(RunPublishCommand(c.args, Chooser(), out, err), kCommandBadUsage) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
}

}  // namespace
}  // namespace hollin
