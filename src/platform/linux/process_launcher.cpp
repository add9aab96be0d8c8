#include "platform/linux/process_launcher.h"

#include <QProcess>
#include <QStringList>

namespace tavo {

std::int32_t ProcessLauncher::startProgram(const std::string& commandLine) {
  QStringList words = QProcess::splitCommand(QString::fromStdString(commandLine));
  if (words.isEmpty()) return 0;
  const QString program = words.takeFirst();
  qint64 pid = 0;
  if (!QProcess::startDetached(program, words, QString(), &pid)) return 0;
  return static_cast<std::int32_t>(pid);
}

}  // namespace tavo
