#include "designer/model/engine_bridge.h"

#include <QCoreApplication>
#include <QProcess>

#include "designer/model/engine_copy.h"
#include "platform/text/codepage.h"

namespace kestrine::document {

namespace {

void CollectOutput(QProcess& process, QByteArray& collected, qsizetype cap, bool& truncated) {
  const QByteArray chunk = process.readAllStandardOutput();
  const qsizetype room = cap - collected.size();
  // Output beyond the cap is read and dropped, so that the engine never stalls on a full pipe.
  if (chunk.size() > room) truncated = true;
  if (room > 0) collected.append(chunk.left(room));
}

// A stuck engine is left to run; the process object is kept until the engine ends, or until
// the application ends, rather than killed.
void LeaveRunning(QProcess* process) {
  process->closeReadChannel(QProcess::StandardOutput);
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  if (QCoreApplication* application = QCoreApplication::instance()) process->setParent(application);
}

}  // namespace

EngineReply RunEngine(const EngineCall& call, const std::function<void()>& whileWaiting, int waits) {
  EngineReply reply;
  QStringList arguments{call.command};
  for (const QString& operand : call.operands) arguments << u'?' + operand;

  auto* process = new QProcess;
  process->setProgram(call.program);
  process->setArguments(arguments);
  process->setStandardInputFile(QProcess::nullDevice());
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process->start(QIODevice::ReadOnly);
  if (!process->waitForStarted(5000)) {
    reply.startError = call.program + QStringLiteral(": ") + process->errorString();
    delete process;
    return reply;
  }
  reply.started = true;

  QByteArray collected;
  bool ended = false;
  for (int pass = 1; pass <= waits && !ended; ++pass) {
    ended = process->waitForFinished(kEngineWaitMilliseconds) || process->state() == QProcess::NotRunning;
    if (whileWaiting) whileWaiting();
    CollectOutput(*process, collected, call.maxReply, reply.truncated);
  }
  if (ended) {
    CollectOutput(*process, collected, call.maxReply, reply.truncated);
    reply.crashed = process->exitStatus() == QProcess::CrashExit;
    reply.exitCode = reply.crashed ? 0 : process->exitCode();
    delete process;
  } else {
    reply.timedOut = true;
    LeaveRunning(process);
  }

  const qsizetype zero = collected.indexOf('\0');
  if (zero >= 0) collected.truncate(zero);
  // Decoded straight into the reply's text and the bytes let go: a theme's reply may be tens of
  // megabytes, and an intermediate copy would add its size twice over.
  reply.text = QString(collected.size(), Qt::Uninitialized);
  bf::text::FromCp1252Into(std::string_view(collected.constData(), collected.size()),
                           reinterpret_cast<char16_t*>(reply.text.data()));
  collected = QByteArray();
  return reply;
}

QString EngineReplyFault(const EngineReply& reply) {
  const auto notStarted = [](const QString& reason) {
    return QStringLiteral("The theme engine could not be started: %1").arg(reason);
  };
  if (!reply.started) return notStarted(reply.startError);
  if (reply.crashed) return notStarted(QStringLiteral("it stopped unexpectedly"));
  // The engine ends with 0 whatever the command met; anything else is the system refusing it
  // (a missing library, no permission) before it could answer.
  if (reply.exitCode != 0) return notStarted(QStringLiteral("it ended with exit code %1").arg(reply.exitCode));
  if (reply.timedOut) return QString::fromLatin1(kEngineReadError);
  if (reply.truncated) return QStringLiteral("The theme is too large to open: the engine's reply was cut short.");
  return {};
}

QString EngineProgram(const QString& designerFolder) { return EngineFolder(designerFolder) + QStringLiteral("ostrel"); }

QString GeneratedBackgroundFile(const QString& designerFolder) {
  return EngineFolder(designerFolder) + QStringLiteral("default.png");
}

}  // namespace kestrine::document
