#pragma once
// Bringing picture files into a theme's folder: a PNG dropped on the preview, the pictures that
// pasted items name.
//
// Theme values name pictures relative to the theme folder, so a picture from elsewhere is copied
// in before an item names it. Nothing is read from or written to a place the author did not
// choose: a dropped file is the author's choice; the pictures of pasted items are read only from
// inside the folder of the theme they were copied from (the folder of a theme file that is there,
// the names relative and staying inside it, links included), and only pictures are read. Every copy goes
// to a place inside the target theme folder. A different file of the same name is replaced only
// when the author says so; keeping both copies the new picture under a free name.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "platform/base/status.h"

namespace kestrine::document {

// No theme picture is larger than this; a bigger "picture" is read no further.
inline constexpr qint64 kMaxPictureBytes = qint64{64} << 20;

enum class PictureClash { Replace, KeepBoth, Cancel };
// Asked when a different file already lies at relative in the theme folder.
using PictureClashQuestion = std::function<PictureClash(const QString& relative)>;

// Whether the file starts as a PNG or GIF picture does.
bool IsPictureFile(const QString& path);
bool IsPngFile(const QString& path);

// The file a pasted item's picture name stands for: relative inside the folder of themeFile, an
// .xml file that is there. The reason when it does not qualify.
bf::Result<QString> PastedPictureSource(const QString& themeFile, const QString& relative);

// The place relative names inside themeFolder; refused when it would lie outside (an absolute
// name, "..", a link that leads out).
bf::Result<QString> PlaceInsideFolder(const QString& themeFolder, const QString& relative);

// One file to copy into the theme folder.
struct PictureCopy {
  QString source;    // the file read
  QString relative;  // where it goes, relative to the theme folder
};

struct PicturePlan {
  std::optional<PictureCopy> copy;  // nothing when the same file lies there already
  QString relative;                 // the name the item gets: the wanted one, or a free one
  bool cancelled = false;
};

// How source comes to lie at relative in themeFolder: no copy when the same bytes are there,
// else a copy, asking first when a different file is in the way.
bf::Result<PicturePlan> PlanPictureCopy(const QString& source, const QString& themeFolder, const QString& relative,
                                        const PictureClashQuestion& ask);
// Writes the copy, making the folders it needs inside the theme folder.
bf::Status CopyPicture(const PictureCopy& copy, const QString& themeFolder);

// relative itself when nothing lies there, else the first free "name 2.png", "name 3.png", ...
QString FreePictureName(const QString& themeFolder, const QString& relative);

// The path of file relative to folder when it lies inside it (links resolved), else empty.
QString RelativeInsideFolder(const QString& file, const QString& folder);

}  // namespace kestrine::document
