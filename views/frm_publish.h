// TfrmPublish: File > Publish...: where to publish (the URL of a calendar
// collection or an address book, the user and the password, which is never
// stored), what (the events or the people), the calendar's choices, and a
// progress bar while it works. The publish itself is the caller's: the
// dialog hands itself to it and closes when it succeeded.
#pragma once

#include <functional>

#include <QDialog>

#include "data/publish_resources.h"
#include "views/calendar_choices.h"

class QDialogButtonBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace hollin::ui {

class TfrmPublish : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPublish(QWidget* parent = nullptr);

    // Runs the publish with the dialog's values; true when it succeeded.
    using TRun = std::function<bool(TfrmPublish& window)>;
    void SetRun(TRun run) { m_run = std::move(run); }

    TCollectionKind Kind() const;
    QString Url() const;
    QString User() const;
    QString Password() const;
    int Ages() const { return choices->Ages(); }
    int RemindDays() const { return choices->RemindDays(); }

    // Shows the bar at done of total writes.
    void ShowProgress(int done, int total);

    QRadioButton *rbCalendar = nullptr, *rbContacts = nullptr;
    QLineEdit *edtUrl = nullptr, *edtUser = nullptr, *edtPassword = nullptr;
    TCalendarChoices* choices = nullptr;
    QProgressBar* pbProgress = nullptr;
    QDialogButtonBox* bbButtons = nullptr;
    QPushButton* btnPublish = nullptr;

private:
    void PublishClick();
    void SetWorking(bool working);

    TRun m_run;
};

}  // namespace hollin::ui
