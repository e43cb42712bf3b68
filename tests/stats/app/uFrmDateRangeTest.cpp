/*
 * Checks the date-range dialog through its public widgets. It is built with a parent, the latest
 * day and, optionally, a start and an end. On OK it stores the chosen pair in SelectedStartDate
 * and SelectedEndDate. The tests set the pickers with setDate, press the buttons with click and
 * read the result. The last test converts days to QDate and back.
 */
#include "uFrmDateRange.h"

#include "DateTime.h"

#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// Passed to every dialog as the last day the pickers allow.
const TDateTime Latest = EncodeDate(2026, 4, 19);
}

TEST(DateRangeDialog, OpensOnTheLatestDayWhichNoPickerPasses) {
    TfrmDateRange dialog(nullptr, Latest);
    EXPECT_EQ(dialog.windowTitle(), "Select Date Range");
    EXPECT_EQ(dialog.lblHint->text(), "Dates are UTC. End date is inclusive.");
    EXPECT_EQ(dialog.dtpStartDate->date(), QDate(2026, 4, 19));
    EXPECT_EQ(dialog.dtpEndDate->date(), QDate(2026, 4, 19));
    EXPECT_TRUE(dialog.dtpStartDate->calendarPopup());
    dialog.dtpEndDate->setDate(QDate(2026, 4, 25));
    // April 25 is refused: the end picker goes no later than Latest.
    EXPECT_EQ(dialog.dtpEndDate->date(), QDate(2026, 4, 19));
    dialog.dtpStartDate->setDate(QDate(2001, 1, 1)); // no earliest day
    EXPECT_EQ(dialog.dtpStartDate->date(), QDate(2001, 1, 1));
    EXPECT_GE(dialog.width(), 280);
    EXPECT_GE(dialog.height(), 155);

    TfrmDateRange given(nullptr, Latest, EncodeDate(2026, 4, 1), EncodeDate(2026, 4, 3));
    EXPECT_EQ(given.dtpStartDate->date(), QDate(2026, 4, 1));
    EXPECT_EQ(given.dtpEndDate->date(), QDate(2026, 4, 3));
}

TEST(DateRangeDialog, EndFollowsAStartMovedPastIt) {
    TfrmDateRange dialog(nullptr, Latest, EncodeDate(2026, 4, 1), EncodeDate(2026, 4, 3));
    dialog.dtpStartDate->setDate(QDate(2026, 4, 10));
    EXPECT_EQ(dialog.dtpEndDate->date(), QDate(2026, 4, 10));
    // An end moved before the start alone is left until OK ...
    dialog.dtpEndDate->setDate(QDate(2026, 4, 5));
    EXPECT_EQ(dialog.dtpEndDate->date(), QDate(2026, 4, 5));
    // ... which makes it the start: one day.
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.SelectedStartDate, EncodeDate(2026, 4, 10));
    EXPECT_EQ(dialog.SelectedEndDate, EncodeDate(2026, 4, 10));
}

TEST(DateRangeDialog, CancelSelectsNothing) {
    TfrmDateRange dialog(nullptr, Latest);
    dialog.btnCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Cancel leaves the start at 0, which stands for no selection.
    EXPECT_EQ(dialog.SelectedStartDate, 0);
}

TEST(DateRangeDialog, DaysConvertBothWays) {
    // Includes a leap day, so the conversion must keep February 29.
    for (const TDateTime d : {EncodeDate(1899, 12, 30), EncodeDate(2024, 2, 29), Latest})
        EXPECT_EQ(FromQDate(ToQDate(d)), d);
    // A time later in the day is dropped: the QDate is still February 29.
    EXPECT_EQ(ToQDate(EncodeDate(2024, 2, 29) + 0.75), QDate(2024, 2, 29));
}
