#include "designer/model/installed_gadgets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>
#include <vector>

#include "designer/model/engine_copy.h"
#include "platform/os/atomic_file.h"
#include "platform/os/paths.h"

namespace kestrine::document {

namespace {

constexpr char kEngineFileName[] = "ostrel";
// Gadget folders are shallow; a deeper tree is not a gadget installation (and bounds a loop).
constexpr int kMaxSearchDepth = 16;

QString WithSlash(QString folder) {
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder;
}

void SearchEngines(const QString& folder, int depth, QStringList& found) {
  if (depth > kMaxSearchDepth) return;
  const QDir dir(folder);
  for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
    if (file.fileName() == QLatin1String(kEngineFileName)) found << WithSlash(folder) + file.fileName();
  // Symbolic links to folders are not followed, so a link loop cannot trap the search.
  for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden,
                                                QDir::Name))
    SearchEngines(WithSlash(folder) + sub.fileName(), depth + 1, found);
}

struct EnginePiece {
  QString name;
  unsigned mode;
  std::string bytes;
};

// Every piece is read before any is written: a piece the gadget lacks leaves the designer's
// engine as it was, instead of a new engine beside old parts.
bool ReadEnginePieces(const QString& client, std::vector<EnginePiece>& pieces) {
  for (EnginePiece& piece : pieces)
    if (!bf::os::ReadWholeFile(QFile::encodeName(client + piece.name).toStdString(), piece.bytes)) return false;
  return true;
}

// Every piece is written beside its target before any replaces one: a full disk or an I/O error
// part-way leaves the designer's engine whole, as it was. The pieces then replace their targets
// in order, the engine last.
bool WriteEnginePieces(const QString& folder, const std::vector<EnginePiece>& pieces) {
  std::vector<bf::os::StagedFile> staged;
  for (const EnginePiece& piece : pieces) {
    auto file = bf::os::StagedFile::Stage(QFile::encodeName(folder + piece.name).toStdString(), piece.bytes, piece.mode);
    if (!file.ok()) return false;
    staged.push_back(std::move(*file));
  }
  for (bf::os::StagedFile& file : staged)
    if (!file.Commit().ok()) return false;
  return true;
}

}  // namespace

QStringList GadgetRoots() {
  QString system = qEnvironmentVariable("TARNWICK_SYSTEM_GADGETS");
  if (system.isEmpty()) system = QStringLiteral("/usr/local/share/sidebar/gadgets/");
  return {WithSlash(system), WithSlash(QString::fromStdString(bf::os::DataHome())) + "sidebar/gadgets/"};
}

QStringList FindInstalledGadgets(const QStringList& roots) {
  QStringList found;
  for (const QString& root : roots)
    if (QFileInfo(root).isDir()) SearchEngines(root, 0, found);
  if (!found.isEmpty()) found[0] = QFileInfo(found[0]).path() + QStringLiteral("/../");
  return found;
}

EngineUpgradeOffer CheckEngineUpgrade(const QString& gadgetFolder, const QString& designerFolder) {
  EngineUpgradeOffer offer;
  offer.gadgetEngine = gadgetFolder + QStringLiteral("Client/") + kEngineFileName;
  const QFileInfo gadgetEngine(offer.gadgetEngine);
  if (!gadgetEngine.isFile()) return offer;
  offer.gadgetTime = gadgetEngine.lastModified();
  const QFileInfo privateEngine(EngineFolder(designerFolder) + kEngineFileName);
  const QDateTime privateTime =
      privateEngine.exists() ? privateEngine.lastModified() : QDateTime(QDate(1900, 1, 1), QTime(0, 0));
  offer.offered = offer.gadgetTime > privateTime;
  return offer;
}

bool UpgradeEngine(const EngineUpgradeOffer& offer, const QString& gadgetFolder, const QString& designerFolder) {
  const QString engineFolder = EngineFolder(designerFolder);
  if (!bf::os::MakeFolders(QFile::encodeName(engineFolder).toStdString())) return false;
  const QString client = gadgetFolder + QStringLiteral("Client/");
  std::vector<EnginePiece> pieces{{QStringLiteral("StackData.bfpack"), 0644, {}},
                                  {QStringLiteral("StackDataBeta.bfpack"), 0644, {}}};
  // The engine loads parts of itself from its folder; a new engine beside old parts would not
  // find what it was built with.
  for (const QString& part : QDir(client).entryList({QStringLiteral("*.so")}, QDir::Files))
    pieces.push_back({part, 0755, {}});
  // The engine goes last, so an engine stamped with the gadget's time has all its parts.
  pieces.push_back({QLatin1String(kEngineFileName), 0755, {}});
  if (!ReadEnginePieces(client, pieces) || !WriteEnginePieces(engineFolder, pieces)) return false;
  QFile engine(engineFolder + kEngineFileName);
  return engine.open(QIODevice::ReadWrite) && engine.setFileTime(offer.gadgetTime, QFileDevice::FileModificationTime);
}

}  // namespace kestrine::document
