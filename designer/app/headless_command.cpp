/*
 * Gives the windowless commands their common steps: reading the command line, opening a theme
 * through the engine, readying Qt's platform, writing the picture and turning the outcome into an
 * exit code. ParseHeadlessCommand fills the caller's variables through the pointers in its option
 * table and returns the two places. Outcomes travel as a status whose kind decides the exit code,
 * so input faults found here are reported through Refusal.
 */
#include "designer/app/headless_command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "designer/model/standard_error.h"
#include "designer/model/theme_document.h"
#include "designer/model/theme_recognition.h"
#include "platform/os/atomic_file.h"

namespace kestrine::document {
namespace {

const HeadlessOption* OptionNamed(std::span<const HeadlessOption> options, const char* argument) {
  for (const HeadlessOption& option : options)
    if (std::strcmp(option.name, argument) == 0) return &option;
  return nullptr;
}

bool ReadNumber(const HeadlessOption& option, const char* text) {
  bool ok = false;
  // toInt wants the whole text to be a decimal number: "3" passes, while "3x" and an empty text
  // leave ok false.
  const int number = QString::fromLocal8Bit(text).toInt(&ok, 10);
  if (!ok || number < option.minimum || number > option.maximum) return false;
  *option.number = number;
  return true;
}

}  // namespace

int ExitCodeOf(const bf::Status& outcome) {
  if (outcome.ok()) return kExitDone;
  return outcome.kind() == bf::ErrorKind::kRefused ? kExitBadInput : kExitFailed;
}

int FinishCommand(const bf::Status& outcome) {
  if (!outcome.ok()) SayOnStandardError(ReasonOf(outcome));
  return ExitCodeOf(outcome);
}

bf::Status Refusal(const QString& reason) { return Failure(reason, bf::ErrorKind::kRefused); }

bf::Result<HeadlessPlaces> ParseHeadlessCommand(int argc, char** argv, const char* word,
                                                std::span<const HeadlessOption> options, const char* usage) {
  std::vector<const char*> positional;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // Only the first argument can be the command word; repeated later, it is treated like any
    // other argument.
    if (i == 1 && std::strcmp(argument, word) == 0) continue;
    const HeadlessOption* option = OptionNamed(options, argument);
    if (option && option->flag) {
      *option->flag = true;
    } else if (option && option->number) {
      // The missing-value test comes first, so argv[i + 1] is read only when it is there. With a
      // minimum of 0, "--mails -1" is refused here, and so is a trailing "--mails".
      if (i + 1 >= argc || !ReadNumber(*option, argv[i + 1])) {
        return Refusal(QStringLiteral("%1 takes a number from %2 to %3")
                           .arg(QString::fromLatin1(option->name))
                           .arg(option->minimum)
                           .arg(option->maximum));
      }
      // Steps over the number just read; otherwise the 3 of "--mails 3" would be counted as a
      // place.
      ++i;
    } else if (std::strncmp(argument, "--", 2) == 0) {
      return Refusal(QStringLiteral("unknown option %1").arg(QString::fromLocal8Bit(argument)));
    } else {
      // A single-dash word such as "-x" lands here too and counts as a place. The order decides
      // the meaning: theme first, output second.
      positional.push_back(argument);
    }
  }
  // An empty name ("") names no file: it is refused with the command line, not found wanting later.
  const bool named = positional.size() == 2 && *positional[0] != '\0' && *positional[1] != '\0';
  if (!named) return Refusal(QString::fromLatin1(usage));
  return HeadlessPlaces{QString::fromLocal8Bit(positional[0]), QString::fromLocal8Bit(positional[1])};
}

bf::Result<OpenedTheme> OpenThemeWithoutWindow(ThemeVariables& document, const QString& path,
                                               const QString& designerFolder) {
  if (!QFileInfo(path).isFile()) return Refusal(QStringLiteral("%1: no such theme file").arg(path));
  OpenedTheme opened{QFileInfo(path).absoluteFilePath()};
  bf::Result<ThemeReply> reply = ReadThemeReply(opened.path, EngineThemeReader(designerFolder));
  if (!reply) return reply.status();
  // Runs before document is handed on, so a file refused here leaves document as it was.
  if (bf::Status theme = RecognizeTheme(path, *reply); !theme) return theme;
  // The reader returns the reply already fetched and recognized above, so what was checked is what
  // gets opened. It moves the reply out and can therefore serve one call only.
  const bf::Result<OpenedDocument> result =
      OpenThemeDocument(document, opened.path, [&reply](const QString&) { return std::move(*reply); });
  if (!result) return result.status();
  opened.defaultsMissing = result->defaultsMissing;
  return opened;
}

void PrepareOffscreenPlatform() {
  // An empty QT_QPA_PLATFORM still counts as chosen, since getenv returns null only for an unset
  // variable.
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

bf::Status WritePictureWhole(const QImage& image, const QString& path) {
  // Encoding goes to memory first, so a picture that cannot be encoded never touches path.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
    return Failure(QStringLiteral("%1: the picture could not be encoded as PNG").arg(path));
  // Written beside path and renamed over it: a symbolic link at path is replaced, never written
  // through, so OUT names the one file the command may change.
  const bf::Status written =
      bf::os::WriteFileAtomically(QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), bytes.size()));
  if (written) return {};
  return Failure(QString::fromStdString(written.message()));
}

}  // namespace kestrine::document
