/*
 * Plays one WAV file at a time in a child process and reports the outcome through signals. Play
 * ends any earlier playback, checks the file's header, then starts the process and returns without
 * waiting; success or failure arrives later from the process's own signals. A playback ended on
 * purpose reports neither.
 */
#include "designer/dialogs/sound_player.h"

#include <QFile>
#include <QFileInfo>

namespace kestrine::document {

namespace {

// "RIFF", the chunk size, "WAVE".
constexpr qint64 kWaveHeaderBytes = 12;

// The player's own explanation: its last line that names it ("aplay: ...: audio open error").
QString PlayerComplaint(const QByteArray& errors) {
  const QList<QByteArray> lines = errors.trimmed().split('\n');
  // Searches from the end, so the last line that starts with the program's name wins. If no line
  // does, the last line of the output is used.
  for (auto line = lines.crbegin(); line != lines.crend(); ++line)
    if (line->startsWith(kSoundPlayerProgram)) return QString::fromLocal8Bit(line->trimmed());
  return lines.isEmpty() ? QString() : QString::fromLocal8Bit(lines.last().trimmed());
}

}  // namespace

QString WaveFileProblem(const QString& path) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return QObject::tr(kSoundMissing).arg(path);
  const QByteArray header = file.read(kWaveHeaderBytes);
  // Bytes 0 to 3 must be "RIFF" and bytes 8 to 11 "WAVE"; the size between them is not compared. A
  // 10-byte file already fails on its length.
  if (header.size() < kWaveHeaderBytes || !header.startsWith("RIFF") || header.mid(8, 4) != "WAVE")
    return QObject::tr(kNotAWaveFile).arg(path);
  return {};
}

SoundPlayer::SoundPlayer(QString device, QObject* parent) : QObject(parent), m_device(std::move(device)) {
  m_process.setProcessChannelMode(QProcess::SeparateChannels);
  m_process.setStandardInputFile(QProcess::nullDevice());
  m_process.setStandardOutputFile(QProcess::nullDevice());
  connect(&m_process, &QProcess::finished, this, &SoundPlayer::Finished);
  connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    // A process that fails to start never emits finished, so it is reported here. A crash reaches
    // Finished as well, and handling it here too would show two messages.
    if (error == QProcess::FailedToStart) emit problem(tr(kNoSoundPlayer).arg(m_path));
  });
}

SoundPlayer::~SoundPlayer() { Stop(); }

void SoundPlayer::Play(const QString& path) {
  Stop();
  m_path = path;
  const QString fileProblem = WaveFileProblem(path);
  if (!fileProblem.isEmpty()) {
    emit problem(fileProblem);
    return;
  }
  QStringList arguments{QStringLiteral("-q")};
  if (!m_device.isEmpty()) arguments << QStringLiteral("-D") << m_device;
  // "--" ends the options, so a path that begins with a dash is still taken as a file name.
  arguments << QStringLiteral("--") << path;
  m_process.start(QString::fromLatin1(kSoundPlayerProgram), arguments);
}

void SoundPlayer::Stop() {
  if (!Playing()) return;
  // Killing the process makes finished fire during the wait, with a crash status. The flag keeps
  // Finished from reporting that as a problem. The wait blocks for at most one second.
  m_stopping = true;
  m_process.kill();
  m_process.waitForFinished(1000);
  m_stopping = false;
}

void SoundPlayer::Finished(int exitCode, QProcess::ExitStatus status) {
  if (m_stopping) return;
  if (status == QProcess::NormalExit && exitCode == 0) {
    emit played();
    return;
  }
  const QString complaint = PlayerComplaint(m_process.readAllStandardError());
  // ALSA finds no card ("audio open error", "no soundcards found"): the machine has no sound.
  if (complaint.contains(QLatin1String("audio open error")) || complaint.contains(QLatin1String("no soundcards")))
    emit problem(tr(kNoSoundDevice).arg(m_path));
  else
    emit problem(tr(kSoundNotPlayed).arg(m_path, complaint));
}

}  // namespace kestrine::document
