/*
 * Plays sound files through QSoundEffect, caching one effect per name so each file is loaded once,
 * then replayed.
 */
#include "QtSoundPlayer.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

TQtSoundPlayer::TQtSoundPlayer() = default;
TQtSoundPlayer::~TQtSoundPlayer() = default;

void TQtSoundPlayer::Play(const std::string& fileName) {
    auto found = FEffects.find(fileName);
    if (found == FEffects.end()) {
        const QFileInfo file(QString::fromStdString(fileName));
        // Nothing is cached for an empty or non-file name, so the lookup repeats on every later
        // call.
        if (fileName.empty() || !file.isFile())
            return;
        auto effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
        found = FEffects.emplace(fileName, std::move(effect)).first;
    }
    // Loading runs in the background; a play asked for while loading starts once loaded.
    found->second->play();
}

bool TQtSoundPlayer::IsLoading() const {
    // True if any cached effect is still loading.
    for (const auto& [name, effect] : FEffects)
        if (effect->status() == QSoundEffect::Loading)
            return true;
    return false;
}
