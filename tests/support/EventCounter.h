#pragma once
// Counts the events of one type that reach the objects it watches.
#include <QEvent>
#include <QObject>

struct TEventCounter : QObject {
    explicit TEventCounter(QEvent::Type type) : Type(type) {}
    bool eventFilter(QObject*, QEvent* event) override {
        Count += event->type() == Type;
        return false;
    }
    QEvent::Type Type;
    int Count = 0;
};
