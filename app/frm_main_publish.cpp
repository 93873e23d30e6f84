// The main window's File > Publish...: the whole open table (not only what
// a filter shows, since a publish removes what it no longer publishes) to a
// CalDAV calendar or a CardDAV address book, with the dialog's progress bar
// moving while it works and the result in one information box.
#include <memory>

#include "app/frm_main.h"
#include "cli/dav_client.h"
#include "cli/publisher.h"
#include "cli/table_command.h"
#include "controls/message_box.h"
#include "data/dm2.h"
#include "data/publish_resources.h"
#include "dataset/date_time.h"
#include "views/frm_publish.h"

namespace hollin::ui {

void TfrmMain::Publish1Click() {
    m_dm2->FinishEditing();
    auto window = std::make_unique<TfrmPublish>(this);
    window->SetRun([this](TfrmPublish& w) { return PublishFrom(w); });
    window->exec();
}

bool TfrmMain::PublishFrom(TfrmPublish& window) {
    TPublishTarget target;
    target.collection = QUrl(window.Url(), QUrl::StrictMode);
    const std::string url = window.Url().toStdString();
    if (!IsCollectionUrl(target.collection)) {
        ShowMessageBox(TMessageKind::Warning, "Publish takes the http or https address of a calendar or address book.");
        return false;
    }
    target.kind = window.Kind();
    target.tableName = TableNameOnDisk(m_dm2->Folder(), m_dm2->Larchtbl.TableName());
    target.user = window.User();
    target.password = window.Password();
    if (!target.user.isEmpty() && !IsSafeForPassword(target.collection) &&
        !ConfirmYesNo("The password would cross the network unencrypted to " + url + ". Publish anyway?")) {
        return false;
    }
    TICalendarOptions ics;
    ics.calendarName = target.tableName;
    ics.ages = window.Ages();
    ics.remindDays = window.RemindDays();
    ics.today = Today();
    ics.stamp = UtcStamp();
    std::vector<TPublishResource> resources;
    {
        auto table = OpenTableForReading(m_dm2->Folder(), target.tableName);
        resources = ResourcesOfDataSet(*table, target.kind, ics);
    }
    try {
        const TPublishCounts counts =
            Publish(target, resources, [&](int done, int total) { window.ShowProgress(done, total); });
        ShowInformation(PublishSummary(url, counts) + ".");
        return true;
    } catch (const TPublishError& e) {
        ShowMessageBox(TMessageKind::Error,
                       "Publishing to " + url + " stopped: " + e.what() + "\n\n" + PublishStopReport(e.Done()));
        return false;
    }
}

}  // namespace hollin::ui
