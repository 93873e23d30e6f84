// File > Publish...: the dialog against a Radicale server of the test's own:
// the progress bar, the summary box, a wrong password that keeps the dialog
// open for another try, and the address book without the calendar's choices.
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "controls/message_box.h"
#include "dataset/date_time.h"
#include "tests/app/app_fixture.h"
#include "tests/cli/radicale_server.h"
#include "views/frm_publish.h"

namespace hollin::ui::testing {
namespace {

using hollin::testing::kDavPassword;
using hollin::testing::kDavUser;

class PublishCommand : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (const QString why = hollin::testing::DavToolsMissing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
        SetClockForTesting(MakeDateTime(EncodeDate(2026, 12, 11), 0));
        AddRecord("Dave", "Smith", "Birthday", EncodeDate(1936, 12, 14));
        AddRecord("Ann", "Lee", "Anniversary", EncodeDate(2001, 12, 11));
        HandleNextModal([](QDialog&) {}, [this] { Start(); });
        server = std::make_unique<hollin::testing::TRadicaleServer>(QString::fromStdString(serverFolder.path()));
        ASSERT_TRUE(server->Start()) << server->Log().toStdString();
        TakeShownMessages();
    }
    void TearDown() override {
        ProgramTest::TearDown();
        SetClockForTesting(std::nullopt);
    }
    // Opens the dialog, fills it and lets inspect click and look.
    void Publish(const std::function<void(TfrmPublish&)>& inspect) {
        EXPECT_TRUE(HandleNextModal([&](QDialog& dialog) { inspect(static_cast<TfrmPublish&>(dialog)); },
                                    [this] { Main().Publish1->trigger(); }, 5000));
    }
    static void Fill(TfrmPublish& window, const std::string& url, const char* password) {
        window.edtUrl->setText(QString::fromStdString(url));
        window.edtUser->setText(kDavUser);
        window.edtPassword->setText(password);
    }

    larch::test_support::TestFolder serverFolder;
    std::unique_ptr<hollin::testing::TRadicaleServer> server;
};

TEST_F(PublishCommand, PublishesWithProgressAndShowsTheSummary) {
    const std::string url = server->Url("events/").toStdString();
    bool accepted = false;
    int barMaximum = -1, barValue = -1;
    Publish([&](TfrmPublish& window) {
        EXPECT_EQ(window.objectName(), "frmPublish");
        EXPECT_EQ(window.edtPassword->echoMode(), QLineEdit::Password);
        Fill(window, url, kDavPassword);
        window.btnPublish->click();
        accepted = window.result() == QDialog::Accepted && !window.isVisible();
        barMaximum = window.pbProgress->maximum();
        barValue = window.pbProgress->value();
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(barMaximum, 2);  // two writes
    EXPECT_EQ(barValue, 2);
    const std::vector<TShownMessage> shown = TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, TMessageKind::Information);
    EXPECT_EQ(shown[0].text, "Published to " + url + ": 2 added, 0 changed, 0 removed, 0 unchanged.");
    const std::vector<std::string> events = hollin::testing::ReadCollection("events", url);
    ASSERT_EQ(events.size(), 2u) << ::testing::PrintToString(events);
    // The UIDs the command line gives the same table, whatever the case the program opened it by.
    EXPECT_EQ(events[0], "Hollin.DAT-1@hollin|1936-12-14|FREQ=YEARLY|Dave Smith's birthday|hash");
    EXPECT_EQ(events[1], "Hollin.DAT-2@hollin|2001-12-11|FREQ=YEARLY|Ann Lee: anniversary|hash");
}

TEST_F(PublishCommand, WrongPasswordKeepsTheDialogForAnotherTry) {
    const std::string url = server->Url("contacts/").toStdString();
    std::vector<TShownMessage> first;
    bool openAfterFailure = false, choicesOff = false;
    Publish([&](TfrmPublish& window) {
        window.rbContacts->setChecked(true);
        choicesOff = !window.choices->isEnabled();
        Fill(window, url, "wrong");
        window.btnPublish->click();
        openAfterFailure = window.isVisible() && window.edtPassword->isEnabled();
        first = TakeShownMessages();
        window.edtPassword->setText(kDavPassword);
        window.btnPublish->click();
    });
    EXPECT_TRUE(choicesOff);
    EXPECT_TRUE(openAfterFailure);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].kind, TMessageKind::Error);
    EXPECT_NE(first[0].text.find("401"), std::string::npos) << first[0].text;
    const std::vector<TShownMessage> second = TakeShownMessages();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].text, "Published to " + url + ": 2 added, 0 changed, 0 removed, 0 unchanged.");
    EXPECT_EQ(hollin::testing::ReadCollection("cards", url).size(), 2u);
}

}  // namespace
}  // namespace hollin::ui::testing
