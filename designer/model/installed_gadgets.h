#pragma once
// The installed gadget, found below the two gadget roots, and the upgrade of the designer's
// private engine copy from it.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kestrine::document {

// The two roots gadgets are installed below: $TARNWICK_SYSTEM_GADGETS (default
// /usr/local/share/sidebar/gadgets/) and ${XDG_DATA_HOME:-~/.local/share}/sidebar/gadgets/.
QStringList GadgetRoots();

// Every engine program file ("ostrel") below the roots, depth first, a folder's files before its
// sub-folders. The first entry is replaced by the gadget folder (the engine's folder + "../").
QStringList FindInstalledGadgets(const QStringList& roots = GadgetRoots());

struct EngineUpgradeOffer {
  bool offered = false;
  QString gadgetEngine;  // gadget folder + "Client/ostrel"
  QDateTime gadgetTime;
};

// An upgrade is offered when the gadget's engine exists and is newer than the private one (a
// missing private engine counts as 1 January 1900).
EngineUpgradeOffer CheckEngineUpgrade(const QString& gadgetFolder, const QString& designerFolder);

// Copies the gadget's engine and its two data files into the designer's engine folder and gives
// the copied engine the gadget engine's time, so the same engine is not offered again. False
// when any step failed; files already copied stay.
bool UpgradeEngine(const EngineUpgradeOffer& offer, const QString& gadgetFolder, const QString& designerFolder);

inline constexpr char kUpgradeQuestion[] =
    "Newer version of rendering engine found from installed gadget, would you like to upgrade Kestrine to use "
    "upgraded engine?";
inline constexpr char kUpgradeSuccess[] = "Update success.";
inline constexpr char kUpgradeFailed[] = "Update failed.";

}  // namespace kestrine::document
