/*
 * Finds installed gadgets by looking for their engine file, and keeps the designer's private copy
 * of the engine up to date. GadgetRoots gives the folders that FindInstalledGadgets searches.
 * CheckEngineUpgrade compares file times and returns an offer, and UpgradeEngine carries it out,
 * using the time kept in the offer to mark the copy. Gadget folders are joined to names by plain
 * concatenation, so they must end with a slash.
 */
#include "designer/document/installed_gadgets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "designer/document/engine_copy.h"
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

// Lists a folder's own files before going into its subfolders, both by name, so the order of the
// results is repeatable. The root has depth 0; folders at depth 16 are still searched, those at 17
// are not.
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

// Reads the source completely before writing, so an unreadable source leaves the target untouched.
bool CopyFileBytes(const QString& from, const QString& to, unsigned mode) {
  std::string bytes;
  if (!bf::os::ReadWholeFile(QFile::encodeName(from).toStdString(), bytes)) return false;
  return bf::os::WriteFileAtomically(QFile::encodeName(to).toStdString(), bytes, nullptr, mode);
}

}  // namespace

// A variable that is set but empty counts as unset. The system folder comes first, so its gadgets
// come first in the search results.
QStringList GadgetRoots() {
  QString system = qEnvironmentVariable("TARNWICK_SYSTEM_GADGETS");
  if (system.isEmpty()) system = QStringLiteral("/usr/local/share/sidebar/gadgets/");
  return {WithSlash(system), WithSlash(QString::fromStdString(bf::os::DataHome())) + "sidebar/gadgets/"};
}

QStringList FindInstalledGadgets(const QStringList& roots) {
  QStringList found;
  for (const QString& root : roots)
    if (QFileInfo(root).isDir()) SearchEngines(root, 0, found);
  // Only the first entry becomes a folder: "/g/a/Client/ostrel" turns into "/g/a/Client/../", the
  // gadget's folder with the closing slash that CheckEngineUpgrade needs. The other entries remain
  // paths of engine files.
  if (!found.isEmpty()) found[0] = QFileInfo(found[0]).path() + QStringLiteral("/../");
  return found;
}

EngineUpgradeOffer CheckEngineUpgrade(const QString& gadgetFolder, const QString& designerFolder) {
  EngineUpgradeOffer offer;
  offer.gadgetEngine = gadgetFolder + QStringLiteral("Client/") + kEngineFileName;
  const QFileInfo gadgetEngine(offer.gadgetEngine);
  // The offer returned here has its engine path filled in but no time.
  if (!gadgetEngine.isFile()) return offer;
  offer.gadgetTime = gadgetEngine.lastModified();
  const QFileInfo privateEngine(EngineFolder(designerFolder) + kEngineFileName);
  // A missing private engine counts as very old, so the gadget's engine is offered.
  const QDateTime privateTime =
      privateEngine.exists() ? privateEngine.lastModified() : QDateTime(QDate(1900, 1, 1), QTime(0, 0));
  // Equal times give no offer, which is what ends the offers after an upgrade.
  offer.offered = offer.gadgetTime > privateTime;
  return offer;
}

bool UpgradeEngine(const EngineUpgradeOffer& offer, const QString& gadgetFolder, const QString& designerFolder) {
  const QString engineFolder = EngineFolder(designerFolder);
  if (!bf::os::MakeFolders(QFile::encodeName(engineFolder).toStdString())) return false;
  const QString client = gadgetFolder + QStringLiteral("Client/");
  struct Piece { const char* name; unsigned mode; };
  for (const Piece& piece : {Piece{kEngineFileName, 0755}, Piece{"StackData.bfpack", 0644},
                             Piece{"StackDataBeta.bfpack", 0644}})
    if (!CopyFileBytes(client + piece.name, engineFolder + piece.name, piece.mode)) return false;
  // The engine loads parts of itself from its folder; a new engine beside old parts would not
  // find what it was built with.
  for (const QString& part : QDir(client).entryList({QStringLiteral("*.so")}, QDir::Files))
    if (!CopyFileBytes(client + part, engineFolder + part, 0755)) return false;
  // The copy takes the gadget engine's time instead of the time of copying. With an engine dated
  // day 10 and copied on day 20, an update dated day 15 would otherwise look older than the copy
  // and never be offered.
  QFile engine(engineFolder + kEngineFileName);
  return engine.open(QIODevice::ReadWrite) && engine.setFileTime(offer.gadgetTime, QFileDevice::FileModificationTime);
}

}  // namespace kestrine::document
