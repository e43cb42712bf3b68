#pragma once
// The desktop's own opener: the user's browser, mail program or file viewer.
#include "UrlOpener.h"

class TDesktopUrlOpener : public TUrlOpener {
public:
    bool Open(const QUrl& url) override;
};
