#pragma once
// What a program adds to a connection of TMqttClient: its announcements when connected
// and its goodbyes at a clean end. Called on the client's thread.
#include "MqttMessage.h"

#include <string>

class TMqttConnection {
public:
    virtual ~TMqttConnection() = default;
    // Sends at once on the live connection, ahead of the queue. A clean end waits a
    // short while for the acknowledgements of QoS 1 messages sent here.
    virtual void PublishNow(const TMqttMessage& message) = 0;
    // A line for the owner's log.
    virtual void Note(const std::string& text) = 0;
    // "host:port", for such lines.
    virtual const std::string& Where() const = 0;
};

class TMqttSessionHooks {
public:
    virtual ~TMqttSessionHooks() = default;
    // Every (re)connection, before anything queued goes out. firstTime: the first
    // connection of this client.
    virtual void Connected(TMqttConnection& connection, bool firstTime) = 0;
    // A clean end while still connected; DISCONNECT follows.
    virtual void Closing(TMqttConnection& connection) = 0;
};
