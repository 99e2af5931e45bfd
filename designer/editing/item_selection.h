#pragma once
// The canvas selection: the drawn objects the author has marked, by what they are (kind and
// index) rather than by their place in the hit-test list, which every render rebuilds. Moving,
// nudging, aligning, anchoring, deleting, copying and pasting act on it; the window draws its
// frame (never a render of the theme) and the status bar names it.
//
// The selection keeps the order in which objects were added; the last one added is the current
// object (the one the quick fields, the status bar and the object menu opened from the keyboard
// speak of). Every change is told once by selectionChanged(); a call that changes nothing tells
// nothing.
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "designer/render/selectable_object.h"

namespace kestrine::canvas {

// One drawn object: an additional text or picture (its item index) or a mailbox row (its
// mailbox index).
struct ObjectRef {
  ObjectKind kind = okText;
  int index = 0;
  friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
};

ObjectRef RefOf(const TSelectableObject& object);
// What the author calls it: "Text 3", "Picture 0", "Caption of mailbox 1", ...
QString ObjectDescription(const ObjectRef& ref);
// The object's entry in the hit-test list; -1 when it is not drawn.
int FindDrawn(const SelectableObjects& objects, const ObjectRef& ref);

class ItemSelection : public QObject {
  Q_OBJECT

 public:
  explicit ItemSelection(QObject* parent = nullptr);

  // Every selected object, in the order they were added.
  const std::vector<ObjectRef>& Objects() const { return m_objects; }
  // The selected additional texts and pictures (what copy, delete and anchoring work on).
  std::vector<ObjectRef> Items() const;
  bool IsEmpty() const { return m_objects.empty(); }
  int Count() const { return static_cast<int>(m_objects.size()); }
  bool Contains(const ObjectRef& ref) const;
  // The last object added; none when nothing is selected.
  std::optional<ObjectRef> Current() const;

  // Replaces the selection (duplicates are kept once; the last becomes current).
  void Select(const std::vector<ObjectRef>& refs);
  void SelectOne(const ObjectRef& ref) { Select({ref}); }
  // Adds ref (it becomes current; an object already selected moves to the end).
  void Add(const ObjectRef& ref);
  void Toggle(const ObjectRef& ref);
  void Clear();
  // Forgets the objects that no longer exist (an item deleted, a mailbox no longer drawn).
  void Prune(const std::function<bool(const ObjectRef&)>& exists);

 signals:
  void selectionChanged();

 private:
  void Replace(std::vector<ObjectRef> refs);

  std::vector<ObjectRef> m_objects;
};

}  // namespace kestrine::canvas
