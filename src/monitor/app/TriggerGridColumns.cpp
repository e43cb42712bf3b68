#include "TriggerGridColumns.h"

#include "MainLayout.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

namespace {

// The widest texts of each column with usual settings (digits are equally wide in the
// grid's fonts): a date, two times, two signed numbers and the longest trigger type.
const char* const SampleTexts[] = {"12/31/26", "23:59:59", "23:59:59",
                                   "-0.0000",  "-0.0000",  "Volt Under 000.0"};

// The delegate keeps a margin on both sides of a cell's text, and the grid line takes one.
int CellMargin(const QWidget* grid) {
    return 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
}

} // namespace

TTriggerGridColumns::TTriggerGridColumns(QTableWidget* grid)
    : FGrid(grid), FWidestRow(static_cast<std::size_t>(grid->columnCount()), 0) {}

void TTriggerGridColumns::Widen(const QStringList& rowTexts) {
    const int margin = CellMargin(FGrid);
    const int columns = std::min<int>(rowTexts.size(), static_cast<int>(FWidestRow.size()));
    for (int column = 0; column < columns; ++column) {
        int& widest = FWidestRow[static_cast<std::size_t>(column)];
        widest =
            std::max(widest, FGrid->fontMetrics().horizontalAdvance(rowTexts[column]) + margin);
    }
    Fit();
}

int TTriggerGridColumns::Needed(int column) const {
    const QFontMetrics cell = FGrid->fontMetrics();
    const int cellMargin = CellMargin(FGrid);
    int needed = FWidestRow[static_cast<std::size_t>(column)];
    if (column < static_cast<int>(std::size(SampleTexts)))
        needed = std::max(needed, cell.horizontalAdvance(QString::fromLatin1(SampleTexts[column])) +
                                      cellMargin);
    if (const QTableWidgetItem* heading = FGrid->horizontalHeaderItem(column)) {
        const QHeaderView* header = FGrid->horizontalHeader();
        const int headerMargin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin) + 1;
        needed = std::max(needed,
                          header->fontMetrics().horizontalAdvance(heading->text()) + headerMargin);
    }
    return needed;
}

void TTriggerGridColumns::Fit() {
    std::vector<int> needed;
    for (int column = 0; column < FGrid->columnCount(); ++column)
        needed.push_back(Needed(column));
    // The vertical bar is always there; the viewport is what the columns share.
    const int available =
        FGrid->width() - 2 * FGrid->frameWidth() - FGrid->verticalScrollBar()->sizeHint().width();
    const std::vector<int> widths = GridColumnWidths(available, needed);
    for (int column = 0; column < static_cast<int>(widths.size()); ++column)
        FGrid->setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
}
