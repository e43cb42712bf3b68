#pragma once
// Keeps every text of the event grid whole: the columns are as wide as their heading, the
// widest text the triggers write with usual settings, and every row shown so far need, and
// share what room is left.
#include <QStringList>

#include <vector>

class QTableWidget;

class TTriggerGridColumns {
public:
    explicit TTriggerGridColumns(QTableWidget* grid);

    // Widens the columns a new row's texts need more room in, then lays them out.
    void Widen(const QStringList& rowTexts);
    // Lays the columns out for the grid's present width.
    void Fit();

private:
    // The width a column needs for its heading, its sample text and its widest row.
    int Needed(int column) const;

    QTableWidget* FGrid;
    std::vector<int> FWidestRow;
};
