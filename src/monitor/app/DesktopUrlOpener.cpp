/*
 * Passes each link to QDesktopServices and returns whether opening succeeded.
 */
#include "DesktopUrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

bool TDesktopUrlOpener::Open(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}
