#pragma once
// Work on items side by side, results taken in the items' order.
#include <cstddef>
#include <functional>

// All the machine's cores; at least 1.
unsigned DefaultJobCount();

// How many items' results may be about at once.
inline unsigned OrderedJobSlots(unsigned jobs) {
    return jobs > 1 ? jobs + 1 : 1;
}

// Runs work(i) for every i in [0, count) on up to jobs threads, and finish(i) on the
// calling thread in the order of i, each as soon as work(i) is done. work(i) starts only
// once finish(i - OrderedJobSlots(jobs)) has returned, which bounds the memory results
// wait in: OrderedJobSlots(jobs) places for results, used in turn (i modulo their
// number), are enough.
// With jobs of 1 (or a single item) everything runs on the calling thread, work(i) then
// finish(i). work must not touch what finish does; an exception from either ends the
// run, after the threads are joined, and is rethrown here, in the order of i.
void RunOrderedJobs(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work,
                    const std::function<void(std::size_t)>& finish);
