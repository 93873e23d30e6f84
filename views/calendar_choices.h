// The choices of a calendar written for other programs, shared by the
// calendar export and the publish: one recurring event per record, or one
// event per occurrence with the ages for a number of years; and a reminder
// some days before.
#pragma once

#include <QWidget>

class QCheckBox;
class QRadioButton;
class QSpinBox;

namespace hollin::ui {

class TCalendarChoices : public QWidget {
public:
    explicit TCalendarChoices(QWidget* parent);

    // 0 for recurring events, else the years of single events.
    int Ages() const;
    // -1 for no reminder, else the days before.
    int RemindDays() const;

    QRadioButton *rbRecurring = nullptr, *rbAges = nullptr;
    QSpinBox *edtYears = nullptr, *edtRemindDays = nullptr;
    QCheckBox* cbRemind = nullptr;
};

}  // namespace hollin::ui
