#pragma once
// Hands an address to whatever the desktop opens it with. A port, so a window can be tested
// with an opener that fails, or that records instead of starting a browser.
class QUrl;

class TUrlOpener {
public:
    virtual ~TUrlOpener() = default;
    // False when nothing could be started for the address.
    virtual bool Open(const QUrl& url) = 0;
};
