// The publish's dialog.
#include "views/frm_publish.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace hollin::ui {

TfrmPublish::TfrmPublish(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPublish"));
    setWindowTitle(QStringLiteral("Publish"));
    setModal(true);
    rbCalendar = new QRadioButton(QStringLiteral("The &events to a calendar (CalDAV)"), this);
    rbCalendar->setObjectName(QStringLiteral("rbCalendar"));
    rbCalendar->setChecked(true);
    rbContacts = new QRadioButton(QStringLiteral("The &people to an address book (CardDAV)"), this);
    rbContacts->setObjectName(QStringLiteral("rbContacts"));
    edtUrl = new QLineEdit(this);
    edtUrl->setObjectName(QStringLiteral("edtUrl"));
    edtUrl->setPlaceholderText(QStringLiteral("https://server/dav/calendars/ann/family/"));
    edtUrl->setMinimumWidth(360);
    edtUser = new QLineEdit(this);
    edtUser->setObjectName(QStringLiteral("edtUser"));
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    choices = new TCalendarChoices(this);
    connect(rbCalendar, &QRadioButton::toggled, choices, &QWidget::setEnabled);
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setVisible(false);
    bbButtons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    bbButtons->setObjectName(QStringLiteral("bbButtons"));
    btnPublish = bbButtons->addButton(QStringLiteral("&Publish"), QDialogButtonBox::AcceptRole);
    btnPublish->setObjectName(QStringLiteral("btnPublish"));
    btnPublish->setDefault(true);
    connect(btnPublish, &QPushButton::clicked, this, &TfrmPublish::PublishClick);
    connect(bbButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Address:"), edtUrl);
    form->addRow(QStringLiteral("&User:"), edtUser);
    form->addRow(QStringLiteral("Pass&word:"), edtPassword);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rbCalendar);
    layout->addWidget(rbContacts);
    layout->addLayout(form);
    layout->addWidget(choices);
    layout->addWidget(pbProgress);
    layout->addWidget(bbButtons);
}

TCollectionKind TfrmPublish::Kind() const {
    return rbCalendar->isChecked() ? TCollectionKind::Calendar : TCollectionKind::AddressBook;
}

QString TfrmPublish::Url() const { return edtUrl->text().trimmed(); }

QString TfrmPublish::User() const { return edtUser->text(); }

QString TfrmPublish::Password() const { return edtPassword->text(); }

void TfrmPublish::ShowProgress(int done, int total) {
    pbProgress->setVisible(true);
    pbProgress->setMaximum(total);
    pbProgress->setValue(done);
}

void TfrmPublish::SetWorking(bool working) {
    for (QWidget* control :
         {static_cast<QWidget*>(rbCalendar), static_cast<QWidget*>(rbContacts), static_cast<QWidget*>(edtUrl),
          static_cast<QWidget*>(edtUser), static_cast<QWidget*>(edtPassword), static_cast<QWidget*>(bbButtons)}) {
        control->setEnabled(!working);
    }
    choices->setEnabled(!working && rbCalendar->isChecked());
}

void TfrmPublish::PublishClick() {
    if (!m_run) return;
    SetWorking(true);
    const bool done = m_run(*this);
    SetWorking(false);
    if (done) accept();
}

}  // namespace hollin::ui
