#pragma once
// The day's sums, taken in turn by the hours read side by side, in the hours' order, so
// every sum is taken as reading the hours one after another takes it. Whose turn it is
// adds its samples straight in as it reads them (nothing kept on the way); an hour read
// before its turn keeps its terms in a list lent from here, and they are added as the
// hour before it ends. The lists are lent again once added, so the memory taken is that of
// the few hours waiting at once, not of every hour.
#include "DayStats.h"
#include "SumTerms.h"
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class TSumTurns {
public:
    TSumTurns(TDayStats& day, std::size_t hours)
        : FDay(day), FEnded(hours, 0), FWaiting(hours, nullptr) {}
    TSumTurns(const TSumTurns&) = delete;
    TSumTurns& operator=(const TSumTurns&) = delete;

    // True once every hour before hour has ended: from then on its thread alone adds to
    // Day()'s sums, until it ends. Asked without waiting.
    bool IsTurnOf(std::size_t hour) const { return FNext.load(std::memory_order_acquire) == hour; }
    TDayStats& Day() { return FDay; }

    // An empty list for an hour's terms until its turn; at least room terms fit without
    // taking more memory.
    std::vector<TSumTerms>& LendTerms(std::size_t room);
    // A lent list whose terms the hour has added itself, once its turn came.
    void GiveBack(std::vector<TSumTerms>& terms);
    // Every hour ends once, read or not, with the list of terms it has not added (null for
    // none), which is handed back here. They are added now when it is hour's turn,
    // followed by those of the hours after it that ended before their turn; otherwise they
    // wait for it.
    void End(std::size_t hour, std::vector<TSumTerms>* terms);

private:
    void AddAndFree(std::vector<TSumTerms>* terms);

    TDayStats& FDay;
    std::atomic<std::size_t> FNext{0}; // the hour whose turn it is
    std::mutex FLock;                  // for ending hours and for the fields below
    // The hours that ended before their turn, and their terms.
    std::vector<char> FEnded;
    std::vector<std::vector<TSumTerms>*> FWaiting;
    std::vector<std::unique_ptr<std::vector<TSumTerms>>> FLists; // every list made
    std::vector<std::vector<TSumTerms>*> FFree;
};
