/*
 * Keeps the selection as an ordered list of references and passes each change through one gate.
 * Select, Add, Toggle, Clear and Prune build the complete list they want and hand it to Replace,
 * which alone writes m_objects and emits the signal. The queries read that same list, and RefOf
 * and FindDrawn tie its entries to the hit-test list of the latest render.
 */
#include "designer/editing/item_selection.h"

#include <algorithm>

namespace kestrine::canvas {

ObjectRef RefOf(const TSelectableObject& object) { return {static_cast<ObjectKind>(object.Kind), object.Index}; }

int FindDrawn(const SelectableObjects& objects, const ObjectRef& ref) {
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (RefOf(objects[i]) == ref) return static_cast<int>(i);
  return -1;
}

QString ObjectDescription(const ObjectRef& ref) {
  const auto tr = [](const char* text) { return QObject::tr(text); };
  switch (ref.kind) {
    case okText: return tr("Text %1").arg(ref.index);
    case okPicture: return tr("Picture %1").arg(ref.index);
    case okCaption:
    case okOtherCaption: return tr("Caption of mailbox %1").arg(ref.index);
    case okUnread:
    case okOtherUnread: return tr("Unread row of mailbox %1").arg(ref.index);
    case okTotal:
    case okOtherTotal: return tr("Total row of mailbox %1").arg(ref.index);
  }
  return {};
}

ItemSelection::ItemSelection(QObject* parent) : QObject(parent) {}

std::vector<ObjectRef> ItemSelection::Items() const {
  std::vector<ObjectRef> items;
  std::copy_if(m_objects.begin(), m_objects.end(), std::back_inserter(items),
               [](const ObjectRef& ref) { return ref.kind == okText || ref.kind == okPicture; });
  return items;
}

bool ItemSelection::Contains(const ObjectRef& ref) const {
  return std::find(m_objects.begin(), m_objects.end(), ref) != m_objects.end();
}

std::optional<ObjectRef> ItemSelection::Current() const {
  if (m_objects.empty()) return std::nullopt;
  return m_objects.back();
}

void ItemSelection::Select(const std::vector<ObjectRef>& refs) {
  std::vector<ObjectRef> unique;
  for (const ObjectRef& ref : refs) {
    // Dropping the earlier entry first makes the last occurrence count: A, B, A becomes B, A, with
    // A current.
    std::erase(unique, ref);
    unique.push_back(ref);
  }
  Replace(std::move(unique));
}

void ItemSelection::Add(const ObjectRef& ref) {
  std::vector<ObjectRef> refs = m_objects;
  std::erase(refs, ref);
  refs.push_back(ref);
  Replace(std::move(refs));
}

void ItemSelection::Toggle(const ObjectRef& ref) {
  if (!Contains(ref)) {
    Add(ref);
    return;
  }
  std::vector<ObjectRef> refs = m_objects;
  std::erase(refs, ref);
  Replace(std::move(refs));
}

void ItemSelection::Clear() { Replace({}); }

// Survivors keep their order, so if the current object goes, the nearest survivor added before it
// becomes current.
void ItemSelection::Prune(const std::function<bool(const ObjectRef&)>& exists) {
  std::vector<ObjectRef> refs = m_objects;
  std::erase_if(refs, [&](const ObjectRef& ref) { return !exists(ref); });
  Replace(std::move(refs));
}

void ItemSelection::Replace(std::vector<ObjectRef> refs) {
  // The comparison includes order: with A, B selected, adding A again gives B, A and is announced,
  // while adding B changes nothing.
  if (refs == m_objects) return;
  // Stored before the signal, so a slot that asks for the selection already gets the new one.
  m_objects = std::move(refs);
  emit selectionChanged();
}

}  // namespace kestrine::canvas
