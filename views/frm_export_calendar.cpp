// The calendar export's choices.
#include "views/frm_export_calendar.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace hollin::ui {

TfrmExportCalendar::TfrmExportCalendar(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmExportCalendar"));
    setWindowTitle(QStringLiteral("Export Calendar"));
    setModal(true);
    choices = new TCalendarChoices(this);
    rbRecurring = choices->rbRecurring;
    rbAges = choices->rbAges;
    edtYears = choices->edtYears;
    edtRemindDays = choices->edtRemindDays;
    cbRemind = choices->cbRemind;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("bbButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(choices);
    layout->addWidget(buttons);
}

int TfrmExportCalendar::Ages() const { return choices->Ages(); }

int TfrmExportCalendar::RemindDays() const { return choices->RemindDays(); }

}  // namespace hollin::ui
