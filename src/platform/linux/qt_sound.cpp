#include "platform/linux/qt_sound.h"

#include <QSoundEffect>
#include <QUrl>

namespace tavo {

QtSound::QtSound() = default;
QtSound::~QtSound() = default;

void QtSound::play(const std::string& path, bool looping) {
  if (path.empty()) return;
  // Created on first use: the sound system is not touched at start-up.
  if (!effect_) effect_ = std::make_unique<QSoundEffect>();
  // A file that is missing or no WAV, and a desktop without a sound server, leave it silent.
  effect_->stop();
  effect_->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
  effect_->setLoopCount(looping ? QSoundEffect::Infinite : 1);
  effect_->play();
}

void QtSound::stop() {
  if (effect_) effect_->stop();
}

}  // namespace tavo
