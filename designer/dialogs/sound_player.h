#pragma once
// Playing a theme's WAV sound for the author. The system's ALSA player (aplay) is used: it needs
// no sound daemon, and without a sound device it ends at once with an error instead of waiting.
// Playing never blocks the designer; a problem is reported when the player has ended.
#include <QObject>
#include <QProcess>
#include <QString>

namespace kestrine::document {

inline constexpr char kSoundPlayerProgram[] = "aplay";
inline constexpr char kNoSoundDevice[] = "No sound device is available to play %1.";
inline constexpr char kNotAWaveFile[] = "%1 is not a WAV sound file.";
inline constexpr char kSoundMissing[] = "%1 cannot be found.";
inline constexpr char kNoSoundPlayer[] = "No sound player (aplay) is installed to play %1.";
inline constexpr char kSoundNotPlayed[] = "%1 cannot be played: %2";

// Empty when path holds a RIFF WAVE file, else the message saying why not.
QString WaveFileProblem(const QString& path);

class SoundPlayer : public QObject {
  Q_OBJECT

 public:
  // device is the ALSA device to play on, empty for the system's default.
  explicit SoundPlayer(QString device = {}, QObject* parent = nullptr);
  ~SoundPlayer() override;

  // Stops what is playing and starts path; a problem found before starting is reported at once.
  void Play(const QString& path);
  void Stop();
  bool Playing() const { return m_process.state() != QProcess::NotRunning; }

 signals:
  // The sound played to its end.
  void played();
  // The sound could not be played; message says why, for the author.
  void problem(const QString& message);

 private:
  void Finished(int exitCode, QProcess::ExitStatus status);

  QString m_device;
  QString m_path;
  bool m_stopping = false;
  QProcess m_process;
};

}  // namespace kestrine::document
