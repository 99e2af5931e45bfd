#include "designer/app/headless_command.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace kestrine::document {
namespace {

const HeadlessOption* OptionNamed(std::span<const HeadlessOption> options, const char* argument) {
  for (const HeadlessOption& option : options)
    if (std::strcmp(option.name, argument) == 0) return &option;
  return nullptr;
}

bool ReadNumber(const HeadlessOption& option, const char* text) {
  bool ok = false;
  const int number = QString::fromLocal8Bit(text).toInt(&ok, 10);
  if (!ok || number < option.minimum || number > option.maximum) return false;
  *option.number = number;
  return true;
}

}  // namespace

bool ParseHeadlessCommand(int argc, char** argv, const char* word, std::span<const HeadlessOption> options,
                          const char* usage, HeadlessPlaces* places, QString* error) {
  std::vector<const char*> positional;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (i == 1 && std::strcmp(argument, word) == 0) continue;
    const HeadlessOption* option = OptionNamed(options, argument);
    if (option && option->flag) {
      *option->flag = true;
    } else if (option && option->number) {
      if (i + 1 >= argc || !ReadNumber(*option, argv[i + 1])) {
        *error = QStringLiteral("%1 takes a number from %2 to %3")
                     .arg(QString::fromLatin1(option->name))
                     .arg(option->minimum)
                     .arg(option->maximum);
        return false;
      }
      ++i;
    } else if (std::strncmp(argument, "--", 2) == 0) {
      *error = QStringLiteral("unknown option %1").arg(QString::fromLocal8Bit(argument));
      return false;
    } else {
      positional.push_back(argument);
    }
  }
  if (positional.size() != 2) {
    *error = QString::fromLatin1(usage);
    return false;
  }
  places->themePath = QString::fromLocal8Bit(positional[0]);
  places->outputPath = QString::fromLocal8Bit(positional[1]);
  return true;
}

void PrepareOffscreenPlatform() {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    // Qt insists on a private runtime folder; without a session, make one.
    const QByteArray folder = QDir::tempPath().toLocal8Bit() + "/kestrine-runtime-" + QByteArray::number(getuid());
    QDir().mkpath(QString::fromLocal8Bit(folder));
    QFile::setPermissions(QString::fromLocal8Bit(folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner);
    setenv("XDG_RUNTIME_DIR", folder.constData(), 1);
  }
}

bool WritePictureWhole(const QImage& image, const QString& path, QString* error) {
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit()) return true;
  *error = QStringLiteral("%1: %2").arg(path, file.errorString());
  return false;
}

}  // namespace kestrine::document
